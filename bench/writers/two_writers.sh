#!/usr/bin/env bash
# Two writing kmtool commands started at once on one document, for every pair
# of add, edit, rm, passwd, merge and import, RUNS times each. A run loses a
# change when a command said it succeeded and its change is not in the file
# afterwards (or the file does not open with the password passwd set).
#   bench/writers/two_writers.sh KMTOOL [RUNS] [FIXTURE]
set -uo pipefail
kmtool=${1:?usage: two_writers.sh KMTOOL [RUNS] [FIXTURE]}
runs=${2:-200}
fixture=${3:-$(dirname "$0")/../../tests/core/fixtures/three.kmd}
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
doc=$work/doc.kmd
commands=(add edit rm passwd merge import)
force=--force

# The copy for merge and the CSV for import, one of each per side.
for tag in A B; do
  printf 'Account,User Name,Password,URL,Description\r\nimported%s,u,p,,\r\n' "$tag" >"$work/in$tag.csv"
done
cp "$fixture" "$doc" && chmod 600 "$doc"
for tag in A B; do
  printf 'secret\nsecret\n' | "$kmtool" import "$work/in$tag.csv" "$work/copy$tag.kmd" --force >/dev/null 2>&1
  printf 'secret\np\n' | "$kmtool" add "$work/copy$tag.kmd" "copy$tag" >/dev/null 2>&1
done

# Each side edits its own account, so that both edits can be seen.
edited() { [[ $1 == A ]] && echo bank || echo Bar; }

# run COMMAND TAG: starts the command in the background; its pid in $!.
run() {
  local c=$1 t=$2 gone
  [[ $t == A ]] && gone=Car || gone=Bar
  case $c in
    add) printf 'secret\npw%s\n' "$t" | "$kmtool" add "$doc" "new$t" ;;
    edit) printf 'secret\npw%s\n' "$t" | "$kmtool" edit "$doc" "$(edited "$t")" --password ;;
    rm) printf 'secret\n' | "$kmtool" rm "$doc" "$gone" --yes ;;
    passwd) printf 'secret\nn3w-%s\nn3w-%s\n' "$t" "$t" | "$kmtool" passwd "$doc" ;;
    merge) printf 'secret\n' | "$kmtool" merge "$doc" "$work/copy$t.kmd" ;;
    import) printf 'secret\nsecret\n' | "$kmtool" import "$work/in$t.csv" "$doc" $force ;;
  esac >/dev/null 2>>"$work/errors"
}

# written COMMAND TAG PASSWORD: whether the command's change is in the file.
written() {
  local c=$1 t=$2 pw=$3 names gone
  [[ $t == A ]] && gone=Car || gone=Bar
  names=$(printf '%s\n' "$pw" | "$kmtool" list "$doc" 2>/dev/null) || return 1
  case $c in
    add) grep -qx "new$t" <<<"$names" ;;
    edit) [[ $(printf '%s\n' "$pw" | "$kmtool" show "$doc" "$(edited "$t")" --field password 2>/dev/null) == "pw$t" ]] ;;
    rm) ! grep -qx "$gone" <<<"$names" ;;
    passwd) [[ $pw == "n3w-$t" ]] ;;
    merge) grep -qx "copy$t" <<<"$names" ;;
    import) grep -qx "imported$t" <<<"$names" ;;
  esac
}

total=0 lost=0 refused=0
for ((i = 0; i < ${#commands[@]}; i++)); do
  for ((j = i; j < ${#commands[@]}; j++)); do
    a=${commands[i]} b=${commands[j]} pairLost=0
    for ((r = 0; r < runs; r++)); do
      # Two imports make a new file: only one of them may.
      if [[ $a == import && $b == import ]]; then
        rm -f "$doc"
        force=
      else
        cp "$fixture" "$doc" && chmod 600 "$doc"
        force=--force
      fi
      run "$a" A & pa=$!
      run "$b" B & pb=$!
      wait "$pa"; ca=$?
      wait "$pb"; cb=$?
      total=$((total + 1))
      ((ca == 3 || cb == 3)) && refused=$((refused + 1))
      if [[ -z $force ]]; then
        ((ca == 0 && cb == 0)) && pairLost=$((pairLost + 1))
        continue
      fi
      pw=secret
      ((ca == 0)) && [[ $a == passwd ]] && pw=n3w-A
      ((cb == 0)) && [[ $b == passwd ]] && pw=n3w-B
      # Import replaces the whole document: when it wrote last, the other's
      # change is gone as asked, and the file holds the import alone.
      # (under the import's own password, after a passwd too).
      onlyImport=
      names=$(printf 'secret\n' | "$kmtool" list "$doc" 2>/dev/null)
      if [[ $names == importedA || $names == importedB ]]; then
        onlyImport=1
        pw=secret
      fi
      bad=0
      if ((ca == 0)) && ! written "$a" A "$pw" && ! [[ -n $onlyImport && $a != import ]]; then bad=1; fi
      if ((cb == 0)) && ! written "$b" B "$pw" && ! [[ -n $onlyImport && $b != import ]]; then bad=1; fi
      ((bad)) && pairLost=$((pairLost + 1))
    done
    lost=$((lost + pairLost))
    printf '%-7s + %-7s %4d runs, %4d lost\n' "$a" "$b" "$runs" "$pairLost"
  done
done
printf 'total: %d runs, %d lost a change, %d with a writer refused (exit 3)\n' "$total" "$lost" "$refused"
grep -v 'was changed by another program while kmtool ran\|no account matches\|wrong password' "$work/errors" | sort | uniq -c | sort -rn | head -5
