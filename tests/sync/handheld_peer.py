#!/usr/bin/env python3
"""The handheld's side of the Wi-Fi sync, for the scripts that play it
against the real desktop program under Wine (wifi_handheld.py,
wifi_server.py, sample_handheld.py): its database files, its conversation
with the desktop, and what a script looks at on the desktop afterwards (the
data root's files, the preferences, the event log, the program's windows
through window_driver.exe)."""
import argparse
import hashlib
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, '..', 'fixtures', 'handheld')

# The fixture generator reads its output folder from the command line.
_argv, sys.argv = sys.argv, [sys.argv[0]]
sys.path.insert(0, FIXTURES)
import make_fixtures  # noqa: E402
sys.argv = _argv

USER_ID = '_Standalone_'
USER_NAME = 'Standalone'
# The desktop gives up on a silent handheld after this long.
RECEIVE_MS = 1500
# Every wait on the program is for a sign of its own (its listener, its
# windows, its next words): these bounds are reached only by a program that
# hangs, however loaded the machine, and a wait on a program that has ended
# fails at once.
HUNG_S = 300
WAIT_S = 120.0
# The program, and the folder below its own of its tests' build, which reads
# the settings only tests give (a scratch data root, ZV_DATA_ROOT; a hold of
# a first sync, ZV_SYNC_HOLD_AT); the program a user runs reads neither.
PROGRAM = 'Zorvikan Desktop.exe'
TESTS_BUILD = 'test-build'


class Failure(Exception):
    pass


def handheld_database(folder, name='hh.db', crib=None, password=None, user_id=USER_ID, user_name=USER_NAME,
                      cipher=None, records=None, schema=None):
    """The handheld's database file as bytes: the fixture's lists for the
    desktop's stand-alone user, or for the user given."""
    make_fixtures.HERE = folder
    db = make_fixtures.create(name, schema or make_fixtures.SCHEMA)
    make_fixtures.fill(db, cipher, password, user=user_name, **({'records': records} if records else {}))
    db.execute('UPDATE DATABASEINFOTABLE SET PASSWORDCRIB = ?, USERID = ?', (crib, user_id))
    db.commit()
    db.close()
    with open(os.path.join(folder, name), 'rb') as f:
        return f.read()


# The text a desktop database's first 40 bytes hold encrypted under its
# password (zero bytes without one).
VERIFIER_PLAINTEXT = b'Zorvikan Desktop master password check.\0'


def protected_database(folder, name, user_id, user_name, password, records=None):
    """A handheld database under a password: the crib is the desktop's
    verifier of that password, the fields are ciphered with it."""
    crib = make_fixtures.Blowfish(password.encode('latin-1')).ecb(VERIFIER_PLAINTEXT)
    column = make_fixtures.field_blob(make_fixtures.Blowfish(make_fixtures.PASSWORD_COLUMN_KEY), password)
    return handheld_database(folder, name, crib=crib, password=column, user_id=user_id, user_name=user_name,
                             cipher=make_fixtures.Blowfish(password.encode('latin-1')), records=records), crib


class Handheld:
    """A handheld connected to the program, which listens (start_program
    waits for that). With pace (bytes a second) its files go no faster; with
    source it connects from that loopback address."""

    def __init__(self, port, pace=None, source=None):
        try:
            self.s = socket.create_connection(('127.0.0.1', port), timeout=WAIT_S,
                                              source_address=(source, 0) if source else None)
        except OSError as e:
            raise Failure('no connection to the desktop on port %d: %s' % (port, e))
        self.s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.s.settimeout(WAIT_S)
        self.received = {}
        self.pace = pace

    def close(self):
        self.s.close()

    def say(self, data, more=False):
        """With more, the words wait in the socket for the next say and go
        out with them."""
        if isinstance(data, str):
            data = data.encode('latin-1')
        self.s.sendall(data, socket.MSG_MORE if more else 0)

    def read(self, count):
        data = b''
        while len(data) < count:
            try:
                part = self.s.recv(count - len(data))
            except socket.timeout:
                raise Failure('the desktop said nothing (after %r)' % data)
            if not part:
                raise Failure('the desktop closed the connection (after %r)' % data)
            data += part
        return data

    def read_one(self):
        """What one receive brings: a name or a size the desktop sends."""
        part = self.s.recv(1024)
        if not part:
            raise Failure('the desktop closed the connection')
        return part

    def expect(self, text):
        got = self.read(len(text))
        if got != text.encode('latin-1'):
            raise Failure('expected %r, got %r' % (text, got))

    def expect_close(self, within=None):
        """The desktop ends the connection (within the time given)."""
        self.s.settimeout(within if within else WAIT_S)
        start = time.time()
        try:
            while True:
                part = self.s.recv(4096)
                if not part:
                    return time.time() - start
        except socket.timeout:
            raise Failure('the desktop did not close the connection')
        except ConnectionResetError:
            return time.time() - start

    # ---- Files from the handheld.

    def send_file(self, name, data, split=False):
        self.say('FileSend')
        self.expect('OK')
        self.say(name)
        self.expect('OK')
        size = str(len(data))
        if split and len(size) > 1:
            # One message in two sends, back to back. The desktop takes a size
            # as whole once nothing more has come: the halves must arrive
            # together, which two plain sends do only when this process is not
            # put aside between them (on a busy machine it was, and the desktop
            # read the first digit as the size).
            self.say(size[:1], more=True)
            self.say(size[1:])
        else:
            self.say(size)
        self.expect('OK')
        start = time.time()
        for at in range(0, len(data), 4096):
            if self.pace:
                # Each chunk leaves once the pace allows it.
                time.sleep(max(0.0, start + at / self.pace - time.time()))
            self.say(data[at:at + 4096])
            self.expect('OK')

    def batch(self, files, split=False):
        for name, data in files:
            self.send_file(name, data, split)
        self.say('EndOfFiles')
        self.expect('OK')

    # ---- Files from the desktop.

    def receive_one(self):
        self.say('OK')
        name = self.read_one().decode('latin-1')
        self.say('OK')
        size = int(self.read_one())
        self.say('OK')
        data = b''
        while len(data) < size:
            data += self.read(min(4096, size - len(data)))
            self.say('OK')
        self.received[name] = data

    def receive_folder(self):
        """Files until "EndOfFiles"; their names."""
        names = []
        while True:
            word = self.read(8)
            if word == b'FileSend':
                before = set(self.received)
                self.receive_one()
                names += sorted(set(self.received) - before)
                continue
            if word + self.read(2) != b'EndOfFiles':
                raise Failure('expected a file or "EndOfFiles", got %r' % word)
            self.say('OK')
            return names

    def end(self):
        self.expect('EndConnection')
        self.say('OK')
        self.expect_close()

    def failed_with(self, code):
        self.expect('SyncFailed')
        self.say('OK')
        self.expect(code)
        self.say('OK')
        self.end()


def phase_one(h, database, split=False):
    h.expect('SendiPhoneDatabase')
    h.say('OK')
    h.expect('OK')
    h.batch([('ZorvikanDataBase.db', database)], split)


def attachments_request(h, mode, files, split=False):
    if mode == 1:
        h.expect('SyncModeIphoneOverides')
        h.say('OK')
        h.expect('OK')
        h.batch(files, split)
    elif mode == 2:
        h.expect('SyncModeSynchronization')
        h.say('OK')
        h.expect('SendNewAndModifiedAttachments')
        h.batch(files, split)
        h.say('OK')


def successful_session(port, mode, database, split=False, hint=None, pace=None, attachment=None, handheld=None):
    """A whole session that succeeds; the files the desktop sent. With a hint,
    the desktop asks for it at the end (its first start, mode 1). The
    attachment is record 1001's. The handheld given has connected already."""
    h = handheld or Handheld(port, pace)
    try:
        phase_one(h, database, split)
        attachments_request(h, mode, [('3e9.zfa', attachment or b'attachment of 1001' * 300)], split)
        if mode == 0:
            h.expect('SyncModeDesktopOverides')
            h.say('OK')
            h.expect('SyncFinalize')
        elif mode == 1:
            h.expect('SyncFinalize')
            h.say('SyncSuccess')
        else:
            h.expect('SyncFinalize')
            h.say('OK')
            h.expect('OK')
        if mode != 1:
            h.say('SendDesktopDatabase')
            h.expect('OK')
            h.say('OK')
            h.receive_folder()
            h.receive_folder()
            h.expect('OK')
            h.say('SyncSuccess' if mode == 0 else 'SyncFinalize')
        if mode != 0:
            h.expect('SendiPhoneCustomIcons')
            h.batch([('1000.png', b'\x89PNG icon')], split)
        if mode != 1:
            h.say('SendDesktopCustomIcons')
            h.receive_folder()
        if hint is not None:
            h.expect('StartPasswordHintSync')
            h.say('OK')
            h.expect('SendPasswordHint')
            h.say(hint)
        h.end()
        return h.received
    finally:
        h.close()


# Files the program's own histories write whenever the view is pointed at the
# user again, which every session of the current user does at its end.
HISTORY_FILES = ('SmartTypes.xml', 'SearchHistory.xml', 'EventsLog.xml')


def tree_digest(folder, skip=()):
    """Every file below the folder with a digest of its bytes."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, folder)
            if any(rel.startswith(s) for s in skip) or name in HISTORY_FILES:
                continue
            with open(path, 'rb') as f:
                files[rel] = hashlib.sha1(f.read()).hexdigest()
    return files


def ini_sections(root):
    path = os.path.join(root, 'Preferences', 'Preferences.ini')
    with open(path, encoding='latin-1') as f:
        return [line.strip()[1:-1] for line in f if line.strip().startswith('[')]


def logged_events(root):
    """The events of the program's event log: (name, action, description,
    old value) of each."""
    import xml.etree.ElementTree as ET
    path = os.path.join(root, 'Preferences', 'EventsLog.xml')
    if not os.path.exists(path):
        return []
    with open(path, 'rb') as f:
        text = f.read().decode('utf-16')
    text = text[text.index('<', text.index('?>') + 2 if '?>' in text else 0):]
    events = []
    for event in ET.fromstring(text).iter('LogEvent'):
        field = lambda tag: (event.findtext(tag) or '')
        events.append((field('Name'), field('Action'), field('Description'), field('OldValue')))
    return events


def free_port():
    # A port below the system's range for outgoing connections: a port the
    # system handed out here could be handed to another test's connection
    # (the crowd's strangers open hundreds a second) before the program
    # listens on it.
    try:
        with open('/proc/sys/net/ipv4/ip_local_port_range') as f:
            first = int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        first = 32768
    low = 10000 if first > 12000 else 1024
    if first - low < 100:
        low, first = 1024, 65536  # no room below: any port not in use
    rng = random.SystemRandom()
    while True:
        port = rng.randrange(low, first)
        s = socket.socket()
        try:
            s.bind(('', port))
            return port
        except OSError:
            continue
        finally:
            s.close()


def windows_path(path):
    return 'Z:' + path.replace('/', '\\')


def driver(args, env, *words):
    """The program's windows as window_driver sees them or works them."""
    try:
        result = subprocess.run([args.wine, os.path.join(args.bin, 'window_driver.exe')] + list(words), env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=HUNG_S)
    except subprocess.TimeoutExpired:
        raise Failure('window_driver %s hangs' % ' '.join(words))
    return result.stdout.decode('latin-1').replace('\r', '')


def wait_until(ready, program, what):
    """Returns once ready() holds: at once a failure when the program has
    ended meanwhile, and when a hung program never gets there."""
    deadline = time.time() + HUNG_S
    while not ready():
        if program is not None and program.poll() is not None:
            raise Failure('the program ended (exit code %s) before %s' % (program.returncode, what))
        if time.time() > deadline:
            raise Failure('the program hangs: no %s after %d s' % (what, HUNG_S))
        time.sleep(0.1)


def wait_for_window(args, env, wanted, program=None):
    """The driver's state once it shows the wanted text."""
    state = {'now': ''}

    def shown():
        state['now'] = driver(args, env, 'state')
        return wanted in state['now']

    try:
        wait_until(shown, program, 'window showing %r' % wanted)
    except Failure as e:
        raise Failure('%s; the windows show %r' % (e, state['now']))
    return state['now']


def close_program(args, env, program):
    """Closes the main window as a person does and waits for the end."""
    driver(args, env, 'close')
    try:
        program.wait(timeout=HUNG_S)
    except subprocess.TimeoutExpired:
        # Whether the close was not taken (the window is still there) or the
        # program hangs on its way out.
        raise Failure('the program did not end when its window was closed (its windows show %r)' %
                      driver(args, env, 'state'))


def ini_value(root, section, key):
    path = os.path.join(root, 'Preferences', 'Preferences.ini')
    current = None
    with open(path, encoding='latin-1') as f:
        for line in f:
            line = line.strip()
            if line.startswith('['):
                current = line[1:-1]
            elif current == section and line.startswith(key + '='):
                return line[len(key) + 1:]
    return None


def end_program(program):
    """Ends the program at once, as a power cut would, unless it has ended."""
    if program.poll() is None:
        program.kill()
    program.wait()


def wait_until_not_listening(port, timeout=HUNG_S):
    """Returns once no socket listens on the port. A program killed under
    Wine has ended when its process has, but its sockets are the Wine
    server's, which closes them only when it gets to the death, moments later
    on a busy machine: a handheld that connects before that is taken in by the
    dead program's listener and reset when it closes."""
    deadline = time.time() + timeout
    while True:
        probe = socket.socket()
        # Closed connections that linger on the port are no hindrance, as
        # they are none to the program's own bind; a listener is.
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            probe.bind(('0.0.0.0', port))
            return
        except OSError:
            if time.time() > deadline:
                raise Failure('port %d is still listened on %d s after the program ended' % (port, timeout))
        finally:
            probe.close()
        time.sleep(0.01)


def listening(port):
    """Whether a socket listens on the TCP port (seen in the system's
    tables: no connection is made, so the program starts no session)."""
    wanted = ':%04X' % port
    for table in ('/proc/net/tcp', '/proc/net/tcp6'):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    fields = line.split()
                    if fields[1].endswith(wanted) and fields[3] == '0A':
                        return True
        except OSError:
            pass
    return False


def start_program(args, env, folder=None, shipped=False):
    """The program under Wine (its tests' build, unless the one a user runs
    is asked for, or the one in the folder given), in the environment given,
    once it listens on its sync port (ZV_SYNC_PORT): its own sign that it is
    up, whatever the machine's load."""
    folder = folder or (args.bin if shipped else os.path.join(args.bin, TESTS_BUILD))
    program = subprocess.Popen([args.wine, os.path.join(folder, PROGRAM)], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    port = int(env['ZV_SYNC_PORT'])
    try:
        wait_until(lambda: listening(port), program, 'listener on port %d' % port)
    except Failure:
        end_program(program)
        raise
    return program


def process_use(program):
    """The program's threads and private bytes (memory no other process
    shares), read from outside it as any program of its user could: /proc of
    the Wine process that runs it."""
    threads = private = 0
    with open('/proc/%d/status' % program.pid) as f:
        for line in f:
            if line.startswith('Threads:'):
                threads = int(line.split()[1])
    with open('/proc/%d/smaps_rollup' % program.pid) as f:
        for line in f:
            key, _, value = line.partition(':')
            if key in ('Private_Clean', 'Private_Dirty', 'Swap'):
                private += int(value.split()[0]) * 1024
    return threads, private


WINESERVER = '/usr/lib/wine/wineserver64'
if not os.access(WINESERVER, os.X_OK):
    WINESERVER = shutil.which('wineserver') or '/usr/lib/wine/wineserver'


class ScratchPrefix:
    """A Wine prefix of the test's own whose user's documents folder is the
    one given, so that the program a user runs keeps its data there (below
    "Corvantide\\Zorvikan"), as on any computer, and nowhere near another
    test's. As tests/support/at_dpi.sh makes one: the test prefix's drive C:
    and a copy of its registry. Its Wine server ends with it."""

    def __init__(self, folder, documents):
        base = os.environ['WINEPREFIX']
        self.path = os.path.join(folder, 'prefix')
        os.makedirs(os.path.join(self.path, 'dosdevices'))
        for name in ('system.reg', 'user.reg', 'userdef.reg', '.update-timestamp'):
            shutil.copy(os.path.join(base, name), self.path)
        os.symlink(os.path.join(base, 'drive_c'), os.path.join(self.path, 'dosdevices', 'c:'))
        os.symlink('/', os.path.join(self.path, 'dosdevices', 'z:'))
        # The documents folder, in both keys the system reads it from.
        user = os.path.join(self.path, 'user.reg')
        with open(user, encoding='latin-1') as f:
            text = f.read()
        value = '"Personal"="%s"' % windows_path(documents).replace('\\', '\\\\')
        text = re.sub(r'^"Personal"=.*$', lambda _: value, text, flags=re.M)
        with open(user, 'w', encoding='latin-1') as f:
            f.write(text)
        self.env = dict(os.environ, WINEPREFIX=self.path)

    def close(self):
        subprocess.run([WINESERVER, '-k'], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def script_arguments():
    """The arguments every test script of the program takes: the folder of
    the program and the runner of Windows programs."""
    parser = argparse.ArgumentParser()
    parser.add_argument('--bin', required=True, help='the folder of "Zorvikan Desktop.exe"')
    parser.add_argument('--wine', required=True, help='what runs a Windows program')
    return parser


def report(failures):
    """Prints the failures: the script's exit code."""
    for failure in failures:
        print('FAILED: ' + failure)
    print('%d failure(s)' % len(failures))
    return 1 if failures else 0
