#!/usr/bin/env bash
# Checks the layers of the tree, reading both include forms ("..." and <...>):
# - every include of a header of the program names its layer or folder
#   ("core/AccountDocument.h", "settings/Settings.h", "documents/DocumentCommands.h");
# - core/ includes only core/, settings/ only settings/, i18n/ only i18n/;
# - the window code (ui/) includes its own folders, core/, settings/ and i18n/,
#   never cli/; in it common/ includes only common/, a family (every other
#   folder but frame/) only common/ and itself, and no include cycle runs
#   between its folders.
# Prints each fault and fails when there is one.
#   check-layers.sh [ROOT]   (default: the repository)
set -euo pipefail
# tsort's message is read below, and the order of sort must not follow the caller's locale.
export LC_ALL=C
unset LANGUAGE
root=${1:-"$(dirname "$0")/.."}
cd "$root"

layers=(core settings i18n)
declare -A known bare
for folder in ui "${layers[@]}" cli; do
  [[ -d $folder ]] || continue
  while IFS= read -r h; do
    known[$h]=1
    bare[${h##*/}]=1
  done < <(find "$folder" -name '*.h' -printf '%p\n' | sort)
done

faults=0
edges=""
fault() {
  echo "$1" >&2
  faults=$((faults + 1))
}

# The includes of a file, quoted and angled alike, each after its form (" or <).
includes() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\(["<]\)\([^">]*\)[">].*/\1\2/p' "$1"
}

# A header of the program that an include names by its bare name.
named_bare() {
  if [[ $2 != */* && -n ${bare[$2]:-} ]]; then
    fault "$1: \"$2\" names no folder"
  fi
}

# core/, settings/ and i18n/ include only themselves.
for layer in "${layers[@]}"; do
  [[ -d $layer ]] || continue
  while IFS= read -r -d '' file; do
    while IFS= read -r line; do
      included=${line:1}
      if [[ $included != */* ]]; then
        named_bare "$file" "$included"
        continue
      fi
      to=${included%%/*}
      if [[ -n ${known[$included]:-} || -n ${known[ui/$included]:-} ]] && [[ $to != "$layer" ]]; then
        fault "$file: $layer includes $included; $layer includes only $layer"
      elif [[ $to == "$layer" && -z ${known[$included]:-} ]]; then
        fault "$file: \"$included\" is no header of $layer"
      fi
    done < <(includes "$file")
  done < <(find "$layer" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
done

# The window code, by its folders.
if [[ -d ui ]]; then
  while IFS= read -r -d '' path; do
    file=${path#ui/}
    if [[ $file == */* ]]; then from=${file%%/*}; else from=""; fi
    while IFS= read -r line; do
      form=${line:0:1} included=${line:1}
      if [[ $included != */* ]]; then
        named_bare "ui/$file" "$included"
        continue
      fi
      to=${included%%/*}
      if [[ " ${layers[*]} " == *" $to "* ]]; then
        [[ -n ${known[$included]:-} ]] || fault "ui/$file: \"$included\" is no header of $to"
        continue
      fi
      if [[ $to == cli ]]; then
        fault "ui/$file: the window code includes $included; it includes only itself, core, settings and i18n"
        continue
      fi
      if [[ -z ${known[ui/$included]:-} ]]; then
        # An angled include of no header here is a library's (<QtCore/QString>).
        [[ $form == '"' ]] && fault "ui/$file: \"$included\" is no header of the window code"
        continue
      fi
      [[ -z $from || $from == "$to" ]] && continue
      edges+="$from $to"$'\n'
      if [[ $from == common ]]; then
        fault "ui/$file: common includes $included; common includes only common"
      elif [[ $from != frame && $to != common ]]; then
        fault "ui/$file: the family $from includes $included; a family includes only common and itself"
      fi
    done < <(includes "$path")
  done < <(find ui \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
fi

if [[ -n $edges ]] && ! loop=$(printf '%s' "$edges" | sort -u | tsort 2>&1 >/dev/null); then
  fault "include cycle between folders of ui: $(echo "$loop" | grep -v 'contains a loop' | sed 's/^tsort: //' | sort -u | tr '\n' ' ' | sed 's/ $//')"
fi

if ((faults)); then
  echo "layer faults: $faults" >&2
  exit 1
fi
echo "layers hold"
