#!/usr/bin/env bash
# Checks the layers of the window code: every include of a header of ui/
# names its folder ("documents/DocumentCommands.h"); common/ includes only
# common/; a family (every other folder but frame/) includes only common/ and
# itself; and no include cycle runs between folders. Prints each fault and
# fails when there is one.
#   check-layers.sh [UI_FOLDER]   (default: the repository's ui/)
set -euo pipefail
# tsort's message is read below, and the order of sort must not follow the caller's locale.
export LC_ALL=C
unset LANGUAGE
ui=${1:-"$(dirname "$0")/../ui"}
cd "$ui"

mapfile -t headers < <(find . -name '*.h' -printf '%P\n' | sort)
declare -A known bare
for h in "${headers[@]}"; do
  known[$h]=1
  bare[${h##*/}]=1
done

faults=0
edges=""
fault() {
  echo "$1" >&2
  faults=$((faults + 1))
}

while IFS= read -r -d '' file; do
  file=${file#./}
  if [[ $file == */* ]]; then from=${file%%/*}; else from=""; fi
  while IFS= read -r included; do
    if [[ $included != */* ]]; then
      [[ -n ${bare[$included]:-} ]] && fault "$file: \"$included\" names no folder"
      continue
    fi
    to=${included%%/*}
    if [[ -z ${known[$included]:-} ]]; then
      fault "$file: \"$included\" is no header of the window code"
      continue
    fi
    [[ -z $from || $from == "$to" ]] && continue
    edges+="$from $to"$'\n'
    if [[ $from == common ]]; then
      fault "$file: common includes $included; common includes only common"
    elif [[ $from != frame && $to != common ]]; then
      fault "$file: the family $from includes $included; a family includes only common and itself"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . \( -name '*.h' -o -name '*.cpp' \) -print0)

if [[ -n $edges ]] && ! loop=$(printf '%s' "$edges" | sort -u | tsort 2>&1 >/dev/null); then
  fault "include cycle between folders: $(echo "$loop" | grep -v 'contains a loop' | sed 's/^tsort: //' | sort -u | tr '\n' ' ' | sed 's/ $//')"
fi

if ((faults)); then
  echo "layer faults: $faults" >&2
  exit 1
fi
echo "layers hold"
