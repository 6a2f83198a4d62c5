#!/usr/bin/env bash
# Types amounts, a date and a number-like reference into the spreadsheet template with the
# real LibreOffice, as a treasurer would, in a German and an American profile; saves the
# result as .ods and that as .xlsx, for the .ods and the .xlsx template, and requires the stored cells to hold what was meant: the
# amounts 1000 and 12.5 in the euro currency format, a date cell, a text that keeps its
# leading zeros, and the template's own members unchanged.
# Usage: tests/spreadsheet/template_typing_test.sh SOURCE_DIR
# Exit status 77 (skipped) when LibreOffice, python3-uno, odfpy or openpyxl is missing.
set -euo pipefail
source_dir=$(realpath "$1")
skip() { echo "SKIP: $* not found – install $*"; exit 77; }
command -v soffice >/dev/null || skip libreoffice-calc-nogui
/usr/bin/python3 -c 'import uno' 2>/dev/null || skip python3-uno
/usr/bin/python3 -c 'import odf, openpyxl' 2>/dev/null || skip "python3-odf python3-openpyxl"
# shellcheck source=tools/libreoffice.sh
source "$source_dir/tools/libreoffice.sh"
scratch=$(mktemp -d)
trap 'libreoffice_stop; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# What a treasurer types, per locale: cell, text. C2 replaces a member's amount, row 7 is the
# first row below the list and has only the columns' default formats.
typed_de_DE=(C2 "12,5" C7 "1.000" E7 "0007" F7 "15.03.2019")
typed_en_US=(C2 "12.5" C7 "1,000" E7 "0007" F7 "03/15/2019")

for locale in ${LOCALES:-de-DE en-US}; do
  dir=$scratch/$locale
  libreoffice_profile "$dir" "$locale"
  # A fresh profile is completed on the first start, after which LibreOffice restarts
  # itself; done once beforehand, so that the connection below meets the final process.
  libreoffice_start "$dir" "$dir/init.log" --terminate_after_init
  libreoffice_wait || { cat "$dir/init.log"; fail "$locale: LibreOffice did not start"; }
  typed_name=typed_${locale/-/_}[@]
  for template in ods xlsx; do
  echo "$locale: typing into the .$template template"
  pipe=lastschrift_typing_$$_${locale/-/_}_$template
  libreoffice_start "$dir" "$dir/soffice-$template.log" "--accept=pipe,name=$pipe;urp;"
  # A copy: LibreOffice puts a lock file beside the document it opens.
  cp "$source_dir/examples/mitglieder.$template" "$dir/template.$template"
  /usr/bin/python3 - "$pipe" "$dir/template.$template" "$dir/typed-$template.ods" \
    "${!typed_name}" <<'PYTHON' || { cat "$dir/soffice-$template.log"; fail "$locale: typing into the .$template template through LibreOffice failed"; }
"""Opens the template in the running LibreOffice, types the cells, saves .ods and .xlsx."""
import os
import sys
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    """A PropertyValue."""
    return PropertyValue(Name=name, Value=value)


def connect(pipe):
    """The desktop of the LibreOffice listening on `pipe`, waiting up to a minute."""
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(120):
        try:
            context = resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
            return context, context.ServiceManager.createInstanceWithContext(
                "com.sun.star.frame.Desktop", context)
        except Exception:  # noqa: BLE001 - not listening yet
            time.sleep(0.5)
    sys.exit(f"no LibreOffice on pipe {pipe}")


pipe, template, typed_path, *typed = sys.argv[1:]
context, desktop = connect(pipe)
dispatcher = context.ServiceManager.createInstanceWithContext(
    "com.sun.star.frame.DispatchHelper", context)
document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(template), "_blank", 0,
                                        (prop("Hidden", True),))
frame = document.getCurrentController().getFrame()
document.getCurrentController().setActiveSheet(document.Sheets.getByIndex(0))
# Typed input: the cell cursor goes to the cell and the text is entered as from the
# keyboard, so that LibreOffice interprets it as it interprets a user's typing (a cell's
# setFormula() reads numbers in English whatever the locale).
for cell, text in zip(typed[0::2], typed[1::2]):
    dispatcher.executeDispatch(frame, ".uno:GoToCell", "", 0, (prop("ToPoint", cell),))
    dispatcher.executeDispatch(frame, ".uno:EnterString", "", 0, (prop("StringName", text),))
document.storeToURL(uno.systemPathToFileUrl(typed_path), (prop("FilterName", "calc8"),))
# Python's own shutdown destroys the bridge's objects while their connection is still
# open, which sometimes crashes the UNO library (SIGSEGV, after the file was stored); the
# work is done, so the process ends at once, without that shutdown.
sys.stdout.flush()
os._exit(0)
PYTHON
  # LibreOffice 7.4 aborts at the next call through the API after cells were entered through
  # the dispatcher and the document stored (closing it, storing it again, loading another);
  # the saved file is complete, so the instance is ended here.
  libreoffice_stop
  done
  # The .xlsx is written from the saved .ods by the same profile's Excel 2007-365 filter:
  # storing the typed document a second time through the API aborts LibreOffice 7.4 too.
  libreoffice_start "$dir" "$dir/convert.log" --convert-to xlsx --outdir "$dir" \
    "$dir/typed-ods.ods" "$dir/typed-xlsx.ods"
  libreoffice_wait && [ -f "$dir/typed-ods.xlsx" ] && [ -f "$dir/typed-xlsx.xlsx" ] ||
    { cat "$dir/convert.log"; fail "$locale: LibreOffice did not save the typed list as .xlsx"; }
  for template in ods xlsx; do
  /usr/bin/python3 - "$source_dir" "$dir/typed-$template" "$locale, template .$template" <<'PYTHON'
"""Checks the cells LibreOffice stored in both formats."""
import datetime
import decimal
import pathlib
import sys
import openpyxl
from odf import opendocument, table
from odf.namespaces import OFFICENS, STYLENS
from odf.text import P

source_dir, stem, locale = sys.argv[1:]
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(source_dir) / "tools"))
from example_list import read_list  # noqa: E402

header, records = read_list(pathlib.Path(source_dir) / "examples" / "mitglieder.tsv", "test")
column = {name: index for index, name in enumerate(header)}
failures = []


def expect(what, actual, wanted):
    """Notes a failure when actual is not wanted."""
    if actual != wanted:
        failures.append(f"{locale}: {what}: {actual!r}, wanted {wanted!r}")


def wanted_rows():
    """Row number -> {column: (kind, value)} that both files must hold."""
    rows = {}
    for number, record in enumerate(records, start=2):
        cells = {}
        for name, field in zip(header, record):
            if name == "Beitrag":
                cells[name] = ("amount", decimal.Decimal(field))
            elif name == "Datum_Mandatsunterschrift":
                day, month, year = map(int, field.split("."))
                cells[name] = ("date", datetime.date(year, month, day))
            else:
                cells[name] = ("text", field)
        rows[number] = cells
    rows[2]["Beitrag"] = ("amount", decimal.Decimal("12.5"))
    rows[7] = {"Beitrag": ("amount", decimal.Decimal("1000")),
               "Mandatsreferenz": ("text", "0007"),
               "Datum_Mandatsunterschrift": ("date", datetime.date(2019, 3, 15))}
    return rows


def check_xlsx(path):
    """The .xlsx: values, number formats and the currency of the amounts."""
    sheet = openpyxl.load_workbook(path).worksheets[0]
    expect("xlsx first sheet", sheet.title, "Mitglieder")
    for number, cells in wanted_rows().items():
        for name, (kind, value) in cells.items():
            cell = sheet.cell(row=number, column=column[name] + 1)
            where = f"xlsx {cell.coordinate} ({name})"
            if kind == "amount":
                expect(where, decimal.Decimal(repr(cell.value)) if isinstance(
                    cell.value, (int, float)) else cell.value, value)
                expect(f"{where} format", cell.number_format, "#,##0.00\\ [$€-407]")
            elif kind == "date":
                shown = cell.value.date() if isinstance(cell.value, datetime.datetime) else cell.value
                expect(where, shown, value)
                # LibreOffice writes TT.MM.JJJJ as German dd/mm/yyyy, "/" being the
                # locale's date separator; Excel and the template write dd\.mm\.yyyy.
                # Day, month, year: LibreOffice writes the template's dd\.mm\.yyyy back as
                # dd/mm/yyyy, and a German date format as [$-407]dd/mm/yyyy ("/" standing
                # for the locale's date separator).
                day_month_year = ("[$-407]dd/mm/yyyy", "dd/mm/yyyy", "dd\\.mm\\.yyyy")
                expect(f"{where} format", "day-month-year" if cell.number_format in
                       day_month_year else cell.number_format, "day-month-year")
            else:
                expect(where, cell.value, value)
                expect(f"{where} format", cell.number_format, "@")
    return sheet


def ods_cells(sheet):
    """The first rows' cells of an ODS sheet by (row, column), with the cell style each has:
    its own, else its column's default."""
    column_styles = []
    for column_element in sheet.getElementsByType(table.TableColumn):
        repeat = int(column_element.getAttrNS(table.TABLENS, "number-columns-repeated") or 1)
        column_styles += [column_element.getAttrNS(table.TABLENS, "default-cell-style-name")
                          ] * min(repeat, 64)
    cells = {}
    for row_number, row in enumerate(sheet.getElementsByType(table.TableRow), start=1):
        if row_number > 10:
            break
        column_number = 0
        for cell in row.childNodes:
            repeat = int(cell.getAttrNS(table.TABLENS, "number-columns-repeated") or 1)
            for _ in range(min(repeat, 64)):
                own = cell.getAttrNS(table.TABLENS, "style-name")
                default = (column_styles[column_number] if column_number < len(column_styles)
                           else None)
                cells[(row_number, column_number)] = (cell, own or default)
                column_number += 1
    return cells


def data_style_kind(styles, style_name):
    """The kind of number format (currency-style, date-style, ...) a cell style gives,
    through its parents."""
    while style_name in styles:
        element = styles[style_name]
        data_style = element.getAttrNS(STYLENS, "data-style-name")
        if data_style:
            return styles[data_style].qname[1] if data_style in styles else None
        style_name = element.getAttrNS(STYLENS, "parent-style-name")
    return None


def check_ods(path):
    """The .ods: value types, values, the currency and the styles' number formats."""
    document = opendocument.load(path)
    sheet = document.spreadsheet.getElementsByType(table.Table)[0]
    expect("ods first sheet", sheet.getAttrNS(table.TABLENS, "name"), "Mitglieder")
    styles = {}
    for part in (document.automaticstyles, document.styles):
        for element in part.childNodes:
            name = element.getAttrNS(STYLENS, "name")
            if name:
                styles[name] = element
    cells = ods_cells(sheet)
    for number, wanted in wanted_rows().items():
        for name, (kind, value) in wanted.items():
            where = f"ods row {number} {name}"
            if (number, column[name]) not in cells:
                failures.append(f"{locale}: {where}: no cell")
                continue
            cell, style_name = cells[(number, column[name])]
            value_type = cell.getAttrNS(OFFICENS, "value-type")
            data_kind = data_style_kind(styles, style_name)
            if kind == "amount":
                expect(f"{where} type", (value_type, cell.getAttrNS(OFFICENS, "currency")),
                       ("currency", "EUR"))
                stored = cell.getAttrNS(OFFICENS, "value")
                expect(where, decimal.Decimal(stored) if stored else
                       "no number: " + "".join(str(p) for p in cell.getElementsByType(P)), value)
                expect(f"{where} number format", data_kind, "currency-style")
            elif kind == "date":
                expect(f"{where} type", value_type, "date")
                expect(where, datetime.date.fromisoformat(
                    cell.getAttrNS(OFFICENS, "date-value")[:10]), value)
                expect(f"{where} number format", data_kind, "date-style")
            else:
                text = "\n".join(str(p) for p in cell.getElementsByType(P))
                expect(f"{where} type", value_type, "string")
                expect(where, text, value)
                expect(f"{where} number format", data_kind, "text-style")


check_ods(stem + ".ods")
check_xlsx(stem + ".xlsx")
if failures:
    print("\n".join("FAIL: " + failure for failure in failures))
    sys.exit(1)
print(f"{locale}: typed C2 and C7 stored as 12.5 and 1000 EUR in the currency format, "
      f"E7 as text 0007, F7 as the date 2019-03-15, in .ods and .xlsx; "
      f"the {len(records)} members' dates and texts unchanged")
PYTHON
  done
done
