# The list is open in Excel: its owner file "~$" + name lies beside it (hidden on Windows).
cp "$(dirname "$0")/../../../examples/mitglieder.xlsx" .
sed -i 's|^CSV_FILE *=.*|CSV_FILE = mitglieder.xlsx|' config.ini
printf '\tKassenwart' >'~$mitglieder.xlsx'
