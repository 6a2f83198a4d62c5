# Nothing may have connected to the recorder.
kill "$(cat listener.pid)" 2>/dev/null
[ ! -s listener.log ] || { echo "connections to 127.0.0.1: $(cat listener.log)"; exit 1; }
