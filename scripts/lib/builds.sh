# shellcheck shell=bash
# Sourced by build.sh and test.sh: the builds, each in its own folder under $TESSIVAR_BUILD_ROOT
# (default: build/ in the clone). They share nothing, so each stays lean.
#   win   Windows x64 product and its Wine tests (Release)
#   linux Linux x86_64 product (the bundle's Tessivar.so, the host program) and its tests (Release)
#   asan  native, AddressSanitizer + UBSan
#   tsan  native, ThreadSanitizer (no benchmarks)
#   bench native Release, for the benchmarks

tessivar_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tessivar_builds=$(realpath -m -- "${TESSIVAR_BUILD_ROOT:-$tessivar_root/build}")
tessivar_jobs=${TESSIVAR_JOBS:-$(nproc)}

# tessivar_configure <win|linux|asan|tsan|bench> [sndfile.dll]
tessivar_configure() {
    local kind=$1 args=()
    # Sanitizer builds: asserts on, -O1 with line tables only (enough for the reports); -O2 -g compiles
    # about four times slower under the sanitizers.
    local sanitizer_flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"
                           -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1")
    case $kind in
        win) args=(-DCMAKE_TOOLCHAIN_FILE="$tessivar_root/cmake/mingw-w64-x86_64.cmake"
                   -DCMAKE_BUILD_TYPE=Release -DTESSIVAR_SNDFILE_DLL="${2:?sndfile.dll path}") ;;
        linux) args=(-DCMAKE_BUILD_TYPE=Release -DTESSIVAR_BENCHMARKS=OFF -DTESSIVAR_X11_EDITOR=ON) ;;
        asan) args=("${sanitizer_flags[@]}" -DTESSIVAR_SANITIZER=address) ;;
        tsan) args=("${sanitizer_flags[@]}" -DTESSIVAR_SANITIZER=thread -DTESSIVAR_BENCHMARKS=OFF) ;;
        bench) args=(-DCMAKE_BUILD_TYPE=Release) ;;
        *) echo "${0##*/}: unknown build $kind" >&2; return 1 ;;
    esac
    cmake -S "$tessivar_root" -B "$tessivar_builds/$kind" -G Ninja --log-level=WARNING "${args[@]}"
}

# tessivar_build <win|linux|asan|tsan|bench> [targets...]
tessivar_build() {
    local kind=$1; shift
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build "$tessivar_builds/$kind" -j "$tessivar_jobs" "${targets[@]}"
}
