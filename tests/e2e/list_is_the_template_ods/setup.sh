# The member list is the shipped template itself, read as it is: the same document as its
# members give as a text list (expected/, made from examples/mitglieder.tsv).
cp "$(dirname "$0")/../../../examples/mitglieder.ods" .
sed -i "s|^CSV_FILE *=.*|CSV_FILE = mitglieder.ods|" config.ini
