#!/usr/bin/python3
"""Whether a shown window of program PID holds, as a screen reader finds it,
a ROLE (an AT-SPI role name: "check box", "list item") whose whole name
matches the pattern NAME, checked when --checked is given (the search box's
names are list items, shown or not). Exits 0 when it does, 1 when not: for
waits on what only the accessibility bus tells from outside.
  a11y_find.py PID ROLE NAME [--checked]"""
import re
import sys

import pyatspi

pid, role, name = int(sys.argv[1]), sys.argv[2], sys.argv[3]
checked = "--checked" in sys.argv[4:]


def found(node, depth=0):
    if node is None or depth > 30:
        return False
    try:
        if (node.getRoleName() == role and re.fullmatch(name, node.name or "")
                and (not checked or node.getState().contains(pyatspi.STATE_CHECKED))):
            return True
        return any(found(child, depth + 1) for child in node)
    except Exception:  # a node that went away while it was read
        return False


def shown(window):
    return window is not None and window.getState().contains(pyatspi.STATE_SHOWING)


for app in pyatspi.Registry.getDesktop(0):
    try:
        if app is not None and app.get_process_id() == pid and any(shown(w) and found(w) for w in app):
            sys.exit(0)
    except Exception:
        pass
sys.exit(1)
