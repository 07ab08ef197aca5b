#!/usr/bin/env python3
"""Fails when a file includes a part it may not reach.

The rules live in layers.txt beside this script:

  layer <name> <folder>   a part of a layered library, bottom to top: a
                          file may include its own part and the parts
                          listed before it, never one listed after it
  private <folder>        headers only code in the folder's parent may use
                          (<folder> ending in "*" means every sub-folder)
  never <from> <to>       code under <from> never includes anything under <to>

The deepest layer folder that holds a file is its part. Test code (a
"tests" or "fuzz" folder, the test kits, benchmarks) may include anything;
code that ships never includes test code.

The upward includes the tree still has are listed in known.txt, one
"<file> -> <header>" a line; an include listed there passes, and a listed
include that has gone fails too, so that the list only shrinks.

  check_layers.py [--root <source tree>] [--known <file>]
                  [--plant <path in tree> <file>]...
    --plant checks <file> as if it stood at <path in tree>.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKED_ROOTS = ("libs/", "platform/", "frameworks/", "apps/")
TEST_FOLDERS = {"tests", "fuzz"}
TEST_ROOTS = ("tools/testkit/", "libs/glyphon/testkit/", "bench/")
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class Rules:
    def __init__(self, path):
        self.layers = []  # (rank, name, folder)
        self.private = []  # (folder or prefix, owner, every sub-folder)
        self.never = []  # (from, to)
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                words = line.split("#", 1)[0].split()
                if not words:
                    continue
                kind = words[0]
                if kind == "layer" and len(words) == 3:
                    self.layers.append((len(self.layers), words[1], words[2].rstrip("/") + "/"))
                elif kind == "private" and len(words) == 2:
                    folder = words[1]
                    if folder.endswith("*"):
                        owner = folder[:-1]
                        self.private.append((owner, owner, True))
                    else:
                        folder = folder.rstrip("/") + "/"
                        self.private.append((folder, os.path.dirname(folder.rstrip("/")) + "/", False))
                elif kind == "never" and len(words) == 3:
                    self.never.append((words[1], words[2]))
                else:
                    raise SystemExit(f"{path}:{number}: cannot read rule: {line.strip()}")

    def part(self, path):
        """The deepest layer holding the path: (rank, name), or None."""
        best = None
        for rank, name, folder in self.layers:
            if path.startswith(folder) and (best is None or len(folder) > len(best[2])):
                best = (rank, name, folder)
        return (best[0], best[1]) if best else None

    def problem(self, source, header):
        """Why `source` may not include `header`, or None."""
        if is_test(header) and not is_test(source):
            return "code that ships includes test code"
        if is_test(source):
            return None
        for origin, target in self.never:
            if source.startswith(origin) and header.startswith(target):
                return f"code under {origin} never includes {target}"
        for folder, owner, subfolders in self.private:
            inside = header.startswith(folder) and (not subfolders or "/" in header[len(folder):])
            if inside and not source.startswith(owner):
                return f"{os.path.dirname(header)}/ is private to {owner}"
        mine, theirs = self.part(source), self.part(header)
        if mine and theirs and theirs[0] > mine[0]:
            return f"{mine[1]} reaches up to {theirs[1]}"
        return None


def is_test(path):
    parts = path.split("/")
    return path.startswith(TEST_ROOTS) or any(p in TEST_FOLDERS for p in parts[:-1])


def includes(root, path, text):
    """The tree paths of the files `text` (standing at `path`) includes."""
    for line in text.splitlines():
        match = INCLUDE.match(line)
        if not match:
            continue
        name = match.group(1)
        beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
        if os.path.isfile(os.path.join(root, name)):
            yield name
        elif os.path.isfile(os.path.join(root, beside)):
            yield beside


def sources(root):
    for top in CHECKED_ROOTS:
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(HERE, "..", "..")))
    parser.add_argument("--rules", default=os.path.join(HERE, "layers.txt"))
    parser.add_argument("--known", default=os.path.join(HERE, "known.txt"))
    parser.add_argument("--plant", nargs=2, action="append", default=[], metavar=("PATH", "FILE"))
    args = parser.parse_args()

    rules = Rules(args.rules)
    known = set()
    with open(args.known, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                source, _, header = line.partition(" -> ")
                known.add((source.strip(), header.strip()))

    texts = {}
    for path in sources(args.root):
        with open(os.path.join(args.root, path), encoding="utf-8", errors="replace") as f:
            texts[path] = f.read()
    for path, file in args.plant:
        with open(file, encoding="utf-8", errors="replace") as f:
            texts[os.path.normpath(path)] = f.read()

    failures = []
    seen = set()
    for path, text in sorted(texts.items()):
        for header in includes(args.root, path, text):
            why = rules.problem(path, header)
            if not why:
                continue
            seen.add((path, header))
            if (path, header) not in known:
                failures.append(f"{path}: includes {header}: {why}")
    for source, header in sorted(known - seen):
        failures.append(f"{source} -> {header}: listed in {os.path.basename(args.known)} but no longer "
                        "reaches up; remove the line")
    for failure in failures:
        print(failure)
    if failures:
        print(f"{len(failures)} include(s) break the layers ({args.rules})")
        return 1
    print(f"layers kept: {len(texts)} files, {len(seen)} known upward include(s) left")
    return 0


if __name__ == "__main__":
    sys.exit(main())
