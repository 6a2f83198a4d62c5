[ -d output ] && [ ! -e archiv ]
