# Refused before anything is written: not even the output folder is made.
[ ! -e output ]
