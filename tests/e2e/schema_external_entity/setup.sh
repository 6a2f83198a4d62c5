# A recorder listens where the schema points, so that any attempt to load from there shows.
recorder=$(dirname "$(dirname "$(dirname "$0")")")/testing/connection_recorder.py
python3 "$recorder" 47392 listener.log 60 </dev/null >/dev/null 2>&1 &
echo $! > listener.pid
for _ in $(seq 100); do [ -f listener.log ] && exit 0; sleep 0.1; done
echo "the recorder did not start"; exit 1
