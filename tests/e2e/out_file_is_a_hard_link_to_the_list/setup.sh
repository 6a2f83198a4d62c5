# OUT_FILE is a second hard link of the member list: another name of the same file.
mkdir output && ln mitglieder.tsv output/lastschrift.xml
