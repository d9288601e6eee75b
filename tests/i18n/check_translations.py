#!/usr/bin/env python3
"""Holds every translations/*.ts complete and faithful to its source texts.

usage: check_translations.py LUPDATE SOURCE_DIR

Runs lupdate over a copy of each .ts first, so a text added to the code
without a translation fails here, not in front of a user. Then, message by
message: a finished translation, the same placeholders (%1, %n, %s...), the
same tab suffix, a mnemonic where the source has one, and mnemonics that do
not repeat within a context that is one window or one menu.
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from collections import Counter
from pathlib import Path

# Contexts holding several menus and dialogs: their mnemonics are checked
# menu by menu on the running windows instead.
SEVERAL_MENUS = {"TMainForm"}

PLACEHOLDER = re.compile(r"%(?:L?\d+|n|[sdiuxXfgc]|%)")


def text_of(element):
    """The element's text with <byte value="xd"/> turned back into a CR."""
    if element is None:
        return ""
    parts = [element.text or ""]
    for child in element:
        if child.tag == "byte":
            parts.append(chr(int(child.get("value").lstrip("x"), 16)))
        parts.append(child.tail or "")
    return "".join(parts)


def mnemonic(text):
    """The letter after a single &, lower case, or None."""
    m = re.search(r"&([^&\s])", text.replace("&&", ""))
    return m.group(1).lower() if m else None


def check(ts, problems):
    root = ET.parse(ts).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        letters = {}
        for message in context.iter("message"):
            source = text_of(message.find("source"))
            translation = message.find("translation")
            where = f"{ts.name}: {name}: {source!r}"
            kind = translation.get("type") if translation is not None else "missing"
            if kind in ("unfinished", "vanished", "obsolete", "missing"):
                problems.append(f"{where}: {kind}")
                continue
            target = text_of(translation)
            if not target.strip() and source.strip():
                problems.append(f"{where}: empty translation")
                continue
            if Counter(PLACEHOLDER.findall(source)) != Counter(PLACEHOLDER.findall(target)):
                problems.append(f"{where}: placeholders differ in {target!r}")
            if source.partition("\t")[2] != target.partition("\t")[2]:
                problems.append(f"{where}: the shortcut after the tab differs in {target!r}")
            if (mnemonic(source) is None) != (mnemonic(target) is None):
                problems.append(f"{where}: mnemonic added or lost in {target!r}")
            letter = mnemonic(target)
            if letter and name not in SEVERAL_MENUS:
                if letter in letters and letters[letter] != target:
                    problems.append(f"{ts.name}: {name}: mnemonic '{letter}' in both {letters[letter]!r} and {target!r}")
                letters.setdefault(letter, target)


def main():
    lupdate, source_dir = sys.argv[1], Path(sys.argv[2])
    files = sorted((source_dir / "translations").glob("*.ts"))
    if not files:
        print("no .ts file under translations/")
        return 1
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for ts in files:
            copy = Path(tmp) / ts.name
            shutil.copy(ts, copy)
            subprocess.run(
                [lupdate, "-silent", "-locations", "none", "-no-obsolete"]
                + [str(source_dir / d) for d in ("ui", "help", "upgrade", "cli")]
                + ["-ts", str(copy)],
                check=True,
            )
            check(copy, problems)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
