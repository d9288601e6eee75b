#!/bin/sh
# Runs one test in a home of its own: HOME, the XDG config, data, cache and
# state folders and the runtime folder are new, empty and removed when the
# test ends, so nothing is read from or left in the user's home (Qt's test
# mode, fish, dbus-launch and the like write there). The session bus address
# names a socket in the test's runtime folder that nobody listens on: nothing
# autolaunches a bus that outlives the test, and a test that needs a bus
# starts its own.
#   own_home.sh COMMAND [ARGUMENT...]
set -eu
base=$(mktemp -d "${TMPDIR:-/tmp}/keymarsh-test.XXXXXX")
mkdir -m 0700 "$base/home" "$base/config" "$base/data" "$base/cache" "$base/state" "$base/runtime"
export HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_DATA_HOME="$base/data" \
  XDG_CACHE_HOME="$base/cache" XDG_STATE_HOME="$base/state" XDG_RUNTIME_DIR="$base/runtime" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$base/runtime/no-bus"
status=0
"$@" || status=$?
# A test may leave a folder closed to its owner.
chmod -R u+rwx "$base" 2>/dev/null || true
rm -rf "$base" 2>/dev/null || true
exit "$status"
