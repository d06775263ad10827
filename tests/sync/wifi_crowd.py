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

    wifi_crowd.py --bin <folder of "Zorvikan Desktop.exe"> --wine <runner>
"""
import multiprocessing
import os
import selectors
import socket
import sqlite3
import sys
import tempfile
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


def crowd(port, rate, every, stop, full, counts):
    """Opens connections at the rate from ADDRESSES addresses (127.7.0.1 and
    on) until stop, each sending a byte of TRICKLE every so often (or
    nothing); closes each once the desktop drops it. full is set at the
    first drop; counts gets (opened, dropped)."""
    chosen = selectors.DefaultSelector()
    opened = dropped = 0
    start = time.time()
    while not stop.is_set():
        now = time.time()
        while opened < int((now - start) * rate):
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
        if every:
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


def crowded(args, work):
    failures = []
    program = ws.Program(args, work, 'crowd', mode=1)
    context = multiprocessing.get_context('fork')
    try:
        database = large_database(work)
        program.settle()
        alone = []
        lines = []
        for rate, every in CROWDS:
            what = '%d %s strangers a second' % (rate, 'trickling' if every else 'silent')
            took, error = timed_session(program.port, database)
            if error:
                return failures + ['alone, before %s: %s' % (what, error)]
            alone.append(took)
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
    except (wh.Failure, OSError) as e:
        failures.append('crowd: %s' % e)
    finally:
        program.stop()
    return failures


def main():
    args = wh.script_arguments().parse_args()
    with tempfile.TemporaryDirectory(prefix='zvcrowd-') as work:
        return wh.report(crowded(args, work))


if __name__ == '__main__':
    sys.exit(main())
