#!/usr/bin/env bash
# The module keeps no thread-local storage of its own: glibc sets up a loaded module's TLS block at each
# thread's first touch, with malloc, which process() must never do. All the segment may hold is the C++
# runtime's exception state (the runtime is linked in), which only a throw or a catch touches.
# Usage: module_tls_test.sh <Tessivar.so> <libstdc++.a>
set -euo pipefail
module=$1 runtime=$2
# MemSiz of the TLS program header; none without one.
memsiz=$(LC_ALL=C readelf --program-headers --wide "$module" | awk '$1 == "TLS" { print $6 }')
size=$((${memsiz:-0}))
allowed=$(LC_ALL=C readelf --syms --wide "$runtime" |
          awk '/^File: / { inState = /\(eh_globals\.o\)$/; next } inState && $4 == "TLS" { sum += $3 } END { print sum + 0 }')
if [ "$allowed" -eq 0 ]; then
    echo "no exception state found in $runtime" >&2
    exit 1
fi
if [ "$size" -gt "$allowed" ]; then
    echo "$module: $size bytes of thread-local storage, more than the C++ runtime's $allowed" >&2
    exit 1
fi
