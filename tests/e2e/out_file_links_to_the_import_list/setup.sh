# IMPORT_CSV_FILE names the list that is read, and OUT_FILE is a symbolic link to it.
cp mitglieder.tsv neu.tsv && echo 'IMPORT_CSV_FILE = neu.tsv' >> config.ini
mkdir output && ln -s ../neu.tsv output/lastschrift.xml
