#!/usr/bin/env bash
# Reads the application manifest back out of the built program: the process's code page is
# UTF-8, long paths are allowed, and it runs as whoever starts it.
# Usage: tests/windows/manifest_test.sh WINDRES PROGRAM.exe
set -euo pipefail
windres=$1 program=$2
resources=$("$windres" -i "$program" -O rc)
status=0
for setting in '>UTF-8</activeCodePage>' '>true</longPathAware>' 'level=""asInvoker""'; do
  if grep -qF -- "$setting" <<<"$resources"; then
    echo "manifest has $setting"
  else
    echo "FAIL: the manifest of $program lacks $setting"
    status=1
  fi
done
exit "$status"
