# OUT_FILE names the configuration file itself.
cp "$(dirname "$0")/../valid_example/work/"* .
sed -i 's|^OUT_FILE *=.*|OUT_FILE = config.ini|' config.ini
