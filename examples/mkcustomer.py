#!/usr/bin/env python3
# Writes the example table CUSTOMER.DBF with its memo file CUSTOMER.DBT
# (dBASE III PLUS with memo, version 0x83): a character, numeric, date,
# logical and memo field and a few customers.  Standard library only; run
# from this folder:  python3 mkcustomer.py
# The date of the last update is fixed (1 December 2026) so that the files
# come out the same on every run.  Telarion reads only the header and the
# field descriptors; the records are there for the table to be a real one.
import struct

FIELDS = [  # name, type, length, decimals
    ("CUST_NO", "N", 5, 0),
    ("NAME", "C", 25, 0),
    ("CITY", "C", 20, 0),
    ("SINCE", "D", 8, 0),
    ("BALANCE", "N", 10, 2),
    ("ACTIVE", "L", 1, 0),
    ("NOTES", "M", 10, 0),
]
ROWS = [
    (1001, "Ada Lovelace", "London", "18151210", 1250.5, True,
     "Prefers letters to phone calls."),
    (1002, "Hans Müller", "Zürich", "19900517", 0.0, True, None),
    (1003, "Grace Hopper", "Arlington", "19060209", -42.25, False,
     "Account closed; keep for the yearly report."),
]
YEAR, MONTH, DAY = 126, 12, 1  # years since 1900


def field(value, ftype, length, dec):
    if ftype == "C":
        return value.encode("cp437").ljust(length)[:length]
    if ftype == "N":
        return ("%*.*f" % (length, dec, value)).encode("ascii")
    if ftype == "D":
        return value.encode("ascii")
    if ftype == "L":
        return b"T" if value else b"F"
    raise ValueError(ftype)


def main():
    memo = bytearray(512)  # block 0: the number of the next free block
    records = []
    for row in ROWS:
        rec = bytearray(b" ")  # not deleted
        for (name, ftype, length, dec), value in zip(FIELDS, row):
            if ftype == "M":
                if value is None:
                    rec += b" " * 10
                else:
                    block = len(memo) // 512
                    text = value.encode("cp437") + b"\x1a\x1a"
                    memo += text + bytes(-len(text) % 512)
                    rec += ("%10d" % block).encode("ascii")
            else:
                rec += field(value, ftype, length, dec)
        records.append(bytes(rec))
    struct.pack_into("<I", memo, 0, len(memo) // 512)

    recsize = 1 + sum(f[2] for f in FIELDS)
    hdrsize = 32 + 32 * len(FIELDS) + 1
    out = bytearray(struct.pack("<BBBBIHH20x", 0x83, YEAR, MONTH, DAY,
                                len(records), hdrsize, recsize))
    for name, ftype, length, dec in FIELDS:
        out += struct.pack("<11sc4xBB14x", name.encode("ascii"),
                           ftype.encode("ascii"), length, dec)
    out += b"\r"
    for rec in records:
        assert len(rec) == recsize
        out += rec
    out += b"\x1a"
    with open("CUSTOMER.DBF", "wb") as f:
        f.write(out)
    with open("CUSTOMER.DBT", "wb") as f:
        f.write(memo)


if __name__ == "__main__":
    main()
