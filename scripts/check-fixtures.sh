#!/usr/bin/env bash
# By hand, not part of the test suite: reads every .dbf in a folder of tables
# written by other programs with shelvix-dbf (info and dump) and with
# python3-dbfread, and says per table whether both read the same.
#
# Compared: the record count, the field list, and for each record its deletion
# mark and its C, N, F, D and L values (text trimmed of blanks and NULs, numbers
# as numbers, dates as YYYYMMDD, logicals as true/false/unset). Memo fields are
# left out: the engine does not read memo files yet. Both readers take the text
# as code page 850, the engine's OEM page, so that the same bytes are compared;
# a table that declares another code page is flagged.
#
# Usage: scripts/check-fixtures.sh [FOLDER]     (default /work/shared/fixtures)
# The tool is build/linux/tools/shelvix-dbf unless SHELVIX_DBF names another.
# Exit code: 0 when every table reads the same, 1 when any differs.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-/work/shared/fixtures}"
tool="${SHELVIX_DBF:-$root/build/linux/tools/shelvix-dbf}"
if [ ! -x "$tool" ]; then
  echo "check-fixtures: $tool not found; build first (cmake --build build/linux)" >&2
  exit 2
fi
export LC_ALL=C.UTF-8 PYTHONIOENCODING=utf-8
exec /usr/bin/python3 - "$tool" "$folder" <<'PYTHON'
import csv
import io
import math
import os
import re
import subprocess
import sys
import tempfile

from dbfread import DBF

tool, folder = sys.argv[1], sys.argv[2]
COMPARED = "CNFDL"
MAX_DETAILS = 6


def run(*args):
    p = subprocess.run([tool, *args], capture_output=True)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def parse_info(text):
    info = {"fields": []}
    for line in text.splitlines():
        m = re.match(r"^(Version|Records|Header count|Header length|Record length):\s+(.*)$", line)
        if m:
            info[m.group(1)] = m.group(2)
        m = re.match(r"^\s+\d+  (\S+)\s+(\S)\s+(\d+)\s+(\d+)$", line)
        if m:
            info["fields"].append((m.group(1), m.group(2), int(m.group(3)), int(m.group(4))))
    return info


def parse_dump(text):
    """The CSV of `dump --deleted` as (record number, deleted, values) in file order."""
    rows = list(csv.reader(io.StringIO(text, newline="")))
    return [(n, row[0] == "*", row[1:]) for n, row in enumerate(rows[1:], 1)]


def clean(text):
    return text.strip(" \0")


def engine_value(ftype, text):
    t = clean(text)
    if ftype in "NF":
        if not t:
            return None
        try:
            return float(t)
        except ValueError:
            return "bad number " + repr(t)
    if ftype == "D":
        return None if t in ("", "00000000") else t
    if ftype == "L":
        if t in ("T", "t", "Y", "y"):
            return True
        if t in ("F", "f", "N", "n"):
            return False
        return None
    return t


def reader_value(ftype, value):
    if value is None:
        return None
    if ftype in "NF":
        return float(value)
    if ftype == "D":
        return value.strftime("%Y%m%d")
    if ftype == "L":
        return bool(value)
    return clean(str(value))


def same(a, b):
    if isinstance(a, float) and isinstance(b, float):
        return math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-12)
    return a == b


def read_with_dbfread(path):
    # Records as lists of (name, value) pairs: a table may use a field name twice.
    return DBF(path, encoding="cp850", load=True, ignore_missing_memofile=True, char_decode_errors="replace",
               recfactory=list)


MEMO_TYPES = "MBGP"


def memo_bytes(value):
    if value is None:
        return b""
    return value.encode("latin-1") if isinstance(value, str) else bytes(value)


def xbase_memo(path, recno, field):
    """Perl XBase's reading of a memo: the judge of binary memos, which dbfread cuts
    at the first byte it takes for an end mark."""
    p = subprocess.run(["/usr/bin/perl", "-MXBase", "-e",
                        '$t = XBase->new($ARGV[0]) or die XBase->errstr; @r = $t->get_record($ARGV[1] - 1, $ARGV[2]);'
                        ' binmode STDOUT; print $r[1] // ""', path, str(recno), field], capture_output=True)
    return p.stdout if p.returncode == 0 else None


def check_memos(path, dump):
    """Returns (memos compared, details)."""
    table = DBF(path, encoding="latin-1", load=True, ignore_missing_memofile=True, recfactory=list)
    fields = [(i, f) for i, f in enumerate(table.fields) if f.type in MEMO_TYPES]
    if not fields:
        return 0, []
    live = [r[0] for r in dump if not r[1]]
    gone = [r[0] for r in dump if r[1]]
    details, compared = [], 0
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "memo.bin")
        for recnos, records in ((live, table.records), (gone, table.deleted)):
            for recno, record in zip(recnos, records):
                for i, f in fields:
                    theirs = memo_bytes(record[i][1])
                    if os.path.exists(out):
                        os.remove(out)
                    rc, _, err = run("memo-get", path, str(recno), f.name, out)
                    ours = open(out, "rb").read() if rc == 0 and os.path.exists(out) else None
                    compared += 1
                    if ours is None:
                        details.append("record %d memo %s: memo-get exit code %d: %s" % (recno, f.name, rc, err.strip()))
                    elif ours != theirs and not (theirs.startswith(ours) and len(theirs) - len(ours) <= 8) \
                            and ours != xbase_memo(path, recno, f.name):
                        details.append("record %d memo %s: engine %d bytes, dbfread %d bytes, first difference at %d"
                                       % (recno, f.name, len(ours), len(theirs),
                                          next((k for k, (a, b) in enumerate(zip(ours, theirs)) if a != b),
                                               min(len(ours), len(theirs)))))
    return compared, details[:MAX_DETAILS]


def check(path):
    """Returns (verdict, details)."""
    details = []
    rc, out, err = run("info", path)
    if rc != 0:
        details = ["info exit code %d: %s" % (rc, " / ".join(err.strip().splitlines()))]
        try:
            table = read_with_dbfread(path)
            details.append("dbfread reads it: version 0x%02X, %d records, field types %s"
                           % (table.header.dbversion, len(table.records) + len(table.deleted),
                              "".join(f.type for f in table.fields)))
        except Exception as e:  # noqa: BLE001 - any failure of the other reader is reported as such
            details.append("dbfread cannot read it either: %s: %s" % (type(e).__name__, e))
        return "ENGINE ERROR", details
    info = parse_info(out)
    try:
        table = read_with_dbfread(path)
    except Exception as e:  # noqa: BLE001 - any failure of the other reader is reported as such
        return "DBFREAD ERROR", ["%s: %s (engine: %s, %s records)" % (type(e).__name__, e, info.get("Version"), info.get("Records"))]

    notes = []
    declared = DBF(path, load=False, ignore_missing_memofile=True).encoding
    if declared not in ("cp850", "ascii"):
        notes.append("table declares code page %s (language driver 0x%02X); compared as cp850"
                     % (declared, table.header.language_driver))
    if "Header count" in info:
        notes.append("engine: header count %s, count from the file size %s" % (info["Header count"], info["Records"]))

    # The engine shows field names in upper case; dbfread keeps the stored case.
    ours = [(n, t, l, d) for (n, t, l, d) in info["fields"]]
    theirs = [(f.name.upper(), f.type, f.length, f.decimal_count) for f in table.fields]
    if any(f.name != f.name.upper() for f in table.fields):
        notes.append("field names stored in mixed case; compared without case")
    if ours != theirs:
        details.append("fields differ: engine %s, dbfread %s" % (ours, theirs))
        return "DIFF", details + notes

    rc, out, err = run("dump", path, "--deleted")
    if rc != 0:
        return "ENGINE ERROR", ["dump exit code %d: %s" % (rc, " / ".join(err.strip().splitlines()))] + notes
    dump = parse_dump(out)
    n_engine = int(info["Records"])
    n_reader = len(table.records) + len(table.deleted)
    if n_engine != n_reader or len(dump) != n_engine or table.header.numrecords != n_reader:
        details.append("record count: engine info %d, engine dump %d lines, dbfread %d (+%d deleted = %d), header %d"
                       % (n_engine, len(dump), len(table.records), len(table.deleted), n_reader,
                          table.header.numrecords))

    compared = [(i, f) for i, f in enumerate(table.fields) if f.type in COMPARED]
    skipped = sorted({f.type for f in table.fields if f.type not in COMPARED})
    live = [r for r in dump if not r[1]]
    gone = [r for r in dump if r[1]]
    if len(live) != len(table.records) or len(gone) != len(table.deleted):
        details.append("deleted records: engine %d live + %d deleted, dbfread %d + %d"
                       % (len(live), len(gone), len(table.records), len(table.deleted)))
    mismatches = 0
    values = 0
    for ours_list, theirs_list in ((live, table.records), (gone, table.deleted)):
        for (recno, deleted, texts), record in zip(ours_list, theirs_list):
            for i, f in compared:
                values += 1
                a = engine_value(f.type, texts[i]) if i < len(texts) else "<missing>"
                b = reader_value(f.type, record[i][1])
                if not same(a, b):
                    mismatches += 1
                    if mismatches <= MAX_DETAILS:
                        details.append("record %d%s field %s (%s): engine %r, dbfread %r"
                                       % (recno, " (deleted)" if deleted else "", f.name, f.type, a, b))
    if mismatches > MAX_DETAILS:
        details.append("... %d differing values in all" % mismatches)
    memos, memo_details = check_memos(path, dump)
    details += memo_details
    skipped = [t for t in skipped if t not in MEMO_TYPES]
    summary = "%d records, %d fields, %d values and %d memos compared%s" % (
        n_engine, len(compared), values, memos, ("; not compared: " + ",".join(skipped)) if skipped else "")
    return ("DIFF" if details else "SAME"), [summary] + details + notes


def main():
    paths = []
    for base, _, files in os.walk(folder):
        paths += [os.path.join(base, f) for f in files if f.lower().endswith(".dbf")]
    if not paths:
        print("check-fixtures: no .dbf files in " + folder, file=sys.stderr)
        return 2
    counts = {}
    for path in sorted(paths):
        verdict, details = check(path)
        counts[verdict] = counts.get(verdict, 0) + 1
        print("%-13s %s" % (verdict, os.path.relpath(path, folder)))
        for d in details:
            print("              " + d)
    print(", ".join("%d %s" % (n, v.lower()) for v, n in sorted(counts.items())))
    return 0 if set(counts) == {"SAME"} else 1


sys.exit(main())
PYTHON
