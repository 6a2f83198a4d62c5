# config.ini is a link to a device that never ends.
ln -s /dev/zero config.ini
