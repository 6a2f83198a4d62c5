// Tests of the German words for system errors, as errno values and as the standard
// library's error codes, on every system.
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

// The German wording is pinned for three ways an error arrives: a bare errno value, a generic
// std::error_code, and whatever code std::filesystem reports on the running system. The first test
// walks a table through the integer overload; the others use the error_code overload, the last one
// with real failures provoked in a scratch directory.
TEST(SystemErrorText, NamesTheErrorsOfFileOperationsInGerman) {
  // 123456 and -3 have no text of their own and show the fallback, sign included.
  const std::pair<int, const char*> cases[] = {
      {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
      {EACCES, "keine Berechtigung"},
      {EPERM, "keine Berechtigung"},
      {EISDIR, "ist ein Verzeichnis"},
      {ENOSPC, "kein Platz mehr auf dem Datenträger"},
      {EROFS, "Dateisystem ist schreibgeschützt"},
      {EIO, "Ein-/Ausgabefehler"},
      {ELOOP, "zu viele symbolische Verknüpfungen"},
      {ENOMEM, "nicht genug Arbeitsspeicher"},
      {ENOTDIR, "ein Teil des Pfades ist kein Verzeichnis"},
      {EEXIST, "existiert bereits"},
#ifdef EDQUOT
      {EDQUOT, "Speicherkontingent erschöpft"},
#endif
      {EFBIG, "Datei zu groß"},
      {ENAMETOOLONG, "Dateiname zu lang"},
      {EMFILE, "zu viele offene Dateien"},
      {ENFILE, "zu viele offene Dateien"},
      {EBUSY, "Gerät oder Ressource belegt"},
      {EXDEV, "Umbenennen über Dateisystemgrenzen nicht möglich"},
      {123456, "Systemfehler 123456"},
      {-3, "Systemfehler -3"},
  };
  // The number is printed on a mismatch because some rows expect the same text.
  for (const auto& [number, text] : cases) EXPECT_EQ(system_error_text(number), text) << number;
}

// A std::errc gives a code of the generic category, whose value is already an errno value, on
// Windows too.
TEST(SystemErrorText, NamesGenericErrorCodesLikeTheirErrnoValues) {
  EXPECT_EQ(system_error_text(std::make_error_code(std::errc::no_such_file_or_directory)),
            "Datei oder Verzeichnis nicht gefunden");
  EXPECT_EQ(system_error_text(std::make_error_code(std::errc::no_space_on_device)),
            "kein Platz mehr auf dem Datenträger");
}

using SystemErrorOfTheFileSystem = ScratchDirectory;

constexpr auto UNKNOWN_SIZE = static_cast<std::uintmax_t>(-1);  // file_size on failure

// Whatever kind of code std::filesystem reports on this system, the words are the same.
TEST_F(SystemErrorOfTheFileSystem, NamesTheFailuresOfStdFilesystem) {
  std::error_code failure;
  EXPECT_EQ(std::filesystem::file_size(directory() / "fehlt.tsv", failure), UNKNOWN_SIZE);
  // Without a reported error the next line would look up code 0, so the test stops here.
  ASSERT_TRUE(failure);
  EXPECT_EQ(system_error_text(failure), "Datei oder Verzeichnis nicht gefunden");
  // Here the parent folder is absent as well, which Windows reports with a different code than a
  // missing file.
  EXPECT_EQ(std::filesystem::file_size(directory() / "fehlt" / "liste.tsv", failure), UNKNOWN_SIZE);
  ASSERT_TRUE(failure);
  EXPECT_EQ(system_error_text(failure), "Datei oder Verzeichnis nicht gefunden");
}

}  // namespace
}  // namespace lastschrift
