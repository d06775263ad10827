#!/usr/bin/env python3
"""A new handheld user's first session that the program does not survive
(killed, as by a power cut), at every step of the user's creation, and the
folders earlier versions left after such an end: the next session from that
handheld makes the user whole, and the handheld never counts a sync as done
that the desktop has not.

The handheld takes "EndConnection" after a success for the sync done: the
desktop says it only once the new user's folder and section are in place.
The tests' build of the program is held (ZV_SYNC_HOLD_AT) right before it
puts the folder in place, and with the folder in place right before the
section, and killed there: the handheld has heard nothing. Killed once the
handheld has heard "EndConnection", the whole user is on disk.

The program a user runs, started with the tests' settings, holds no session
and writes nothing they name: a first sync completes, the file the hold
names keeps its bytes, the data root they name stays empty, and the program
ends when its window is closed.

    first_sync_kills.py --bin <folder of "Zorvikan Desktop.exe"> --wine <runner>
"""
import glob
import os
import select
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wifi_handheld as wh  # noqa: E402

# The moments of the program a first session is held at, in their order.
HELD = ('new-user-folder', 'new-user-section')


def first_session_until(port, database, word, told=None):
    """A new user's first session (the handheld overwrites) up to the moment
    the desktop says word: the merge is done at "SyncFinalize", the
    attachments are in at "SendiPhoneCustomIcons"; at "EndConnection" the
    session has succeeded. At "the end" the handheld has said its last word
    and waits: told() is then asked what the desktop says, as it says it.
    The handheld never acknowledges "EndConnection", so the desktop is still
    in the session when the program is killed."""
    h = wh.Handheld(port)
    try:
        wh.phase_one(h, database)
        wh.attachments_request(h, 1, [('3e9.zfa', b'attachment of 1001' * 300)])
        h.expect('SyncFinalize')
        if word == 'SyncFinalize':
            return
        h.say('SyncSuccess')
        h.expect('SendiPhoneCustomIcons')
        if word == 'SendiPhoneCustomIcons':
            return
        h.batch([('1000.png', b'\x89PNG icon')])
        if word == 'the end':
            told(h)
            return
        h.expect('EndConnection')
    finally:
        h.close()


def heard(h):
    """What the desktop has said to the handheld that waits (nothing, once
    it is known to be held)."""
    said = b''
    while select.select([h.s], [], [], 0.5)[0]:
        part = h.s.recv(4096)
        if not part:
            break
        said += part
    return said


def user_on_disk(root, user_id):
    """Whether the user's folder, with its database, and its section are
    in place."""
    database = os.path.join(root, user_id, 'ZorvikanDatabase.zdb')
    return os.path.exists(database) and any(name.endswith('-' + user_id + '-' + wh.NEW_USER_NAME)
                                            for name in wh.ini_sections(root))


def killed_first_sync(args, work):
    failures = []
    root = os.path.join(work, 'root-killed')
    os.makedirs(os.path.join(root, 'Preferences'))
    with open(os.path.join(root, 'Preferences', 'Preferences.ini'), 'w') as f:
        f.write('[Preferences iPhone]\r\nVirgin Sync=1\r\nSync Direction=1\r\n')
    port = wh.free_port()
    env = dict(os.environ, ZV_DATA_ROOT=wh.windows_path(root), ZV_SYNC_PORT=str(port),
               ZV_SYNC_RECEIVE_MS=str(wh.RECEIVE_MS), ZV_MDNS_TARGET='127.0.0.1:%d' % wh.free_port())
    program = None

    def restart(hold=None):
        """Kills the program (a power cut) and starts it again; held at the
        moment given."""
        nonlocal program
        if program:
            wh.end_program(program)
            # The next session is to meet the new program, not what is left
            # of the killed one.
            wh.wait_until_not_listening(port)
        program = None
        held_env = dict(env, ZV_SYNC_HOLD_AT='%s:%s' % (hold, wh.windows_path(sign))) if hold else env
        program = wh.start_program(args, held_env)
        # Started whole: the user's main window is there.
        wh.wait_for_window(args, held_env, 'frame caption=Zorvikan Desktop', program)

    def next_session_whole(user_id, good, crib, what):
        try:
            wh.successful_session(port, 1, good)
        except (wh.Failure, OSError) as e:
            return ['%s: %s' % (what, e)]
        return wh.user_made_whole(root, user_id, crib, what)

    sign = os.path.join(work, 'held')
    try:
        restart()
        for word in ('SyncFinalize', 'SendiPhoneCustomIcons', 'EndConnection'):
            user_id = 'hh-killed-at-' + word
            good, crib = wh.protected_database(work, user_id + '.db', user_id, wh.NEW_USER_NAME, wh.NEW_PASSWORD)
            try:
                first_session_until(port, good, word)
                # Told that the sync is done: the user is there, whole.
                if word == 'EndConnection' and not user_on_disk(root, user_id):
                    failures.append('killed at EndConnection: the handheld was told the sync is done, and the '
                                    "user's folder or section is not there")
            except (wh.Failure, OSError) as e:
                failures.append('killed at %s: the first session: %s' % (word, e))
            restart()
            failures += next_session_whole(user_id, good, crib, 'killed at %s, the next session' % word)
        for moment in HELD:
            user_id = 'hh-held-at-' + moment
            good, crib = wh.protected_database(work, user_id + '.db', user_id, wh.NEW_USER_NAME, wh.NEW_PASSWORD)
            restart(moment)

            def told(h):
                wh.wait_until(lambda: os.path.exists(sign), program, 'hold at %s' % moment)
                said = heard(h)
                if said:
                    failures.append('killed at %s: the handheld heard %r before the user was in place' %
                                    (moment, said))

            try:
                first_session_until(port, good, 'the end', told)
            except (wh.Failure, OSError) as e:
                failures.append('killed at %s: the first session: %s' % (moment, e))
            os.remove(sign)
            restart()
            failures += next_session_whole(user_id, good, crib, 'killed at %s, the next session' % moment)
        # What earlier versions left: a folder with nothing, with attachments
        # only, with a database cut short (kept beside it), with a database
        # of no record and no password made before the password was set.
        with open(os.path.join(wh.HERE, '..', 'fixtures', 'db', 'defaults.zdb'), 'rb') as f:
            defaults = f.read()
        leftovers = {'empty': {}, 'attachments': {'Files/3e9.zfa': b'old'},
                     'cut short': {'ZorvikanDatabase.zdb': b'\0' * 10},
                     'no password': {'ZorvikanDatabase.zdb': defaults, 'Files/3e9.zfa': b'old'}}
        for what, files in leftovers.items():
            user_id = 'hh-left-' + what.replace(' ', '-')
            folder = os.path.join(root, user_id)
            os.makedirs(os.path.join(folder, 'Files'))
            for name, data in files.items():
                with open(os.path.join(folder, name), 'wb') as f:
                    f.write(data)
            good, crib = wh.protected_database(work, user_id + '.db', user_id, wh.NEW_USER_NAME, wh.NEW_PASSWORD)
            failures += next_session_whole(user_id, good, crib, 'left ' + what)
            kept = glob.glob(os.path.join(root, user_id + '.damaged-*', 'ZorvikanDatabase.zdb'))
            if what == 'cut short' and not kept:
                failures.append('left cut short: the folder whose database does not read is not kept')
    except (wh.Failure, OSError) as e:
        failures.append('killed first sync: %s' % e)
    finally:
        if program:
            wh.end_program(program)
    return failures


def everything(folder):
    """Every folder and file below the folder, files with their bytes."""
    found = []
    for at, folders, files in os.walk(folder):
        found += [(os.path.relpath(os.path.join(at, name), folder), None) for name in folders]
        for name in files:
            with open(os.path.join(at, name), 'rb') as f:
                found.append((os.path.relpath(os.path.join(at, name), folder), f.read()))
    return sorted(found)


def shipped_program(args, work):
    failures = []
    # The program keeps its data below the user's documents folder, which
    # the prefix of its own says is this one.
    documents = os.path.join(work, 'documents')
    root = os.path.join(documents, 'Corvantide', 'Zorvikan')
    os.makedirs(os.path.join(root, 'Preferences'))
    with open(os.path.join(root, 'Preferences', 'Preferences.ini'), 'w') as f:
        f.write('[Preferences iPhone]\r\nVirgin Sync=1\r\nSync Direction=1\r\n')
    # What the tests' settings name: a user's database, another data root.
    with open(os.path.join(wh.HERE, '..', 'fixtures', 'db', 'sample.zdb'), 'rb') as f:
        kept = f.read()
    named = os.path.join(work, 'a user', 'ZorvikanDatabase.zdb')
    os.makedirs(os.path.dirname(named))
    with open(named, 'wb') as f:
        f.write(kept)
    elsewhere = os.path.join(work, 'another root')
    os.makedirs(os.path.join(elsewhere, 'Preferences'))
    shutil.copy(os.path.join(root, 'Preferences', 'Preferences.ini'), os.path.join(elsewhere, 'Preferences'))
    untouched = everything(elsewhere)
    prefix = wh.ScratchPrefix(work, documents)
    port = wh.free_port()
    env = dict(prefix.env, ZV_DATA_ROOT=wh.windows_path(elsewhere), ZV_SYNC_PORT=str(port),
               ZV_SYNC_RECEIVE_MS=str(wh.RECEIVE_MS), ZV_MDNS_TARGET='127.0.0.1:%d' % wh.free_port(),
               ZV_SYNC_HOLD_AT='new-user-folder:%s' % wh.windows_path(named))
    program = None
    try:
        program = wh.start_program(args, env, shipped=True)
        wh.wait_for_window(args, env, 'frame caption=Zorvikan Desktop', program)
        user_id = 'hh-shipped'
        good, crib = wh.protected_database(work, user_id + '.db', user_id, wh.NEW_USER_NAME, wh.NEW_PASSWORD)
        try:
            wh.successful_session(port, 1, good)
        except (wh.Failure, OSError) as e:
            failures.append('the program a user runs, a first sync: %s' % e)
        failures += wh.user_made_whole(root, user_id, crib, 'the program a user runs')
        with open(named, 'rb') as f:
            if f.read() != kept:
                failures.append('the program a user runs wrote the file the hold names')
        if everything(elsewhere) != untouched:
            failures.append('the program a user runs wrote in the data root the tests name: %s' %
                            sorted(name for name, _ in set(everything(elsewhere)) - set(untouched)))
        wh.close_program(args, env, program)
    except (wh.Failure, OSError) as e:
        failures.append('the program a user runs: %s' % e)
    finally:
        if program:
            wh.end_program(program)
        prefix.close()
    return failures


def main():
    args = wh.script_arguments().parse_args()
    with tempfile.TemporaryDirectory(prefix='zvkills-') as work:
        failures = killed_first_sync(args, work)
    with tempfile.TemporaryDirectory(prefix='zvshipped-') as work:
        failures += shipped_program(args, work)
    return wh.report(failures)


if __name__ == '__main__':
    sys.exit(main())
