#!/usr/bin/env bash
# Every path of the repository that a document names in backticks exists: each word of a backticked span
# whose first part is an entry at the top of the repository (`README.md`, `src/slots/`), also a pattern
# (`tests/*/CMakeLists.txt`). Folders the builds make (build/, out/) are no entries of the repository.
# Usage: doc_paths_test.sh <repository> <document>...
set -euo pipefail
root=$1
shift
cd "$root"
declare -A top
while read -r entry; do top[$entry]=1; done < <(git ls-files | cut -d/ -f1 | sort -u)
checked=0 missing=0
for document in "$@"; do
    # shellcheck disable=SC2016 # the document's backticks, no command
    words=$(grep -o '`[^`]*`' "$document" | tr -d '`' | tr ' ' '\n' | sort -u)
    while read -r word; do
        first=${word%%/*}
        if [ -z "$first" ] || [ -z "${top[$first]:-}" ]; then continue; fi
        checked=$((checked + 1))
        if ! compgen -G "$word" >/dev/null; then
            echo "$document names $word, which is not in the repository" >&2
            missing=$((missing + 1))
        fi
    done <<<"$words"
done
echo "$checked paths named, $missing missing"
[ "$checked" -gt 0 ] && [ "$missing" -eq 0 ]
