#!/usr/bin/env bash
# Times what CI does (`make test` on a fresh clone) on N cores, phase by phase.
#
#   scripts/ci-time.sh N [--rev REV] [--touch FILE] [--dir DIR]
#
# The committed state (REV, HEAD by default) is cloned into a scratch folder
# (DIR, or a new folder under $TMPDIR) and built there with a compiler cache
# of its own that starts empty, everything pinned to N cores with taskset, and
# then its tests run as `make test` runs them. The table splits the build by
# what ninja did: compiling objects, linking, running the data builders (the
# recognition databases and the other generated files) and the rest
# (Qt's code generators, CMake's own steps). A phase's wall time is the time
# at least one of its steps was running; its busy time adds the steps up.
# With --touch FILE (a path inside the clone, e.g. an engine header) the
# warm rebuild after touching that file is timed as well.
# The scratch folder is kept for a look at its logs; delete it when done.
set -euo pipefail

usage() { sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

[ $# -ge 1 ] || usage
cores=$1; shift
[[ $cores =~ ^[1-9][0-9]*$ ]] || usage
rev=HEAD
touch_file=""
dir=""
while [ $# -gt 0 ]; do
  case $1 in
    --rev) rev=$2; shift 2 ;;
    --touch) touch_file=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    *) usage ;;
  esac
done

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse --verify "$rev^{commit}")
if [ -z "$dir" ]; then
  dir=$(mktemp -d "${TMPDIR:-/tmp}/ci-time.XXXXXX")
else
  mkdir -p "$dir"
  [ -z "$(ls -A "$dir")" ] || { echo "ci-time: $dir is not empty" >&2; exit 2; }
fi
dir=$(cd "$dir" && pwd)
src=$dir/src
log=$dir/logs
mkdir -p "$log" "$dir/ccache"

# The same cores for every process of the run, whatever else the machine does.
last=$((cores - 1))
cpus=${CI_TIME_CPUS:-0-$last}
pin=(taskset -c "$cpus")
# An empty cache of the run's own: nothing compiled before is reused.
export CCACHE_DIR=$dir/ccache
export CCACHE_CONFIGPATH=$dir/ccache/ccache.conf
: >"$CCACHE_CONFIGPATH"

now() { date +%s.%N; }
phase_names=()
phase_secs=()
record() { phase_names+=("$1"); phase_secs+=("$2"); }
run_timed() { # name logfile command...
  local name=$1 logf=$2; shift 2
  local t0 t1 rc=0
  t0=$(now)
  "$@" >"$logf" 2>&1 || rc=$?
  t1=$(now)
  record "$name" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')"
  return $rc
}

echo "ci-time: $commit on $cores core(s) (cpus $cpus), in $dir"
echo "ci-time: machine: $(nproc --all) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
git clone --quiet --no-local "$repo" "$src"
git -C "$src" checkout --quiet "$commit"

cd "$src"
status=0
# What `make test` runs, step by step (Makefile: deps, configure, build, test),
# with the job count nproc gives inside the pinned set, as make's default does.
jobs=$("${pin[@]}" nproc)
run_timed deps "$log/deps.log" "${pin[@]}" bash scripts/deps.sh || status=$?
[ $status -eq 0 ] && { run_timed configure "$log/configure.log" "${pin[@]}" cmake -S . -B build -G Ninja || status=$?; }
[ $status -eq 0 ] && { run_timed build "$log/build.log" "${pin[@]}" cmake --build build -j "$jobs" || status=$?; }
tests_rc=skipped
if [ $status -eq 0 ]; then
  tests_rc=0
  cd build
  run_timed tests "$log/tests.log" "${pin[@]}" ctest --output-on-failure --repeat after-timeout:2 -j "$jobs" || tests_rc=$?
  cd "$src"
fi
warm=""
if [ $status -eq 0 ] && [ -n "$touch_file" ]; then
  cp build/.ninja_log "$log/ninja_log.clean"
  touch "$src/$touch_file"
  run_timed warm "$log/warm.log" "${pin[@]}" cmake --build build -j "$jobs" || status=$?
  warm=1
fi

python3 - "$src/build" "$log" "$warm" "${phase_names[@]}" -- "${phase_secs[@]}" <<'EOF' | tee "$dir/ci-time.txt"
import os, re, subprocess, sys
build, logdir, warm = sys.argv[1], sys.argv[2], sys.argv[3]
rest = sys.argv[4:]
cut = rest.index('--')
names, secs = rest[:cut], [float(s) for s in rest[cut + 1:]]

def mmss(s):
    s = int(round(s))
    return f"{s // 3600}:{s // 60 % 60:02d}:{s % 60:02d}" if s >= 3600 else f"{s // 60}:{s % 60:02d}"

# Each output's rule: compiler, linker or custom command.
rules = {}
try:
    out = subprocess.run(['ninja', '-C', build, '-t', 'targets', 'all'], capture_output=True, text=True).stdout
    for line in out.splitlines():
        target, _, rule = line.rpartition(': ')
        rules[target] = rule
except OSError:
    pass

def kind(output, rule):
    if 'COMPILER' in rule:
        return 'objects'
    if 'LINKER' in rule:
        return 'links'
    if rule == 'CUSTOM_COMMAND':
        if output.endswith('.built') or '/share/' in output or output.startswith('share/'):
            return 'data builders'
        return 'generators'
    return 'other'

def steps(path):
    seen = {}
    with open(path) as f:
        for line in f:
            if line.startswith('#'):
                continue
            parts = line.rstrip('\n').split('\t')
            if len(parts) < 5:
                continue
            start, end, output, h = int(parts[0]), int(parts[1]), parts[3], parts[4]
            rel = os.path.relpath(output, build) if os.path.isabs(output) else output
            key = (start, end, h)
            if key not in seen:
                seen[key] = (start, end, kind(rel, rules.get(rel, rules.get(output, ''))), rel)
    return list(seen.values())

def table(all_steps, title):
    by = {}
    for s, e, k, _ in all_steps:
        by.setdefault(k, []).append((s, e))
    print(f"  {title}: {len(all_steps)} steps")
    print(f"  {'phase':<16}{'steps':>7}{'wall':>10}{'busy':>10}")
    for k in ['objects', 'links', 'data builders', 'generators', 'other']:
        iv = sorted(by.get(k, []))
        if not iv:
            continue
        wall, cs, ce = 0, None, None
        for s, e in iv:
            if cs is None or s > ce:
                if cs is not None:
                    wall += ce - cs
                cs, ce = s, e
            else:
                ce = max(ce, e)
        wall += ce - cs
        busy = sum(e - s for s, e in iv)
        print(f"  {k:<16}{len(iv):>7}{mmss(wall / 1000):>10}{mmss(busy / 1000):>10}")

print()
print("phase            time")
total = 0.0
for n, s in zip(names, secs):
    if n == 'warm':
        continue
    total += s
    print(f"{n:<16} {mmss(s):>7}")
print(f"{'make test':<16} {mmss(total):>7}")
print()
log = os.path.join(build, '.ninja_log')
clean = os.path.join(logdir, 'ninja_log.clean')
if os.path.exists(log):
    everything = steps(log)
    if warm and os.path.exists(clean):
        before = {(s, e) for s, e, _, _ in steps(clean)}
        table([x for x in everything if (x[0], x[1]) not in before], 'warm rebuild')
        table([x for x in everything if (x[0], x[1]) in before], 'clean build')
    else:
        table(everything, 'clean build')
    slow = sorted(everything, key=lambda x: x[0] - x[1])[:10]
    print("  slowest steps:")
    for s, e, k, o in slow:
        print(f"    {mmss((e - s) / 1000):>7}  {k:<14} {o}")
if warm:
    print(f"\nwarm rebuild     {mmss(secs[names.index('warm')]):>7}")
tl = os.path.join(logdir, 'tests.log')
if os.path.exists(tl):
    text = open(tl, errors='replace').read()
    m = re.search(r'(\d+)% tests passed, (\d+) tests failed out of (\d+)', text)
    if m:
        print(f"\ntests: {m.group(3)} run, {m.group(2)} failed")
    times = re.findall(r'Test +#\d+: (\S+) \.+\**\s*(\w[\w ]*?)\s+([0-9.]+) sec', text)
    times.sort(key=lambda t: -float(t[2]))
    print("20 slowest tests:")
    for name, st, t in times[:20]:
        print(f"  {float(t):8.1f} s  {st:<8} {name}")
EOF
echo "ci-time: logs in $log, table in $dir/ci-time.txt"
[ "$tests_rc" = 0 ] || { echo "ci-time: tests failed ($tests_rc)" >&2; status=1; }
exit $status
