#!/usr/bin/env bash
# The render demo: makes the twelve test sounds and the short MIDI pattern, then plays the pattern
# through the plug-in with our host program under Wine, one WAV file per output bus, and mixes the
# twelve files into mix.wav to listen to.
# Usage: render-demo.sh <product-folder> <demo-folder> <wine-prefix>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
product=$(cd "${1:?usage: render-demo.sh <product-folder> <demo-folder> <wine-prefix>}" && pwd)
demo=${2:?usage: render-demo.sh <product-folder> <demo-folder> <wine-prefix>}
prefix=${3:?usage: render-demo.sh <product-folder> <demo-folder> <wine-prefix>}
mkdir -p "$demo"
demo=$(cd "$demo" && pwd)

"$here/make-sounds.sh" "$demo/sounds"
python3 "$here/make-pattern.py" "$demo/pattern.mid"

slots=()
for slot in $(seq 0 11); do
    slots+=(--slot "$slot=$demo/sounds/slot-$(printf %02d "$slot").wav")
done
# The host opens Unix paths through Wine's drive Z:. Progress goes to the terminal; the summary is
# kept (without Windows line ends) to check that every bus sounded. The mix is scaled down before it
# is summed (no clipping) and normalised after.
rm -f "$demo"/Output-*.wav "$demo/mix.wav"
"$here/../scripts/wine-run" "$prefix" "$product/tessivar-host.exe" render "$product/Tessivar.vst3" \
    "$demo/pattern.mid" "$demo" "${slots[@]}" --answer-message-boxes | tr -d '\r' | tee "$demo/render.txt"

silent=$(grep -c '^bus [0-9]* peak 0\.000000 ' "$demo/render.txt" || true)
[ "$silent" -eq 0 ] || { echo "demo: $silent output bus(es) stayed silent" >&2; exit 1; }

inputs=()
for bus in $(seq 0 11); do inputs+=(-v 0.25 "$demo/Output-$bus.wav"); done
sox -q -m "${inputs[@]}" -b 16 "$demo/mix.wav" gain -n -1
echo "demo: $demo/Output-0.wav .. Output-11.wav (one per bus) and $demo/mix.wav"
