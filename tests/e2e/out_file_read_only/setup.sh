# The earlier output was made read-only (wine shows a file without write permission as
# one with the read-only attribute, as Windows' file properties set it).
mkdir -p output && echo "<alt/>" > output/lastschrift.xml && chmod a-w output/lastschrift.xml
