# OUT_FILE names the configuration file itself.
sed -i 's|^OUT_FILE *=.*|OUT_FILE = config.ini|' config.ini
