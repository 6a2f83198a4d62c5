"""Reading the tab-separated member list for the spreadsheet tools, and its two typed columns.

Shared by tools/make-template and tools/make-spreadsheet-fixtures; both stop with one line on
standard error when the list is not as the program's example list is.
"""

import csv
import datetime
import decimal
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
