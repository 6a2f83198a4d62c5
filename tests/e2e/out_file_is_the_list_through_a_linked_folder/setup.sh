# OUT_FILE reaches the member list through a symbolic link to a folder and "..".
mkdir -p archiv/2027 && ln -s archiv/2027 verknuepft
sed -i 's|^OUT_FILE *=.*|OUT_FILE = verknuepft/../../mitglieder.tsv|' config.ini
