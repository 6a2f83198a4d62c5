# The whole field reached the file, on one line of its own.
[ "$(grep -c xxxxxxxxxxxxxxxxxxxx output/lastschrift.xml)" = 1 ] && [ "$(stat -c %s output/lastschrift.xml)" -gt 100000000 ]
