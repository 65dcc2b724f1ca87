#!/usr/bin/env bash
# scripts/render as a user runs it, on this build's programs: the demo pattern with a FLAC and an Ogg
# file in two slots, every path relative (the Wine prefix too), through the VST3 and the CLAP module;
# bad inputs stop it with their message.
# The Wine scripts under it: a relative prefix works, and a prefix that cannot be made says why.
# Usage: render_script_test.sh <win-build-folder>
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../scripts/lib/fail.sh
source "$root/scripts/lib/fail.sh"
[ $# -eq 1 ] || tessivar_die "usage: render_script_test.sh <win-build-folder>"
build=$(tessivar_absolute "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/tessivar-render-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 "$root/demo/make-pattern.py" pattern.mid
sox -q -n -r 44100 -c 2 -b 16 kick.flac synth 0.3 sine 150-45 fade q 0 0.3 0.28
sox -q -n -r 44100 -c 1 snare.ogg synth 0.2 noise gain -6 fade 0 0.2 0.18
echo "not MIDI" >text.mid
head -c 100 pattern.mid >cut.mid
touch not-a-folder
prefix=$(realpath --relative-to=. "$build/wineprefix")
product=$(realpath --relative-to=. "$build/bin")

failed=0
pass() { echo "ok - $1"; }
fail() {
    echo "not ok - $1"
    sed 's/^/    /' said
    failed=1
}
render() { "$root/scripts/render" "$@" --prefix "$prefix" --product "$product"; }
# peak <file>: the largest magnitude of the file's samples, as sox decodes it here.
peak() {
    sox "$1" -n stat 2>&1 | awk '/^(Maximum|Minimum) amplitude/ { v = $3 < 0 ? -$3 : $3; if (v > p) p = v }
                                END { print p }'
}
# bus_peak <bus>: the peak that the host reported for an output bus.
bus_peak() { sed -n "s/^bus $1 peak \([0-9.]*\) .*/\1/p" said; }
close_to() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "" && b != "" && (a - b) ^ 2 < 1e-6) }'; }

# --- The demo pattern with a FLAC file in slot 0 (C) and an Ogg Vorbis file in slot 2 (D) ---
what="renders the demo pattern with a FLAC and an Ogg file, relative paths and prefix"
if render pattern.mid renders --slot 0=kick.flac --slot 2=snare.ogg >said 2>&1; then
    # Each file's own peak on its bus (a new note cuts the last, so nothing sums); the Ogg file within
    # the last digits that Windows' and Linux' maths libraries differ in.
    silent_buses=$(grep -cE '^bus ([13-9]|1[01]) peak 0\.000000 ' said || true)
    if close_to "$(bus_peak 0)" "$(peak kick.flac)" && close_to "$(bus_peak 2)" "$(peak snare.ogg)" &&
        [ "$silent_buses" -eq 10 ] && [ -s renders/Output-0.wav ] && [ -s renders/Output-11.wav ] &&
        grep -q '^rendering 100%' said; then
        pass "$what"
    else
        fail "$what: peaks, silent buses or files not as expected"
    fi
else
    fail "$what: exit $?"
fi

# --- The same through the CLAP module: the same files, bit for bit ---
what="renders the demo pattern through the CLAP module as through the VST3 module"
if render pattern.mid clap-renders --slot 0=kick.flac --slot 2=snare.ogg --clap >said 2>&1; then
    same=1
    for bus in $(seq 0 11); do
        cmp -s "renders/Output-$bus.wav" "clap-renders/Output-$bus.wav" || same=
    done
    if [ -n "$same" ] && grep -q 'Tessivar.clap into' said; then
        pass "$what"
    else
        fail "$what: the files differ, or another module played"
    fi
else
    fail "$what: exit $?"
fi

# --- Bad inputs: a non-zero exit and a message that says what is wrong ---
expect_refusal() { # <message> <render arguments...>
    local message=$1 status=0
    shift
    render "$@" >said 2>&1 || status=$?
    if [ "$status" -ne 0 ] && grep '^render: ' said | grep -qF -- "$message"; then
        pass "refuses $*: $message"
    else
        fail "refuses $*: expected \"$message\" and a non-zero exit (exit $status)"
    fi
}
expect_refusal "no such file: missing.mid" missing.mid renders
expect_refusal "text.mid: not a standard MIDI file" text.mid renders
expect_refusal "cut.mid: chunk runs past the end of the file" cut.mid renders
expect_refusal "slot 12 is out of range" pattern.mid renders --slot 12=kick.flac
expect_refusal "slot -1 is out of range" pattern.mid renders --slot -1=kick.flac
expect_refusal "slot 3: no such file: gone.wav" pattern.mid renders --slot 3=gone.wav
expect_refusal "bad --slot 0kick.flac" pattern.mid renders --slot 0kick.flac

# --- The Wine scripts: a relative prefix, and a prefix that cannot be made ---
status=0
"$root/scripts/wine-run" "$prefix" "$product/tessivar-host.exe" >said 2>&1 || status=$?
if [ "$status" -eq 2 ] && grep -q '^usage: tessivar-host' said; then
    pass "wine-run runs a program with a relative prefix"
else
    fail "wine-run with a relative prefix: exit $status"
fi
status=0
"$root/scripts/wine-run" not-a-folder "$product/tessivar-host.exe" >said 2>&1 || status=$?
if [ "$status" -ne 0 ] && grep -q 'wineboot -i failed (exit [0-9]*) for the prefix .*/not-a-folder' said &&
    grep -q 'Not a directory' said; then
    pass "wine-run says why a prefix cannot be made"
else
    fail "wine-run with a file as its prefix: exit $status"
fi

exit "$failed"
