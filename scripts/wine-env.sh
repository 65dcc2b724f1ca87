# shellcheck shell=bash
# Sourced by the Wine scripts: one quiet, private Wine set-up for running our Windows programs.
# Usage: source wine-env.sh <prefix>   (relative or absolute; Wine itself wants it absolute)
WINEPREFIX=$(realpath -m -- "$1")
export WINEPREFIX
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
# Debian's wine64 package has no `wine` on PATH.
TESSIVAR_WINE=/usr/lib/wine/wine64
TESSIVAR_WINESERVER=/usr/lib/wine/wineserver64
if [ ! -x "$TESSIVAR_WINE" ] || [ ! -x "$TESSIVAR_WINESERVER" ]; then
    echo "${0##*/}: Wine is not installed ($TESSIVAR_WINE): run scripts/setup.sh" >&2
    exit 1
fi
