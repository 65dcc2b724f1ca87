#!/usr/bin/env bash
# A headless Ardour session renders Tessivar: Ardour 7 (Debian's ardour) scans the bundle with its own
# scanner, makes a session with Tessivar on a MIDI track and two notes of slot 0 in a MIDI region
# (ardour_session.lua make), restores a state with a file in slot 0, and exports the session with its own
# export (ardour_session.lua export). The export must hold the file, value for value, from each note's
# frame on, and silence elsewhere. Everything Ardour writes stays in a scratch home.
#
# Ardour 7.3 itself sometimes corrupts its heap around an export, with or without any plug-in in the
# session: it then aborts or crashes, during the export or while it closes the session. So:
#  - a step that printed "done" has its work on disk (the script then exits without closing the session);
#    a crash after that is let pass (the export's every frame is still checked);
#  - a step that Ardour ends by a signal or the timeout before "done" is run again, from scratch, at most
#    twice;
#  - anything else fails at once: a step that reports an error, and every export whose sound is wrong.
# Usage: ardour_export_test.sh <Tessivar.vst3>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bundle=$(realpath -- "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
files=$here/ardour_session_files.py

fail() {
    echo "ardour_export_test: $*" >&2
    exit 1
}

# What each try of a step starts from: no session yet, or the prepared session and no export.
fresh_make() { rm -rf "$scratch/made"; }
fresh_export() {
    rm -rf "$scratch/session" "$scratch/export"
    cp -r "$scratch/made" "$scratch/session"
}

# ardour_step <make|export> <lua arguments...>
ardour_step() {
    local name=$1 try status
    for try in 1 2 3; do
        "fresh_$name"
        status=0
        timeout -k 10 120 ardour7-lua "$here/ardour_session.lua" "$@" >"$scratch/$name.log" 2>&1 || status=$?
        if grep -qx 'ardour_session.lua: done' "$scratch/$name.log"; then
            [ "$status" -eq 0 ] || echo "ardour_export_test: Ardour ended with $status after the $name step was done" >&2
            return 0
        fi
        cat "$scratch/$name.log" >&2
        # 124: the timeout; above 128: a signal.
        [ "$status" -eq 124 ] || [ "$status" -gt 128 ] || fail "the $name step failed ($status)"
        echo "ardour_export_test: Ardour ended with $status before the $name step was done (try $try of 3)" >&2
    done
    fail "Ardour did not finish the $name step in three tries"
}

# Ardour finds VST3 bundles in ~/.vst3 and reads what its scanner found there.
mkdir -p "$HOME/.vst3" "$scratch/sounds"
cp -r "$bundle" "$HOME/.vst3/"
# Ardour takes what its scanner found for stale unless the bundle is older than the scan, to the second.
find "$HOME/.vst3" -exec touch -d "@$(($(date +%s) - 60))" {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner --quiet "$HOME/.vst3/Tessivar.vst3"
format=$(python3 "$files" export-format "$XDG_CONFIG_HOME/ardour7/export")

sample=$scratch/sounds/удар.wav
python3 "$files" sample "$sample"
ardour_step make "$scratch/made" render
python3 "$files" prepare "$scratch/made/render.ardour" "$sample"
ardour_step export "$scratch/session" render "$scratch/export" "$format"
python3 "$files" check "$scratch/export/export.wav" "$sample" 12000 54000
