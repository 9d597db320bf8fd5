#!/usr/bin/env python3
"""Times python3-openpyxl writing the ranking export's rows, for comparison.

Usage: openpyxl_ranking.py ROWS.json OUT.xlsx [REPEATS]
ROWS.json holds a list of rows, each a list of texts, as bench_statistics
exports them; texts that read as numbers are written as numbers, as the suite's
workbook writer does (texts beginning with "0" stay texts). Prints
"write <milliseconds>", the best of REPEATS runs in write_only mode.
Exits with status 2 when openpyxl is not installed.
"""
import json
import sys
import time

try:
    import openpyxl
except ImportError:
    sys.exit(2)


def cell(text):
    if text and not (text.startswith("0") and len(text) > 1 and text[1] != "."):
        try:
            return float(text)
        except ValueError:
            pass
    return text


def main():
    rows = json.load(open(sys.argv[1], encoding="utf-8"))
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        book = openpyxl.Workbook(write_only=True)
        sheet = book.create_sheet("名次")
        for row in rows:
            sheet.append([cell(t) for t in row])
        book.save(sys.argv[2])
        took = (time.perf_counter() - start) * 1000
        best = took if best is None else min(best, took)
    print("write %.1f" % best)


main()
