#!/usr/bin/env bash
# The module exports its entry points and nothing else: GetPluginFactory, ModuleEntry and ModuleExit (the
# VST3 module), or the ones given.
# Usage: module_exports_test.sh <module> [symbol...]
set -euo pipefail
module=$1
shift
[ $# -gt 0 ] || set -- GetPluginFactory ModuleEntry ModuleExit
expected=$(printf '%s\n' "$@" | sort)
exports=$(LC_ALL=C readelf --dyn-syms --wide "$module" | awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" && $8 != "" { print $8 }' | sort)
if [ "$exports" != "$expected" ]; then
    echo "$module exports:" $exports "(expected:" $expected")" >&2
    exit 1
fi
