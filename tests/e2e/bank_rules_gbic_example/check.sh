# Today's date in both places, the one name written in the banks' letters, the rest as in
# the list.
today=$(date +%F)
grep -qx "      <CreDtTm>${today}T00:00:00</CreDtTm>" output/lastschrift.xml &&
  grep -qx "      <ReqdColltnDt>${today}</ReqdColltnDt>" output/lastschrift.xml &&
  grep -qx "          <Nm>Öztürk, Ayse</Nm>" output/lastschrift.xml &&
  grep -qx "          <Nm>Müller, Jürgen</Nm>" output/lastschrift.xml &&
  ! grep -q "ş" output/lastschrift.xml
