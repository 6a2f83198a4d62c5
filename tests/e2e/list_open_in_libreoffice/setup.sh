# The list is open in LibreOffice Calc: its lock file lies beside it, as Calc writes it.
cp "$(dirname "$0")/../../../examples/mitglieder.ods" .
sed -i 's|^CSV_FILE *=.*|CSV_FILE = mitglieder.ods|' config.ini
printf 'Kassenwart,vereins-pc,kassenwart,17.12.2026 20:15,file:///home/kassenwart/.config/libreoffice/4;' >'.~lock.mitglieder.ods#'
