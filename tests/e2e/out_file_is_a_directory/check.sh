[ -d output/ordner/inhalt ]
