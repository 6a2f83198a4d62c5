# The club's own account in config.ini, the example members still in the list.
sed -i 's|^CREDITOR_IBAN *=.*|CREDITOR_IBAN = DE83430609670012345678|' config.ini
