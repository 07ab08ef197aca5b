#!/usr/bin/env python3
"""Reads a CSV file the way a spreadsheet program would and prints its
non-empty rows as JSON (ASCII only, so the caller compares plain bytes).

usage: csv_fields.py FILE ENCODING
"""
import csv
import json
import sys

path, encoding = sys.argv[1], sys.argv[2]
with open(path, newline="", encoding=encoding) as f:
    rows = [row for row in csv.reader(f, strict=True) if row]
print(json.dumps(rows, ensure_ascii=True))
