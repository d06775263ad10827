#!/usr/bin/env python3
"""A crowd of strangers before a real handheld, against the program under
Wine: strangers open connections from 64 loopback addresses and send
nothing, at 30, 120 and 300 a second, while a handheld syncs a 2 MB
database and a 1 MB attachment sent at 1 MB/s (3 seconds to its password
check, longer than 64 new connections take to arrive even at 30 a second).
The waiting room must drop the strangers and never the handheld: every
session succeeds, within twice its time alone. Then strangers that answer
and trickle a byte every 50 ms to look busy, at 120 a second: they push no
session out either. Each of their bytes costs the desktop a wake-up (about
half a core at this rate under Wine), so their sessions' times are told,
not bounded.

The strangers run in a process of their own, so that the handheld's side
waits for nothing of theirs. The waiting room is full, and the handheld's
sessions start, once the desktop drops a stranger: its own sign.

Within a minute of the last crowd's end the program's threads and private
bytes, read from outside it, are back near where they were before the
crowds: what the crowds took is given back.

And while a handheld holds the stage (past its password check), strangers
that send a database of their own and wait for the stage, more of them than
the program has threads, keep no other handheld out: it is greeted at once,
and syncs once the stage is free.

    wifi_crowd.py --bin <folder of "Zorvikan Desktop.exe"> --wine <runner>
"""
import multiprocessing
import os
import select
import selectors
import socket
import sqlite3
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wifi_handheld as wh  # noqa: E402
import wifi_server as ws  # noqa: E402

# Strangers a second, and how often each sends a byte (None: never).
CROWDS = ((30, None), (120, None), (300, None), (120, 0.05))
ADDRESSES = 64
# What a trickling stranger sends, a byte at a time, over and over: the
# desktop's words answered as a handheld would begin.
TRICKLE = b'OKFileSendZorvikanDataBase.db'
# The handheld's sessions at each rate, and its pace.
SESSIONS = 2
PACE = 1024 * 1024
DATABASE_BYTES = 2 * 1024 * 1024
ATTACHMENT = b'a' * (1024 * 1024)
# How near their level before the crowds the program's threads and private
# bytes are to be, within QUIET_S of the last crowd's end.
THREADS_BACK = 2
PRIVATE_BACK = 16 * 1024 * 1024
QUIET_S = 60
# Strangers that wait for the stage: more than the program has threads.
AT_THE_DOOR = 160
# How the stage is held: an icon sent a chunk at a time, each well within
# the desktop's wait for it, until let go.
HOLD_CHUNKS = 400
HOLD_EVERY_S = 0.3


def crowd(port, rate, every, stop, full, counts, held=False):
    """Opens connections at the rate from ADDRESSES addresses (127.7.0.1 and
    on) until stop, each sending a byte of TRICKLE every so often (or
    nothing); closes each once the desktop drops it. full is set at the
    first drop; counts gets (opened, dropped). held: those still open at
    stop are kept, silent, until the desktop drops them too (at most
    wh.WAIT_S), rather than closed."""
    chosen = selectors.DefaultSelector()
    opened = dropped = 0
    start = time.time()
    stopped = None
    while chosen.get_map() or stopped is None:
        now = time.time()
        if stopped is None and stop.is_set():
            stopped = now
            if not held:
                break
        if stopped is not None and (not chosen.get_map() or now - stopped > wh.WAIT_S):
            break
        while stopped is None and opened < int((now - start) * rate):
            s = socket.socket()
            s.setblocking(False)
            s.bind(('127.7.0.%d' % (opened % ADDRESSES + 1), 0))
            s.connect_ex(('127.0.0.1', port))
            # The next byte's time and place.
            chosen.register(s, selectors.EVENT_READ, [now + (every or 0), 0])
            opened += 1
        gone = []
        for key, _ in chosen.select(timeout=0.002):
            try:
                # What the desktop says is read; answered only by the trickle.
                if not key.fileobj.recv(4096):
                    gone.append(key.fileobj)
            except BlockingIOError:
                pass
            except OSError:
                gone.append(key.fileobj)
        if every and stopped is None:
            for key in list(chosen.get_map().values()):
                due = key.data
                if key.fileobj in gone or due[0] > now:
                    continue
                try:
                    key.fileobj.send(TRICKLE[due[1] % len(TRICKLE):][:1])
                except BlockingIOError:
                    continue
                except OSError:
                    gone.append(key.fileobj)
                    continue
                due[0] += every
                due[1] += 1
        for s in set(gone):
            chosen.unregister(s)
            s.close()
            dropped += 1
            full.set()
    for key in list(chosen.get_map().values()):
        key.fileobj.close()
    counts.put((opened, dropped))


def large_database(work):
    """The stand-alone user's handheld file, 2 MB: a table of the handheld's
    own holds the bytes."""
    wh.handheld_database(work, 'crowd.db', schema=wh.make_fixtures.SCHEMA + ['CREATE TABLE PADDING (DATA BLOB)'])
    path = os.path.join(work, 'crowd.db')
    db = sqlite3.connect(path)
    db.execute('INSERT INTO PADDING VALUES (?)', (b'p' * DATABASE_BYTES,))
    db.commit()
    db.close()
    with open(path, 'rb') as f:
        return f.read()


def timed_session(port, database):
    """A whole session (the handheld overwrites) at the handheld's pace: its
    seconds, or the failure."""
    start = time.time()
    try:
        wh.successful_session(port, 1, database, pace=PACE, attachment=ATTACHMENT)
    except (wh.Failure, OSError) as e:
        return None, str(e)
    return time.time() - start, None


def megabytes(count):
    return '%.1f MB' % (count / 1024.0 / 1024.0)


def given_back(program, before, peak):
    """Waits, from the crowd's end, until the program's threads and private
    bytes are back near where they were before (at most QUIET_S): the
    failures."""
    stopped = time.time()
    while True:
        threads, private = wh.process_use(program.process)
        if threads <= before[0] + THREADS_BACK and private <= before[1] + PRIVATE_BACK:
            print('given back %.0f s after the crowds: %d threads, %s private (before: %d, %s; at most %d, %s)' %
                  (time.time() - stopped, threads, megabytes(private), before[0], megabytes(before[1]), peak[0],
                   megabytes(peak[1])))
            return []
        if time.time() - stopped > QUIET_S:
            return ['%d s after the crowds: %d threads and %s private, against %d and %s before them (at most %d, %s)' %
                    (QUIET_S, threads, megabytes(private), before[0], megabytes(before[1]), peak[0],
                     megabytes(peak[1]))]
        time.sleep(0.5)


def crowded(args, work):
    failures = []
    program = ws.Program(args, work, 'crowd', mode=1)
    context = multiprocessing.get_context('fork')
    try:
        database = large_database(work)
        program.settle()
        alone = []
        lines = []
        before = peak = None
        for rate, every in CROWDS:
            what = '%d %s strangers a second' % (rate, 'trickling' if every else 'silent')
            took, error = timed_session(program.port, database)
            if error:
                return failures + ['alone, before %s: %s' % (what, error)]
            alone.append(took)
            if not before:
                before = peak = wh.process_use(program.process)
            stop, full, counts = context.Event(), context.Event(), context.Queue()
            strangers = context.Process(target=crowd, args=(program.port, rate, every, stop, full, counts))
            strangers.start()
            try:
                wh.wait_until(full.is_set, program.process, 'stranger dropped (%s)' % what)
                times = []
                for n in range(SESSIONS):
                    took, error = timed_session(program.port, database)
                    if error:
                        failures.append('%s, session %d: %s' % (what, n + 1, error))
                    times.append(took)
                use = wh.process_use(program.process)
                peak = (max(peak[0], use[0]), max(peak[1], use[1]))
            finally:
                stop.set()
                opened, dropped = counts.get(timeout=wh.WAIT_S)
                strangers.join()
            lines.append('%s: %d came, %d dropped; the handheld %s s' %
                         (what, opened, dropped, ', '.join('%.1f' % t if t else '-' for t in times)))
            limit = 2 * max(alone[-1], sum(alone) / len(alone))
            for n, took in enumerate(times):
                if not every and took and took > limit:
                    failures.append('%s, session %d: %.1f s, more than twice its time alone (%.1f s)' %
                                    (what, n + 1, took, limit / 2))
        print('alone: %s s' % ', '.join('%.1f' % t for t in alone))
        for line in lines:
            print(line)
        failures += given_back(program, before, peak)
    except (wh.Failure, OSError) as e:
        failures.append('crowd: %s' % e)
    finally:
        program.stop()
    return failures


def hold_stage(h, database, holding, release, over):
    """A handheld's session that holds the stage (holding is set once it
    does), sending its icon a chunk at a time until release is set, then the
    rest; over is set once it has sent the icon's last byte. It ends as a
    success."""
    wh.phase_one(h, database)
    wh.attachments_request(h, 1, [])
    # Past its password check, the merge done: it has the stage.
    h.expect('SyncFinalize')
    h.say('SyncSuccess')
    h.expect('SendiPhoneCustomIcons')
    holding.set()
    icon = b'\x89PNG' + b'i' * (4096 * HOLD_CHUNKS - 4)
    h.say('FileSend')
    h.expect('OK')
    h.say('1000.png')
    h.expect('OK')
    h.say(str(len(icon)))
    h.expect('OK')
    for at in range(0, len(icon), 4096):
        release.wait(HOLD_EVERY_S)
        if at + 4096 >= len(icon):
            over.set()
        h.say(icon[at:at + 4096])
        h.expect('OK')
    h.say('EndOfFiles')
    h.expect('OK')
    h.end()


def at_the_door(port, n, database):
    """A stranger that sends a database of its own and so comes to wait for
    the stage, where its password will not do; it then hangs up, which the
    desktop sees only once it has the stage. Whether it got there is no
    matter: the desktop may drop it on the way."""
    try:
        h = wh.Handheld(port, source='127.7.0.%d' % (n % ADDRESSES + 1))
    except (wh.Failure, OSError):
        return
    try:
        # More strangers than the program has threads: those it does not
        # greet give up.
        h.s.settimeout(15)
        wh.phase_one(h, database)
        wh.attachments_request(h, 1, [])
    except (wh.Failure, OSError):
        pass
    finally:
        h.close()


def held_stage(args, work):
    failures = []
    program = ws.Program(args, work, 'door', mode=1)
    holding, release, over = threading.Event(), threading.Event(), threading.Event()
    holder = None
    try:
        program.settle()
        database = wh.handheld_database(work, 'door.db')
        stranger_database = wh.handheld_database(work, 'stranger.db', crib=b'\x5a' * 40)
        outcome = []

        def hold():
            try:
                hold_stage(wh.Handheld(program.port), database, holding, release, over)
            except (wh.Failure, OSError) as e:
                outcome.append('the handheld on the stage: %s' % e)

        holder = threading.Thread(target=hold)
        holder.start()
        wh.wait_until(lambda: holding.is_set() or not holder.is_alive(), program.process, 'the stage held')
        strangers = [threading.Thread(target=at_the_door, args=(program.port, n, stranger_database))
                     for n in range(AT_THE_DOOR)]
        for stranger in strangers:
            stranger.start()
        for stranger in strangers:
            stranger.join()
        # Another handheld comes while the stage is held: the desktop greets
        # it, its own sign that the handheld has a place and a thread.
        h = wh.Handheld(program.port)
        while not select.select([h.s], [], [], 0.5)[0] and not over.is_set():
            pass
        if over.is_set():
            failures.append('a handheld that came while %d strangers waited for the stage was not greeted while '
                            'it was held (%.0f s)' % (AT_THE_DOOR, HOLD_CHUNKS * HOLD_EVERY_S))
        release.set()
        holder.join()
        failures += outcome
        try:
            wh.successful_session(program.port, 1, database, handheld=h)
        except (wh.Failure, OSError) as e:
            failures.append('the handheld that came while strangers waited for the stage: %s' % e)
    except (wh.Failure, OSError) as e:
        failures.append('held stage: %s' % e)
    finally:
        release.set()
        if holder:
            holder.join()
        program.stop()
    return failures


def main():
    args = wh.script_arguments().parse_args()
    with tempfile.TemporaryDirectory(prefix='zvcrowd-') as work:
        failures = crowded(args, work)
        failures += held_stage(args, work)
        return wh.report(failures)


if __name__ == '__main__':
    sys.exit(main())
