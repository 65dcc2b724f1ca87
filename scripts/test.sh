#!/usr/bin/env bash
# Every test, in the four builds: native with AddressSanitizer + UBSan, native with ThreadSanitizer,
# Windows under Wine (prefix and Xvfb brought up and torn down by scripts/with-wine), and the Linux
# product (its module in our host, in Ardour's scanner and in a headless Ardour session's export).
# Usage: test.sh [asan] [tsan] [win] [linux]   (default: all four)
# Prepares the machine first (scripts/setup.sh). Goes on after a failure so that the summary is
# complete; exits non-zero if anything failed.
set -uo pipefail
export LANG=C.UTF-8
# shellcheck source=lib/builds.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/builds.sh"

summary=()
passed_total=0
failed_total=0
broken=0

# run_ctest <build> <runner...>: runs (with ctest_args) the build's tests and adds its counts to the totals.
run_ctest() {
    local kind=$1; shift
    local log=$tessivar_builds/$kind/test.log status=0
    "$@" ctest --test-dir "$tessivar_builds/$kind" --output-on-failure --no-tests=error "${ctest_args[@]}" 2>&1 \
        | tee "$log" || status=$?
    # "100% tests passed, 0 tests failed out of 57"
    local counts failed total
    counts=$(sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$log" | tail -n 1)
    if [ -z "$counts" ]; then
        summary+=("$kind: tests did not run (ctest exit $status)")
        broken=1
        return
    fi
    read -r failed total <<<"$counts"
    passed_total=$((passed_total + total - failed))
    failed_total=$((failed_total + failed))
    summary+=("$kind: $((total - failed)) passed, $failed failed")
    [ "$status" -eq 0 ] || broken=1
}

# one <build> <runner...>: configure, build and test one build, timed.
one() {
    local kind=$1; shift
    local started=$SECONDS
    echo "=== $kind: configure and build" >&2
    if ! tessivar_configure "$kind" "${sndfile_dll:-}" || ! tessivar_build "$kind"; then
        summary+=("$kind: BUILD FAILED")
        broken=1
        return
    fi
    echo "=== $kind: tests" >&2
    run_ctest "$kind" "$@"
    summary[-1]+=" ($((SECONDS - started)) s)"
}

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(asan tsan win linux)
for kind in "${kinds[@]}"; do
    case $kind in
        asan | tsan | win | linux) ;;
        *) echo "usage: test.sh [asan] [tsan] [win] [linux]   (default: all four)" >&2; exit 2 ;;
    esac
done

started=$SECONDS
if ! sndfile_dll=$("$tessivar_root/scripts/setup.sh"); then
    echo "test: setup failed" >&2
    exit 1
fi

for kind in "${kinds[@]}"; do
    case $kind in
        # The state reader's corruption test runs a full minute here.
        asan) ctest_args=(-j "$tessivar_jobs"); one asan env UBSAN_OPTIONS=print_stacktrace=1 TESSIVAR_FUZZ_SECONDS=60 ;;
        tsan) ctest_args=(-j "$tessivar_jobs"); one tsan env ;;
        # Two at a time too, but those that use the display (one, with real input) one at a time.
        win) ctest_args=(-j "$tessivar_jobs"); one win "$tessivar_root/scripts/with-wine" "$tessivar_builds/win" ;;
        linux) ctest_args=(-j "$tessivar_jobs"); one linux env ;;
    esac
done

# The benchmarks are not run here, only kept building.
if [ "$#" -eq 0 ]; then
    echo "=== bench: build" >&2
    if "$tessivar_root/scripts/bench.sh" --build-only >/dev/null; then
        summary+=("bench: built")
    else
        summary+=("bench: BUILD FAILED")
        broken=1
    fi
fi

echo
echo "=== summary ($((SECONDS - started)) s)"
printf '  %s\n' "${summary[@]}"
echo "tests: $passed_total passed, $failed_total failed"
[ "$broken" -eq 0 ] && [ "$failed_total" -eq 0 ]
