# The link is still a link to the same place, and nothing else is in either folder.
[ -L output/lastschrift.xml ] && [ "$(readlink output/lastschrift.xml)" = ../upload/lastschrift.xml ] &&
  [ "$(ls -A output)" = lastschrift.xml ] && [ "$(ls -A upload)" = lastschrift.xml ]
