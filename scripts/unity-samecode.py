#!/usr/bin/env python3
"""unity-samecode.py <build, files alone> <build, in batches> <target>...
Compares, for each target compiled in batches (suite_unity), the functions
its objects define and what each function calls or refers to, between a
build folder compiling each file alone (-DSUITE_UNITY=OFF) and one compiling
batches, both without optimisation (-DCMAKE_BUILD_TYPE=Debug
-DCMAKE_CXX_FLAGS_DEBUG=-O0), which inlines nothing. A batch lets a file see
the names of the files before it: a call that binds to another function
there (a file-local overload, a name a `using` brought in) shows as a
difference, which scripts/unity-clashes.sh cannot see when the file calling
it defines no such name itself. Exits 1 on any difference."""
import re, subprocess, sys, os, collections
def objs(build, t):
    ninja = open(os.path.join(build, 'build.ninja')).read()
    return sorted(set(os.path.join(build, m) for m in re.findall(r'^build ([^ :]*/CMakeFiles/%s\.dir/[^ :]*\.o):' % re.escape(t), ninja, re.M)))
HDR = re.compile(r'^[0-9a-f]+ <(.*)>:$')
REL = re.compile(r'^\s+[0-9a-f]+: R_X86_64_\S+\s+(.*?)(?:[+-]0x[0-9a-f]+)?$')
CALL = re.compile(r'\s(?:call|jmp)\S*\s+[0-9a-f]+ <(.*)>$')
def norm(s):
    s = s.replace(' [clone .localalias]', '')
    s = re.sub(r'\._anon_\d+', '._anon_', s)
    return re.sub(r'^_GLOBAL__sub_I_.*', '_GLOBAL__sub_I_', s)
def refs(paths):
    funcs = collections.defaultdict(set)
    defined = set()
    for p in paths:
        out = subprocess.run(['objdump', '-dr', '-C', '--no-show-raw-insn', p], capture_output=True, text=True).stdout
        cur = None
        section = None
        starts = {}
        pending = []
        for line in out.splitlines():
            if line.startswith('Disassembly of section '):
                section = line[len('Disassembly of section '):].rstrip(':'); continue
            m = HDR.match(line)
            if m:
                cur = norm(m.group(1)); funcs[cur]
                starts[(section, int(line.split()[0], 16))] = cur
                continue
            if cur is None: continue
            m = REL.match(line)
            if m:
                s = m.group(1)
                if not s.startswith('.'): funcs[cur].add(norm(s))
                else:
                    r = re.match(r'^\s+[0-9a-f]+: (R_X86_64_\S+)\s+(\.[^+-]*)([+-]0x[0-9a-f]+)?$', line)
                    if r and r.group(1) in ('R_X86_64_PLT32', 'R_X86_64_PC32'):
                        pending.append((cur, r.group(2), int(r.group(3) or '0', 16) + 4))
                continue
            m = CALL.search(line)
            if m and not re.search(r'\+0x[0-9a-f]+$', m.group(1)): funcs[cur].add(norm(m.group(1)))
        for f, sec, addr in pending:
            if (sec, addr) in starts: funcs[f].add(starts[(sec, addr)])
        nm = subprocess.run(['nm', '-C', '--defined-only', p], capture_output=True, text=True).stdout
        for line in nm.splitlines():
            parts = line.split(' ', 2)
            if len(parts) == 3 and not parts[2].startswith('.') and parts[1] not in 'nN' and '._anon_' not in parts[2]: defined.add((parts[1].lower() if parts[1] in 'tT' else parts[1], norm(parts[2])))
    return funcs, defined
# A call the compiler sees cannot throw (its callee now in the same
# translation unit) needs no cleanup path: such a difference is no change.
def eh(x):
    return x in ('_Unwind_Resume', 'operator delete(void*, unsigned long)', 'operator delete(void*)') or '::~' in x or x.startswith('__cxa_')
bad = 0
one, batch = sys.argv[1], sys.argv[2]
for t in sys.argv[3:]:
    a, b = objs(one, t), objs(batch, t)
    if not a or not b: print(f'{t}: no objects'); bad = 1; continue
    fa, da = refs(a); fb, db = refs(b)
    diffs = []
    cleanup = 0
    for k in sorted(set(fa) | set(fb)):
        if k not in fa: diffs.append(f'  only batched: {k}')
        elif k not in fb: diffs.append(f'  only alone: {k}')
        elif fa[k] != fb[k] and all(eh(x) for x in fa[k] ^ fb[k]): cleanup += 1
        elif fa[k] != fb[k]: diffs.append(f'  {k}: alone refers to {sorted(fa[k]-fb[k])}, batched to {sorted(fb[k]-fa[k])}')
    for s in sorted(da ^ db):
        diffs.append(f'  symbol {"only alone" if s in da else "only batched"}: {s[0]} {s[1]}')
    print(f'{t}: {len(a)} objects alone, {len(b)} batched, {len(fa)} functions, {len(diffs)} differences, {cleanup} in exception cleanup only')
    for d in diffs[:60]: print(d)
    if diffs: bad = 1
sys.exit(bad)
