// German texts for the errno values that file operations report.
#include <cerrno>

#include "platform/system_error.h"

namespace lastschrift {

std::string system_error_text(int error_number) {
  switch (error_number) {
    case ENOENT:
      return "Datei oder Verzeichnis nicht gefunden";
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case EISDIR:
      return "ist ein Verzeichnis";
    case ENOTDIR:
      return "ein Teil des Pfades ist kein Verzeichnis";
    case EEXIST:
      return "existiert bereits";
    case ENOSPC:
      return "kein Platz mehr auf dem Datenträger";
    case EDQUOT:
      return "Speicherkontingent erschöpft";
    case EFBIG:
      return "Datei zu groß";
    case EROFS:
      return "Dateisystem ist schreibgeschützt";
    case EIO:
      return "Ein-/Ausgabefehler";
    case ENAMETOOLONG:
      return "Dateiname zu lang";
    case ELOOP:
      return "zu viele symbolische Verknüpfungen";
    case EMFILE:
    case ENFILE:
      return "zu viele offene Dateien";
    case ENOMEM:
      return "nicht genug Arbeitsspeicher";
    case EBUSY:
      return "Gerät oder Ressource belegt";
    case EXDEV:
      return "Umbenennen über Dateisystemgrenzen nicht möglich";
    default:
      return "Systemfehler " + std::to_string(error_number);
  }
}

// On POSIX systems the system's own error numbers are errno values.
std::string system_error_text(const std::error_code& failure) {
  return system_error_text(failure.value());
}

}  // namespace lastschrift
