# The member list is an old Excel workbook (an OLE compound file, as .xls and encrypted
# .xlsx files are).
sed -i "s|^CSV_FILE *=.*|CSV_FILE = mitglieder.xls|" config.ini
