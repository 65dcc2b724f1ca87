#!/usr/bin/env bash
# Qtractor's plug-in scanner (Debian's qtractor, run as Qtractor runs it: one "CLAP:<path>" line on its
# standard input) lists the CLAP module as one instrument with its editor, its state, one note input, the
# main output's two channels and the 37 parameters. Its settings go to a scratch home.
# Usage: qtractor_scanner_test.sh <Tessivar.clap>
set -euo pipefail
module=$(realpath -- "$1")
scanner=$(dpkg -L qtractor | grep '/qtractor_plugin_scan$' | head -n 1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "qtractor_scanner_test: $*" >&2
    exit 1
}

[ -x "$scanner" ] || fail "no qtractor_plugin_scan in the qtractor package"
if ! answer=$(echo "CLAP:$module" | HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache \
    timeout 120 "$scanner" 2>"$scratch/scan.log"); then
    cat "$scratch/scan.log" >&2
    fail "the scanner failed on $module"
fi
# CLAP|name|audio in:out|MIDI in:out|parameters in:out|flags|path|index|id: the scanner counts the channels
# of main ports only, note ports as MIDI ports and every parameter that is not read-only; GUI is an X11
# editor, EXT the state extension.
lines=$(grep -c '^CLAP|' <<<"$answer" || true)
[ "$lines" -eq 1 ] || fail "not one plug-in in: $answer"
IFS='|' read -r format name audio midi parameters flags path index id <<<"$answer"
[ "$format" = CLAP ] || fail "format $format"
[ "$name" = Tessivar ] || fail "name $name"
[ "$audio" = 0:2 ] || fail "audio ports $audio, not the main stereo output"
[ "$midi" = 1:0 ] || fail "note ports $midi"
[ "$parameters" = 37:0 ] || fail "parameters $parameters"
[ "$flags" = GUI,EXT,RT ] || fail "flags $flags"
[ "$path" = "$module" ] || fail "path $path"
[ "$index" = 0 ] || fail "index $index"
[[ "$id" =~ ^0x[0-9a-f]+$ ]] || fail "id $id"
