# OUT_FILE names the member list in another spelling; the base files come from valid_example.
cp "$(dirname "$0")/../valid_example/work/"* .
sed -i 's|^OUT_FILE *=.*|OUT_FILE = ./mitglieder.tsv|' config.ini
