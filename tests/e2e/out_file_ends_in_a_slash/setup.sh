# OUT_FILE names the output folder, which does not exist yet, by its trailing slash.
cp "$(dirname "$0")/../valid_example/work/"* .
sed -i 's|^OUT_FILE *=.*|OUT_FILE = output/|' config.ini
