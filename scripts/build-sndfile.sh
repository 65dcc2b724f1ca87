#!/usr/bin/env bash
# Cross-builds a self-contained sndfile.dll (Windows x64) from Debian's source packages:
# libogg, libvorbis, flac and opus as static libraries first, then libsndfile as a DLL with them in,
# so that FLAC, Ogg Vorbis and Opus files load as well as WAV/AIFF/W64/RF64/CAF.
# Usage: build-sndfile.sh <output-folder>   (needs a deb-src entry; setup.sh sees to that)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=lib/fail.sh
source "$root/scripts/lib/fail.sh"
[ $# -eq 1 ] || tessivar_die "usage: build-sndfile.sh <output-folder>"
out=$(tessivar_absolute "$1") # the work below happens elsewhere
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

work=$(mktemp -d "${TMPDIR:-/tmp}/tessivar-sndfile.XXXXXX")
trap '[ -n "${TESSIVAR_KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
prefix=$work/prefix
mkdir -p "$prefix"

cd "$work"
# -o APT::Sandbox::User=root: the private work folder is not readable by apt's sandbox user.
apt-get source -qq -o APT::Sandbox::User=root libogg libvorbis flac opus libsndfile >/dev/null

source_dir() { find "$work" -maxdepth 1 -type d -name "$1-*" | head -n 1; }

# Find modules ask pkg-config: let it see only the cross-built prefix, never the host's libraries.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=

# Static dependencies; FLAC__NO_DLL keeps FLAC's headers from declaring dllimport.
cflags="-O2 -DFLAC__NO_DLL"
cross_build() {
    local name=$1; shift
    local src
    src=$(source_dir "$name")
    echo "setup: building $(basename "$src") for Windows" >&2
    cmake -S "$src" -B "$work/build-$name" -G Ninja --log-level=WARNING -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS="$cflags" \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" \
        "$@" >"$work/$name.configure.log" 2>&1 \
        || { cat "$work/$name.configure.log" >&2; return 1; }
    cmake --build "$work/build-$name" -j "$jobs" >"$work/$name.build.log" 2>&1 \
        || { tail -n 60 "$work/$name.build.log" >&2; return 1; }
    cmake --install "$work/build-$name" >/dev/null
}

cross_build libogg -DBUILD_SHARED_LIBS=OFF -DINSTALL_DOCS=OFF
cross_build libvorbis -DBUILD_SHARED_LIBS=OFF
cross_build flac -DBUILD_SHARED_LIBS=OFF -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF \
    -DWITH_FORTIFY_SOURCE=OFF -DWITH_STACK_PROTECTOR=OFF
# opus 1.3.1's release tarball lacks this file; its CMakeLists only needs it to exist.
touch "$(source_dir opus)/opus_buildtype.cmake"
cross_build opus -DBUILD_SHARED_LIBS=OFF -DOPUS_STACK_PROTECTOR=OFF

# The DLL itself, with the MinGW runtime linked in so it imports only Windows system DLLs; named
# sndfile.dll (CMake would call it libsndfile.dll) so that its export table carries the same name.
echo 'set(CMAKE_SHARED_LIBRARY_PREFIX "")' >"$work/no-lib-prefix.cmake"
cross_build libsndfile -DCMAKE_PROJECT_INCLUDE="$work/no-lib-prefix.cmake" -DBUILD_SHARED_LIBS=ON -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF \
    -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF \
    -DENABLE_PACKAGE_CONFIG=OFF -DINSTALL_PKGCONFIG_MODULE=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_Speex=ON -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON \
    -DCMAKE_SHARED_LINKER_FLAGS="-static -static-libgcc -s"

dll=$prefix/bin/sndfile.dll
[ -f "$dll" ] || tessivar_die "libsndfile built no sndfile.dll"
"$root/scripts/check-sndfile-dll.sh" "$dll"
mkdir -p "$out"
cp "$dll" "$out/sndfile.dll.part"
mv "$out/sndfile.dll.part" "$out/sndfile.dll"
