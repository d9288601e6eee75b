# Waits on conditions, for the end-to-end scripts and the guide's screenshot
# run: each returns as soon as its condition holds, and on a timeout says on
# stderr what it waited for and returns 1. Timeouts are in seconds.

# Polls command "$@" every tenth of a second until it succeeds; $1 is the
# timeout, $2 what is awaited (for the message).
wait_until() {
  local timeout=$1 what=$2 deadline
  deadline=$((${EPOCHREALTIME/./} + $(awk -v t="$timeout" 'BEGIN { printf "%d", t * 1000000 }')))
  shift 2
  until "$@"; do
    if ((${EPOCHREALTIME/./} >= deadline)); then
      echo "timed out after ${timeout}s waiting for $what" >&2
      return 1
    fi
    sleep 0.1
  done
}

# Waits for a mapped window whose whole title matches $1 (an extended regular
# expression) and prints its id.
wait_for_window() {
  local id
  id=$(timeout "${2:-20}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
  if [[ -z "$id" ]]; then
    echo "timed out after ${2:-20}s waiting for a window '$1'" >&2
    return 1
  fi
  echo "$id"
}

_no_window() { ! xdotool search --name "^$1\$" >/dev/null 2>&1; }
_no_visible_window() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# Waits until no window has a title matching $1.
wait_window_gone() { wait_until "${2:-10}" "the window '$1' to go" _no_window "$1"; }
# Waits until no mapped window has a title matching $1 (a dialog that stays
# after it is closed only hides).
wait_window_hidden() { wait_until "${2:-10}" "the window '$1' to hide" _no_visible_window "$1"; }

_not_shown() { [[ $(xwininfo -id "$1" 2>/dev/null) != *'Map State: IsViewable'* ]]; }
# Waits until window $1 is no longer shown (hidden or gone): for a window
# whose title changes while it is open.
wait_window_id_hidden() { wait_until "${2:-10}" "window $1 to hide" _not_shown "$1"; }

# Takes a picture with "${@:2}" (written to standard output) into $1; true
# when it is the same as the picture $1 held before.
settled_picture() {
  local last=$1
  shift
  "$@" >"$last.next" 2>/dev/null || return 1
  if cmp -s "$last.next" "$last"; then return 0; fi
  mv -f "$last.next" "$last"
  return 1
}

# Waits until file $1 exists.
wait_for_file() { wait_until "${2:-10}" "the file $1" test -e "$1"; }

# The clipboard's text as another program reads it.
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
_clipboard_is() { [[ "$(clipboard)" == "$1" ]]; }
# Waits until the clipboard holds $1.
wait_for_clipboard() { wait_until "${2:-5}" "the clipboard to hold '$1'" _clipboard_is "$1"; }

_ended() { ! kill -0 "$1" 2>/dev/null; }
# Waits until process $1 has ended.
wait_gone() { wait_until "${2:-10}" "process $1 to end" _ended "$1"; }

# Prints the id of a mapped pop-up menu: Qt gives each menu a window of its
# own that no window manager places.
_menu() {
  local id
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    if grep -q 'Override Redirect State: yes' <<<"$(xwininfo -id "$id" 2>/dev/null)"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
# Waits for a pop-up menu to show and prints its id.
wait_for_menu() { wait_until "${1:-10}" "a menu to open" _menu >/dev/null && _menu; }

_user_time() { xprop -id "$1" _NET_WM_USER_TIME 2>/dev/null | sed -n 's/.* = //p'; }
_user_time_not() { [[ "$(_user_time "$1")" != "$2" ]]; }
# Waits until the program of window $1 has handled everything it was given
# before: presses Shift in it (or runs "${@:2}", an input to that window)
# and waits for the program to stamp the input's time on the window, which
# it does once its event loop reaches the input.
wait_handled() {
  local id=$1 before
  shift
  before=$(_user_time "$id")
  if (($#)); then "$@"; else xdotool windowfocus --sync "$id" key shift; fi
  wait_until 10 "window $id to handle an input" _user_time_not "$id" "$before"
}
