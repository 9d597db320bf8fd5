#!/usr/bin/env python3
"""Times python3-openpyxl reading a workbook, for comparison with the import.

Usage: openpyxl_import.py FILE.xlsx [REPEATS]
Reads every cell value of the first sheet, once in read_only mode and once in
the default mode, and prints "read_only <milliseconds>" and "full
<milliseconds>", each the best of REPEATS runs.
Exits with status 2 when openpyxl is not installed.
"""
import os
import sys

# The reading and timing of bench/frame's yardstick (it exits with status 2
# without openpyxl).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "frame"))
from openpyxl_workbook import best, read  # noqa: E402


def main():
    path = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    print("read_only %.1f" % best(repeats, lambda: read(path, True)))
    print("full %.1f" % best(repeats, lambda: read(path, False)))


if __name__ == "__main__":
    main()
