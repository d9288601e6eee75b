#!/usr/bin/env bash
# A sealed document against a plain one and against KeePassXC, taking turns
# round by round in one Xvfb session, 100 accounts everywhere; medians of
# ROUNDS rounds:
# - the open in the real window, Return in the password prompt to the
#   window's last paint: Keymarsh sealed and plain, KeePassXC's unlock of a
#   database made with its new-database wizard's defaults (KDBX 4, Argon2d,
#   64 MiB, iterations benchmarked to 1 s here) and of one made by
#   `keepassxc-cli db-create` with its defaults (AES-KDF, 1,000,000 rounds);
#   the same from the command line (kmtool list, keepassxc-cli ls);
# - Save (Ctrl+S) in the real window, the key to the file renamed into place
#   and to the window's last paint, sealed (its key derived ahead) and plain,
#   and the cipher alone (bench_core's BM_SealOnly/100);
# - the resident memory of Keymarsh started with no document, of each
#   OTHER_KEYMARSH (older builds) beside it, and the part of it in
#   libsodium's and libzxcvbn's pages.
#   run_sealed.sh BUILD_DIR [ROUNDS] [OTHER_KEYMARSH...]
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-7}
others=("${@:3}")
if [[ -z "${KM_BENCH_INNER:-}" ]]; then
  export KM_BENCH_INNER=1
  exec timeout 1800 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
for tool in keepassxc keepassxc-cli xdotool; do
  command -v "$tool" >/dev/null || { echo "run_sealed.sh: $tool is needed (scripts/bootstrap.sh --test installs it)" >&2; exit 2; }
done
probe=$build/bench/sealed/seal_probe
startup=$build/bench/startup/startup_probe
keymarsh=$build/ui/Keymarsh
kmtool=$build/cli/kmtool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Orlenbrook" "$work/docs" "$work/saves"
chmod 700 "$XDG_RUNTIME_DIR"
# No backup: the save alone (a backup is a copy of the same bytes, sealed or not).
printf '[Options]\nBackup%%20Files=1\n' >"$XDG_CONFIG_HOME/Orlenbrook/Keymarsh 2000.conf"
unset QT_QPA_PLATFORM
pw=benchpw
"$probe" --write-document "$work/docs/d.kmd" 100
"$probe" --write-document "$work/docs/d.kmd.age" 100
cp "$work/docs/d.kmd" "$work/docs/d.kmd.age" "$work/saves/"

# KeePassXC keeps its settings and its list of open databases in its own
# folders: fresh ones for every start, so each opens only the one asked for.
kx_env=(HOME="$work/kx-home" XDG_CONFIG_HOME="$work/kx-config" XDG_DATA_HOME="$work/kx-home/data"
  XDG_CACHE_HOME="$work/kx-home/cache")
kx() { env "${kx_env[@]}" "$@"; }
kx_fresh() { rm -rf "$work/kx-config" "$work/kx-home"; mkdir -p "$work/kx-config" "$work/kx-home"; }
until_file() { timeout 60 bash -c "until [[ -s '$1' ]]; do sleep 0.05; done"; }

# The same 100 accounts, through kmtool's KeePass export.
kx_fresh
echo "$pw" | "$kmtool" export "$work/docs/d.kmd" --format keepass-xml >"$work/d.xml" 2>/dev/null
printf '%s\n%s\n' "$pw" "$pw" | kx keepassxc-cli import -q -p "$work/d.xml" "$work/import.kdbx" >/dev/null 2>&1
# keepassxc-cli's own defaults.
printf '%s\n%s\n' "$pw" "$pw" | kx keepassxc-cli db-create -q -p "$work/cli.kdbx" >/dev/null 2>&1
# The new-database wizard's defaults, through its pages as a user would take
# them: a name, the encryption page as it comes (decryption time 1.0 s,
# KDBX 4), the password twice, then the file's name.
env "${kx_env[@]}" keepassxc >/dev/null 2>&1 &
kxpid=$!
timeout 60 xdotool search --sync --onlyvisible --name '^KeePassXC$' >/dev/null
"$probe" keys 'KeePassXC' # its welcome page drawn
xdotool key ctrl+shift+n
timeout 60 xdotool search --sync --onlyvisible --name 'Create a new KeePassXC database' >/dev/null
# One page a step: keys sent while a page slides in are lost.
for step in bench Return Return "$pw Tab $pw" Return; do
  # shellcheck disable=SC2086
  "$probe" keys 'Create a new KeePassXC database' $step
done
timeout 60 xdotool search --sync --onlyvisible --name 'Save database as' >/dev/null
"$probe" keys 'Save database as'
xdotool type "$work/gui.kdbx"
xdotool key Return
until_file "$work/gui.kdbx"
kill "$kxpid"
wait "$kxpid" || true
for db in cli gui; do
  printf '%s\n' "$pw" | kx keepassxc-cli merge -q -s "$work/$db.kdbx" "$work/import.kdbx" >/dev/null 2>&1
  echo "$pw" | kx keepassxc-cli db-info -q "$work/$db.kdbx" 2>/dev/null | grep -E '^(KDF|Cipher|Number of entries):' |
    sed "s/^/$db.kdbx: /"
done

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
wall() { # the wall milliseconds of a command reading the password on its standard input
  local t0 t1
  t0=$(date +%s%N)
  echo "$pw" | "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  awk -v ns=$((t1 - t0)) 'BEGIN {printf "%.1f\n", ns / 1e6}'
}

# The resident pages of the libraries the sealed documents brought, in a
# keeper started with no document, once its window rests.
libs_kb() {
  "$keymarsh" >/dev/null 2>&1 &
  local pid=$!
  "$probe" keys "Keymarsh 2000"
  awk '/^[0-9a-f]+-/ {lib = $6} /^Rss:/ && lib ~ /libsodium|libzxcvbn/ {kb += $2} END {print kb + 0}' "/proc/$pid/smaps"
  kill "$pid"
  wait "$pid" || true
}

runs=(open_sealed open_plain open_kx_gui open_kx_cli list_sealed list_plain ls_kx_gui ls_kx_cli save_sealed
  save_plain cipher rss libs)
for i in "${!others[@]}"; do runs+=("rss_other$i"); done
one() {
  case $1 in
    open_sealed) "$probe" open "$pw" "Password Check" "Keymarsh 2000" "$keymarsh" "@$work/docs/d.kmd.age" ;;
    open_plain) "$probe" open "$pw" "Password Check" "Keymarsh 2000" "$keymarsh" "@$work/docs/d.kmd" ;;
    open_kx_gui | open_kx_cli)
      local db=${1#open_kx_}
      kx_fresh
      kx "$probe" open "$pw" "$db.kdbx [Locked]" " - KeePassXC" keepassxc "$work/$db.kdbx"
      ;;
    list_sealed) wall "$kmtool" list "$work/docs/d.kmd.age" ;;
    list_plain) wall "$kmtool" list "$work/docs/d.kmd" ;;
    ls_kx_gui) wall kx keepassxc-cli ls -q "$work/gui.kdbx" ;;
    ls_kx_cli) wall kx keepassxc-cli ls -q "$work/cli.kdbx" ;;
    save_sealed) "$probe" save "$pw" "$work/saves/d.kmd.age" 5 "$keymarsh" "@$work/saves/d.kmd.age" ;;
    save_plain) "$probe" save "$pw" "$work/saves/d.kmd" 5 "$keymarsh" "@$work/saves/d.kmd" ;;
    cipher)
      "$build/bench/bench_core" --benchmark_filter='BM_SealOnly/100$' --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /BM_SealOnly/ {printf "%.4f\n", $3 / 1000}'
      ;;
    rss) "$startup" "Keymarsh 2000" "$keymarsh" | awk '{print $2}' ;;
    libs) libs_kb ;;
    rss_other*) "$startup" "Keymarsh 2000" "${others[${1#rss_other}]}" | awk '{print $2}' ;;
  esac
}
for run in "${runs[@]}"; do
  one "$run" >/dev/null # warm the file cache
  : >"$work/$run"
done
for _ in $(seq "$rounds"); do
  for run in "${runs[@]}"; do
    one "$run" >>"$work/$run"
  done
done
m() { cut -d' ' -f"${2:-1}" "$work/$1" | median; }
echo "($rounds rounds, medians; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-58s %10s\n' "open, Return in the prompt to the last paint" "ms"
printf '%-58s %10s\n' "  Keymarsh, sealed" "$(m open_sealed)"
printf '%-58s %10s\n' "  Keymarsh, plain" "$(m open_plain)"
printf '%-58s %10s\n' "  KeePassXC, new-database wizard's defaults" "$(m open_kx_gui)"
printf '%-58s %10s\n' "  KeePassXC, keepassxc-cli db-create's defaults" "$(m open_kx_cli)"
printf '%-58s %10s\n' "open, Return to the prompt gone (the same four)" \
  "$(m open_sealed 2) / $(m open_plain 2) / $(m open_kx_gui 2) / $(m open_kx_cli 2)"
printf '%-58s %10s\n' "command line, wall time" "ms"
printf '%-58s %10s\n' "  kmtool list, sealed" "$(m list_sealed)"
printf '%-58s %10s\n' "  kmtool list, plain" "$(m list_plain)"
printf '%-58s %10s\n' "  keepassxc-cli ls, wizard's defaults" "$(m ls_kx_gui)"
printf '%-58s %10s\n' "  keepassxc-cli ls, db-create's defaults" "$(m ls_kx_cli)"
printf '%-58s %10s\n' "save, Ctrl+S to the file in place (5 saves a start)" "ms"
printf '%-58s %10s\n' "  Keymarsh, sealed, key derived ahead" "$(m save_sealed)"
printf '%-58s %10s\n' "  Keymarsh, plain" "$(m save_plain)"
printf '%-58s %10s\n' "  the cipher alone (BM_SealOnly/100)" "$(m cipher)"
printf '%-58s %10s\n' "save, Ctrl+S to the window's last paint (sealed / plain)" "$(m save_sealed 3) / $(m save_plain 3)"
mb() { m "$1" | awk '{printf "%.2f", $1 / 1024}'; }
printf '%-58s %10s\n' "start, no document: resident MB" "$(mb rss)"
printf '%-58s %10s\n' "  of it in libsodium's and libzxcvbn's pages" "$(mb libs)"
for i in "${!others[@]}"; do printf '%-58s %10s\n' "  ${others[$i]}" "$(mb "rss_other$i")"; done
echo "aims:"
awk -v s="$(m open_sealed)" -v g="$(m open_kx_gui)" -v c="$(m open_kx_cli)" \
  'BEGIN {printf "  sealed open / KeePassXC wizard default %.2fx (aim 1.0x), / db-create default %.2fx\n", s / g, s / c}'
awk -v s="$(m save_sealed)" -v p="$(m save_plain)" -v c="$(m cipher)" \
  'BEGIN {printf "  sealed save / (plain save + cipher) %.2fx (aim 1.5x)\n", s / (p + c)}'
awk -v a="$(m rss)" -v l="$(m libs)" 'BEGIN {printf "  start memory in the sealed documents libraries %.1f%% (aim within 2%%)\n", l * 100 / a}'
for i in "${!others[@]}"; do
  awk -v a="$(m rss)" -v b="$(m "rss_other$i")" -v n="${others[$i]}" \
    'BEGIN {printf "  start memory against %s %+.1f%%\n", n, (a - b) * 100 / b}'
done
