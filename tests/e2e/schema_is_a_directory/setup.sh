mkdir -p xsd/pain.008.001.08.xsd
