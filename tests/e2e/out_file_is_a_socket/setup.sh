# OUT_FILE is a Unix domain socket.
python3 -c 'import socket; socket.socket(socket.AF_UNIX).bind("lastschrift.sock")'
sed -i 's|^OUT_FILE *=.*|OUT_FILE = lastschrift.sock|' config.ini
