# The FIFO is still a FIFO and its reader got nothing: it ends with the first writer, this one.
[ -p output/lastschrift.xml ] || exit 1
echo ende > output/lastschrift.xml
for _ in $(seq 50); do kill -0 "$(cat leser.pid)" 2>/dev/null || break; sleep 0.1; done
[ "$(cat gelesen.txt)" = ende ]
