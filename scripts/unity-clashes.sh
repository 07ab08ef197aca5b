#!/bin/sh
# unity-clashes.sh <build folder> <target>...
# Lists the file-local names (static and anonymous-namespace functions,
# variables, types with code) that more than one of a target's objects
# (a test program's, a library's or a program's) defines, with the files
# defining each. The build folder must compile each file alone
# (-DSUITE_TEST_UNITY=OFF for a test program, -DSUITE_UNITY=OFF and a Debug
# build for a library or program, whose objects are otherwise optimised). A program compiled in batches (UNITY in
# its suite_test call) needs every such name unique: two files of one batch
# share a translation unit, and a call in one could bind to the other's
# overload. Build the objects at -O0 (-DSUITE_TEST_OPTIMIZE=-O0): at -Og a
# helper called once is inlined and leaves no name in its object.
# A name is listed from the files that define it themselves, not from those
# that take it from a shared header. Exits 1 when any name is listed.
set -eu
build=$1
shift
found=0
for prog in "$@"; do
  dir=$(find "$build" -type d -name "$prog.dir" -path '*/CMakeFiles/*' | head -n 1)
  if [ -z "$dir" ]; then
    echo "unity-clashes: no objects of $prog in $build" >&2
    exit 2
  fi
  if grep -q "$prog\.dir/Unity/unity_" "$build/build.ninja"; then
    echo "unity-clashes: $prog in $build is built in batches; configure with -DSUITE_TEST_UNITY=OFF (a test program) or -DSUITE_UNITY=OFF (a library or program)" >&2
    exit 2
  fi
  top=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
  folder=${dir#"$build"/}
  folder=${folder%%/CMakeFiles/*}
  out=$(find "$dir" -name '*.cpp.o' | sort | while read -r obj; do
    nm -C --defined-only "$obj" | awk -v f="${obj#"$dir"/}" '
      $2 ~ /^[tdbrTDBRWVu]$/ {
        local = $2 ~ /^[tdbr]$/
        name = substr($0, index($0, $3))
        sub(/^(vtable|typeinfo|typeinfo name|guard variable|VTT) for /, "", name)
        sub(/^non-virtual thunk to /, "", name)
        if (name ~ /^(_GLOBAL__|__static_initialization_and_destruction|__tcf_|\.L|_Z)/) next
        # A template of a header instantiated for a lambda or a file-local
        # type is local to the file but one entity in every file.
        if (match(name, /^([^(< ]+ )?[A-Za-z_][A-Za-z_0-9:]*</) && substr(name, 1, RLENGTH) !~ /anonymous/ &&
            name ~ /(\{lambda|\(anonymous namespace\))/) local = 0
        gsub(/\(anonymous namespace\)::/, "", name)
        # The entity itself: its name up to its parameters, template
        # arguments or members.
        key = name
        if (match(key, /[(<]/)) key = substr(key, 1, RSTART - 1)
        # An instance of a function template names its return type first.
        sub(/^.* /, "", key)
        # Library names, and library templates instantiated for a file-local
        # type: the type itself is listed from its members.
        if (key ~ /^(std|testing|__gnu_cxx|__pstl|__cxxabiv1)::/ || key ~ /^__/) next
        n = split(key, part, "::")
        key = part[1]
        if (n > 1 && part[1] !~ /^[a-z_]+$/) key = part[1]
        else if (n > 1) key = part[1] "::" part[2]
        if (key == "") next
        # Every name the file defines, by its last part, to find a local name
        # that shadows a header entity of the same name another file uses.
        last = key
        sub(/^.*::/, "", last)
        print "G\t" last "\t" f
        if (local) print "L\t" key "\t" f
      }' | sort -u | while IFS="$(printf '\t')" read -r kind key file; do
      if [ "$kind" = G ]; then
        printf 'G\t%s\t%s\n' "$key" "$file"
        continue
      fi
      # Kept where the file itself defines the name: a name a header defines
      # shows in every file including it and is one entity.
      src=$top/$folder/${file%.o}
      name=${key##*::}
      if [ ! -f "$src" ] || grep -qE "(^|[[:space:]*&])$name[[:space:]]*([(={[]|$)|(struct|class|enum|union)[[:space:]]+$name\b|using[[:space:]]+$name[[:space:]]*=|#define[[:space:]]+$name\b" "$src"; then
        printf 'L\t%s\t%s\n' "$key" "$file"
      fi
    done
  done | sort | awk -F '\t' -v p="$prog" '
      $1 == "L" { last = $2; sub(/^.*::/, "", last); files[$2] = files[$2] " " $3; count[$2]++; local[$2] = last; own[$2 SUBSEP $3] = 1 }
      $1 == "G" { defs[$2] = defs[$2] " " $3 }
      END {
        for (k in count) {
          others = ""
          n = split(defs[local[k]], d, " ")
          for (i = 1; i <= n; i++) if (!((k SUBSEP d[i]) in own)) others = others " " d[i]
          if (count[k] > 1) print p ": " k ":" files[k]
          else if (others != "") print p ": " k ":" files[k] " (file-local) and" others " (same name elsewhere)"
        }
      }' | sort)
  if [ -n "$out" ]; then
    echo "$out"
    found=1
  fi
done
exit $found
