# OUT_FILE names the member list in another spelling.
sed -i 's|^OUT_FILE *=.*|OUT_FILE = ./mitglieder.tsv|' config.ini
