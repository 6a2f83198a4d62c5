@echo off
rem Startet lastschrift.exe im Ordner dieser Datei und wartet danach auf eine Taste,
rem damit das Fenster offen bleibt, bis die Meldungen gelesen sind.
cd /d "%~dp0"
.\lastschrift.exe
set status=%errorlevel%
echo.
pause
exit /b %status%
