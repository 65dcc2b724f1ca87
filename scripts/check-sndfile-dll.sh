#!/usr/bin/env bash
# Checks a sndfile.dll: it must import only Windows system DLLs (no MinGW runtime DLL to ship)
# and export libsndfile's API, including the wide-path open that Windows paths need.
# Usage: check-sndfile-dll.sh <sndfile.dll>
set -euo pipefail
dll=${1:?usage: check-sndfile-dll.sh <sndfile.dll>}
dump=$(x86_64-w64-mingw32-objdump -p "$dll")

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
foreign=$(grep -viE '^(kernel32|msvcrt|user32|advapi32|ole32|shell32|ws2_32|api-ms-win-.*)\.dll$' \
    <<<"$imports" || true)
if [ -n "$foreign" ]; then
    echo "check-sndfile-dll: $dll imports non-system DLLs:" $foreign >&2
    exit 1
fi

for symbol in sf_open sf_wchar_open sf_open_virtual sf_close sf_error sf_strerror sf_command \
    sf_seek sf_read_double sf_readf_float sf_readf_double sf_write_double sf_writef_float \
    sf_format_check sf_version_string; do
    grep -qE "\]?[[:space:]]$symbol\$" <<<"$dump" || {
        echo "check-sndfile-dll: $dll does not export $symbol" >&2
        exit 1
    }
done
