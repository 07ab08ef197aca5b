#!/usr/bin/env bash
# Prints the hashes that show a change left the suite's output alone: the
# exported symbols of every shared library, every file of the engine's share
# folder (the databases the builders make, lexicons, tables), and the
# readings and saved documents (every export format) of the English and CJK
# page benches. Run it on a built tree before and after; the two listings
# must be the same.
#
#   scripts/samebytes.sh [build folder] [listing file]
#     (defaults: build, <build folder>/samebytes.txt)
#   SAMEBYTES_SKIP_BENCHES=1  leaves out the page benches (minutes each)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
listing=${2:-$build/samebytes.txt}
work=$(mktemp -d "${TMPDIR:-/tmp}/samebytes-XXXXXX")
trap 'rm -rf "$work"' EXIT

# One line per file: its hash and its path below the folder given.
hash_tree() {
  (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

{
  echo "== exported symbols (nm -D --defined-only)"
  for lib in "$build"/lib/*.so; do
    syms=$(nm -D --defined-only "$lib" | awk '{print $NF}' | LC_ALL=C sort)
    printf '%s  %s (%d symbols)\n' "$(printf '%s\n' "$syms" | sha256sum | cut -c1-64)" \
      "$(basename "$lib")" "$(printf '%s\n' "$syms" | grep -c .)"
  done

  echo "== engine share folder (databases, tables, lexicons)"
  hash_tree "$build/share/glyphon"

  if [[ -z "${SAMEBYTES_SKIP_BENCHES:-}" ]]; then
    mkdir -p "$work/english" "$work/cjk"
    GLYPHON_MILESTONE_KEEP="$work/english" "$build/bench/glyphon_latin_milestone_bench" >"$work/english.log" 2>&1
    GLYPHON_PAGES_KEEP="$work/cjk" "$build/bench/glyphon_pages_bench" >"$work/cjk.log" 2>&1
    echo "== English page bench: readings and saved documents"
    hash_tree "$work/english"
    echo "== CJK page bench: readings"
    hash_tree "$work/cjk"
  fi
} >"$listing"

# The summary: one hash per section.
python3 - "$listing" <<'EOF'
import hashlib, sys
sections, name = {}, None
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    if line.startswith("== "):
        name = line[3:].strip(); sections[name] = []
    elif name:
        sections[name].append(line)
for name, lines in sections.items():
    print(f"{hashlib.sha256(''.join(lines).encode()).hexdigest()[:16]}  {len(lines):5d} entries  {name}")
EOF
echo "listing: $listing"
