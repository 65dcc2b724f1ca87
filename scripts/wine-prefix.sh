#!/usr/bin/env bash
# Prepares a private Wine prefix once (later calls return at once):
#   wineboot -i, and no window-manager hand-off under Xvfb (Managed=N; else each dialog takes ~2 s).
# Usage: wine-prefix.sh <prefix>
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=wine-env.sh
source "$here/wine-env.sh" "${1:?usage: wine-prefix.sh <prefix>}"
ready=$WINEPREFIX/.tessivar-ready
[ -f "$ready" ] && exit 0

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$ready" ] && exit 0
# Closed standard streams: Wine's background services must not hold a caller's output open.
"$TESSIVAR_WINE" wineboot -i </dev/null >/dev/null 2>&1
"$TESSIVAR_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
# Let the server write the registry out before anyone relies on it.
"$TESSIVAR_WINESERVER" -w
touch "$ready"
