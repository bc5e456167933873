# Shared by the package tests: the licence a package carries is the
# repository's LICENSE, word for word.
#   source licence.sh; same_licence <LICENSE> <copyright file>

# The holder's line and the permission notice, as LICENSE words them.
licence_notice() { sed -n -e '/^Copyright (c) /p' -e '/^Permission/,$p' "$1"; }

# A machine-readable copyright file in the same words: its holder from the
# "Files: *" stanza, its text from the stand-alone Expat stanza with the
# indent and the "." of empty lines taken off.
copyright_notice() {
    sed -n 's/^Copyright: \(.*\)/Copyright (c) \1/p' "$1" | sed -n 1p
    awk 'text && /^[^ ]/ { text = 0 } text { print } previous == "" && $0 == "License: Expat" { text = 1 } { previous = $0 }' "$1" |
        sed -e 's/^ //' -e 's/^\.$//'
}

same_licence() {
    local licence=$1 copyright=$2
    [ -s "$licence" ] || fail "no licence at $licence"
    grep -q -x 'License: Expat' "$copyright" || fail "$copyright names no Expat licence: $(grep '^License:' "$copyright")"
    diff <(licence_notice "$licence") <(copyright_notice "$copyright") >&2 ||
        fail "the copyright file $copyright does not carry the words of $licence (diff above)"
}
