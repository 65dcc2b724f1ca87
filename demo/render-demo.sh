#!/usr/bin/env bash
# The render demo: makes the twelve test sounds and the short MIDI pattern, then plays the pattern
# through the plug-in with scripts/render, one WAV file per output bus, and mixes the twelve files
# into mix.wav to listen to.
# Usage: render-demo.sh <product-folder> <demo-folder> <wine-prefix>
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../scripts/lib/fail.sh
source "$here/../scripts/lib/fail.sh"
[ $# -eq 3 ] || tessivar_die "usage: render-demo.sh <product-folder> <demo-folder> <wine-prefix>"
product=$1 demo=$2 prefix=$3

"$here/make-sounds.sh" "$demo/sounds"
python3 "$here/make-pattern.py" "$demo/pattern.mid"

slots=()
for slot in $(seq 0 11); do
    slots+=(--slot "$slot=$demo/sounds/slot-$(printf %02d "$slot").wav")
done
# Progress goes to the terminal; the summary is kept to check that every bus sounded. The mix is
# scaled down before it is summed (no clipping) and normalised after.
rm -f "$demo"/Output-*.wav "$demo/mix.wav"
"$here/../scripts/render" "$demo/pattern.mid" "$demo" "${slots[@]}" --product "$product" --prefix "$prefix" \
    | tee "$demo/render.txt"

silent=$(grep -c '^bus [0-9]* peak 0\.000000 ' "$demo/render.txt" || true)
[ "$silent" -eq 0 ] || tessivar_die "$silent output bus(es) stayed silent"

inputs=()
for bus in $(seq 0 11); do inputs+=(-v 0.25 "$demo/Output-$bus.wav"); done
sox -q -m "${inputs[@]}" -b 16 "$demo/mix.wav" gain -n -1
echo "demo: $demo/Output-0.wav .. Output-11.wav (one per bus) and $demo/mix.wav"
