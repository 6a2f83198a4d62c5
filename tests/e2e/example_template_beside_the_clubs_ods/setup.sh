# config.ini names the shipped mitglieder.xlsx, still the template with its five example
# members; the club's list was saved beside it as mitglieder.ods (here: the .ods template).
examples=$(dirname "$0")/../../../examples
cp "$examples/mitglieder.xlsx" "$examples/mitglieder.ods" .
sed -i 's|^CSV_FILE *=.*|CSV_FILE = mitglieder.xlsx|' config.ini
sed -i 's|^CREDITOR_IBAN *=.*|CREDITOR_IBAN = DE83430609670012345678|' config.ini
