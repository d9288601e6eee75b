#!/usr/bin/env bash
# Start-up and memory of Keymarsh against a bare Qt window and against the
# main window's widgets without the program, medians of RUNS runs each, in one
# Xvfb session: the time to the window's last paint (visually complete) and to
# its map.   run_startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
runs=${2:-9}
if [[ -z "${KM_BENCH_INNER:-}" ]]; then
  export KM_BENCH_INNER=1
  exec timeout 600 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
probe=$build/bench/startup/startup_probe
bare=$build/bench/startup/bare_window
widgets=$build/bench/startup/widgets_window
keymarsh=$build/ui/Keymarsh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
"$probe" --write-document "$work/hundred.kmd" 100

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# The programs take turns, run by run, so a load that comes and goes
# falls on all of them alike.
programs=(bare label widgets empty doc)
args_bare=("Bare Window" "$bare")
args_label=("Bare Window" "$bare" --label)
args_widgets=("Widget Window" "$widgets" "$source_dir/ui/common/pictures/program")
args_empty=("Keymarsh 2000" "$keymarsh")
args_doc=("Password Check" "$keymarsh" "@$work/hundred.kmd")
for name in "${programs[@]}"; do
  declare -n args="args_$name"
  "$probe" "${args[@]}" >/dev/null # warm the file cache
  : > "$work/$name"
done
for _ in $(seq "$runs"); do
  for name in "${programs[@]}"; do
    declare -n args="args_$name"
    "$probe" "${args[@]}" >> "$work/$name"
  done
done
result() {
  echo "$(cut -d' ' -f1 "$work/$1" | median) $(cut -d' ' -f2 "$work/$1" | median) $(cut -d' ' -f3 "$work/$1" | median)"
}
read -r bare_ms bare_kb bare_map < <(result bare)
read -r label_ms label_kb label_map < <(result label)
read -r widgets_ms widgets_kb widgets_map < <(result widgets)
read -r empty_ms empty_kb empty_map < <(result empty)
read -r doc_ms doc_kb doc_map < <(result doc)

printf '%-34s %9s %9s %9s %8s %8s\n' "program ($runs runs, medians)" "paint ms" "map ms" "RSS MB" "paint x" "RSS x"
row() { awk -v n="$1" -v ms="$2" -v map="$3" -v kb="$4" -v bms="$bare_ms" -v bkb="$bare_kb" \
  'BEGIN {printf "%-34s %9.1f %9.1f %9.1f %8.2f %8.2f\n", n, ms, map, kb/1024, ms/bms, kb/bkb}'; }
row "bare Qt window" "$bare_ms" "$bare_map" "$bare_kb"
row "bare Qt window with one label" "$label_ms" "$label_map" "$label_kb"
row "the main window's widgets alone" "$widgets_ms" "$widgets_map" "$widgets_kb"
row "Keymarsh, empty" "$empty_ms" "$empty_map" "$empty_kb"
row "Keymarsh, 100 entries (to check)" "$doc_ms" "$doc_map" "$doc_kb"
echo "against the window with one label:"
bare_ms=$label_ms bare_kb=$label_kb
row "the main window's widgets alone" "$widgets_ms" "$widgets_map" "$widgets_kb"
row "Keymarsh, empty" "$empty_ms" "$empty_map" "$empty_kb"
row "Keymarsh, 100 entries (to check)" "$doc_ms" "$doc_map" "$doc_kb"
echo "against the main window's widgets alone:"
bare_ms=$widgets_ms bare_kb=$widgets_kb
row "Keymarsh, empty" "$empty_ms" "$empty_map" "$empty_kb"
