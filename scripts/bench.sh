#!/usr/bin/env bash
# Benchmarks (not tests): builds every native benchmark in Release and runs each one; the Windows
# timing programs run under Wine from the win build. --build-only compiles them and stops (CI does, so
# that they keep building).
# shellcheck source=lib/fail.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/fail.sh"
export LANG=C.UTF-8
# shellcheck source=lib/builds.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/builds.sh"

sndfile_dll=$("$tessivar_root/scripts/setup.sh")
tessivar_configure bench
tessivar_build bench benchmarks
[ "${1:-}" = "--build-only" ] && exit 0

bin=$tessivar_builds/bench/bin
for bench in render_bench load_bench plugin_process_bench slot_loading_bench shared_sounds_bench loader_lifecycle_bench \
             neighbour_step_bench \
             editor_paint_bench slot_panels_bench sample_overview_bench chooser_bench; do
    echo "=== $bench"
    "$bin/$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
done

tessivar_configure win "$sndfile_dll"
tessivar_build win neighbour_step_timing editor_window_timing slot_panels_timing
win=$tessivar_builds/win
"$tessivar_root/scripts/with-wine" "$win" bash -c '
    echo "=== neighbour_step_timing (Wine)"; "$0/scripts/wine-run" "$1/wineprefix" "$1/bin/neighbour_step_timing.exe"
    echo "=== editor_window_timing (Wine)"; "$0/scripts/wine-run" "$1/wineprefix" "$1/bin/editor_window_timing.exe" 5
    echo "=== slot_panels_timing (Wine)"; "$0/scripts/wine-run" "$1/wineprefix" "$1/bin/slot_panels_timing.exe" 5
' "$tessivar_root" "$win"
