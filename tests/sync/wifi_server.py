#!/usr/bin/env python3
"""The sync server of the real program under Wine, as peers on the network
find it: it listens without its announcement, peers that send nothing hold
up no handheld, peers that flood or trickle before their password check are
dropped within seconds, strangers that crowd the server keep neither a handheld
out nor more than a fixed total on disk, and a computer without the SQLite
library ends each session at once and goes on serving.

    wifi_server.py --bin <folder of "Zorvikan Desktop.exe"> --wine <runner>
"""
import glob
import os
import select
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wifi_handheld as wh  # noqa: E402

# Silent connections held open while a real handheld syncs.
SILENT_PEERS = 50


class Program:
    """The program on a scratch data root, with the sync mode stored."""

    def __init__(self, args, work, name, mode=2, env=None, folder=None):
        self.root = os.path.join(work, name)
        os.makedirs(os.path.join(self.root, 'Preferences'))
        with open(os.path.join(self.root, 'Preferences', 'Preferences.ini'), 'w') as f:
            f.write('[Preferences iPhone]\r\nVirgin Sync=1\r\nSync Direction=%d\r\n' % mode)
        self.port = wh.free_port()
        full = dict(os.environ, ZV_DATA_ROOT=wh.windows_path(self.root), ZV_SYNC_PORT=str(self.port),
                    ZV_MDNS_TARGET='127.0.0.1:%d' % wh.free_port())
        full.update(env or {})
        self.database = os.path.join(self.root, wh.USER_ID, 'ZorvikanDatabase.zdb')
        self.process = wh.start_program(args, full, folder)
        try:
            wh.wait_until(lambda: os.path.exists(self.database), self.process, "the user's database")
        except wh.Failure:
            self.stop()
            raise

    def settle(self):
        """Waits until the start has written the user's database for good."""
        last, deadline = None, time.time() + 30
        while time.time() < deadline:
            digest = wh.tree_digest(self.root, skip=('Preferences',))
            if digest == last:
                return
            last = digest
            time.sleep(1)

    def stop(self):
        self.process.kill()
        self.process.wait()


def unannounced(args, work):
    """No network to announce on: the server listens all the same, and the
    failed announcement is in the event log."""
    failures = []
    # Sending to the broadcast address without asking for it fails, as it
    # does on a machine without a usable interface.
    program = Program(args, work, 'unannounced', env={'ZV_MDNS_TARGET': '255.255.255.255:5353'})
    try:
        wh.successful_session(program.port, 2, wh.handheld_database(work, 'unannounced.db'))
        log = os.path.join(program.root, 'Preferences', 'EventsLog.xml')
        with open(log, encoding='utf-16') as f:
            if 'Service not announced' not in f.read():
                failures.append('unannounced: the failed announcement is not in the event log')
    except (wh.Failure, OSError) as e:
        failures.append('unannounced: %s' % e)
    finally:
        program.stop()
    return failures


def silent_peers(args, work):
    """With many connections that send nothing held open, a real handheld
    syncs at once, the silent ones are dropped within seconds, and two real
    handhelds at the same time both sync, one after the other."""
    failures = []
    # The program's own receive time-out (30 s): the silent peers must be
    # dropped sooner than that.
    program = Program(args, work, 'silent')
    silent = []
    try:
        good = wh.handheld_database(work, 'silent.db')
        # The first real session: the program is up and serving.
        wh.successful_session(program.port, 2, good)
        opened = time.time()
        for _ in range(SILENT_PEERS):
            silent.append(socket.create_connection(('127.0.0.1', program.port), timeout=5))
        start = time.time()
        wh.successful_session(program.port, 2, good)
        took = time.time() - start
        if took > 5:
            failures.append('silent peers: the real session took %.1f s behind %d silent ones' % (took, SILENT_PEERS))
        for s in silent:
            s.settimeout(max(0.1, opened + 12 - time.time()))
            try:
                while s.recv(4096):
                    pass
            except socket.timeout:
                failures.append('silent peers: a silent connection was still open after 12 s')
                break
            except OSError:
                pass
        errors = []

        def play():
            try:
                wh.successful_session(program.port, 2, good)
            except (wh.Failure, OSError) as e:
                errors.append(str(e))

        both = [threading.Thread(target=play) for _ in range(2)]
        for t in both:
            t.start()
        for t in both:
            t.join()
        failures += ['silent peers, two handhelds at once: %s' % e for e in errors]
    except (wh.Failure, OSError) as e:
        failures.append('silent peers: %s' % e)
    finally:
        for s in silent:
            s.close()
        program.stop()
    return failures


def strangers_before_check(args, work):
    """Peers with a wrong password, before their check: one flooding with
    attachments, one trickling a file, one sending at a handheld's pace more
    than a handheld sends. Each is dropped within seconds, having written
    nothing of the desktop's, and a real handheld then syncs."""
    failures = []
    program = Program(args, work, 'strangers')
    wrong = wh.handheld_database(work, 'stranger.db', crib=bytes(range(40)))

    def attachments_asked(h):
        wh.phase_one(h, wrong)
        h.expect('SyncModeSynchronization')
        h.say('OK')
        h.expect('SendNewAndModifiedAttachments')

    # Acknowledgement bytes the desktop owes for the bytes sent so far.
    owed = {'bytes': 0}

    def closed(h):
        """Reads the acknowledgements that came, as a handheld does: whether
        the desktop closed the connection meanwhile."""
        while select.select([h.s], [], [], 0)[0]:
            got = h.s.recv(65536)
            if not got:
                return True
            owed['bytes'] -= len(got)
        return False

    def dropped(h, send, within, most=None):
        """send(h) until the desktop drops the connection: it must within
        the time given, and before most bytes went."""
        owed['bytes'] = 0
        start = time.time()
        sent = 0
        try:
            while time.time() - start < within:
                sent += send(h)
                if closed(h):
                    break
            else:
                raise wh.Failure('still connected after %.0f s and %d bytes' % (within, sent))
        except wh.Failure as e:
            if 'closed the connection' not in str(e):
                raise
        except OSError:
            pass
        if most is not None and sent > most:
            raise wh.Failure('%d bytes were taken before the drop' % sent)

    def paced(size, pace_s, piece):
        """Files of the size announced one after the other, their bytes a
        piece every pace_s."""
        state = {'file': 0, 'left': 0}

        def send(h):
            if state['left'] == 0:
                # The file's last acknowledgements before the next word.
                if owed['bytes'] > 0:
                    h.read(owed['bytes'])
                owed['bytes'] = 0
                h.say('FileSend')
                h.expect('OK')
                h.say('%x.zfa' % (0x100 + state['file']))
                h.expect('OK')
                h.say(str(size))
                h.expect('OK')
                state['file'] += 1
                state['left'] = size
            n = min(piece, state['left'])
            before = size - state['left']
            h.say(b'a' * n)
            state['left'] -= n
            # Each whole chunk of 4096 bytes (and the last) is acknowledged.
            chunks = lambda done: done // 4096 + (1 if done == size and size % 4096 else 0)
            owed['bytes'] += 2 * (chunks(size - state['left']) - chunks(before))
            time.sleep(pace_s)
            return n
        return send

    def refused(h):
        attachments_asked(h)
        h.batch([('3e9.zfa', b'x' * 5000)])
        h.say('OK')
        h.failed_with('00000001')

    def flood(h):
        attachments_asked(h)
        # 50 files of 4 MB as fast as they go.
        dropped(h, paced(4 * 1024 * 1024, 0, 4096), 10, most=40 * 1024 * 1024)

    def trickle(h):
        attachments_asked(h)
        dropped(h, paced(1024 * 1024, 0.059, 2048), 15)

    def fast_trickle(h):
        attachments_asked(h)
        dropped(h, paced(4 * 1024 * 1024, 0.05, 64 * 1024), 15)

    try:
        good = wh.handheld_database(work, 'strangers-good.db')
        program.settle()
        # Just after the start, before any handheld synced: nothing of the
        # user's is written for a peer refused at its check.
        failures += wh.desktop_kept(program.port, program.root,
                                    [('refused peer', refused), ('flooding peer', flood),
                                     ('trickling peer', trickle), ('peer sending 64 KB every 50 ms', fast_trickle)],
                                    'before the check')
        wh.successful_session(program.port, 2, good)
    except (wh.Failure, OSError) as e:
        failures.append('before the check: %s' % e)
    finally:
        program.stop()
    return failures


def temp_folders():
    """The temporary folders of the Wine prefix's users, where the program
    makes its session folders ("ZvSync-*")."""
    prefix = os.environ.get('WINEPREFIX') or os.path.join(
        os.environ.get('XDG_CACHE_HOME') or os.path.expanduser('~/.cache'), 'zorvikan', 'wineprefix')
    return glob.glob(os.path.join(prefix, 'drive_c', 'users', '*', 'Temp')) + \
        glob.glob(os.path.join(prefix, 'drive_c', 'users', '*', 'AppData', 'Local', 'Temp'))


def held_session_folders(program):
    """The session folders the program has files open in, read from /proc
    of its Wine process: its own, whatever other runs and tests leave or
    make in the same prefix."""
    temps = [os.path.realpath(t) + os.sep for t in temp_folders()]
    held = set()
    fds = '/proc/%d/fd' % program.process.pid
    try:
        names = os.listdir(fds)
    except OSError:
        return held
    for name in names:
        try:
            target = os.readlink(os.path.join(fds, name))
        except OSError:
            continue
        for temp in temps:
            if target.startswith(temp):
                top = target[len(temp):].split(os.sep)[0]
                if top.startswith('ZvSync-') and not top.endswith('.lock'):
                    held.add(os.path.join(temp, top))
    return held


def folder_bytes(folders):
    """Bytes of the files below the folders (gone ones count nothing)."""
    total = 0
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in names:
                try:
                    total += os.path.getsize(os.path.join(root, name))
                except OSError:
                    pass
    return total


class Stranger:
    """A peer with a wrong password that sends its database and then 4 MB
    attachments at a rate of its own (None: as fast as it can) until the
    desktop drops it or it has sent most bytes."""

    FILE = 4 * 1024 * 1024

    def __init__(self, port, database, rate, most):
        self.h = wh.Handheld(port)
        wh.phase_one(self.h, database)
        self.h.expect('SyncModeSynchronization')
        self.h.say('OK')
        self.h.expect('SendNewAndModifiedAttachments')
        self.rate, self.most = rate, most
        self.sent, self.file, self.left, self.owed, self.started = 0, 0, 0, 0, time.time()
        self.closed = False
        self.why = ''

    def acknowledged(self, wait):
        """Reads the acknowledgements that came (all that are owed, when
        waiting); False once the desktop closed the connection."""
        self.h.s.settimeout(wh.WAIT_S if wait else 0)
        try:
            while self.owed > 0:
                got = self.h.s.recv(self.owed)
                if not got:
                    return False
                self.owed -= len(got)
        except (BlockingIOError, socket.timeout):
            return not wait
        except OSError:
            return False
        return True

    def pump(self):
        """Sends what its rate allows by now."""
        if self.closed:
            return
        due = self.most if self.rate is None else min(self.most, int((time.time() - self.started) * self.rate))
        # At most 256 KB a call: every stranger gets its turn.
        due = min(due, self.sent + 256 * 1024)
        try:
            if not self.acknowledged(False):
                raise wh.Failure('closed')
            while self.sent < due:
                if self.left == 0:
                    # The last file's acknowledgements, then the next file's
                    # words, each answered before the next.
                    if not self.acknowledged(True):
                        raise wh.Failure('closed')
                    self.h.s.settimeout(wh.WAIT_S)
                    self.h.say('FileSend')
                    self.h.expect('OK')
                    self.h.say('%x.zfa' % (0x700 + self.file))
                    self.h.expect('OK')
                    self.h.say(str(self.FILE))
                    self.h.expect('OK')
                    self.file += 1
                    self.left = self.FILE
                n = min(4096 - (self.FILE - self.left) % 4096, due - self.sent)
                self.h.s.settimeout(wh.WAIT_S)
                self.h.say(b'a' * n)
                self.left -= n
                self.sent += n
                if (self.FILE - self.left) % 4096 == 0:
                    self.owed += 2
        except (wh.Failure, OSError) as e:
            self.closed = True
            self.why = '%s after %d bytes in %.1f s' % (e, self.sent, time.time() - self.started)

    def close(self):
        self.h.close()


def big_database(work, name):
    """A stranger's 2 MB handheld file (a table of the handheld's own holds
    the bytes), which earns it a large share of the waiting room."""
    wh.handheld_database(work, name, crib=bytes(range(40)), schema=wh.make_fixtures.SCHEMA + [
        'CREATE TABLE PADDING (DATA BLOB)'])
    path = os.path.join(work, name)
    db = sqlite3.connect(path)
    db.execute('INSERT INTO PADDING VALUES (?)', (b'p' * (2 * 1024 * 1024),))
    db.commit()
    db.close()
    with open(path, 'rb') as f:
        return f.read()


def crowded_room(args, work):
    """Strangers before their password check cannot keep a handheld out, nor
    fill the disk: 64 of them sending just above the least rate hold their
    places as long as they can, and a real handheld then syncs in its normal
    time; strangers sending as fast as they can with a 2 MB database (which
    earned each a large share of its own) together never have more on disk
    than the fixed total of all waiting sessions."""
    failures = []
    program = Program(args, work, 'crowded')
    good = wh.handheld_database(work, 'crowded-good.db')
    big = big_database(work, 'crowded-big.db')
    slow = wh.handheld_database(work, 'crowded-slow.db', crib=bytes(range(40)))
    strangers = []
    peak = {'bytes': 0}
    stop = threading.Event()

    # Only the folders of this program's sessions count: those of other runs
    # and tests in the same prefix are not what it let strangers write.
    own = set()

    def measure():
        while not stop.is_set():
            own.update(held_session_folders(program))
            peak['bytes'] = max(peak['bytes'], folder_bytes(own))
            time.sleep(0.05)

    def pump_all(seconds):
        end = time.time() + seconds
        while time.time() < end and any(not s.closed for s in strangers):
            for s in strangers:
                s.pump()
            time.sleep(0.01)

    measuring = threading.Thread(target=measure)
    try:
        program.settle()
        start = time.time()
        wh.successful_session(program.port, 2, good)
        normal = time.time() - start
        # 64 strangers at 300 KB/s each, above the least rate of 250 KB/s.
        for _ in range(64):
            strangers.append(Stranger(program.port, slow, 300 * 1024, 1 << 40))
            pump_all(0)
        pump_all(5)
        # The handheld gets in at once and syncs in its time, while the
        # strangers keep sending.
        errors = []
        done = threading.Event()

        def real():
            try:
                wh.successful_session(program.port, 2, good)
            except (wh.Failure, OSError) as e:
                errors.append(str(e))
            done.set()

        start = time.time()
        handheld = threading.Thread(target=real)
        handheld.start()
        while not done.is_set():
            for s in strangers:
                s.pump()
            time.sleep(0.01)
        handheld.join()
        took = time.time() - start
        failures += ['64 slow strangers: the handheld\'s session: %s' % e for e in errors]
        if not errors and took > normal + 10:
            failures.append('64 slow strangers: the handheld took %.1f s (%.1f s without them)' % (took, normal))
        for s in strangers:
            s.close()
        strangers.clear()
        # As fast as they can, 80 MB each: more than all of them may have.
        measuring.start()
        for _ in range(8):
            strangers.append(Stranger(program.port, big, None, 80 * 1024 * 1024))
        pump_all(60)
        stop.set()
        measuring.join()
        total = 256 * 1024 * 1024
        if peak['bytes'] > total:
            failures.append('fast strangers: %d bytes were on disk before their checks, more than %d' %
                            (peak['bytes'], total))
        if peak['bytes'] < 64 * 1024 * 1024:
            failures.append('fast strangers: only %d bytes arrived: the test measured nothing' % peak['bytes'])
        # And a handheld still syncs.
        wh.successful_session(program.port, 2, good)
    except (wh.Failure, OSError) as e:
        failures.append('crowded room: %s' % e)
    finally:
        stop.set()
        for s in strangers:
            s.close()
        program.stop()
    return failures


def left_by_a_kill(args, work):
    """What a stranger wrote into its session folder does not stay on disk
    when the program is killed mid-session: the next start takes it before
    its first session. A program running meanwhile in the same prefix keeps
    its session and that session's folder."""
    failures = []
    good = wh.handheld_database(work, 'left-good.db')
    big = big_database(work, 'left-big.db')
    strangers, programs = [], []
    stop = threading.Event()
    # The program running meanwhile is in a Windows session of its own (its
    # own Wine server), as the same user's second log-on: the two share the
    # user's temporary folder, which one program per session allows.
    documents = os.path.join(work, 'left-documents')
    os.makedirs(documents)
    other = wh.ScratchPrefix(work, documents)

    # Taken for each round of the pumping thread: a stranger leaves the round
    # between two of its words, never while it waits for the desktop's.
    turn = threading.Lock()
    resting = []

    def pump():
        while not stop.is_set():
            with turn:
                for s in list(strangers):
                    s.pump()
            time.sleep(0.01)

    def session_folder(program, stranger):
        """The folder the stranger's session writes into, once it holds one."""
        with turn:
            strangers.append(stranger)
        wh.wait_until(lambda: held_session_folders(program), program.process,
                      'a session folder of the program on port %d' % program.port)
        return held_session_folders(program).pop()

    def rest(stranger):
        """The stranger is pumped no more; its connection stays open."""
        with turn:
            strangers.remove(stranger)
        resting.append(stranger)

    pumping = threading.Thread(target=pump)
    try:
        living = Program(args, work, 'left-living', env=other.env)
        programs.append(living)
        kept = Stranger(living.port, big, 300 * 1024, 1 << 40)
        pumping.start()
        kept_folder = session_folder(living, kept)
        killed = Program(args, work, 'left-killed')
        programs.append(killed)
        doomed = Stranger(killed.port, big, 300 * 1024, 1 << 40)
        left = session_folder(killed, doomed)
        # A killed program's connection can stay open in the Wine server long
        # after its process ended, and a word awaited from it would hold the
        # one pumping thread, and the living program's stranger with it, for
        # the whole wait: the doomed stranger stops before the kill.
        rest(doomed)
        killed.stop()
        # The Wine server lets go of a killed program's files with its sockets.
        wh.wait_until_not_listening(killed.port)
        if not os.path.isdir(left):
            failures.append('killed mid-session: no folder was left: the test measured nothing')
        again = Program(args, work, 'left-again')
        programs.append(again)
        # The server takes the leftovers before its first session.
        wh.successful_session(again.port, 2, good)
        if os.path.exists(left) or os.path.exists(left + '.lock'):
            failures.append('killed mid-session: %d bytes a stranger sent were still on disk after the next start' %
                            folder_bytes([left]))
        if kept.closed:
            failures.append('the living program\'s stranger was dropped meanwhile (%s): the test measured nothing' %
                            kept.why)
        elif not os.path.isdir(kept_folder):
            failures.append('a start took the session folder of a program running meanwhile')
        else:
            before = kept.sent
            wh.wait_until(lambda: kept.sent > before + 64 * 1024 or kept.closed, living.process,
                          'the living session going on')
            if kept.closed:
                failures.append('the living program\'s session ended after the other start: %s' % kept.why)
    except (wh.Failure, OSError) as e:
        failures.append('left by a kill: %s' % e)
    finally:
        stop.set()
        if pumping.is_alive():
            pumping.join()
        for s in strangers + resting:
            s.close()
        for program in programs:
            program.stop()
        other.close()
    return failures


def without_sqlite(args, work):
    """The program where "sqlite3.dll" cannot be found: each session ends at
    once as unreadable ("00000007"), and the next is served."""
    failures = []
    folder = os.path.join(work, 'nosqlite-bin')
    os.makedirs(folder)
    program = os.path.join(args.bin, wh.TESTS_BUILD)
    for name in os.listdir(program):
        if name == wh.PROGRAM or (name.lower().endswith('.dll') and name.lower() != 'sqlite3.dll'):
            shutil.copy(os.path.join(program, name), folder)
    program = Program(args, work, 'nosqlite', folder=folder)
    try:
        good = wh.handheld_database(work, 'nosqlite.db')
        for attempt in (1, 2):
            h = wh.Handheld(program.port)
            try:
                wh.phase_one(h, good)
                h.s.settimeout(5)
                h.failed_with('00000007')
            except (wh.Failure, OSError) as e:
                failures.append('without sqlite3.dll, session %d: %s' % (attempt, e))
            finally:
                h.close()
    finally:
        program.stop()
    return failures


def main():
    parser = wh.script_arguments()
    parser.add_argument('--only', default='')
    args = parser.parse_args()
    failures = []
    cases = [unannounced, silent_peers, strangers_before_check, crowded_room, left_by_a_kill, without_sqlite]
    with tempfile.TemporaryDirectory(prefix='zvserver-') as work:
        for case in cases:
            if not args.only or case.__name__ in args.only.split(','):
                try:
                    failures += case(args, work)
                except (wh.Failure, OSError) as e:
                    failures.append('%s: %s' % (case.__name__, e))
    return wh.report(failures)


if __name__ == '__main__':
    sys.exit(main())
