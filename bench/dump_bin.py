#!/usr/bin/env python3
"""Writes a corpus table (the snapshot's raw-SMBIOS layout) as a `dmidecode --dump-bin` file: the
entry point at offset 0, the table at offset 0x20, as a dump of a live machine would be.

    bench/dump_bin.py SMBIOS_BIN OUT
"""
import struct
import sys


def structures(table):
    """Count and largest size of the structures, walked to the end of the table."""
    count, largest, pos = 0, 0, 0
    while pos + 4 <= len(table):
        length = table[pos + 1]
        end = table.find(b"\0\0", pos + length)
        if length < 4 or end < 0:
            break
        count += 1
        largest = max(largest, end + 2 - pos)
        pos = end + 2
    return count, largest


def checksummed(entry, at, start=0, end=None):
    entry[at] = (-sum(entry[start:end])) & 0xFF


def dump_bin(raw):
    major, minor, revision = raw[1], raw[2], raw[3]
    (length,) = struct.unpack_from("<I", raw, 4)
    table = raw[8:8 + length]
    if major >= 3 or len(table) > 0xFFFF:
        entry = bytearray(struct.pack("<5sBBBBBBBIQ", b"_SM3_", 0, 0x18, major, minor, revision, 1, 0,
                                      len(table), 0x20))
        checksummed(entry, 5)
    else:
        count, largest = structures(table)
        entry = bytearray(struct.pack("<4sBBBBHB5s5sBHIHB", b"_SM_", 0, 0x1F, major, minor, largest, 0,
                                      b"\0" * 5, b"_DMI_", 0, len(table), 0x20, count,
                                      (major << 4 | minor) & 0xFF))
        checksummed(entry, 0x15, 0x10, 0x1F)
        checksummed(entry, 4, 0, 0x1F)
    return bytes(entry.ljust(0x20, b"\0")) + table


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    with open(sys.argv[2], "wb") as f:
        f.write(dump_bin(raw))
