#!/usr/bin/env bash
# A search keystroke and View All, key sent (XTEST) to the last paint, for
# Keymarsh and for plain Qt doing the same (floor_window), at 100 and 100,000
# accounts, taking turns round by round in one Xvfb session; medians of the
# rounds' medians, and the most paints View All made after it appeared.
#   run_interact.sh BUILD_DIR [ROUNDS] [OTHER_KEYMARSH]
# OTHER_KEYMARSH, when given, runs beside the build's Keymarsh (an older one).
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-5}
other=${3:-}
if [[ -z "${KM_BENCH_INNER:-}" ]]; then
  export KM_BENCH_INNER=1
  exec timeout 1200 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
probe=$build/bench/interact/interact_probe
floor=$build/bench/interact/floor_window
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
"$probe" --write-document "$work/d100.kmd" 100
"$probe" --write-document "$work/d100000.kmd" 100000

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

runs=()
for n in 100 100000; do
  runs+=("keeper $n" "floor $n")
  [[ -n $other ]] && runs+=("other $n")
done
one() {
  local who=$1 n=$2
  case $who in
    keeper) "$probe" --password benchpw "Keymarsh 2000" "$work/d$n.kmd" 5 "$build/ui/Keymarsh" "@$work/d$n.kmd" ;;
    other) "$probe" --password benchpw "Keymarsh 2000" "$work/d$n.kmd" 5 "$other" "@$work/d$n.kmd" ;;
    floor) "$probe" "Floor Window" "Floor View" 5 "$floor" "$n" ;;
  esac
}
for run in "${runs[@]}"; do : > "$work/${run// /_}"; done
failed=0
for _ in $(seq "$rounds"); do
  for run in "${runs[@]}"; do
    # A start whose View All never opened (interact_probe says so) is left
    # out, and counted, instead of ending the whole run.
    # shellcheck disable=SC2086
    if ! one $run >> "$work/${run// /_}"; then
      echo "run_interact: a start of $run failed; left out" >&2
      failed=$((failed + 1))
    fi
  done
done
printf '%-28s %12s %14s %12s %7s\n' "($rounds rounds, medians)" "keystroke ms" "View All ms" "View paints" "starts"
for run in "${runs[@]}"; do
  f=$work/${run// /_}
  printf '%-28s %12s %14s %12s %7s\n' "$run" "$(cut -d' ' -f1 "$f" | median)" "$(cut -d' ' -f2 "$f" | median)" \
    "$(cut -d' ' -f3 "$f" | sort -n | tail -1)" "$(wc -l < "$f")"
done
[[ $failed -eq 0 ]] || echo "run_interact: $failed start(s) failed" >&2
