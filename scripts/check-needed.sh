#!/usr/bin/env bash
# Fails unless each given Linux binary needs only libraries that every Debian 12 desktop has, and only
# those the module is known to need: the C library and its parts, and XCB with its MIT-SHM extension
# (nothing to ship beside it, nothing to install; the C++ runtime is linked in).
# Usage: check-needed.sh <file.so|program>...
# shellcheck source=lib/fail.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/fail.sh"
[ $# -ge 1 ] || tessivar_die "usage: check-needed.sh <file.so|program>..."
status=0
for file in "$@"; do
    [ -f "$file" ] || tessivar_die "no such file: $file"
    needed=$(LC_ALL=C readelf -d "$file" | sed -n 's/.*(NEEDED).*Shared library: \[\(.*\)\]$/\1/p')
    foreign=$(grep -vE '^(libc|libm|libdl|libpthread|librt|libxcb|libxcb-shm)\.so\.[0-9]+$|^ld-linux-x86-64\.so\.2$' \
        <<<"$needed" || true)
    if [ -n "$foreign" ]; then
        echo "$tessivar_script: $file needs libraries a desktop may lack:" $foreign >&2
        status=1
    fi
    echo "$file needs:" $needed
done
exit "$status"
