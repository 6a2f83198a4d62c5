// German texts for the errno values that file operations report.
#include "platform/errno_text.h"

#include <cerrno>

namespace lastschrift {

// Maps an errno value to a fixed German phrase through one switch. The phrases are string
// literals, so they stay valid for the whole run and must not be freed.
const char* errno_text(int error_number) {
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
#ifdef EDQUOT  // not every C library has quotas
    case EDQUOT:
      return "Speicherkontingent erschöpft";
#endif
    case EFBIG:
      return "Datei zu groß";
    case EROFS:
      return "Dateisystem ist schreibgeschützt";
    case EIO:
      return "Ein-/Ausgabefehler";
    case ENAMETOOLONG:
      return "Dateiname zu lang";
    // Not only the system reports this: final_target on POSIX passes ELOOP itself after following
    // 40 links.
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
    // A caller must check for nullptr before making a std::string of the result.
    default:
      return nullptr;
  }
}

}  // namespace lastschrift
