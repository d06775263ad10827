#!/usr/bin/env python3
"""Prints the names of the failed tests of a ctest run whose program printed
nothing at all: under Wine a program very rarely dies at start that way, before
its first line, which is Wine's own failure and not the test's. A test that
printed anything and failed failed on its own.

Usage: wine_start_deaths.py <build dir>
"""
import os
import re
import sys


def main():
    temporary = os.path.join(sys.argv[1], "Testing", "Temporary")
    try:
        with open(os.path.join(temporary, "LastTestsFailed.log"), encoding="utf-8", errors="replace") as f:
            failed = [line.strip().split(":", 1)[1] for line in f if ":" in line]
        with open(os.path.join(temporary, "LastTest.log"), encoding="utf-8", errors="replace") as f:
            log = f.read()
    except OSError:
        return
    for name in failed:
        # One test's record: its output between the two markers.
        match = re.search(r"\d+/\d+ Test: " + re.escape(name) + r"\n.*?\nOutput:\n-+\n(.*?)<end of output>",
                          log, re.S)
        if match and not match.group(1).strip():
            print(name)


if __name__ == "__main__":
    main()
