#!/usr/bin/env bash
# Regenerates data/codetables/ with the codetables tool.
#   tools/codetables/generate.sh <build-folder>
# Needs OpenCC's dictionary tool (Debian package opencc) for the Big5/GB maps;
# the normal build and the tests do not.
set -euo pipefail
build=${1:?usage: generate.sh <build-folder>}
top=$(cd "$(dirname "$0")/../.." && pwd)
tool="$build/bin/codetables"
[ -x "$tool" ] || { echo "generate.sh: build the codetables target first ($tool)" >&2; exit 1; }
command -v opencc_dict >/dev/null || { echo "generate.sh: opencc_dict not found (apt-get install opencc)" >&2; exit 1; }
dicts=${OPENCC_DATA:-/usr/share/opencc}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
opencc_dict -i "$dicts/STCharacters.ocd2" -o "$work/STCharacters.txt" -f ocd2 -t text
opencc_dict -i "$dicts/TSCharacters.ocd2" -o "$work/TSCharacters.txt" -f ocd2 -t text
"$tool" "$top/data/codetables" --st "$work/STCharacters.txt" --ts "$work/TSCharacters.txt"
