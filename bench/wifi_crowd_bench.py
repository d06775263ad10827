#!/usr/bin/env python3
"""What a crowd of strangers costs the program (its tests' build, under Wine)
and what a handheld's sync costs beside it: the handheld's sessions alone
(back to back, and each after the program has been quiet for a while), then
behind crowds of strangers from 64 loopback addresses (silent ones at 300 a
second, closing at the crowd's end or held open until the program drops
them, and ones trickling a byte every 50 ms at 120 a second); for each
crowd the program's processor time, threads and private bytes (read from
/proc) at their most and once the crowd has been gone for a while, and how
long after the crowd's last arrival they were back near where they were.

    xvfb-run -a python3 bench/wifi_crowd_bench.py --bin build/windows/bin --wine scripts/wine-run.sh \\
        [--rounds N] [--crowd-s S] [--quiet-s S]
"""
import multiprocessing
import os
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'sync'))
import wifi_handheld as wh  # noqa: E402
import wifi_server as ws  # noqa: E402
import wifi_crowd as wc  # noqa: E402

# Strangers a second, how often each sends a byte (None: never), and
# whether those still connected at the crowd's end stay until the program
# drops them rather than leave.
CROWDS = ((300, None, False), (300, None, True), (120, 0.05, False))
TICKS = os.sysconf('SC_CLK_TCK')


def processor_s(program):
    """The program's processor time so far, user and system."""
    with open('/proc/%d/stat' % program.pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def megabytes(count):
    return '%.1f' % (count / 1024.0 / 1024.0)


def session_s(port, database, pace=None):
    start = time.time()
    wh.successful_session(port, 1, database, pace=pace, attachment=wc.ATTACHMENT)
    return time.time() - start


def main():
    parser = wh.script_arguments()
    parser.add_argument('--rounds', type=int, default=3)
    parser.add_argument('--crowd-s', type=float, default=10.0)
    parser.add_argument('--quiet-s', type=float, default=30.0)
    args = parser.parse_args()
    context = multiprocessing.get_context('fork')
    with tempfile.TemporaryDirectory(prefix='zvcrowdbench-') as work:
        program = ws.Program(args, work, 'bench', mode=1)
        try:
            database = wc.large_database(work)
            program.settle()
            session_s(program.port, database)
            back_to_back = [session_s(program.port, database) for _ in range(args.rounds)]
            after_quiet = []
            for _ in range(args.rounds):
                time.sleep(args.quiet_s)
                after_quiet.append(session_s(program.port, database))
            print('sessions alone, unpaced (s): back to back %s; each after %.0f s quiet %s' %
                  (' '.join('%.2f' % t for t in back_to_back), args.quiet_s,
                   ' '.join('%.2f' % t for t in after_quiet)))
            for rate, every, held in CROWDS:
                what = '%d %s a second%s' % (rate, 'trickling' if every else 'silent', ', held open' if held else '')
                for _ in range(args.rounds):
                    before = wh.process_use(program.process)
                    stop, full, counts = context.Event(), context.Event(), context.Queue()
                    strangers = context.Process(target=wc.crowd,
                                                args=(program.port, rate, every, stop, full, counts, held))
                    started_cpu, started = processor_s(program.process), time.time()
                    strangers.start()
                    peak = before
                    done = threading.Event()
                    times = []

                    def handheld():
                        full.wait(wh.WAIT_S)
                        try:
                            times.append(session_s(program.port, database, pace=wc.PACE))
                        except (wh.Failure, OSError) as e:
                            times.append('failed: %s' % e)
                        done.set()

                    thread = threading.Thread(target=handheld)
                    thread.start()
                    while time.time() - started < args.crowd_s or not done.is_set():
                        use = wh.process_use(program.process)
                        peak = (max(peak[0], use[0]), max(peak[1], use[1]))
                        time.sleep(0.2)
                    thread.join()
                    stop.set()
                    ended = time.time()
                    opened, dropped = counts.get(timeout=2 * wh.WAIT_S)
                    strangers.join()
                    cpu = processor_s(program.process) - started_cpu
                    took = time.time() - started
                    # From the crowd's end: when threads and private bytes are
                    # back near where they were (as the crowd test counts it).
                    back_s = None
                    while time.time() - ended < args.quiet_s:
                        after = wh.process_use(program.process)
                        if back_s is None and after[0] <= before[0] + wc.THREADS_BACK and \
                                after[1] <= before[1] + wc.PRIVATE_BACK:
                            back_s = time.time() - ended
                        time.sleep(0.2)
                    after = wh.process_use(program.process)
                    print('%s: %d came, %d dropped in %.1f s; program %.1f s processor (%.0f %%); handheld %s; '
                          'threads %d/%d/%d, private MB %s/%s/%s (before/most/%.0f s after); back %s' %
                          (what, opened, dropped, took, cpu, 100 * cpu / took,
                           ' '.join('%.2f s' % t if isinstance(t, float) else t for t in times), before[0],
                           peak[0], after[0], megabytes(before[1]), megabytes(peak[1]), megabytes(after[1]),
                           args.quiet_s, 'after %.1f s' % back_s if back_s is not None else 'not yet'))
                    sys.stdout.flush()
        finally:
            program.stop()


if __name__ == '__main__':
    main()
