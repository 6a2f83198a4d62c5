# CREDITOR_NAME refers to k0, k0 to k1, ... k99999 holds the name.
sed 's/^CREDITOR_NAME = .*/CREDITOR_NAME = %(k0)s/' config.ini > config.ini.new
awk 'BEGIN { for (i = 0; i < 99999; i++) printf "k%d = %%(k%d)s\n", i, i + 1;
             print "k99999 = Turnverein Musterstadt e.V." }' >> config.ini.new
mv config.ini.new config.ini
