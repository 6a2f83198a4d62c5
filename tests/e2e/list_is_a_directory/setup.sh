mkdir mitglieder.tsv
