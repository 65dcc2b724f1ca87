#!/usr/bin/env bash
# Checks a sndfile.dll: it imports only Windows system DLLs and exports libsndfile's API, including
# the wide-path open that Windows paths need.
# Usage: check-sndfile-dll.sh <sndfile.dll>
set -euo pipefail
dll=${1:?usage: check-sndfile-dll.sh <sndfile.dll>}
"$(dirname "${BASH_SOURCE[0]}")/check-imports.sh" "$dll"

exports=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -nE 's/^[[:space:]]*\[[[:space:]]*[0-9]+\] //p')
for symbol in sf_open sf_wchar_open sf_open_virtual sf_close sf_error sf_strerror sf_command \
    sf_seek sf_read_double sf_readf_float sf_readf_double sf_write_double sf_writef_float \
    sf_format_check sf_version_string; do
    grep -qx "$symbol" <<<"$exports" || {
        echo "check-sndfile-dll: $dll does not export $symbol" >&2
        exit 1
    }
done
