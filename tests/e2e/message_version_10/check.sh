# The file names the namespace of version 10 and passes its schema.
xmllint --noout --schema xsd/pain.008.001.10.xsd output/lastschrift.xml 2>/dev/null
