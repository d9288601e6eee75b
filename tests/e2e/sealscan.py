#!/usr/bin/python3
"""Looks for a sealed document's keys and bytes in a running program's memory,
read from outside through /proc/PID/mem (the readable, present mappings that
memscan.py reads).
  sealscan.py keys PID PASSWORD
      finds every live key made for PASSWORD to seal a file: a valid flag and
      the work factor 18 as 32-bit words, then the 16-byte salt, the 32-byte
      wrap key and the 32-byte keyed BLAKE2b of the password under the salt,
      which tells a key of this password from chance bytes; prints one line
      "salt HEX wrap HEX tag HEX" for each.
  sealscan.py count [--where] PID NAME=HEX...
      prints "NAME N", the number of copies of each byte string, and with
      --where the mapping of each copy found after it."""
import hashlib
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import memscan  # noqa: E402  (beside this script)

KEY_START = re.compile(rb"\x01[\x00-\xff]{3}\x12\x00\x00\x00", re.DOTALL)
KEY_SIZE = 88


def pieces(pid, overlap):
    """(address, bytes, size, mapping) of each piece of memory, each read
    `overlap` bytes past its end so that nothing across two pieces is missed."""
    with open(f"/proc/{pid}/mem", "rb", buffering=0) as mem:
        for start, end, name in memscan.regions(pid):
            for at in range(start, end, memscan.CHUNK):
                size = min(memscan.CHUNK, end - at)
                try:
                    mem.seek(at)
                    data = mem.read(min(size + overlap, end - at))
                except OSError:
                    continue
                yield at, data, size, name


def keys(pid, password):
    pw = password.encode("utf-8")
    found = []
    for _, data, size, _ in pieces(pid, KEY_SIZE):
        for m in KEY_START.finditer(data):
            at = m.start()
            if at >= size or at + KEY_SIZE > len(data):
                continue
            salt, wrap, tag = data[at + 8 : at + 24], data[at + 24 : at + 56], data[at + 56 : at + 88]
            if hashlib.blake2b(pw, key=salt, digest_size=32).digest() == tag:
                found.append(f"salt {salt.hex()} wrap {wrap.hex()} tag {tag.hex()}")
    print("\n".join(found))


def count(pid, needles, where):
    named = [(n, bytes.fromhex(h)) for n, h in (x.split("=", 1) for x in needles)]
    counts = {n: 0 for n, _ in named}
    found = []
    overlap = max((len(b) for _, b in named), default=1) - 1
    for at, data, size, mapping in pieces(pid, overlap):
        for n, b in named:
            for m in re.finditer(re.escape(b), data):
                if m.start() < size:
                    counts[n] += 1
                    found.append(f"  {n} at {at + m.start():#x} in {mapping}")
    for n, _ in named:
        print(f"{n} {counts[n]}")
    if where:
        print("\n".join(found))


if __name__ == "__main__":
    mode, pid, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    if mode == "keys":
        keys(pid, rest[0])
    else:
        where = pid == "--where"
        if where:
            pid, rest = rest[0], rest[1:]
        count(pid, rest, where)
