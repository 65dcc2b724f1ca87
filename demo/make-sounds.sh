#!/usr/bin/env bash
# Makes the demo's twelve test sounds with sox, one per slot: slot-00.wav .. slot-11.wav.
# Usage: make-sounds.sh <output-folder>
# shellcheck source=../scripts/lib/fail.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/fail.sh"
[ $# -eq 1 ] || tessivar_die "usage: make-sounds.sh <output-folder>"
out=$1
mkdir -p "$out"

make() { # slot, then sox effects after "synth"
    local slot=$1; shift
    sox -q -n -r 44100 -c 2 -b 16 "$out/slot-$(printf %02d "$slot").wav" synth "$@"
}

make 0  0.35 sine 150-45 fade q 0 0.35 0.3 gain -2                      # kick
make 1  0.04 square 1800 fade 0 0.04 0.03 gain -12                      # rim
make 2  0.22 noise gain -6 lowpass 6000 fade 0 0.22 0.2                 # snare
make 3  0.15 pinknoise gain -6 tremolo 40 90 fade 0 0.15 0.12           # clap
make 4  0.3  sine 110-80 fade q 0 0.3 0.28 gain -3                      # low tom
make 5  0.05 whitenoise gain -8 highpass 7000 fade 0 0.05 0.045         # closed hat
make 6  0.25 sine 190-150 fade q 0 0.25 0.23 gain -4                    # high tom
make 7  0.4  whitenoise gain -10 highpass 6000 fade 0 0.4 0.38          # open hat
make 8  0.3  sawtooth 65.41 gain -6 lowpass 400 fade 0 0.3 0.2          # bass C
make 9  0.3  sawtooth 77.78 gain -6 lowpass 400 fade 0 0.3 0.2          # bass E flat
make 10 0.3  triangle 523.25 fade 0 0.3 0.25 gain -12                   # blip
make 11 1.2  whitenoise gain -14 highpass 4000 fade 0 1.2 1.15          # cymbal
