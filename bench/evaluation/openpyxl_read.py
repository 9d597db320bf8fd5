#!/usr/bin/env python3
"""Times python3-openpyxl reading a workbook's first sheet, for comparison.

Usage: openpyxl_read.py WORKBOOK [REPEATS]
Reads every row's values in read_only mode (the library's fastest) and prints
"read <milliseconds>", the best of REPEATS runs.
Exits with status 2 when openpyxl is not installed.
"""
import sys
import time

try:
    import openpyxl
except ImportError:
    sys.exit(2)


def read(path):
    book = openpyxl.load_workbook(path, read_only=True)
    rows = [list(row) for row in book.worksheets[0].iter_rows(values_only=True)]
    book.close()
    return rows


def main():
    path = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        read(path)
        times.append((time.perf_counter() - start) * 1000.0)
    print("read %.1f" % min(times))


if __name__ == "__main__":
    main()
