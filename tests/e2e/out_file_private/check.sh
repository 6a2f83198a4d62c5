# The new file is as private as the one it replaced.
[ "$(stat -c %a output/lastschrift.xml)" = 600 ]
