#!/usr/bin/env bash
# Checks a sndfile.dll: it imports only Windows system DLLs and exports libsndfile's API, including
# the wide-path open that Windows paths need.
# Usage: check-sndfile-dll.sh <sndfile.dll>
# shellcheck source=lib/fail.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/fail.sh"
[ $# -eq 1 ] || tessivar_die "usage: check-sndfile-dll.sh <sndfile.dll>"
dll=$1
[ -f "$dll" ] || tessivar_die "no such file: $dll"
"$(dirname "${BASH_SOURCE[0]}")/check-imports.sh" "$dll"

exports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -nE 's/^[[:space:]]*\[[[:space:]]*[0-9]+\] //p')
for symbol in sf_open sf_wchar_open sf_open_virtual sf_close sf_error sf_strerror sf_command \
    sf_seek sf_read_double sf_readf_float sf_readf_double sf_write_double sf_writef_float \
    sf_format_check sf_version_string; do
    grep -qx "$symbol" <<<"$exports" || tessivar_die "$dll does not export $symbol"
done
