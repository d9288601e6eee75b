#!/usr/bin/env python3
"""Writes the sealed inputs of the fuzz corpus: .kmd fixtures inside age v1
files (one scrypt recipient, passphrase "secret"), sound and damaged.

Written from the age format with python3-cryptography's primitives, apart
from the program's own sealing code, at work factor 10 so that each run of
the target is quick. Salts, keys and nonces come from a seeded generator, so
the bytes never change between runs.
"""
import base64
import hashlib
import hmac
import os
import random

from cryptography.hazmat.primitives.ciphers.aead import ChaCha20Poly1305

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "core", "fixtures")
rng = random.Random(34)


def b64(data: bytes) -> bytes:
    return base64.b64encode(data).rstrip(b"=")


def hkdf(salt: bytes, ikm: bytes, info: bytes) -> bytes:
    prk = hmac.new(salt or bytes(32), ikm, hashlib.sha256).digest()
    return hmac.new(prk, info + b"\x01", hashlib.sha256).digest()


def seal(plain: bytes, passphrase=b"secret", log_n=10, chunk_flags=None, extra_stanza=b""):
    salt, file_key, nonce = (bytes(rng.getrandbits(8) for _ in range(n)) for n in (16, 16, 16))
    wrap_key = hashlib.scrypt(passphrase, salt=b"age-encryption.org/v1/scrypt" + salt, n=1 << log_n, r=8, p=1,
                              dklen=32)
    body = ChaCha20Poly1305(wrap_key).encrypt(bytes(12), file_key, None)
    header = (b"age-encryption.org/v1\n-> scrypt " + b64(salt) + b" " + str(log_n).encode() + b"\n" + b64(body)
              + b"\n" + extra_stanza + b"---")
    mac = hmac.new(hkdf(b"", file_key, b"header"), header, hashlib.sha256).digest()
    out = header + b" " + b64(mac) + b"\n" + nonce
    aead = ChaCha20Poly1305(hkdf(nonce, file_key, b"payload"))
    chunks = [plain[i:i + 65536] for i in range(0, len(plain), 65536)] or [b""]
    flags = chunk_flags or [i == len(chunks) - 1 for i in range(len(chunks))]
    for i, (chunk, last) in enumerate(zip(chunks, flags)):
        out += aead.encrypt(i.to_bytes(11, "big") + bytes([last]), chunk, None)
    return out


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


def write(name, data):
    with open(os.path.join(HERE, "corpus", name), "wb") as f:
        f.write(data)


three = fixture("three.kmd")
write("sealed_three", seal(three))
write("sealed_hundred_twenty", seal(fixture("hundred_twenty.kmd")))
# Two chunks: the document, then filler the reader does not look at.
write("sealed_two_chunks", seal(three + b"7" * 70000))
write("sealed_empty", seal(b""))
write("sealed_under_another_password", seal(three, passphrase=b"outer"))
write("sealed_last_not_flagged", seal(three, chunk_flags=[False]))
write("sealed_second_recipient", seal(three, extra_stanza=b"-> X25519 " + b"A" * 43 + b"\n" + b"A" * 43 + b"\n"))
good = seal(three)
mac_at = good.index(b"--- ") + 4
write("sealed_mac_changed", good[:mac_at] + (b"B" if good[mac_at:mac_at + 1] == b"A" else b"A") + good[mac_at + 1:])
write("sealed_work_factor_23", good.replace(b" 10\n", b" 23\n", 1))
