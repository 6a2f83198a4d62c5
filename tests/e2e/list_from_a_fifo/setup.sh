# The list reaches the program through a named pipe, 1.4 MB of it, fed by a writer.
{ head -n 1 mitglieder.tsv; for _ in $(seq 3200); do tail -n 4 mitglieder.tsv; done; } > lang.tsv
mkfifo liste.fifo
timeout 60 cp lang.tsv liste.fifo </dev/null >/dev/null 2>&1 &
