# The shipped .xlsx template with the first member's Beitrag (48) given the column's date
# format, as a cell copied from the date column: Excel shows 17.02.1900.
python3 - "$(dirname "$0")/../../../examples/mitglieder.xlsx" mitglieder.xlsx <<'PYTHON'
import sys
import zipfile

source, target = sys.argv[1:]
with zipfile.ZipFile(source) as template, zipfile.ZipFile(target, "w") as changed:
    for entry in template.infolist():
        data = template.read(entry)
        if entry.filename == "xl/worksheets/sheet1.xml":
            amount = b'<c r="C2" s="2"><v>48</v></c>'
            assert amount in data, "the template's first Beitrag is not where it was"
            data = data.replace(amount, b'<c r="C2" s="3"><v>48</v></c>')
        changed.writestr(entry, data)
PYTHON
sed -i 's|^CSV_FILE *=.*|CSV_FILE = mitglieder.xlsx|' config.ini
