#!/usr/bin/env bash
# The module exports GetPluginFactory, ModuleEntry and ModuleExit, and nothing else.
# Usage: module_exports_test.sh <Tessivar.so>
set -euo pipefail
exports=$(LC_ALL=C readelf --dyn-syms --wide "$1" | awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" && $8 != "" { print $8 }' | sort)
expected=$(printf '%s\n' GetPluginFactory ModuleEntry ModuleExit)
if [ "$exports" != "$expected" ]; then
    echo "$1 exports:" $exports "(expected:" $expected")" >&2
    exit 1
fi
