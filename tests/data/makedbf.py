#!/usr/bin/python3
# Makes the DBF fixtures of the tests with Debian's python3-dbf, an
# independent writer of the format.  Run from this directory with the
# system interpreter:  /usr/bin/python3 makedbf.py
# The last-update date of every table is set to 17 May 1990 afterwards
# (bytes 1..3), so that the files do not change from run to run.
import datetime
import os
import warnings

warnings.simplefilter("ignore")
import dbf  # noqa: E402

DATE = bytes([90, 5, 17])


def make(name, fields, kind, rows=()):
    for ext in (".DBF", ".DBT", ".FPT", ".dbf", ".dbt", ".fpt"):
        if os.path.exists(name + ext):
            os.remove(name + ext)
    t = dbf.Table(name, fields, dbf_type=kind, default_data_types={"C": dbf.Char})
    t.open(dbf.READ_WRITE)
    for r in rows:
        t.append(r)
    t.close()
    # the writer names its files in lower case; the program looks them up
    # without regard to case, the fixtures carry the usual upper case
    for low, up in ((".dbf", ".DBF"), (".dbt", ".DBT"), (".fpt", ".FPT")):
        if os.path.exists(name + low):
            os.rename(name + low, name + up)
    with open(name + ".DBF", "r+b") as f:
        f.seek(1)
        f.write(DATE)


# dBASE III, version 3
make("DB3", "NAME C(20); AGE N(3,0); BIRTH D; MARRIED L", "db3",
     [("Ada", 36, datetime.date(1815, 12, 10), True)])
# dBASE III with a memo file, version 0x83
make("DB3MEMO", "TITLE C(12); NOTES M", "db3", [("first", "a memo text")])
# FoxPro with a memo file, version 0xF5; 263 bytes follow the terminator
make("FOXPRO", "CODE C(6); PRICE N(8,2); REMARK M", "fp",
     [("A1", 12.5, "note")])
# Visual FoxPro, version 0x30 (refused by the program)
make("VFP", "CODE C(6); QTY N(4,0)", "vfp")
# thirty fields
make("WIDE30", "; ".join("F%02d C(%d)" % (i, 4 + i % 7) for i in range(1, 31)),
     "db3")
# two tables for the project round trip
make("CUSTOMER", "CUST_NAME C(30); ZIP C(5); CITY C(20); BALANCE N(10,2); "
     "SINCE D; ACTIVE L", "db3",
     [("Smith", "12345", "Springfield", 10.5, datetime.date(1989, 1, 2), True)])
make("ORDERS", "ORDER_NO N(6,0); CUST_NAME C(30); AMOUNT N(8,2); PAID L",
     "db3", [(1, "Smith", 99.95, False)])
