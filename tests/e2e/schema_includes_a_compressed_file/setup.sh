# The schema includes a gzip file, which would inflate to 100 MB of blanks.
{ echo '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:iso:std:iso:20022:tech:xsd:pain.008.001.08">'
  head -c 100000000 /dev/zero | tr '\0' ' '; echo '</xs:schema>'; } | gzip -c > xsd/gepackt.xsd
sed -i '0,/targetNamespace="[^"]*">/s//&<xs:include schemaLocation="gepackt.xsd"\/>/' xsd/pain.008.001.08.xsd
