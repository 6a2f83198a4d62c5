# The folder part of OUT_FILE is a file.
cp "$(dirname "$0")/../valid_example/work/"* .
echo alt > archiv
sed -i 's|^OUT_FILE *=.*|OUT_FILE = archiv/lastschrift.xml|' config.ini
