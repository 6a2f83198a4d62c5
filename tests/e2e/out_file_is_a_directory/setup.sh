mkdir -p output/ordner/inhalt
