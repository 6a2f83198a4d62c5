# Names and texts in the banks' characters; a u with a combining diaeresis as the one
# letter ü; references, IBANs and the other texts as in the list.
expected_lines=(
  "          <Nm>Odegard, Zoe</Nm>"
  "          <Ustrd>Beitrag 'Jugend' - 24 EUR</Ustrd>"
  "          <Nm>Wojcik, Lukasz</Nm>"
  "          <Ustrd>Mitgliedsbeitrag 2027 (ermäßigt)</Ustrd>"
  "          <Nm>Öztürk, Ayse</Nm>"
  "          <Nm>M$(printf '\xc3\xbc')ller, Jose</Nm>"
  "          <EndToEndId>TVM-2027-01-0003</EndToEndId>"
)
for line in "${expected_lines[@]}"; do
  grep -qxF "$line" output/lastschrift.xml || { echo "missing: $line"; exit 1; }
done
grep -q "$(printf 'u\xcc\x88')" output/lastschrift.xml && { echo "a combining mark was written"; exit 1; }
exit 0
