#!/usr/bin/python3
"""Records, one a line, every event the accessibility bus carries, as any
client of the bus receives it: the event's type, its source's role and name,
its two numbers and its data; after a text event also the source's whole text
as a screen reader would read it back. Writes "ready" once it listens, so that
a program started after that sends it everything. Runs until killed; each
line is written as it comes.
  bus_listener.py LOGFILE"""
import sys

import pyatspi

log = open(sys.argv[1], "a", buffering=1, encoding="utf-8", errors="backslashreplace")


def line(*parts):
    log.write(" | ".join(str(p).replace("\n", "\\n") for p in parts) + "\n")


def on_event(event):
    try:
        source = event.source
        role = source.getRoleName() if source else ""
        name = (source.name or "") if source else ""
        line(event.type, role, name, event.detail1, event.detail2, repr(event.any_data))
        if event.type.startswith("object:text-") and source is not None:
            text = source.queryText()
            line("  text", role, name, repr(text.getText(0, -1)))
    except Exception as error:  # a source that went away while it was read
        line("  unread", event.type, error)


pyatspi.Registry.registerEventListener(on_event, "object", "focus", "window")
line("ready")
pyatspi.Registry.start()
