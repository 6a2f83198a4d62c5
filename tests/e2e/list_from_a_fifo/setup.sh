# The list reaches the program through a named pipe, 1.4 MB of it, fed by a writer.
records=$(tail -n 4 mitglieder.tsv)
{ head -n 1 mitglieder.tsv; for _ in $(seq 3200); do printf '%s\n' "$records"; done; } > lang.tsv
mkfifo liste.fifo
timeout 60 cp lang.tsv liste.fifo </dev/null >/dev/null 2>&1 &
