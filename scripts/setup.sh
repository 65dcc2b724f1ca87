#!/usr/bin/env bash
# Prepares a Debian 12 machine for building and testing: installs the packages (only when some
# are missing), adds a deb-src entry when there is none, and cross-builds sndfile.dll into a cache
# outside the clone, keyed by the source package versions (a second run takes seconds).
# Prints the path of the cached sndfile.dll on stdout; everything else goes to stderr.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=lib/fail.sh
source "$root/scripts/lib/fail.sh"
export LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive
# shellcheck source=lib/apt-deb-src.sh
source "$root/scripts/lib/apt-deb-src.sh"
cache=$(tessivar_absolute "${TESSIVAR_CACHE:-/var/cache/tessivar}")

packages=(
    # Windows cross-build and Wine; the installer (makensis)
    g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 xvfb xauth xdotool nsis
    # native build and tests
    g++ cmake ninja-build python3 pkg-config libsndfile1-dev libstb-dev libbenchmark-dev googletest
    libgtest-dev clang libclang-rt-14-dev libx11-dev libxcb1-dev libxcb-shm0-dev
    # the desktop portal's file chooser: libdbus's headers (the library is loaded at run time); the
    # tests' own session bus and stand-in portal; the chooser program the editor's tests open
    libdbus-1-dev dbus-daemon python3-dbus python3-gi zenity
    # test material and fonts
    imagemagick sox fonts-roboto-unhinted
    # apt-get source
    dpkg-dev
)
# The Linux product's tests run in real Linux hosts (Ardour's VST3 scanner and headless sessions, Qtractor's
# CLAP scanner), without what they only recommend (Ardour's video timeline brings ffmpeg).
packages_without_recommends=(ardour qtractor)
source_packages=(libogg libvorbis flac opus libsndfile)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
say() { echo "setup: $*" >&2; }

# not_installed <package>...: those of the packages not installed.
not_installed() {
    local installed package
    installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "$@" 2>/dev/null || true)
    for package in "$@"; do
        grep -qx "$package ii " <<<"$installed" || echo "$package"
    done
}
mapfile -t missing < <(not_installed "${packages[@]}")
mapfile -t missing_without_recommends < <(not_installed "${packages_without_recommends[@]}")
updated=
if [ $((${#missing[@]} + ${#missing_without_recommends[@]})) -gt 0 ]; then
    say "installing ${missing[*]} ${missing_without_recommends[*]}"
    as_root apt-get update -qq >&2
    [ ${#missing[@]} -eq 0 ] || as_root apt-get install -y -qq "${missing[@]}" >&2
    [ ${#missing_without_recommends[@]} -eq 0 ] ||
        as_root apt-get install -y -qq --no-install-recommends "${missing_without_recommends[@]}" >&2
    updated=1
fi

if ! tessivar_has_deb_src; then
    say "adding a deb-src entry derived from the machine's apt sources"
    as_root bash -c "source '$root/scripts/lib/apt-deb-src.sh' && tessivar_add_deb_src"
    as_root apt-get update -qq >&2
    updated=1
fi

# The cache key: the exact source package versions, and the recipe that builds them.
source_versions() {
    apt-get source --print-uris -qq "${source_packages[@]}" | awk '$2 ~ /\.dsc$/ { print $2 }'
}
if ! versions=$(source_versions) || [ "$(wc -l <<<"$versions")" -ne ${#source_packages[@]} ]; then
    [ -z "$updated" ] || { say "apt-get source finds not all of: ${source_packages[*]}"; exit 1; }
    as_root apt-get update -qq >&2
    versions=$(source_versions)
fi
key=$( { echo "$versions"; cat "$root/scripts/build-sndfile.sh" "$root/cmake/mingw-w64-x86_64.cmake"; } \
    | sha256sum | cut -c1-16)
dir=$cache/sndfile-$key

if [ ! -f "$dir/sndfile.dll" ]; then
    as_root mkdir -p "$cache"
    [ -w "$cache" ] || as_root chown "$(id -u):$(id -g)" "$cache"
    # One build at a time; a second caller waits and then finds the result.
    exec 9>"$cache/.lock"
    flock 9
    if [ ! -f "$dir/sndfile.dll" ]; then
        say "cross-building sndfile.dll from" $versions
        started=$SECONDS
        "$root/scripts/build-sndfile.sh" "$dir"
        echo "$versions" >"$dir/source-packages.txt"
        say "sndfile.dll built in $((SECONDS - started)) s"
    fi
    flock -u 9
fi
say "sndfile.dll: $dir/sndfile.dll"
echo "$dir/sndfile.dll"
