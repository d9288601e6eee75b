#!/usr/bin/env bash
# A sealed document leaves the program's memory with File > Close: read from
# outside (/proc/PID/mem) after it, no key of the file as opened or as saved
# (the scrypt wrap key, the file key, the payload key, worked out by
# e2e_fixture from the file and its password), no key derived ahead for the
# next save, no slice of the .kmd bytes inside the envelope (as stored, or
# deciphered), none of the accounts' passwords and not the document
# password. Before the Close the scan must see the key derived ahead, so that
# it is known to find one.
# Reading another process's memory needs CAP_SYS_PTRACE over it (the program
# makes itself undumpable): root has it; an ordinary user runs the test in a
# user namespace of its own, where it is root over the program it starts.
# KM_E2E_SHOTS=folder keeps screenshots; KM_E2E_SCAN=where lists the copies.
set -euo pipefail
keymarsh=$1
fixture=$2

if [[ $(id -u) != 0 ]]; then
  exec unshare --user --map-root-user "$0" "$@"
fi

SHOT_PREFIX=sealed_memory_
source "$(dirname "$0")/common.sh"
here=$(dirname "$0")
printf '[Options]\nBackup%%20Files=1\n' > "$conf"

password='open sesame'
doc=$work/docs/mine.kmd.age
"$fixture" write "$doc" "$password" 12 || fail "fixture not written"
cp "$doc" "$work/as_opened"
"$keymarsh" "@$doc" > "$work/keymarsh.log" 2>&1 &
pid=$!
main=$(unlock "$password")
wait_handled "$main" || fail "the document did not open"

# The keys derived ahead for the next save, live in memory: "salt .. wrap .. tag ..".
live_keys() { python3 "$here/sealscan.py" keys "$pid" "$password"; }
_a_live_key() { [[ -n "$(live_keys)" ]]; }
wait_until 20 "the key derived ahead after the open" _a_live_key || fail "the scan finds no key derived ahead"

# A save: the file now holds keys and bytes of the program's own making.
before=$(sha256sum < "$doc")
xdotool windowfocus --sync "$main"
xdotool key ctrl+s
_saved() { [[ "$(sha256sum < "$doc")" != "$before" ]]; }
wait_until 10 "the save" _saved || fail "Ctrl+S wrote nothing"
wait_handled "$main" || fail "the save did not end"
# The key for the save after it, a new one.
_a_new_key() { [[ -n "$(live_keys)" && "$(live_keys)" != "$1" ]]; }
first_key=$(live_keys)
wait_until 20 "the key derived ahead after the save" _a_new_key "$first_key" || fail "no new key derived after the save"
ahead=$(live_keys)
echo "derived ahead before the Close: $ahead"
shot saved

# The byte strings to look for, NAME=HEX.
needles=()
for file in as_opened saved; do
  path=$work/$file
  [[ $file == saved ]] && path=$doc
  while read -r kind hex; do needles+=("$file-$kind-key=$hex"); done < <("$fixture" keys "$path" "$password")
  plain=$("$fixture" plain "$path" "$password") || fail "$file does not unseal"
  # Slices of 48 bytes from the start, the middle and the end, as stored and
  # deciphered (the key bytes taken off, CR and LF as they are).
  while read -r name hex; do needles+=("$file-$name=$hex"); done < <(python3 - "$plain" "$password" <<'PY'
import sys
plain, key = bytes.fromhex(sys.argv[1]), sys.argv[2].encode("latin-1")[:-1]
text = bytes(c if c in (10, 13) else (c - key[i % len(key)]) & 0xFF for i, c in enumerate(plain))
n = len(plain)
for at, where in ((0, "start"), (n // 2, "middle"), (n - 48, "end")):
    print(f"stored-{where}", plain[at:at + 48].hex())
    print(f"deciphered-{where}", text[at:at + 48].hex())
PY
  )
done
while read -r _ salt _ wrap _ tag; do
  needles+=("ahead-wrap-key=$wrap" "ahead-tag=$tag")
done <<<"$ahead"

# Before the Close: the document's bytes are in use, the key ahead is live.
echo "before File > Close:"
python3 "$here/sealscan.py" count "$pid" "${needles[@]}" | sed 's/^/  /'

menu_item "$main" alt+f c
question=$(wait_for_window Confirm) || fail "no question on File > Close"
shot close_question
xdotool windowfocus --sync "$question"
xdotool key y
wait_window_gone Confirm || fail "the Close question stays"
wait_handled "$main" || fail "File > Close did not end"
shot closed

report=$(python3 "$here/sealscan.py" count ${KM_E2E_SCAN:+--$KM_E2E_SCAN} "$pid" "${needles[@]}") || fail "memory unread"
echo "after File > Close:"
sed 's/^/  /' <<<"$report"
left=$(grep -v ' 0$' <<<"$report" | grep -v '^  ' || true)
[[ -z "$left" ]] || fail "after File > Close, in memory: $(tr '\n' ' ' <<<"$left")"
[[ -z "$(live_keys)" ]] || fail "after File > Close a key derived ahead is still live"
mapfile -t secrets < <(for i in $(seq 1 12); do printf 'pass%03d\u00e9\n' "$i"; done)
passwords=$(python3 "$here/memscan.py" "$pid" "${secrets[@]}") || fail "memory unread"
grep -v ' utf16 0 latin1 0 utf8 0$' <<<"$passwords" | grep -q '^pass' &&
  fail "after File > Close a password stays in memory: $passwords"
# The document password opens the file: it goes with the document too.
left=$(python3 "$here/memscan.py" "$pid" "$password") || fail "memory unread"
echo "the document password after File > Close: $left"
[[ "$left" == "$password utf16 0 latin1 0 utf8 0" ]] || fail "after File > Close the document password stays in memory"

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "e2e: after File > Close no key, no key derived ahead and no plain byte of the sealed document in memory"
