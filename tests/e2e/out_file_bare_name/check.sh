# output is created even though the file goes elsewhere, and stays empty
[ -d output ] && [ -z "$(ls -A output)" ]
