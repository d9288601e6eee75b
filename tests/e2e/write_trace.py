#!/usr/bin/python3
"""Reads what a program wrote, from an strace log made with -f -xx -y and a
string size larger than any write (every buffer and path in hex), and checks:
  - no buffer written anywhere (file, pipe, socket) holds a secret: each given
    as UTF-8 and looked for as UTF-8, Latin-1 and UTF-16, and padded as a
    document stores its fields (each character followed by three digits 0-8);
  - no buffer holds a plain document locked with one of the passwords: its
    first line is the password, padded and enciphered with the password less
    its last character, then CR LF, which is told apart from random bytes by
    its every byte;
  - every file written in a sealed folder begins with the age header, but for
    the mark of the program's own last save ("NAME.saved"), which holds the
    SHA-256 of the saved (sealed) bytes and nothing else;
  - no file is made or renamed into a name ending in ".kmd" in a folder
    given with --no-kmd-names.
Prints one line per write into a sealed folder ("wrote PATH"), per rename
("renamed FROM -> TO") and per fault ("FAULT: ..."); exits 1 on a fault or
when a path given with --expect was neither written nor renamed into.
Usage: write_trace.py TRACE [--from OFFSET] [--sealed DIR]... [--password PW]...
                            [--secret TEXT]... [--expect PATH]... [--no-kmd-names DIR]..."""
import argparse
import re
import sys

AGE_HEADER = b"age-encryption.org/v1\n"
SAVE_MARK = re.compile(rb"[0-9a-f]{64}\n")
# A file of that name, or the work file it is written as before its rename.
SAVE_MARK_NAME = re.compile(rb"(?:^|/)\.?[^/]*\.saved(?:\.kmsave-[^/]*)?$")
HEX = re.compile(rb'"((?:\\x[0-9a-f]{2})*)"(\.\.\.)?')
FD = re.compile(rb"^\s*(\d+)<((?:\\x[0-9a-f]{2})*)>")
CALL = re.compile(rb"^(?:\d+ +)?(\w+)\((.*)$")
WRITES = {b"write", b"pwrite64", b"writev", b"pwritev", b"pwritev2", b"sendmsg", b"sendto"}
RENAMES = {b"rename", b"renameat", b"renameat2", b"link", b"linkat"}


def unhex(text):
    return bytes.fromhex(text.replace(b"\\x", b"").decode())


def forms(secret):
    out = {"utf8": secret.encode("utf-8"), "utf16": secret.encode("utf-16-le")}
    try:
        out["latin1"] = secret.encode("latin-1")
    except UnicodeEncodeError:
        pass
    return out


def padded(secret):
    """The secret as a document stores it, before enciphering."""
    try:
        raw = secret.encode("latin-1")
    except UnicodeEncodeError:
        raw = secret.encode("utf-8")
    return re.compile(b"[0-8]{3}".join(re.escape(bytes([c])) for c in raw))


def plain_document(password):
    """A document's first line under password, as it is stored."""
    pw = password.encode("latin-1")
    key = pw[:-1]
    parts = []
    for i in range(4 * len(pw) + 2):
        k = key[i % len(key)]
        if i == 4 * len(pw):
            parts.append(b"\r")
        elif i == 4 * len(pw) + 1:
            parts.append(b"\n")
        elif i % 4 == 0:
            parts.append(re.escape(bytes([(pw[i // 4] + k) & 0xFF])))
        else:
            parts.append(b"[" + b"".join(re.escape(bytes([(ord("0") + d + k) & 0xFF])) for d in range(9)) + b"]")
    return re.compile(b"".join(parts))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("trace")
    ap.add_argument("--from", dest="start", type=int, default=0)
    ap.add_argument("--sealed", action="append", default=[])
    ap.add_argument("--password", action="append", default=[])
    ap.add_argument("--secret", action="append", default=[])
    ap.add_argument("--expect", action="append", default=[])
    ap.add_argument("--no-kmd-names", action="append", default=[])
    a = ap.parse_args()

    secrets = a.secret + a.password
    needles = [(f"{s!r} ({kind})", re.compile(re.escape(b))) for s in secrets for kind, b in forms(s).items()]
    needles += [(f"{s!r} (padded)", padded(s)) for s in secrets]
    needles += [(f"a plain document under {p!r}", plain_document(p)) for p in a.password]
    sealed = [d.rstrip("/").encode() + b"/" for d in a.sealed]
    in_sealed = lambda path: any(path.startswith(d) for d in sealed)
    named = [d.rstrip("/").encode() + b"/" for d in a.no_kmd_names]
    plain_name = lambda path: path.endswith(b".kmd") and any(path.startswith(d) for d in named)

    faults = []
    seen = set()  # files whose first write was checked
    reached = set()
    with open(a.trace, "rb") as f:
        f.seek(a.start)
        lines = f.read().split(b"\n")
    for line in lines:
        m = CALL.match(line)
        if not m:
            continue
        call, args = m.group(1), m.group(2)
        strings = HEX.findall(args)
        if any(cut for _, cut in strings):
            faults.append(f"a buffer cut short in the trace: {line[:120]!r}")
        if call in WRITES:
            data = b"".join(unhex(s) for s, _ in strings)
            fd = FD.match(args)
            path = unhex(fd.group(2)) if fd else b""
            for what, needle in needles:
                if needle.search(data):
                    faults.append(f"{what} written to {path.decode(errors='replace') or '?'}")
            if call in (b"write", b"pwrite64", b"writev", b"pwritev", b"pwritev2") and in_sealed(path):
                print(f"wrote {path.decode(errors='replace')}")
                reached.add(path)
                if path not in seen:
                    seen.add(path)
                    if SAVE_MARK_NAME.search(path):
                        if not SAVE_MARK.fullmatch(data):
                            faults.append(f"{path.decode(errors='replace')} holds more than a digest")
                    elif not data.startswith(AGE_HEADER):
                        faults.append(f"{path.decode(errors='replace')} written without the age header")
        elif call == b"openat" and b"O_CREAT" in args:
            path = unhex(strings[0][0]) if strings else b""
            seen.discard(path)
            if plain_name(path):
                faults.append(f"a plain document's name made: {path.decode(errors='replace')}")
        elif call in RENAMES and len(strings) >= 2 and b"= -1" not in line:
            old, new = unhex(strings[0][0]), unhex(strings[1][0])
            print(f"renamed {old.decode(errors='replace')} -> {new.decode(errors='replace')}")
            reached.add(new)
            if plain_name(new):
                faults.append(f"a plain document's name made: {new.decode(errors='replace')}")
    for path in a.expect:
        if path.encode() not in reached:
            faults.append(f"no write of {path} in the trace")
    for fault in faults:
        print(f"FAULT: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
