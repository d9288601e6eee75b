#!/usr/bin/python3
"""Walks the window whose whole caption matches the pattern TITLE as a screen reader reads it and prints,
one a line, what a user could reach there without a name a person would say:
a control without a name, a name shared by several controls, an internal
word for a name, or the focus on a control that cannot be seen. Exits 1 when
it finds any, 2 when no such window appears, or its controls do not settle,
within ten seconds.
  a11y_walk.py TITLE [--grid SECRET...]
With --grid, the window's table must report its rows and columns with their
headers, its hidden passwords as "hidden", and none of the SECRETs."""
import re
import sys
import time

import pyatspi

R = pyatspi
CONTROLS = {
    R.ROLE_PUSH_BUTTON, R.ROLE_TOGGLE_BUTTON, R.ROLE_CHECK_BOX, R.ROLE_RADIO_BUTTON,
    R.ROLE_TEXT, R.ROLE_PASSWORD_TEXT, R.ROLE_ENTRY, R.ROLE_COMBO_BOX, R.ROLE_SPIN_BUTTON,
    R.ROLE_TABLE, R.ROLE_LIST, R.ROLE_TREE, R.ROLE_TREE_TABLE, R.ROLE_PAGE_TAB, R.ROLE_SLIDER,
}
# A plain top-level widget is a filler; a message box is an alert.
WINDOWS = {R.ROLE_FRAME, R.ROLE_DIALOG, R.ROLE_WINDOW, R.ROLE_FILLER, R.ROLE_ALERT}
# Words of the program's inside: design names (Edit1, ToolButton8), states.
INTERNAL = re.compile(r"^([A-Za-z_]+[0-9]+|notdown|down|no selection|.*_.*)$")

title = sys.argv[1]
secrets = sys.argv[sys.argv.index("--grid") + 1:] if "--grid" in sys.argv else None


def find_window():
    for app in R.Registry.getDesktop(0):
        if app is None:
            continue
        for window in app:
            if (window is not None and window.getRole() in WINDOWS and re.fullmatch(title, window.name)
                    and showing(window)):
                return window
    return None


def showing(node):
    states = node.getState()
    return states.contains(R.STATE_SHOWING) and states.contains(R.STATE_VISIBLE)


def walk(node, parent_role=None):
    for child in node:
        if child is None or not showing(child):
            continue
        yield child, node.getRole()
        # A table's cells and a list's items are read through the table.
        if child.getRole() not in (R.ROLE_TABLE, R.ROLE_LIST, R.ROLE_TREE, R.ROLE_TREE_TABLE):
            yield from walk(child)


deadline = time.monotonic() + 10
window = find_window()
while window is None and time.monotonic() < deadline:
    time.sleep(0.2)
    window = find_window()
if window is None:
    print(f"no window '{title}' among " + ", ".join(f"{w.getRoleName()} '{w.name}'" for a in R.Registry.getDesktop(0) if a for w in a if w))
    sys.exit(2)


def snapshot():
    try:
        return [(n.getRole(), n.name, n.getState().contains(R.STATE_FOCUSED)) for n, _ in walk(window)]
    except Exception:  # a node that went away while it was read
        return None


# A window just shown may still be filling in its parts and its focus: walk
# it once two reads in a row find the same ones.
settle_deadline = time.monotonic() + 10
previous = None
current = snapshot()
while not (current and current == previous):
    if time.monotonic() >= settle_deadline:
        print(f"window '{window.name}' did not settle; between the last two reads: "
              f"{sorted(set(previous or []) ^ set(current or []), key=str)}")
        sys.exit(2)
    time.sleep(0.1)
    previous, current = current, snapshot()

problems = []
names = {}
for node, parent_role in walk(window):
    role = node.getRole()
    states = node.getState()
    name = node.name.strip()
    # A combo box's name is its text: its label comes by relation.
    if role == R.ROLE_COMBO_BOX:
        name = ""
        for relation in node.getRelationSet():
            if relation.getRelationType() == R.RELATION_LABELLED_BY and relation.getNTargets():
                name = relation.getTarget(0).name.strip()
    described = f"{node.getRoleName()} '{name}'"
    if states.contains(R.STATE_FOCUSED) and not showing(node):
        problems.append(f"focus on a hidden {described}")
    if role not in CONTROLS:
        continue
    # An editable combo box's own line is the combo box itself.
    if parent_role == R.ROLE_COMBO_BOX:
        continue
    if not name:
        problems.append(f"nameless {node.getRoleName()} (in '{node.parent.name}')")
    elif INTERNAL.match(name) or not re.search(r"[A-Za-z0-9]", name):
        problems.append(f"internal word for a name: {described}")
    else:
        names.setdefault(name, []).append(node.getRoleName())
    print(f"{described}")
for name, roles in names.items():
    if len(roles) > 1:
        problems.append(f"name '{name}' shared by {len(roles)} controls: {', '.join(roles)}")

if secrets is not None:
    tables = [n for n, _ in walk(window) if n.getRole() == R.ROLE_TABLE]
    if len(tables) != 1:
        problems.append(f"{len(tables)} tables, not one")
    else:
        table = tables[0].queryTable()
        headers = [(table.getColumnHeader(c).name if table.getColumnHeader(c) else "").strip()
                   for c in range(table.nColumns)]
        print(f"table of {table.nRows} rows, columns {headers}")
        if table.nRows == 0 or "" in headers or "Password" not in headers:
            problems.append(f"the table reports {table.nRows} rows and headers {headers}")
        else:
            column = headers.index("Password")
            for row in range(table.nRows):
                cell = table.getAccessibleAt(row, column)
                if cell is None or cell.name.strip() != "hidden":
                    problems.append(f"row {row + 1}'s password reads '{cell.name if cell else None}'")
            for row in range(table.nRows):
                for c in range(table.nColumns):
                    cell = table.getAccessibleAt(row, c)
                    if cell is not None and any(s in cell.name for s in secrets):
                        problems.append(f"row {row + 1}, column '{headers[c]}' reads out a password")

for p in problems:
    print("PROBLEM: " + p)
sys.exit(1 if problems else 0)
