#!/usr/bin/env python3
"""Times python3-openpyxl reading a workbook, for comparison with the import.

Usage: openpyxl_import.py FILE.xlsx [REPEATS]
Reads every cell value of the first sheet, once in read_only mode and once in
the default mode, and prints "read_only <milliseconds>" and "full
<milliseconds>", each the best of REPEATS runs.
Exits with status 2 when openpyxl is not installed.
"""
import sys
import time

try:
    import openpyxl
except ImportError:
    sys.exit(2)


def read(path, read_only):
    book = openpyxl.load_workbook(path, read_only=read_only)
    rows = [list(row) for row in book.worksheets[0].iter_rows(values_only=True)]
    book.close()
    return rows


def best(repeats, action):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        action()
        times.append((time.perf_counter() - start) * 1000.0)
    return min(times)


def main():
    path = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    print("read_only %.1f" % best(repeats, lambda: read(path, True)))
    print("full %.1f" % best(repeats, lambda: read(path, False)))


if __name__ == "__main__":
    main()
