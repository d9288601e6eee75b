#!/usr/bin/python3
"""Counts the copies of secrets in a running program's memory, read from
outside through /proc/PID/mem. Each secret is given in UTF-8 on the command
line and looked for in three forms: UTF-16 (QString), single-byte Latin-1 (the
document's own bytes) and UTF-8. Prints one line per secret:
    SECRET utf16 N latin1 N utf8 N
and with --where, the mapping of each copy found after it.
Usage: memscan.py [--where] PID SECRET..."""
import re
import sys


def regions(pid):
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            fields = line.split()
            start, end = (int(x, 16) for x in fields[0].split("-"))
            perms = fields[1]
            name = fields[5] if len(fields) > 5 else "[anon]"
            # Only what the program can read; the kernel's own pages refuse.
            if perms[0] != "r" or name in ("[vvar]", "[vvar_vclock]", "[vsyscall]"):
                continue
            yield start, end, name


def main():
    args = sys.argv[1:]
    where = args[:1] == ["--where"]
    if where:
        args = args[1:]
    pid, secrets = args[0], args[1:]
    forms = []
    for s in secrets:
        forms.append((s, {"utf16": s.encode("utf-16-le"), "latin1": s.encode("latin-1"), "utf8": s.encode("utf-8")}))
    counts = {s: {k: 0 for k in f} for s, f in forms}
    found = []
    with open(f"/proc/{pid}/mem", "rb", buffering=0) as mem:
        for start, end, name in regions(pid):
            try:
                mem.seek(start)
                data = mem.read(end - start)
            except OSError:
                continue
            for s, f in forms:
                for kind, needle in f.items():
                    for m in re.finditer(re.escape(needle), data):
                        counts[s][kind] += 1
                        found.append(f"  {s} {kind} at {start + m.start():#x} in {name}")
    for s, _ in forms:
        c = counts[s]
        print(f"{s} utf16 {c['utf16']} latin1 {c['latin1']} utf8 {c['utf8']}")
    if where:
        print("\n".join(found))


if __name__ == "__main__":
    main()
