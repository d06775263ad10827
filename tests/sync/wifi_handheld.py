#!/usr/bin/env python3
"""The test handheld: plays the handheld's side of the Wi-Fi sync against the
real desktop program, run under Wine on a scratch data root.

For each sync mode the program is started with that mode stored, and a row of
sessions runs against it: one that succeeds, then sessions that misbehave
(tokens it does not know or that are too long, stalls, huge sizes, unsafe
names, a garbage database, a wrong crib and password, disconnects in the
middle of a file, a cancel). Each must end within its time-out with the right
closing words, write nothing outside the session's own folder, leave the
desktop database as it was, and the next session must succeed.

Handheld users the desktop does not have yet are created only by a session
that completes, whole (first_sync_kills.py kills the program on the way).
Handheld files whose edited lists have rules
of their own (a key, a unique index, NOT NULL) sync in every mode; what a
session replaced, deleted or refused is in the event log. With --wizard the
program makes its first start, and the setup wizard is worked through such
sessions (window_driver.exe does the clicking).

    wifi_handheld.py [--wizard] --bin <folder of "Zorvikan Desktop.exe"> --wine <runner>
"""

import glob
import os
import random
import sqlite3
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The scripts that import this one use the handheld's side through it too.
from handheld_peer import *  # noqa: E402,F401,F403
from handheld_peer import HERE, make_fixtures  # noqa: E402


def misbehaving_sessions(folder, mode, user_id=USER_ID, good=None):
    """(what, play): each play runs one session that must fail or cancel."""
    if good is None:
        good = handheld_database(folder, 'good.db')
    garbage = bytes(random.Random(7).randrange(256) for _ in range(9000))
    # Records keyed by their category, a later row replacing an earlier one:
    # what the desktop wrote back would lose records without a word.
    replacing = handheld_database(folder, 'replacing.db', user_id=user_id, schema=[
        s.replace(', CATEGORYUID TEXT,', ', CATEGORYUID TEXT UNIQUE ON CONFLICT REPLACE,')
        for s in make_fixtures.SCHEMA])
    wrong = handheld_database(folder, 'wrong.db', crib=bytes(range(40)),
                              password=make_fixtures.field_blob(make_fixtures.Blowfish(
                                  make_fixtures.PASSWORD_COLUMN_KEY), 'not the password'), user_id=user_id)

    def unknown_command(h):
        h.expect('SendiPhoneDatabase')
        h.say('OK')
        h.expect('OK')
        h.say('Hello')  # answered and ignored
        h.expect('OK')
        h.say('EndOfFiles')
        h.expect('OK')
        h.failed_with('00000007')

    def over_long_command(h):
        h.expect('SendiPhoneDatabase')
        h.say('OK')
        h.expect('OK')
        h.say('X' * 300)
        h.expect_close(10)

    def stall(h):
        h.expect('SendiPhoneDatabase')
        h.say('OK')
        h.expect('OK')
        h.say('FileSe')
        took = h.expect_close(10)
        if took > 8:
            raise Failure('the stall held the desktop for %.1f s' % took)

    def huge_size(h):
        h.expect('SendiPhoneDatabase')
        h.say('OK')
        h.expect('OK')
        h.say('FileSend')
        h.expect('OK')
        h.say('ZorvikanDataBase.db')
        h.expect('OK')
        h.say('999999999')
        h.expect_close(10)

    def unsafe_name(h):
        h.expect('SendiPhoneDatabase')
        h.say('OK')
        h.expect('OK')
        h.send_file('..\\..\\ZorvikanDatabase.zdb', b'overwritten?' * 500)
        h.say('EndOfFiles')
        h.expect('OK')
        h.failed_with('00000005')

    def garbage_database(h):
        phase_one(h, garbage)
        h.failed_with('00000007')

    def conflict_clause(h):
        phase_one(h, replacing)
        h.failed_with('00000007')

    def wrong_password(h):
        phase_one(h, wrong)
        attachments_request(h, mode, [('3e9.zfa', b'x' * 5000)])
        h.failed_with('00000001')

    def disconnect_in_file(h):
        h.expect('SendiPhoneDatabase')
        h.say('OK')
        h.expect('OK')
        h.say('FileSend')
        h.expect('OK')
        h.say('ZorvikanDataBase.db')
        h.expect('OK')
        h.say(str(len(good)))
        h.expect('OK')
        h.say(good[:1000])

    def cancel(h):
        phase_one(h, good)
        if mode == 0:
            # Cancelled where the desktop offers its database.
            h.expect('SyncModeDesktopOverides')
            h.say('OK')
            h.expect('SyncFinalize')
            h.say('SendDesktopDatabase')
            h.expect('OK')
            h.say('OK')
            h.expect('FileSend')
            h.say('SyncHasToStop')
        else:
            h.expect('SyncModeIphoneOverides' if mode == 1 else 'SyncModeSynchronization')
            h.say('OK')
            h.expect('OK' if mode == 1 else 'SendNewAndModifiedAttachments')
            h.say('SyncHasToStop')
            h.expect('OK')
        h.end()

    def wrong_final_reply(h):
        phase_one(h, good)
        attachments_request(h, mode, [('3e9.zfa', b'y' * 100)])
        if mode == 2:
            # The last reply of mode 2 is not examined: fail earlier instead.
            h.expect('SyncFinalize')
            h.say('OK')
            h.expect('OK')
            h.say('SendDesktopDatabase')
            h.expect('OK')
            h.say('OK')
            h.expect('FileSend')
            h.close()
            return
        if mode == 0:
            h.expect('SyncModeDesktopOverides')
            h.say('OK')
            h.expect('SyncFinalize')
            h.say('No thanks')
            h.expect('OK')
            h.receive_folder()
            h.expect('OK')
        else:
            h.expect('SyncFinalize')
        h.say('Failure')
        h.failed_with('00000005')

    return [('unknown command', unknown_command), ('over-long command', over_long_command), ('stall', stall),
            ('huge size', huge_size), ('unsafe name', unsafe_name), ('garbage database', garbage_database),
            ('a conflict clause in the database', conflict_clause),
            ('wrong crib and password', wrong_password), ('disconnect in a file', disconnect_in_file),
            ('cancel', cancel), ('wrong final reply', wrong_final_reply)]


NEW_USER_NAME = 'Newcomer'
NEW_PASSWORD = 'n3w handheld pw'


def desktop_kept(port, root, sessions, label, check=None):
    """Plays each misbehaving session against the program: none may change
    the desktop's files, nor fail check(what) (a list of failures)."""
    failures = []
    before = tree_digest(root, skip=('Preferences',))
    for what, play in sessions:
        h = Handheld(port)
        try:
            play(h)
        except (Failure, OSError) as e:
            failures.append('%s, %s: %s' % (label, what, e))
        finally:
            h.close()
        # The desktop ends its side within its time-out; wait for that
        # before comparing.
        time.sleep(RECEIVE_MS / 1000.0 + 0.5)
        if check:
            failures += check(what)
        after = tree_digest(root, skip=('Preferences',))
        if after != before:
            changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
            failures.append('%s, %s: the desktop changed: %s' % (label, what, changed))
            before = after
    return failures


def edited_rules_sessions(port, mode, work):
    """The handheld's edited lists with rules of their own (a key, a unique
    index, NOT NULL on the uid): the desktop only reads and empties them, so
    each file syncs as the plain one does."""
    failures = []
    for table in sorted(make_fixtures.EDITED_TABLES):
        for rule in make_fixtures.EDITED_RULES:
            db = handheld_database(work, 'edited-%s-%s-%d.db' % (table, rule, mode),
                                   schema=make_fixtures.edited_schema(table, rule))
            try:
                successful_session(port, mode, db)
            except (Failure, OSError) as e:
                failures.append('mode %d, the edited %s with a %s: %s' % (mode, table, rule.replace('_', ' '), e))
    return failures


def replacing_session(port, mode, work, root):
    """A handheld whose record 1001 holds another value than the desktop's:
    what the side that loses it lost is told in the event log."""
    changed = [dict(r) for r in make_fixtures.RECORDS]
    changed[0]['values'] = ['Mail (changed)'] + changed[0]['values'][1:]
    db = handheld_database(work, 'changed-%d.db' % mode, records=changed)
    try:
        successful_session(port, mode, db)
    except (Failure, OSError) as e:
        return ['mode %d, a changed record: %s' % (mode, e)]
    # The desktop overwrites: the handheld loses the record the desktop does
    # not have; otherwise the desktop loses its version.
    wanted = ('Wi-Fi sync', 'Record deleted from the handheld', 'Mail (changed)') if mode == 0 else \
        ('Wi-Fi sync', 'Record replaced in the desktop', 'Mail')
    if wanted not in [e[:3] for e in logged_events(root)]:
        return ['mode %d, a changed record: no event %r in %r' % (mode, wanted, logged_events(root)[-6:])]
    return []


def user_made_whole(root, user_id, crib, what):
    """A new user's first session completed: its database under the
    handheld's password, the attachment of its record 1001 and the icon, its
    section; nothing left aside."""
    folder = os.path.join(root, user_id)
    database = os.path.join(folder, 'ZorvikanDatabase.zdb')
    if not os.path.exists(database):
        return ['%s: no database in %s' % (what, folder)]
    found = []
    with open(database, 'rb') as f:
        if f.read(40) != crib:
            found.append('%s: the database is not under the handheld\'s password' % what)
    if not [name for name in ini_sections(root) if name == 'User-iPhone-%s-%s' % (user_id, NEW_USER_NAME)]:
        found.append('%s: no section in the preferences: %s' % (what, ini_sections(root)))
    # The attachment stays only with its record (1001).
    for path in (('Files', '3e9.zfa'), ('Icons', '1000.png')):
        if not os.path.exists(os.path.join(folder, *path)):
            found.append('%s: no %s' % (what, '/'.join(path)))
    if glob.glob(os.path.join(root, '*.new-user')):
        found.append('%s: a folder aside is left: %s' % (what, glob.glob(os.path.join(root, '*.new-user'))))
    return found


def new_user_sessions(port, mode, work, root):
    """A handheld user the desktop does not have: every session that does
    not complete leaves no user, folder or section; the one that completes
    creates the user with its folders, its database under the handheld's
    password, its records, attachment and icon; the user is known from then
    on and keeps that password. Whatever the mode, the first sessions take
    the handheld's data: the desktop has none to overwrite it with, so the
    desktop's overwriting (mode 0) asks for everything instead."""
    failures = []
    first = 1 if mode == 0 else mode
    user_id = 'hh-new-%d' % mode
    folder = os.path.join(root, user_id)
    # One record's custom type uid is no uid: read as without a custom type.
    odd = make_fixtures.record('A000000000000011', 1011, None, '0000000000000012', make_fixtures.fields('Odd'),
                               custom=1, custom_uid='ABC')
    good, crib = protected_database(work, 'new-%d.db' % mode, user_id, NEW_USER_NAME, NEW_PASSWORD,
                                    records=make_fixtures.RECORDS + [odd])

    def left_behind(what):
        left = [name for name in ini_sections(root) if user_id in name]
        if left or os.path.exists(folder):
            return ['mode %d, new user, %s: a user was left behind (%s, folder %s)' %
                    (mode, what, left, os.path.exists(folder))]
        return []

    failures += desktop_kept(port, root, misbehaving_sessions(work, first, user_id, good),
                             'mode %d, new user' % mode, left_behind)
    try:
        received = successful_session(port, first, good)
    except (Failure, OSError) as e:
        return failures + ['mode %d, new user: %s' % (mode, e)]
    failures += user_made_whole(root, user_id, crib, 'mode %d, new user' % mode)

    def records_back(received, what):
        """The handheld's records are in the database the desktop sent."""
        copy = os.path.join(work, 'back-%d.db' % mode)
        with open(copy, 'wb') as f:
            f.write(received.get('ZorvikanDataBase.db', b''))
        db = sqlite3.connect(copy)
        try:
            duids = sorted(row[0] for row in db.execute('SELECT DUID FROM RECORDSTABLE'))
        except sqlite3.Error as e:
            duids = [str(e)]
        db.close()
        if 1001 not in duids or 1011 not in duids:
            return ['mode %d, new user, %s: the records are not on both sides: %s' % (mode, what, duids)]
        return []

    if mode == 2:
        failures += records_back(received, 'first session')
    # Known now, under the handheld's password.
    h = Handheld(port)
    try:
        wrong, _ = protected_database(work, 'new-wrong-%d.db' % mode, user_id, NEW_USER_NAME, 'another one')
        phase_one(h, wrong)
        attachments_request(h, mode, [])
        h.failed_with('00000001')
    except (Failure, OSError) as e:
        failures.append('mode %d, new user, another password: %s' % (mode, e))
    finally:
        h.close()
    try:
        received = successful_session(port, mode, good)
        # Known now: the desktop's data, the handheld's records, goes back.
        if mode != 1:
            failures += records_back(received, 'second session')
    except (Failure, OSError) as e:
        failures.append('mode %d, new user, second session: %s' % (mode, e))
    return failures


def run_mode(args, mode, work):
    root = os.path.join(work, 'root-%d' % mode)
    os.makedirs(os.path.join(root, 'Preferences'))
    with open(os.path.join(root, 'Preferences', 'Preferences.ini'), 'w') as f:
        # Not the first run (no password hint); the mode of every session.
        f.write('[Preferences iPhone]\r\nVirgin Sync=1\r\nSync Direction=%d\r\n' % mode)
    port = free_port()
    mdns = free_port()
    env = dict(os.environ, ZV_DATA_ROOT=windows_path(root), ZV_SYNC_PORT=str(port),
               ZV_SYNC_RECEIVE_MS=str(RECEIVE_MS), ZV_MDNS_TARGET='127.0.0.1:%d' % mdns)
    program = None
    failures = []
    try:
        program = start_program(args, env)
        database = os.path.join(root, USER_ID, 'ZorvikanDatabase.zdb')
        good = handheld_database(work, 'good-%d.db' % mode)
        # The program makes the user's database at its start.
        wait_until(lambda: os.path.exists(database), program, "the user's database")
        with open(database, 'rb') as f:
            first = f.read()
        received = successful_session(port, mode, good)
        if mode != 1 and 'ZorvikanDataBase.db' not in received:
            failures.append('mode %d: the rewritten handheld database was not sent' % mode)
        if mode != 1 and b'user-1' in received.get('ZorvikanDataBase.db', b''):
            failures.append('mode %d: the rewritten handheld database is not for the desktop user' % mode)
        with open(database, 'rb') as f:
            merged = f.read()
        # The handheld's records reach the desktop unless the desktop
        # overwrites, and with them the attachment of record 1001 (0x3e9).
        if mode != 0 and merged == first:
            failures.append('mode %d: the desktop database did not take the handheld records' % mode)
        if mode != 0 and not os.path.exists(os.path.join(root, USER_ID, 'Files', '3e9.zfa')):
            failures.append('mode %d: the handheld attachment is not in the desktop folder' % mode)
        # What the session did is in the event log.
        done = [e for e in logged_events(root) if e[:2] == ('Wi-Fi sync', 'Sync completed')]
        if not done or not done[-1][2].startswith('the desktop: '):
            failures.append('mode %d: no "Sync completed" event with the counts: %r' % (mode, done))
        # The next sessions must leave everything of the desktop as it is now.
        failures += desktop_kept(port, root, misbehaving_sessions(work, mode), 'mode %d' % mode)
        # A refused file says why.
        refusals = [e[2] for e in logged_events(root) if e[1] == "Sync failed: the handheld's database was refused"]
        for why in ('no database arrived', 'it is not an SQLite database, or it is damaged',
                    'RECORDSTABLE has a conflict clause'):
            if why not in refusals:
                failures.append('mode %d: the refusal %r is not in the event log: %r' % (mode, why, refusals))
        failures += edited_rules_sessions(port, mode, work)
        failures += replacing_session(port, mode, work, root)
        try:
            successful_session(port, mode, good, split=True)
        except (Failure, OSError) as e:
            failures.append('mode %d, the session after them all: %s' % (mode, e))
        if not os.path.exists(database):
            failures.append('mode %d: no desktop database' % mode)
        failures += new_user_sessions(port, mode, work, root)
        failures += renamed_user_session(args, env, port, mode, work, root, program)
    except (Failure, OSError) as e:
        failures.append('mode %d: %s' % (mode, e))
    finally:
        if program:
            end_program(program)
    return failures


def renamed_user_session(args, env, port, mode, work, root, program):
    """A known user whose handheld has another name now: the name is taken
    over in the caption and, with the user's settings, at exit."""
    failures = []
    renamed = handheld_database(work, 'renamed-%d.db' % mode, user_name='Renamed')
    successful_session(port, mode, renamed)
    try:
        wait_for_window(args, env, 'frame caption=Zorvikan Desktop - Renamed\n', program)
    except Failure as e:
        failures.append('mode %d, renamed user: %s' % (mode, e))
    close_program(args, env, program)
    old, new = 'User-Standalone-%s-%s' % (USER_ID, USER_NAME), 'User-Standalone-%s-Renamed' % USER_ID
    sections = ini_sections(root)
    if old in sections:
        failures.append('mode %d, renamed user: the old section stays: %s' % (mode, sections))
    if ini_value(root, new, 'DisplayName') != 'Renamed' or not ini_value(root, new, 'Winpos'):
        failures.append('mode %d, renamed user: the section %s lacks the name or the settings: %s' %
                        (mode, new, sections))
    return failures


def run_wizard(args, work):
    """The first start: the setup wizard waits for the handheld. A session
    that fails leaves no user and the wizard says so, offering Back; the one
    that completes creates the user, whom Finish makes current."""
    root = os.path.join(work, 'root-wizard')
    os.makedirs(os.path.join(root, 'Preferences'))
    port = free_port()
    env = dict(os.environ, ZV_DATA_ROOT=windows_path(root), ZV_SYNC_PORT=str(port),
               ZV_SYNC_RECEIVE_MS=str(RECEIVE_MS), ZV_MDNS_TARGET='127.0.0.1:%d' % free_port())
    program = None
    failures = []
    user_id = 'hh-wizard'
    folder = os.path.join(root, user_id)
    try:
        program = start_program(args, env)
        good, crib = protected_database(work, 'wizard.db', user_id, NEW_USER_NAME, NEW_PASSWORD)
        wait_for_window(args, env, 'wizard page=0', program)
        h = Handheld(port)
        try:
            dict(misbehaving_sessions(work, 1, user_id, good))['wrong final reply'](h)
        finally:
            h.close()
        driver(args, env, 'press', 'next')
        wait_for_window(args, env, 'wizard page=1 back=1 next=1', program)
        driver(args, env, 'press', 'next')
        state = wait_for_window(args, env, 'wizard page=2', program)
        if 'back=1 next=0 finish=0 title=The sync failed. Click Back to try again.' not in state:
            failures.append('wizard: after a failed session the last page shows %r' % state)
        if os.path.exists(folder) or [name for name in ini_sections(root) if user_id in name]:
            failures.append('wizard: the failed session left a user behind')
        driver(args, env, 'press', 'back')
        wait_for_window(args, env, 'wizard page=1', program)
        # A damaged database: the handheld hears that the sync failed, and
        # the wizard says so too.
        h = Handheld(port)
        try:
            dict(misbehaving_sessions(work, 1, user_id, good))['garbage database'](h)
        finally:
            h.close()
        wait_for_window(args, env, 'wizard page=1 back=0 next=1', program)
        driver(args, env, 'press', 'next')
        state = wait_for_window(args, env, 'wizard page=2', program)
        if 'back=1 next=0 finish=0 title=The sync failed. Click Back to try again.' not in state:
            failures.append('wizard: after a damaged database the last page shows %r' % state)
        driver(args, env, 'press', 'back')
        wait_for_window(args, env, 'wizard page=1', program)
        successful_session(port, 1, good, hint='the name of my first pet')
        wait_for_window(args, env, 'wizard page=1 back=0 next=1', program)
        driver(args, env, 'press', 'next')
        state = wait_for_window(args, env, 'wizard page=2', program)
        if 'finish=1 title=Congratulations! You have created %s' % NEW_USER_NAME not in state:
            failures.append('wizard: after the session that completed the last page shows %r' % state)
        driver(args, env, 'press', 'finish')
        # The handheld's password protects the user's database now.
        wait_for_window(args, env, 'logon', program)
        driver(args, env, 'logon', NEW_PASSWORD)
        wait_for_window(args, env, 'frame caption=Zorvikan Desktop - %s\n' % NEW_USER_NAME, program)
        with open(os.path.join(folder, 'ZorvikanDatabase.zdb'), 'rb') as f:
            if f.read(40) != crib:
                failures.append('wizard: the database is not under the handheld\'s password')
        for path in (('Files', '3e9.zfa'), ('Icons', '1000.png')):
            if not os.path.exists(os.path.join(folder, *path)):
                failures.append('wizard: no %s' % '/'.join(path))
        if ini_value(root, 'Preferences iPhone', 'Current User') != user_id:
            failures.append('wizard: the created user is not the current one')
        close_program(args, env, program)
    except (Failure, OSError) as e:
        failures.append('wizard: %s' % e)
    finally:
        if program:
            end_program(program)
    return failures


def main():
    parser = script_arguments()
    parser.add_argument('--modes', default='0,1,2')
    parser.add_argument('--wizard', action='store_true', help='the first start through the setup wizard')
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory(prefix='zvwifi-') as work:
        if args.wizard:
            failures += run_wizard(args, work)
        else:
            for mode in [int(m) for m in args.modes.split(',')]:
                failures += run_mode(args, mode, work)
    return report(failures)


if __name__ == '__main__':
    sys.exit(main())
