# The schema includes a plain file of 5 MB, more than any schema needs.
{ echo '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:iso:std:iso:20022:tech:xsd:pain.008.001.08"><!--'
  head -c 5000000 /dev/zero | tr '\0' x; echo '--></xs:schema>'; } > xsd/gross.xsd
sed -i '0,/targetNamespace="[^"]*">/s//&<xs:include schemaLocation="gross.xsd"\/>/' xsd/pain.008.001.08.xsd
