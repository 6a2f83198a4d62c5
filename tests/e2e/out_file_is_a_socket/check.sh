[ -S lastschrift.sock ] && [ ! -e output ]
