# OUT_FILE names the output folder, which does not exist yet, by its trailing slash.
sed -i 's|^OUT_FILE *=.*|OUT_FILE = output/|' config.ini
