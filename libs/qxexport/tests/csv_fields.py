#!/usr/bin/env python3
"""Reads a CSV file the way a spreadsheet program would and prints its
non-empty rows as JSON (ASCII only, so the caller compares plain bytes).
With "trim", empty cells at the end of a row are left out, as a
spreadsheet pads its rows to the widest one.

usage: csv_fields.py FILE ENCODING [trim]
"""
import csv
import json
import sys

path, encoding = sys.argv[1], sys.argv[2]
trim = len(sys.argv) > 3 and sys.argv[3] == "trim"
with open(path, newline="", encoding=encoding) as f:
    rows = [row for row in csv.reader(f, strict=True) if row]
if trim:
    trimmed = []
    for row in rows:
        while row and row[-1] == "":
            row.pop()
        if row:
            trimmed.append([cell.replace("\r\n", "\n") for cell in row])
    rows = trimmed
print(json.dumps(rows, ensure_ascii=True))
