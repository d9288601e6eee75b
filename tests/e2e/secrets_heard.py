#!/usr/bin/python3
"""Prints, one a line, where the log FILE (an Orca debug log or what
bus_listener.py wrote), read from byte OFFSET on, holds one of the SECRETs;
exits 1 when it does. Found are: any three characters of a secret in a row,
anywhere; an utterance of Orca's that is one of a secret's characters alone
(Orca speaks a typed character by itself, "cap " before a capital, a
space after a key it echoes); and a
password box's text change carrying any character but the bullet.
  secrets_heard.py FILE OFFSET SECRET..."""
import re
import sys

BULLET = "\u25cf"

path, offset, secrets = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
with open(path, "rb") as f:
    f.seek(offset)
    text = f.read().decode("utf-8", errors="replace")

found = []
for secret in secrets:
    runs = {secret[i:i + 3] for i in range(len(secret) - 2)}
    characters = {c.lower() for c in secret}
    for number, line in enumerate(text.splitlines(), 1):
        for run in sorted(runs):
            if run in line:
                found.append(f"line {number} holds '{run}' of '{secret}': {line.strip()[:160]}")
        spoken = re.search(r"SPEECH OUTPUT: '(?:cap )?(.) ?'", line)
        if spoken and spoken.group(1).lower() in characters:
            found.append(f"line {number} speaks '{spoken.group(1)}' of '{secret}': {line.strip()[:160]}")
for number, line in enumerate(text.splitlines(), 1):
    changed = re.match(r"object:text-changed:\w+ \| password text \|.*\| '(.*)'$", line)
    if changed and changed.group(1).strip(BULLET):
        found.append(f"line {number}: a password box sent '{changed.group(1)}': {line.strip()[:160]}")

for f in found:
    print(f)
sys.exit(1 if found else 0)
