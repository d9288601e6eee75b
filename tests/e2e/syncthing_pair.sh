# Sourced by the sync scripts after common.sh: two real Syncthing instances
# on this machine, offline, keep one folder "km" on "machines" A and B
# ($work/a/docs and $work/b/docs). Sets id_a, id_b, gui_a, gui_b and the
# instances' pids in stpids; at the end it stops them, the keepers $pida and
# $pidb when set, and the buses. Everything runs as the caller: Syncthing
# must run as the user who owns the files.

stpids=()
pida=
pidb=
bus_pid=
a11y_pid=
stop_all() {
  for p in $pida $pidb; do kill "$p" 2>/dev/null || true; done
  for p in "${stpids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${stpids[@]}"; do wait "$p" 2>/dev/null || true; done
  for p in $a11y_pid $bus_pid; do kill "$p" 2>/dev/null || true; done
  [[ -n "${KM_E2E_DEBUG:-}" ]] && cp -r "$work" "$KM_E2E_DEBUG" || true
  cleanup
}
trap stop_all EXIT

read -r listen_a listen_b gui_a gui_b < <(python3 -c '
import socket
socks = [socket.socket() for _ in range(4)]
for s in socks: s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in socks])')
st_key=km-e2e-key

for side in a b; do
  mkdir -p "$work/$side/home" "$work/$side/docs/.stfolder"
  # Each side keeps a killed save's work file to itself.
  printf '(?d).*.kmsave-*\n' > "$work/$side/docs/.stignore"
  syncthing generate --home="$work/$side/home" --no-default-folder >/dev/null 2>&1 || fail "syncthing generate"
done
id_a=$(syncthing serve --home="$work/a/home" --device-id)
id_b=$(syncthing serve --home="$work/b/home" --device-id)

_write_st_config() { # side self other listen other-address gui
  cat > "$work/$1/home/config.xml" <<XML
<configuration version="36">
  <folder id="km" label="km" path="$work/$1/docs" type="sendreceive" rescanIntervalS="5" fsWatcherEnabled="true" fsWatcherDelayS="1">
    <filesystemType>basic</filesystemType>
    <device id="$2"></device>
    <device id="$3"></device>
    <maxConflicts>10</maxConflicts>
  </folder>
  <device id="$2" name="self" compression="metadata"><address>dynamic</address></device>
  <device id="$3" name="other" compression="metadata"><address>$5</address></device>
  <gui enabled="true" tls="false"><address>127.0.0.1:$6</address><apikey>$st_key</apikey></gui>
  <options>
    <listenAddress>tcp://127.0.0.1:$4</listenAddress>
    <globalAnnounceEnabled>false</globalAnnounceEnabled>
    <localAnnounceEnabled>false</localAnnounceEnabled>
    <relaysEnabled>false</relaysEnabled>
    <natEnabled>false</natEnabled>
    <urAccepted>-1</urAccepted>
    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
    <startBrowser>false</startBrowser>
    <crashReportingEnabled>false</crashReportingEnabled>
  </options>
</configuration>
XML
}
# Only A dials: two instances dialling each other at once from their listening
# ports make one TCP connection with two clients (a simultaneous open), and its
# TLS handshake never ends.
_write_st_config a "$id_a" "$id_b" "$listen_a" "tcp://127.0.0.1:$listen_b" "$gui_a"
_write_st_config b "$id_b" "$id_a" "$listen_b" dynamic "$gui_b"
for side in a b; do
  syncthing serve --home="$work/$side/home" --no-browser --no-restart \
    > "$work/$side/syncthing.log" 2>&1 &
  stpids+=($!)
done

rest() { # port method path [body]
  curl -sf -X "$2" -H "X-API-Key: $st_key" ${4:+-d "$4"} "http://127.0.0.1:$1$3"
}
connected() { rest "$gui_a" GET /rest/system/connections | grep -q '"connected": *true'; }
idle() { # port other-device
  rest "$1" GET "/rest/db/status?folder=km" | grep -q '"state": *"idle"' &&
    rest "$1" GET "/rest/db/completion?folder=km&device=$2" | grep -q '"completion": *100'
}
in_sync() { idle "$gui_a" "$id_b" && idle "$gui_b" "$id_a"; }
# Pauses (true) or resumes (false) the folder on both sides.
pause() { rest "$gui_a" PATCH /rest/config/folders/km "{\"paused\":$1}" >/dev/null &&
  rest "$gui_b" PATCH /rest/config/folders/km "{\"paused\":$1}" >/dev/null; }

# Whether side $1 holds a conflict copy of pw.kmd.
copy_on() { compgen -G "$work/$1/docs/pw.sync-conflict-*.kmd" >/dev/null; }

# Waits for a shown window of program $1 whose whole title is $2 and prints its id.
window_of() { timeout 20 xdotool search --all --sync --onlyvisible --pid "$1" --name "^$2\$" | head -n1; }
_none_of() { ! xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" >/dev/null 2>&1; }
# Waits until program $1 shows no window whose whole title matches $2.
window_of_gone() { wait_until 10 "the window '$2' of $1 to go" _none_of "$1" "$2"; }

wait_until 30 "the two instances to connect" connected || fail "the two Syncthing instances did not connect: $(tail -5 "$work/a/syncthing.log")"

# A document of three accounts (password "open sesame") in the folder, on
# both sides once they have settled: sets doc_a and doc_b.
share_document() {
  doc_a=$work/a/docs/pw.kmd
  doc_b=$work/b/docs/pw.kmd
  "$fixture" write "$doc_a" "open sesame" 3 || fail "fixture not written"
  wait_until 20 "the document on B" test -f "$doc_b" || fail "the document did not reach B"
  wait_until 20 "A and B to settle" in_sync || fail "A and B did not settle"
}
