# The written file passes libxml2's own command-line schema check as well.
xmllint --noout --schema xsd/pain.008.001.08.xsd output/lastschrift.xml 2>/dev/null
