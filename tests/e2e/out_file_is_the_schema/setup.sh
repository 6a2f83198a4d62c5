# OUT_FILE names the schema file of the message version.
sed -i 's|^OUT_FILE *=.*|OUT_FILE = xsd/pain.008.001.08.xsd|' config.ini
