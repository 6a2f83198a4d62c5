// Tests of how Windows error codes become the program's error numbers and German words.
#include "platform/system_error.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <system_error>

#include "platform/windows_support_windows.h"

namespace lastschrift {
namespace {

// Windows error codes are followed through errno_from_windows_error to their German text, and
// wide_text is checked on what it converts and what it refuses. The table test takes each code
// along two routes, direct translation and a system-category std::error_code, which must end in
// the same words.
TEST(WindowsErrors, MeanTheSameAsTheErrnoValuesOfTheSameFailures) {
  // The last two rows have no errno value: code 64 becomes WINDOWS_ERROR_BASE + 64, and the text
  // subtracts the base again.
  const std::pair<DWORD, const char*> cases[] = {
      {ERROR_FILE_NOT_FOUND, "Datei oder Verzeichnis nicht gefunden"},
      {ERROR_PATH_NOT_FOUND, "Datei oder Verzeichnis nicht gefunden"},
      {ERROR_INVALID_DRIVE, "Datei oder Verzeichnis nicht gefunden"},
      {ERROR_ACCESS_DENIED, "keine Berechtigung"},
      {ERROR_DISK_FULL, "kein Platz mehr auf dem Datenträger"},
      {ERROR_HANDLE_DISK_FULL, "kein Platz mehr auf dem Datenträger"},
      {ERROR_WRITE_PROTECT, "Dateisystem ist schreibgeschützt"},
      {ERROR_FILE_EXISTS, "existiert bereits"},
      {ERROR_CRC, "Ein-/Ausgabefehler"},
      {ERROR_FILENAME_EXCED_RANGE, "Dateiname zu lang"},
      {ERROR_TOO_MANY_OPEN_FILES, "zu viele offene Dateien"},
      {ERROR_NOT_ENOUGH_MEMORY, "nicht genug Arbeitsspeicher"},
      {ERROR_NOT_SAME_DEVICE, "Umbenennen über Dateisystemgrenzen nicht möglich"},
      {ERROR_SHARING_VIOLATION,
       "die Datei ist in einem anderen Programm geöffnet (etwa Excel); bitte dort schließen"},
      {ERROR_LOCK_VIOLATION,
       "die Datei ist in einem anderen Programm geöffnet (etwa Excel); bitte dort schließen"},
      {ERROR_NO_UNICODE_TRANSLATION, "der Name ist kein gültiger UTF-8-Text"},
      {ERROR_INVALID_FUNCTION, "Windows-Fehler 1"},
      {ERROR_NETNAME_DELETED, "Windows-Fehler 64"},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(system_error_text(errno_from_windows_error(code)), text) << code;
    // The system category is what triggers the translation: ERROR_ACCESS_DENIED is 5, which read
    // as an errno value would be EIO.
    EXPECT_EQ(system_error_text(std::error_code(static_cast<int>(code), std::system_category())),
              text)
        << code;
  }
}

TEST(WindowsErrors, OwnNumbersAndErrnoValuesHaveTheirWords) {
  EXPECT_EQ(system_error_text(READ_ONLY_FILE_ERROR), "die vorhandene Datei ist schreibgeschützt");
  // The generic category marks EACCES as an errno value, so it must reach the text untranslated.
  EXPECT_EQ(system_error_text(std::error_code(EACCES, std::generic_category())),
            "keine Berechtigung");
}

TEST(WideText, ConvertsUtf8AndRefusesWhatIsNone) {
  EXPECT_EQ(wide_text("Müller €"), std::wstring(L"M\u00fcller \u20ac"));
  EXPECT_EQ(wide_text(""), std::wstring());
  EXPECT_EQ(wide_text("\xf0\x9f\x92\xb6"), std::wstring(L"\U0001F4B6"));  // a surrogate pair
  // In turn: a byte that no UTF-8 sequence starts with, a lead byte without its continuation, and
  // an encoded surrogate.
  for (const char* none : {"M\xfcller", "\xc3", "\xed\xa0\x80"}) EXPECT_FALSE(wide_text(none));
  // The explicit length 3 keeps the NUL and the byte after it in the string.
  EXPECT_FALSE(wide_text(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace lastschrift
