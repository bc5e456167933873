# For the scripts that check a table of cases, each filling the array
# problems with what it found wrong.
# verdict NAME OUTPUT [LABEL FILE]...: "ok NAME", or "FAIL NAME" with the
# problems, the files given and the output the case saw; a failure sets
# failed=1.
verdict() {
  local name=$1 output=$2
  shift 2
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $name"
    return
  fi
  failed=1
  echo "FAIL $name:"
  printf '  %s\n' "${problems[@]}"
  while [ $# -ge 2 ]; do
    echo "  $1:"
    sed 's/^/    /' "$2"
    shift 2
  done
  echo "  output was:"
  sed 's/^/    /' <<<"$output"
}
