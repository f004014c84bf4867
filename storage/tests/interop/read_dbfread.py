#!/usr/bin/python3
# Prints a table as python3-dbfread reads it, one canonical line per record:
# DEL|FIELD|FIELD..., DEL being '*' or ' '. dbfread hands out live and deleted
# records as two lists, so the live records come first, then the deleted ones.
# Canonical values: C trimmed on the right, N/F with the field's decimals, D as
# YYYYMMDD, L as T or F; an empty value is empty. Memo fields are left out.
# Usage: read_dbfread.py TABLE [ENCODING]   (output in UTF-8)
import sys

from dbfread import DBF


def canonical(field, value):
    if value is None:
        return ""
    if field.type in "NF":
        return "%.*f" % (field.decimal_count, value)
    if field.type == "D":
        return value.strftime("%Y%m%d")
    if field.type == "L":
        return "T" if value else "F"
    return str(value).rstrip(" ")


def main():
    path = sys.argv[1]
    encoding = sys.argv[2] if len(sys.argv) > 2 else "cp850"
    table = DBF(path, encoding=encoding, load=True)
    fields = [f for f in table.fields if f.type in "CNFDL"]
    out = sys.stdout
    for mark, records in ((" ", table.records), ("*", table.deleted)):
        for record in records:
            out.write("|".join([mark] + [canonical(f, record[f.name]) for f in fields]) + "\n")


main()
