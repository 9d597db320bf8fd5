#!/usr/bin/env python3
"""Times python3-openpyxl on the rows bench_workbook uses, for comparison.

Usage: openpyxl_workbook.py FOLDER [REPEATS]
Writes FOLDER/openpyxl.xlsx in write_only mode and reads it back in read_only
mode (the faster modes of the library), then prints one line per operation:
"write <milliseconds>" and "read <milliseconds>", the best of REPEATS runs.
Exits with status 2 when openpyxl is not installed.
"""
import os
import sys
import time

try:
    import openpyxl
except ImportError:
    sys.exit(2)


def school_rows():
    # The same cells as schoolRows() in bench_workbook.cpp: texts stay texts,
    # plain numbers are written as numbers.
    rows = []
    for r in range(10000):
        cells = []
        for c in range(35):
            if c == 0:
                cells.append("0%d" % r)
            elif c % 3:
                cells.append(r * 35 + c)
            else:
                cells.append("文本%d" % c)
        rows.append(cells)
    return rows


def write(path, rows):
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Sheet1")
    for row in rows:
        sheet.append(row)
    book.save(path)


def read(path, read_only=True):
    book = openpyxl.load_workbook(path, read_only=read_only)
    rows = [[cell for cell in row] for row in book.worksheets[0].iter_rows(values_only=True)]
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
    folder = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    path = os.path.join(folder, "openpyxl.xlsx")
    rows = school_rows()
    print("write %.1f" % best(repeats, lambda: write(path, rows)))
    print("read %.1f" % best(repeats, lambda: read(path)))


if __name__ == "__main__":
    main()
