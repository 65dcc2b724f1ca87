#!/usr/bin/env bash
# Prepares a private Wine prefix once (later calls return at once):
#   wineboot -i, and no window-manager hand-off under Xvfb (Managed=N; else each dialog takes ~2 s).
# Usage: wine-prefix.sh <prefix>
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=lib/fail.sh
source "$here/lib/fail.sh"
[ $# -eq 1 ] || tessivar_die "usage: wine-prefix.sh <prefix>"
# shellcheck source=wine-env.sh
source "$here/wine-env.sh" "$1"
ready=$WINEPREFIX/.tessivar-ready
[ -f "$ready" ] && exit 0

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$ready" ] && exit 0

# quietly <what> <command...>: runs the command with closed standard streams (Wine's background
# services must not hold a caller's output open); on failure shows what Wine said, and stops.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
quietly() {
    local what=$1 status=0
    shift
    "$@" </dev/null >"$log" 2>&1 || status=$?
    [ "$status" -ne 0 ] || return 0
    echo "$tessivar_script: $what failed (exit $status) for the prefix $WINEPREFIX:" >&2
    sed 's/^/  /' "$log" >&2
    exit 1
}
quietly "wineboot -i" "$TESSIVAR_WINE" wineboot -i
quietly "setting Managed=N for the X11 driver" \
    "$TESSIVAR_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
# Let the server write the registry out before anyone relies on it.
quietly "wineserver -w" "$TESSIVAR_WINESERVER" -w
touch "$ready"
