# The folder part of OUT_FILE is a file.
echo alt > archiv
sed -i 's|^OUT_FILE *=.*|OUT_FILE = archiv/lastschrift.xml|' config.ini
