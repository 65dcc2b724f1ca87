#!/usr/bin/env bash
# The module keeps no thread-local storage of its own: MinGW's GCC emulates it (emutls), and a thread's
# first touch of a variable allocates and takes a lock, which process() must never do. The one emulated
# variable allowed is the C++ runtime's exception state (the runtime is linked in), which only a throw or
# a catch touches.
# Usage: module_tls_test.sh <Tessivar.vst3> <objdump>
set -euo pipefail
module=$1 objdump=$2
variables=$("$objdump" --syms "$module" | sed -n 's/.*__emutls_v\.//p' | sort -u)
expected=_ZZN12_GLOBAL__N_110get_globalEvE6global
if [ "$variables" != "$expected" ]; then
    echo "$module: thread-local variables:" $variables "(expected only $expected)" >&2
    exit 1
fi
