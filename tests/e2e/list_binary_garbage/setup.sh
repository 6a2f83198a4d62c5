mkdir -p output && printf "<frueher/>\n" > output/lastschrift.xml
