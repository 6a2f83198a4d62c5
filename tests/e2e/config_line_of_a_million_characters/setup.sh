# A line of 1,000,000 characters without "=" or ":" after the key lines.
{ cat config.ini; head -c 1000000 /dev/zero | tr '\0' 'a' ; printf '\n'; } > config.ini.new
mv config.ini.new config.ini
