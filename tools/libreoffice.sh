# Shell functions for running the real LibreOffice headless in a fresh user profile of a
# chosen locale; sourced by tools/libreoffice-export and the spreadsheet tests.
#
#   libreoffice_profile DIR LOCALE   makes DIR/profile, a profile whose only settings are
#                                    the locale (decimal separator, date input) and the user
#                                    interface language, and DIR/home as its HOME
#   libreoffice_start DIR LOG ARG... starts soffice with that profile in a session of its
#                                    own (so every process it starts can be ended), output
#                                    to LOG; the session's id goes to libreoffice_session
#   libreoffice_wait                 waits for it; status 1 if it failed or left a process
#   libreoffice_stop                 ends what is left of it (for an EXIT trap)

libreoffice_session=

libreoffice_profile() {
  local dir=$1 locale=$2
  [[ $locale =~ ^[A-Za-z]{2,3}(-[A-Za-z0-9]+)*$ ]] || { echo "not a locale: $locale" >&2; return 1; }
  mkdir -p "$dir/profile/user" "$dir/home"
  cat >"$dir/profile/user/registrymodifications.xcu" <<XCU
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>$locale</value></prop></item>
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" oor:op="fuse"><value>$locale</value></prop></item>
<item oor:path="/org.openoffice.Office.Linguistic/General"><prop oor:name="UILocale" oor:op="fuse"><value>$locale</value></prop></item>
</oor:items>
XCU
}

# True while a process of session $1 still runs. A zombie, already ended, does not count:
# LibreOffice leaves gpg helpers to be reaped by init, which in some containers never happens.
libreoffice_session_alive() {
  ps -o stat= -s "$1" | grep -qv '^Z'
}

libreoffice_start() {
  local dir=$1 log=$2
  shift 2
  # The environment's locale is neutral: only the profile decides.
  HOME=$dir/home LC_ALL=C.UTF-8 LANG=C.UTF-8 setsid soffice \
    "-env:UserInstallation=file://$dir/profile" --headless --norestore "$@" \
    >"$log" 2>&1 </dev/null &
  libreoffice_session=$!
}

libreoffice_wait() {
  local status=0
  wait "$libreoffice_session" || status=$?
  if libreoffice_session_alive "$libreoffice_session"; then
    echo "a LibreOffice process was still running after soffice ended" >&2
    return 1
  fi
  libreoffice_session=
  return "$status"
}

libreoffice_stop() {
  if [ -n "$libreoffice_session" ] && libreoffice_session_alive "$libreoffice_session"; then
    kill -KILL -- "-$libreoffice_session" 2>/dev/null || true
  fi
  [ -z "$libreoffice_session" ] || wait "$libreoffice_session" 2>/dev/null || true
  libreoffice_session=
}
