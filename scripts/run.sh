#!/usr/bin/env bash
# Starts the suite's main program from the build tree.
set -euo pipefail
build=${1:-build}
if [ -x "$build/bin/Dossimo" ]; then
  exec "$build/bin/Dossimo"
fi
echo "The main program (Dossimo) is not built yet; the suite has only its libraries and tests so far." >&2
echo "Programs in $build/bin:" >&2
ls "$build/bin" 2>/dev/null >&2 || true
exit 1
