# The shipped example as a treasurer first runs it: its config.ini (BANK_RULES = GBIC,
# COLLECTION_DATE = today) and its spreadsheet, on whatever day the test runs.
examples=$(dirname "$0")/../../../examples
cp "$examples/config.ini" "$examples/mitglieder.xlsx" .
