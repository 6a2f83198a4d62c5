# OUT_FILE is a device node: a copy of the null device (as root), else a link to /dev/null.
mknod geraet c 1 3 2>/dev/null || ln -s /dev/null geraet
sed -i 's|^OUT_FILE *=.*|OUT_FILE = geraet|' config.ini
