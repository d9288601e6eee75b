#!/usr/bin/python3
"""Prints, one a line and as they come, the names of the notifications that
program PID shows on the accessibility bus (what a screen reader speaks when
one appears). Prints "listening" first, once the listener is registered.
  a11y_notifications.py PID"""
import sys

import pyatspi

pid = int(sys.argv[1])


def shown(event):
    try:
        source = event.source
        if (event.detail1 == 1 and source.getRole() == pyatspi.ROLE_NOTIFICATION
                and source.get_process_id() == pid):
            print(source.name, flush=True)
    except Exception:  # a node that went away while it was read
        pass


pyatspi.Registry.registerEventListener(shown, "object:state-changed:showing")
print("listening", flush=True)
pyatspi.Registry.start()
