# OUT_FILE is the working folder itself.
cp "$(dirname "$0")/../valid_example/work/"* .
sed -i 's|^OUT_FILE *=.*|OUT_FILE = .|' config.ini
