#!/bin/bash
# The Windows .zip: CPack makes it from the Windows build's install rules;
# it holds one folder with the executable, byte for byte the one built,
# a read-me that Windows' editors show as written, and the licence.
#   zip.sh <cpack> <cpack config> <build dir> <zip file> <built executable> <LICENSE>
set -euo pipefail
cpack=$1 config=$2 build_dir=$3 zip=$4 exe=$5 licence=$6
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f "$zip"
"$cpack" -G ZIP --config "$config" -B "$build_dir" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
[ -f "$zip" ] || fail "no $zip; cpack said: $(cat "$work/cpack.log")"

folder=$(basename "$zip" .zip)
unzip -Z1 "$zip" | grep -v '/$' | sort >"$work/files"
printf '%s\n' "$folder/LICENSE.txt" "$folder/README.txt" "$folder/tockmar.exe" >"$work/expected"
diff "$work/expected" "$work/files" >&2 || fail "the zip's files differ from the expected (above; unzip -l below)
$(unzip -l "$zip")"
unzip -p "$zip" "$folder/tockmar.exe" | cmp - "$exe" || fail "the zip's tockmar.exe is not the built one"

readme="$work/README.txt"
unzip -p "$zip" "$folder/README.txt" >"$readme"
# UTF-8 with its byte-order mark and CRLF line ends, as Notepad reads it.
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the read-me has no UTF-8 mark"
[ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "the read-me's lines do not all end in CRLF"
for words in 'tockmar.exe' 'Tockmar läuft' 'tockmar.exe "C:\Sounds\gong.wav"' 'built-in chime'; do
    grep -q -F "$words" "$readme" || fail "the read-me does not say '$words'"
done
# The repository's licence, in Windows' line ends.
unzip -p "$zip" "$folder/LICENSE.txt" >"$work/LICENSE.txt"
[ "$(grep -c $'\r$' "$work/LICENSE.txt")" = "$(wc -l <"$work/LICENSE.txt")" ] || fail "the licence's lines do not all end in CRLF"
tr -d '\r' <"$work/LICENSE.txt" | diff "$licence" - >&2 || fail "the zip's LICENSE.txt is not the repository's LICENSE (diff above)"

unzip -l "$zip"
echo ok
