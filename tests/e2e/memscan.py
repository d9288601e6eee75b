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


def machine_memory():
    with open("/proc/meminfo") as meminfo:
        for line in meminfo:
            if line.startswith("MemTotal:"):
                return int(line.split()[1]) * 1024
    return 1 << 62


def regions(pid):
    """The readable mappings with pages in memory. A mapping larger than the
    machine's memory is a reservation, not storage (a sanitizer's shadow runs
    to terabytes, with a few pages of its own bookkeeping), and is not read;
    nor is one with no page in memory."""
    largest = machine_memory()
    with open(f"/proc/{pid}/smaps") as smaps:
        current = None
        for line in smaps:
            fields = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+$", fields[0]):
                start, end = (int(x, 16) for x in fields[0].split("-"))
                perms = fields[1]
                name = fields[5] if len(fields) > 5 else "[anon]"
                # Only what the program can read; the kernel's own pages refuse.
                readable = perms[0] == "r" and name not in ("[vvar]", "[vvar_vclock]", "[vsyscall]")
                current = (start, end, name) if readable and end - start <= largest else None
            elif fields[0] == "Rss:" and current is not None:
                if int(fields[1]) > 0:
                    yield current
                current = None


CHUNK = 16 << 20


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
        overlap = max((len(n) for _, f in forms for n in f.values()), default=1) - 1
        for start, end, name in regions(pid):
            # In pieces, each read a little past its end so that a copy across
            # two pieces is seen, and counted in the piece where it begins.
            for at in range(start, end, CHUNK):
                size = min(CHUNK, end - at)
                try:
                    mem.seek(at)
                    data = mem.read(min(size + overlap, end - at))
                except OSError:
                    continue
                for s, f in forms:
                    for kind, needle in f.items():
                        for m in re.finditer(re.escape(needle), data):
                            if m.start() < size:
                                counts[s][kind] += 1
                                found.append(f"  {s} {kind} at {at + m.start():#x} in {name}")
    for s, _ in forms:
        c = counts[s]
        print(f"{s} utf16 {c['utf16']} latin1 {c['latin1']} utf8 {c['utf8']}")
    if where:
        print("\n".join(found))


if __name__ == "__main__":
    main()
