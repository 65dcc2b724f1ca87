#!/usr/bin/env bash
# Fails unless each given Windows binary imports only Windows system DLLs (the MinGW runtime must be
# linked in statically: nothing to ship beside it).
# Usage: check-imports.sh <file.dll|.exe|.vst3>...
# shellcheck source=lib/fail.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/fail.sh"
[ $# -ge 1 ] || tessivar_die "usage: check-imports.sh <file.dll|.exe|.vst3>..."
status=0
for file in "$@"; do
    [ -f "$file" ] || tessivar_die "no such file: $file"
    imports=$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    foreign=$(grep -viE '^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|uuid|shlwapi|msvcrt|ws2_32|winmm|version|api-ms-win-.*)\.dll$' \
        <<<"$imports" || true)
    if [ -n "$foreign" ]; then
        echo "$tessivar_script: $file imports non-system DLLs:" $foreign >&2
        status=1
    fi
done
exit "$status"
