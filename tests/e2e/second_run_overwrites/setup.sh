mkdir -p output && echo "<alt/>" > output/lastschrift.xml
