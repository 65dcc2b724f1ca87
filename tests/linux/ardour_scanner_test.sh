#!/usr/bin/env bash
# Ardour's own VST3 scanner (Debian's ardour package, run as Ardour runs it) accepts the bundle and lists
# the instrument with its identity, one MIDI input and twelve stereo outputs. Its cache goes to a scratch
# home, so that nothing of the user's changes.
# Usage: ardour_scanner_test.sh <Tessivar.vst3>
set -euo pipefail
bundle=$(realpath -- "$1")
ardour=/usr/lib/ardour7
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "ardour_scanner_test: $*" >&2
    exit 1
}

if ! HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache LD_LIBRARY_PATH=$ardour \
    timeout 120 "$ardour/ardour-vst3-scanner" --force "$bundle" >"$scratch/scan.log" 2>&1; then
    cat "$scratch/scan.log" >&2
    fail "the scanner refused $bundle"
fi
caches=("$scratch"/cache/ardour7/vst/*.v3i)
[ -f "${caches[0]}" ] || fail "the scanner wrote no cache file"
[ ${#caches[@]} -eq 1 ] || fail "the scanner wrote ${#caches[@]} cache files"
cache=$(cat "${caches[0]}")

# One class, as a host that shows its users the cache sees it. Two main outputs and 22 auxiliary ones are
# the twelve stereo buses.
[ "$(grep -c '<VST3Info ' <<<"$cache")" -eq 1 ] || fail "not one class in: $cache"
for attribute in 'uid="F2AEE70D00DE4F4E516F72626A574270"' 'name="Tessivar"' 'vendor="Kadrun"' \
    'category="Instrument|Synth"' 'version="1.0.0"' 'n_inputs="0"' 'n_outputs="2"' 'n_aux_inputs="0"' \
    'n_aux_outputs="22"' 'n_midi_inputs="1"' 'n_midi_outputs="0"'; do
    grep -qF "$attribute" <<<"$cache" || fail "no $attribute in: $cache"
done
grep -qF "module=\"$bundle/Contents/x86_64-linux/Tessivar.so\"" <<<"$cache" || fail "another module in: $cache"
