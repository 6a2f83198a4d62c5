# OUT_FILE is the working folder itself.
sed -i 's|^OUT_FILE *=.*|OUT_FILE = .|' config.ini
