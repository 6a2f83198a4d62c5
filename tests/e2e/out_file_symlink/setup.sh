# OUT_FILE is a link into the folder from which the banking program uploads.
mkdir -p output upload && echo "<alt/>" > upload/lastschrift.xml &&
  ln -s ../upload/lastschrift.xml output/lastschrift.xml
