# The earlier output was made private: it holds members' names and IBANs.
mkdir -p output && echo "<alt/>" > output/lastschrift.xml && chmod 600 output/lastschrift.xml
