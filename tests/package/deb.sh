# Shared by the .deb tests: the package's file, named as Debian names it.
#   source deb.sh <build dir> <version>
DEB=$1/tockmar_${2}_$(dpkg --print-architecture).deb
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -f "$DEB" ] || fail "no $DEB; the build dir holds: $(ls "$1" | grep -i -E 'deb|tockmar' | tr '\n' ' ')"
