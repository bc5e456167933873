#!/bin/bash
# What CPack is told the package depends on for the libraries the program
# loads itself, read from the program's sonames: the built program gets
# the relation of each library's package; a program whose sonames cannot
# be read, or that names a library no package here holds, stops the
# package from being made, where a .deb without that dependency would
# install and stay silent at the alarm.
#   loaded_library_depends.sh <CPack's project script> <built program>
set -euo pipefail
script=$1 program=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fixture NAME PERL-SUBSTITUTION: the built program with its bytes changed,
# each soname replaced by one of the same length.
fixture() {
    perl -0777 -pe "$2" "$program" >"$work/$1"
    cmp -s "$program" "$work/$1" && fail "the fixture $1 is the program itself: $2 changed nothing"
    echo "$work/$1"
}
# What the script said, in one line: CMake wraps its errors.
run() { cmake -DCPACK_GENERATOR=DEB -DTOCKMAR_PROGRAM="$1" -P "$script" 2>&1 | tr -s ' \n' ' ' | sed 's/ $//'; }

# The built program: a relation for each library, naming the package that
# holds it here.
said=$(run "$program") || fail "the built program's Depends were not made: $said"
relations=$(sed -n 's/.*loaded on first use: //p' <<<"$said" | sed 's/, /\n/g')
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for soname in libasound.so.2 libsndfile.so.1; do
    owner=$(dpkg -S "/usr/lib/$multiarch/$soname" 2>/dev/null || dpkg -S "/lib/$multiarch/$soname")
    owner=${owner%%:*}
    [ -n "$(awk -v o="$owner" '$1 == o && $2 == "(>=" && NF == 3' <<<"$relations")" ] ||
        fail "no relation for $soname's package $owner: $said"
done
echo "the built program: $said"

# Each fixture, and the words its refusal must hold.
cases=(
    "hidden|s/libasound\.so\.2\0/xxxxxxxxxxxxxx\0/g; s/libsndfile\.so\.1\0/xxxxxxxxxxxxxxx\0/g|names no library it loads itself"
    "absent|s/libsndfile\.so\.1\0/libabsentx.so.1\0/g|loads libabsentx.so.1, which no package holds"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name substitution words <<<"$case"
    status=0
    said=$(run "$(fixture "$name" "$substitution")") || status=$?
    [ "$status" -ne 0 ] || fail "$name: Depends were made: $said"
    grep -q -F "$words" <<<"$said" || fail "$name: the refusal does not say '$words': $said"
    echo "$name: refused ($words)"
done
echo ok
