# shellcheck shell=bash
# Sourced by the Wine scripts: one quiet, private Wine set-up for running our Windows programs.
# Usage: source wine-env.sh <prefix>
export WINEPREFIX=$1
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
# Debian's wine64 package has no `wine` on PATH.
TESSIVAR_WINE=/usr/lib/wine/wine64
TESSIVAR_WINESERVER=/usr/lib/wine/wineserver64
