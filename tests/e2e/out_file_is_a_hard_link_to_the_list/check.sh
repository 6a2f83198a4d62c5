# The rename puts the document under the output's name alone and breaks the hard link: the
# list (unchanged, which the runner checks) keeps its one name, the output is the document.
cmp -s output/lastschrift.xml "$(dirname "$0")/../../e2e-base/document.xml" &&
  [ "$(stat -c %h mitglieder.tsv)" = 1 ] && [ "$(stat -c %h output/lastschrift.xml)" = 1 ]
