#!/usr/bin/python3
"""Prints, one a line, the label texts of the first alert box captioned TITLE
that a program on the accessibility bus shows, waiting up to ten seconds.
Exits 1 when none appears. Usage: read_alert.py TITLE"""
import sys
import time

import pyatspi


def alerts(node):
    if node.getRole() == pyatspi.ROLE_ALERT:
        yield node
        return
    for child in node:
        if child is not None:
            yield from alerts(child)


def labels(node):
    for child in node:
        if child is None:
            continue
        if child.getRole() == pyatspi.ROLE_LABEL and child.name:
            yield child.name
        yield from labels(child)


title = sys.argv[1]
deadline = time.monotonic() + 10
while time.monotonic() < deadline:
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for alert in alerts(app):
            if alert.name == title:
                print("\n".join(labels(alert)))
                sys.exit(0)
    time.sleep(0.2)
sys.exit(1)
