// Tests of the German words for system errors.
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace lastschrift {
namespace {

TEST(SystemErrorText, NamesTheErrorsOfFileOperationsInGerman) {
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
      {123456, "Systemfehler 123456"},
      {-3, "Systemfehler -3"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(system_error_text(number), text) << number;
}

}  // namespace
}  // namespace lastschrift
