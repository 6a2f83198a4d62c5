# "Today" in any case is the local date of the run, in both places that carry it.
today=$(date +%F)
grep -qx "      <CreDtTm>${today}T00:00:00</CreDtTm>" output/lastschrift.xml &&
  grep -qx "      <ReqdColltnDt>${today}</ReqdColltnDt>" output/lastschrift.xml
