#!/usr/bin/env python3
"""Writes a snapshot directory whose smbios.bin (the raw-SMBIOS layout) holds a BIOS structure, a
system structure and N system slot structures of 15 bytes (no strings), then the end structure: a large table of the kind a report and a listing walk end to end.

    bench/big_table.py N DIR
"""
import os
import struct
import sys


def structure(kind, handle, formatted, strings):
    body = struct.pack("<BBH", kind, 4 + len(formatted), handle) + formatted
    text = b"".join(s + b"\0" for s in strings) + b"\0"
    return body + (text if strings else b"\0\0")


def table(slots):
    parts = [structure(0, 0, bytes([1, 2, 0, 0, 3, 0]) + bytes(12), [b"Vendor", b"1.0", b"01/01/2024"]),
             structure(1, 1, bytes([1, 2, 3, 4]) + bytes(21), [b"Maker", b"Model", b"1", b"S"])]
    for i in range(slots):
        # No designation, PCI Express x1, 32 bit, available, long length, id, characteristics.
        formatted = bytes([0, 0xA5, 0x05, 0x03, 0x03]) + struct.pack("<H", i & 0xFFFF) + bytes([0x0C, 0x01])
        parts.append(structure(9, (2 + i) & 0xFFFF, formatted, []))
    parts.append(structure(127, 0xFFFE, b"", []))
    return b"".join(parts)


if __name__ == "__main__":
    n, out = int(sys.argv[1]), sys.argv[2]
    os.makedirs(out, exist_ok=True)
    t = table(n)
    with open(os.path.join(out, "smbios.bin"), "wb") as f:
        f.write(struct.pack("<BBBBI", 0, 3, 2, 0, len(t)) + t)
