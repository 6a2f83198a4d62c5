mkdir config.ini
