# shellcheck shell=bash
# Sourced first by the scripts: strict mode, and a command that fails stops the script with a line
# that says what failed and where (set -e alone stops without a word when the command printed none).
set -eEuo pipefail
tessivar_script=${0##*/}

tessivar_report_failure() { # <exit code> <line> <command>
    # Inside a command substitution the subshell fails first; the line that ran it reports once.
    [ "$BASH_SUBSHELL" -eq 0 ] || return 0
    echo "$tessivar_script: line $2: failed (exit $1): $3" >&2
}
trap 'tessivar_report_failure $? "$LINENO" "$BASH_COMMAND"' ERR

# tessivar_die <message...>: stops the script with this message.
tessivar_die() {
    echo "$tessivar_script: $*" >&2
    exit 1
}

# tessivar_absolute <path>: the path made absolute from the current folder; it need not exist.
tessivar_absolute() {
    realpath -m -- "$1"
}
