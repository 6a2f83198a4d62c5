# OUT_FILE is a FIFO with a reader waiting at the other end.
mkdir output && mkfifo output/lastschrift.xml
timeout 60 cat output/lastschrift.xml > gelesen.txt 2>/dev/null &
echo $! > leser.pid
