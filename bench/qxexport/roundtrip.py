#!/usr/bin/env python3
"""Reads back every file qxexport_roundtrip wrote, through the programs users
open them with, and prints a table: for each document and format, how many
of its lines came back exactly (or, in the code-page text, CSV and Excel
files, exactly but for stand-ins of characters the file's code page lacks).

usage: roundtrip.py OUTDIR          (after: qxexport_roundtrip OUTDIR)

Readers: LibreOffice headless (word processor for RTF, RTFD and HTML;
spreadsheet for CSV, SYLK and Excel), gnumeric's ssconvert (CSV, SYLK,
Excel), Python's csv module (CSV) and Python's HTML parser (HTML).
"""
import csv
import html.parser
import io
import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile
import xml.etree.ElementTree as ET

OUT = sys.argv[1]
EXPECTED = json.load(open(os.path.join(OUT, "expected.json"), encoding="utf-8"))

# The code page a reader of a code-page text or CSV file knows it by: that
# of the document's language.
LANGUAGE_PAGE = {"english": "cp1252", "european": "cp1252", "cjk": "cp932", "table": "cp1252"}
# LibreOffice's numbers of those encodings in its CSV filter options.
OFFICE_ENCODING = {"cp1252": "1", "cp1250": "33", "cp932": "60", "utf-8": "76", "utf-16": "65535"}
CODE_PAGE_FORMATS = {"1", "6", "8"}
SHEET_FORMATS = {"6", "13", "14", "7", "8"}

FORMAT_NAMES = {"1": "text", "11": "text UTF-8", "12": "text UTF-16", "2": "RTF", "17": "RTF frames",
                "18": "RTFD", "3": "HTML", "15": "HTML UTF-8", "4": "CSS", "16": "CSS UTF-8", "6": "CSV",
                "13": "CSV UTF-8", "14": "CSV UTF-16", "7": "SYLK", "8": "Excel"}

TEXT_NS = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
TABLE_NS = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600, **kw)


def norm(s):
    return s.replace("\u00a0", " ").replace("\r\n", "\n").replace("\r", "\n")


def stand_in(line, page):
    return line.encode(page, errors="replace").decode(page)


# ---- OpenDocument text: every paragraph, frames' paragraphs on their own ----

def paragraphs(element, out):
    """The text of every paragraph under element; a paragraph inside a
    frame inside a paragraph is a paragraph of its own."""
    def text_of(p):
        parts = [p.text or ""]
        for child in p:
            tag = child.tag.split("}")[-1]
            if tag == "s":
                parts.append(" " * int(child.get("{%s}c" % TEXT_NS, "1")))
            elif tag == "tab":
                parts.append("\t")
            elif tag == "line-break":
                parts.append("\n")
            elif tag in ("p", "h"):
                paragraphs(child, out)
            elif tag in ("frame", "text-box", "a", "span", "ruby", "ruby-base", "bookmark", "soft-page-break"):
                if tag in ("frame", "text-box"):
                    paragraphs(child, out)
                else:
                    parts.append(text_of(child))
            parts.append(child.tail or "")
        return "".join(parts)

    tag = element.tag.split("}")[-1]
    if tag in ("p", "h"):
        out.append(text_of(element))
        return
    for child in element:
        paragraphs(child, out)


def odt_text(path):
    with zipfile.ZipFile(path) as z:
        root = ET.fromstring(z.read("content.xml"))
    out = []
    paragraphs(root, out)
    return "\n".join(norm(p) for p in out)


# ---- HTML through Python's parser ----

class TextParser(html.parser.HTMLParser):
    BREAKS = {"br", "div", "p", "tr", "td", "table", "hr", "body"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.spans = []  # (top, left, text) of absolutely placed spans
        self.stack = []
        self.size = 16

    def handle_starttag(self, tag, attrs):
        if tag in self.BREAKS:
            self.parts.append("\n")
        style = dict(attrs).get("style") or ""
        size = re.search(r"font-size:\s*(\d+)px", style)
        if size:
            self.size = int(size.group(1))
        if tag == "span":
            left = re.search(r"left:\s*(\d+)px", style)
            top = re.search(r"top:\s*(\d+)px", style)
            self.stack.append([int(top.group(1)), int(left.group(1)), "", self.size] if left and top else None)

    def handle_endtag(self, tag):
        if tag in self.BREAKS:
            self.parts.append("\n")
        if tag == "span" and self.stack:
            span = self.stack.pop()
            if span:
                self.spans.append(tuple(span))

    def handle_data(self, data):
        # White space between tags is not text a browser shows, except
        # inside a line (it becomes a blank there).
        self.parts.append(re.sub(r"[ \t\r\n]+", " ", data))
        for span in self.stack:
            if span:
                span[2] += data


def html_read(path):
    raw = open(path, "rb").read()
    m = re.search(rb'charset=([A-Za-z0-9_\-]+)', raw)
    charset = m.group(1).decode() if m else "utf-8"
    p = TextParser()
    p.feed(raw.decode(charset))
    text = "".join(p.parts)
    text = "\n".join(l.strip(" ") for l in norm(text).split("\n"))
    return text, p.spans


# ---- spreadsheets ----

def csv_cells(path, encoding):
    with open(path, newline="", encoding=encoding) as f:
        return [cell for row in csv.reader(f, strict=True) for cell in row]


# gnumeric reads BIFF4 and SYLK bytes as Western whatever the file says:
# those read-backs hold only for text Western holds.
def gnumeric_reads(fmt, doc):
    return not (fmt in ("7", "8") and doc in ("european", "cjk"))


def xls_code_page(path):
    data = open(path, "rb").read()
    at = 0
    while at + 4 <= len(data):
        kind, size = int.from_bytes(data[at:at + 2], "little"), int.from_bytes(data[at + 2:at + 4], "little")
        if kind == 0x42:
            return "cp%d" % int.from_bytes(data[at + 4:at + 6], "little")
        at += 4 + size
    return "cp1252"


def found(doc, fmt, lines, text=None, cells=None, page=None):
    """How many expected lines a reader gave back, and the first miss."""
    good, miss = 0, None
    for line in lines:
        wanted = [line]
        if page:
            wanted.append(stand_in(line, page))
        if cells is not None:
            if line[:1] in "=+-@":
                wanted += ["'" + w for w in wanted]
            # A spreadsheet reads a CSV number field as the number it is.
            try:
                number = float(line.replace(",", ""))
                wanted.append(("%.10g" % number))
            except ValueError:
                pass
            pool = set(norm(c) for c in cells)
            pool |= set(l for c in cells for l in norm(c).split("\n"))
            ok = any(w in pool for w in wanted) or all(
                any(part in pool for part in [p] + ([stand_in(p, page)] if page else []))
                for p in line.split("\n"))
        else:
            ok = any(all(part in text for part in w.split("\n")) for w in wanted)
        if ok:
            good += 1
        elif miss is None:
            miss = line
    return good, miss


def overlaps(spans, doc):
    """Placed spans of one line that start before the one before it could
    have ended (wide characters one em, others at least half an em)."""
    lines = {}
    for top, left, text, size in spans:
        lines.setdefault(top, []).append((left, text, size))
    bad = 0
    for top, row in lines.items():
        row.sort()
        for (l1, t1, em), (l2, _, _) in zip(row, row[1:]):
            # The least a face gives: an em for a wide character, a quarter
            # for the narrowest letters and marks, 0.45 for the others.
            least = sum(em if ord(ch) >= 0x2E80 else em * (0.25 if ch in " ilI.,:;'!|-\u00a0" else 0.45)
                        for ch in t1)
            if l2 < l1 + least:
                bad += 1
    return bad


def main():
    tmp = tempfile.mkdtemp(prefix="roundtrip-")
    profile = "-env:UserInstallation=file://" + os.path.join(tmp, "profile")
    office = os.path.join(tmp, "office")
    # The word processor: RTF, RTFD and HTML to OpenDocument text.
    documents = []
    for doc, info in EXPECTED.items():
        for fmt, name in info["files"].items():
            path = os.path.join(OUT, name)
            if fmt == "18":
                path = os.path.join(path, "TXT.rtf")
            if fmt in ("2", "17", "18", "3", "15", "4", "16"):
                documents.append((doc, fmt, path))
    # Each converted file gets a name of its own (copies under new names).
    os.makedirs(os.path.join(tmp, "in"), exist_ok=True)
    writer_inputs = []
    for doc, fmt, path in documents:
        ext = ".html" if fmt in ("3", "15", "4", "16") else ".rtf"
        link = os.path.join(tmp, "in", "%s-%s%s" % (doc, fmt, ext))
        os.symlink(path, link)
        writer_inputs.append(link)
    r = run(["soffice", profile, "--headless", "--writer", "--convert-to", "odt", "--outdir", office] + writer_inputs)
    if r.returncode:
        print(r.stderr.decode(), file=sys.stderr)
    # The spreadsheet: SYLK and Excel to CSV in UTF-8; CSV files read with
    # their encoding.
    sheet_out = {}
    groups = {}
    for doc, info in EXPECTED.items():
        for fmt, name in info["files"].items():
            if fmt not in SHEET_FORMATS:
                continue
            enc = {"6": LANGUAGE_PAGE[doc], "13": "utf-8", "14": "utf-16"}.get(fmt)
            groups.setdefault(enc, []).append((doc, fmt, os.path.join(OUT, name)))
    for enc, items in groups.items():
        outdir = os.path.join(tmp, "calc-%s" % (enc or "native"))
        links = []
        for doc, fmt, path in items:
            link = os.path.join(tmp, "in", "%s-%s%s" % (doc, fmt, os.path.splitext(path)[1]))
            if not os.path.exists(link):
                os.symlink(path, link)
            links.append(link)
            sheet_out[(doc, fmt, "office")] = os.path.join(outdir, os.path.splitext(os.path.basename(link))[0] + ".csv")
        args = ["soffice", profile, "--headless", "--calc"]
        if enc:
            args += ["--infilter=Text - txt - csv (StarCalc):44,34,%s" % OFFICE_ENCODING[enc]]
        args += ["--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", outdir] + links
        r = run(args)
        if r.returncode:
            print(r.stderr.decode(), file=sys.stderr)

    rows = []
    total_good = total_lines = 0
    for doc, info in EXPECTED.items():
        lines = info["lines"]
        for fmt, name in info["files"].items():
            path = os.path.join(OUT, name)
            results = []
            if fmt in ("1", "11", "12"):
                enc = {"1": LANGUAGE_PAGE[doc], "11": "utf-8-sig", "12": "utf-16"}[fmt]
                try:
                    text = norm(open(path, encoding=enc).read())
                except UnicodeDecodeError as e:
                    text = ""
                    results.append(("read", 0, str(e)))
                page = LANGUAGE_PAGE[doc] if fmt == "1" else None
                results.append(("as text",) + found(doc, fmt, lines, text=text, page=page))
            elif fmt in ("2", "17", "18"):
                odt = os.path.join(office, "%s-%s.odt" % (doc, fmt))
                text = odt_text(odt) if os.path.exists(odt) else ""
                results.append(("office",) + found(doc, fmt, lines, text=text))
            elif fmt in ("3", "15", "4", "16"):
                text, spans = html_read(path)
                results.append(("parser",) + found(doc, fmt, lines, text=text))
                if fmt in ("4", "16"):
                    bad = overlaps(spans, doc)
                    results.append(("spans apart", len(lines) - min(bad, len(lines)), "%d overlaps" % bad if bad else None))
                odt = os.path.join(office, "%s-%s.odt" % (doc, fmt))
                text = odt_text(odt) if os.path.exists(odt) else ""
                results.append(("office",) + found(doc, fmt, lines, text=text))
            else:
                page = None
                if fmt == "6":
                    page = LANGUAGE_PAGE[doc]
                elif fmt == "8":
                    page = xls_code_page(path)
                if fmt in ("6", "13", "14"):
                    enc = {"6": LANGUAGE_PAGE[doc], "13": "utf-8-sig", "14": "utf-16"}[fmt]
                    try:
                        results.append(("python csv",) + found(doc, fmt, lines, cells=csv_cells(path, enc), page=page))
                    except (UnicodeDecodeError, csv.Error) as e:
                        results.append(("python csv", 0, str(e)))
                gout = os.path.join(tmp, "%s-%s.gnumeric.csv" % (doc, fmt))
                args = ["ssconvert"]
                if fmt == "6":
                    args += ["-I", "Gnumeric_stf:stf_csvtab", "--import-encoding=" + LANGUAGE_PAGE[doc]]
                r = run(args + [path, gout])
                cells = csv_cells(gout, "utf-8") if r.returncode == 0 and os.path.exists(gout) else []
                results.append(("ssconvert" if gnumeric_reads(fmt, doc) else "ssconvert*",)
                               + found(doc, fmt, lines, cells=cells, page=page))
                oout = sheet_out.get((doc, fmt, "office"))
                cells = csv_cells(oout, "utf-8") if oout and os.path.exists(oout) else []
                results.append(("office",) + found(doc, fmt, lines, cells=cells, page=page))
            for reader, good, miss in results:
                total_good += good
                total_lines += len(lines)
                rows.append((doc, FORMAT_NAMES[fmt], reader, good, len(lines), miss))
    print("%-9s %-12s %-12s %s" % ("document", "format", "reader", "lines exact"))
    for doc, fmt, reader, good, n, miss in rows:
        note = "" if miss is None else "  first miss: " + json.dumps(miss, ensure_ascii=False)
        print("%-9s %-12s %-12s %d/%d%s" % (doc, fmt, reader, good, n, note))
    exact = sum(1 for r in rows if r[3] == r[4])
    print("read-backs exact: %d of %d; lines: %d of %d" % (exact, len(rows), total_good, total_lines))
    print("* gnumeric reads BIFF4 and SYLK as Western whatever the file names")


if __name__ == "__main__":
    main()
