#!/usr/bin/env bash
# The CLAP module's editor in our host program, on the run loop the host lends it (its X connection
# watched through clap.posix-fd-support, its timers through clap.timer-support): with a file in slot 0
# it draws the very picture the VST3 module's editor draws, and no call of the plug-in into the host lands
# on the wrong thread. Run it with a display (xvfb-run).
# Usage: clap_editor_test.sh <tessivar-host> <Tessivar.so> <Tessivar.clap>
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: clap_editor_test.sh <tessivar-host> <Tessivar.so> <Tessivar.clap>" >&2; exit 2; }
host=$1 vst3=$2 clap=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "clap_editor_test: $*" >&2
    exit 1
}

sox -q -n -r 44100 -c 2 -b 16 "$scratch/kick.wav" synth 0.3 sine 150-45 fade q 0 0.3 0.28
for module in vst3 clap; do
    "$host" screenshot "${!module}" "$scratch/$module.png" --slot "0=$scratch/kick.wav" >"$scratch/$module.txt" 2>&1 ||
        fail "the $module screenshot failed: $(cat "$scratch/$module.txt")"
done
grep -q '^saved 1024x384 to ' "$scratch/clap.txt" || fail "not the editor's size: $(cat "$scratch/clap.txt")"
! grep -q 'thread check' "$scratch/clap.txt" || fail "calls on the wrong thread: $(cat "$scratch/clap.txt")"
cmp -s "$scratch/vst3.png" "$scratch/clap.png" || fail "the CLAP editor draws otherwise than the VST3 editor"
