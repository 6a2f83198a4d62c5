"""Reading the member list for the spreadsheet tools, and its two typed columns.

Shared by tools/make-template and tools/make-spreadsheet-fixtures; both stop with one line on
standard error when the list is not as the program's example list is. The example list
itself lives in the program's code (src/debtors/example_members.cpp), which the program uses
to recognise its members; read_example_members takes it from there.
"""

import csv
import datetime
import decimal
import pathlib
import re
import sys

AMOUNT_COLUMN = "Beitrag"
DATE_COLUMN = "Datum_Mandatsunterschrift"


def fail(tool, message):
    """Ends the tool with one line on standard error."""
    sys.exit(f"{tool}: {message}")


def read_list(path, tool):
    """The header and the non-empty records of a tab-separated UTF-8 list."""
    with open(path, encoding="utf-8", newline="") as handle:
        rows = [row for row in csv.reader(handle, delimiter="\t") if any(row)]
    if not rows:
        fail(tool, f"{path} has no header line")
    header, records = rows[0], rows[1:]
    for number, record in enumerate(records, start=2):
        if len(record) != len(header):
            fail(tool, f"{path}, record {number}: {len(record)} fields, header has {len(header)}")
    missing = [name for name in (AMOUNT_COLUMN, DATE_COLUMN) if name not in header]
    if missing:
        fail(tool, f"{path} lacks the column(s) {', '.join(missing)}")
    return header, records


MEMBERS_SOURCE = pathlib.Path("src") / "debtors" / "example_members.cpp"
COLUMNS_SOURCE = pathlib.Path("src") / "debtors" / "transactions.h"
STRING_LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def table_literals(path, start, tool):
    """The string literals of the C++ table that begins at the line holding `start`."""
    text = path.read_text(encoding="utf-8")
    begin = text.find(start)
    end = text.find("\n};", begin)
    if begin < 0 or end < 0:
        fail(tool, f"{path} has no table {start!r}")
    literals = STRING_LITERAL.findall(text[begin:end])
    if any("\\" in literal for literal in literals):
        fail(tool, f"{path}: an escape in the table {start!r}, which this reader does not take")
    return literals


def read_example_members(root, tool):
    """The header (REQUIRED_COLUMNS) and the example records (EXAMPLE_MEMBERS) from the code."""
    header = table_literals(root / COLUMNS_SOURCE, "REQUIRED_COLUMNS[] = {", tool)
    fields = table_literals(root / MEMBERS_SOURCE, "EXAMPLE_MEMBERS[] = {", tool)
    if not header or not fields or len(fields) % len(header) != 0:
        fail(tool, f"{root / MEMBERS_SOURCE}: {len(fields)} fields, not records of "
                   f"{len(header)} columns")
    records = [fields[start:start + len(header)] for start in range(0, len(fields), len(header))]
    missing = [name for name in (AMOUNT_COLUMN, DATE_COLUMN) if name not in header]
    if missing:
        fail(tool, f"{root / COLUMNS_SOURCE} lacks the column(s) {', '.join(missing)}")
    return header, records


def tsv_text(header, records):
    """The records as the tab-separated list the program reads, header first."""
    return "".join("\t".join(row) + "\n" for row in [header, *records])


def kind_of(column_name):
    """Which cell kind a column of the list holds: amount, date or text."""
    return {AMOUNT_COLUMN: "amount", DATE_COLUMN: "date"}.get(column_name, "text")


def amount_value(field, tool):
    """The amount's exact decimal, as the office:value text and as shown (two decimals)."""
    try:
        amount = decimal.Decimal(field.strip())
    except decimal.InvalidOperation:
        fail(tool, f"amount {field!r} is not a number with a full stop")
    return format(amount.normalize(), "f"), f"{amount:.2f}"


def date_value(field, tool):
    """The TT.MM.JJJJ date as ISO text for office:date-value and as TT.MM.JJJJ."""
    try:
        day, month, year = (int(part) for part in field.strip().split("."))
        date = datetime.date(year, month, day)
    except ValueError:
        fail(tool, f"date {field!r} is not TT.MM.JJJJ")
    return date.isoformat(), date.strftime("%d.%m.%Y")
