# The club's own creditor identifier; its members entered above and below two of the
# example rows, which were not deleted.
sed -i 's|^CREDITOR_ID *=.*|CREDITOR_ID = DE79ZZZ01234567890|' config.ini
