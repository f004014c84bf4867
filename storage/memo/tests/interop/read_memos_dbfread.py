#!/usr/bin/python3
# Writes every non-empty memo of a table, as python3-dbfread reads it, to
# OUTDIR/<record>_<FIELD>.bin (live records,
# numbered in file order: the tables read here have no deleted records).
# Usage: read_memos_dbfread.py TABLE OUTDIR
import os
import sys

from dbfread import DBF, FieldParser


class RawMemo(FieldParser):
    # The memo's bytes as stored, without decoding them as text.
    def parseM(self, field, data):
        return self.get_memo(self._parse_memo_index(data))


def main():
    table = DBF(sys.argv[1], parserclass=RawMemo, encoding="latin1", load=True)
    memo_fields = [f.name for f in table.fields if f.type == "M"]
    for number, record in enumerate(table.records, start=1):
        for name in memo_fields:
            value = record[name]
            if value:
                if isinstance(value, str):
                    value = value.encode("latin1")
                with open(os.path.join(sys.argv[2], "%d_%s.bin" % (number, name)), "wb") as out:
                    out.write(value)


main()
