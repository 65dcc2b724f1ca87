# shellcheck shell=bash
# Sourced by setup.sh. `apt-get source` needs a deb-src entry, which a fresh Debian has not:
# derive one from the machine's own deb entries (same URIs, suites and components).

tessivar_has_deb_src() {
    grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*\bdeb-src\b)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/
}

tessivar_add_deb_src() {
    local target=/etc/apt/sources.list.d/tessivar-deb-src
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$target.sources"
    elif [ -f /etc/apt/sources.list ]; then
        sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >"$target.list"
    else
        echo "setup: no apt sources found to derive a deb-src entry from" >&2
        return 1
    fi
}
