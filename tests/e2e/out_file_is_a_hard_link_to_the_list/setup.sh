# OUT_FILE is a second hard link of the member list: another name of the same file.
cp "$(dirname "$0")/../valid_example/work/"* .
mkdir output && ln mitglieder.tsv output/lastschrift.xml
