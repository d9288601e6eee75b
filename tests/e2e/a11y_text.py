#!/usr/bin/python3
"""Prints the text of the first shown text box of program PID whose whole
accessible name is NAME, as a screen reader reads it, waiting up to ten
seconds. Exits 1 when there is none.
  a11y_text.py PID NAME"""
import sys
import time

import pyatspi

pid, name = int(sys.argv[1]), sys.argv[2]
TEXTS = {pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY}


def find(node, depth=0):
    if node is None or depth > 30:
        return None
    if node.getRole() in TEXTS and node.name == name and node.getState().contains(pyatspi.STATE_SHOWING):
        return node
    for child in node:
        found = find(child, depth + 1)
        if found is not None:
            return found
    return None


deadline = time.monotonic() + 10
while time.monotonic() < deadline:
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is None or app.get_process_id() != pid:
                continue
            box = find(app)
            if box is not None:
                print(box.queryText().getText(0, -1))
                sys.exit(0)
        except Exception:  # a node that went away while it was read
            pass
    time.sleep(0.2)
sys.exit(1)
