// Refusing an OUT_FILE that would destroy an input or something that is no regular file.
#include "output/output_target.h"

#include <optional>
#include <string>

#include "base/failure.h"
#include "platform/directory.h"
#include "platform/file_identity.h"

namespace lastschrift {
namespace {

constexpr const char* ANOTHER_NAME =
    "; bitte unter OUT_FILE in config.ini einen anderen Namen wählen";

// How a file that is not regular is called, completing "Ausgabedatei … ist ".
const char* kind_words(FileKind kind) {
  switch (kind) {
    case FileKind::device:
      return "ein Gerät";
    case FileKind::fifo:
      return "eine benannte Pipe (FIFO)";
    case FileKind::socket:
      return "ein Socket";
    default:
      return "keine gewöhnliche Datei";
  }
}

// Used for a path that already reads as a folder, such as "output/" before that folder exists, and
// for one found to be a folder on disk, such as "archiv".
void refuse_folder(const std::string& out_file) {
  error("Ausgabedatei " + out_file +
        " ist ein Ordner; bitte unter OUT_FILE in config.ini einen Dateinamen angeben, etwa "
        "output/lastschrift.xml");
}

}  // namespace

// With nothing at OUT_FILE there is nothing to lose, so the answer is nullopt before any input is
// looked at. Otherwise the first matching input decides the wording.
std::optional<std::string> input_replaced_by(const SepaConfig& config) {
  const std::optional<FoundFile> replaced = file_replaced_at(config.OUT_FILE);
  if (!replaced) return std::nullopt;
  // The inputs, each with the words that name it after "dieselbe Datei wie ".
  const std::pair<std::string, std::string> inputs[] = {
      {CONFIG_FILE, CONFIG_FILE},
      {config.CSV_FILE, "die Mitgliederliste " + config.CSV_FILE},
      {config.XSD_FILE, "die Schemadatei " + config.XSD_FILE},
  };
  for (const auto& [path, words] : inputs) {
    const std::optional<FoundFile> input = file_read_at(path);
    // An input that cannot be found is skipped, not refused. Names are compared, not contents, so
    // a second hard link of the list does not match.
    if (input && is_the_same_name(*replaced, *input)) {
      return "Ausgabedatei " + config.OUT_FILE + " ist dieselbe Datei wie " + words + ANOTHER_NAME;
    }
  }
  return std::nullopt;
}

// The order decides which message appears. The spelling is judged first because it needs no
// existing file. Inputs come before the kind, so an input that is itself a FIFO is reported as an
// input. Folders come before the general test, which they would also fail, to get their own advice
// on giving a file name.
void check_output_target(const SepaConfig& config) {
  const std::string& out_file = config.OUT_FILE;
  if (names_a_folder_by_its_form(out_file)) refuse_folder(out_file);
  const std::optional<FoundFile> replaced = file_replaced_at(out_file);
  if (!replaced) return;
  if (const std::optional<std::string> refusal = input_replaced_by(config)) error(*refusal);
  if (replaced->kind == FileKind::directory) refuse_folder(out_file);
  if (replaced->kind != FileKind::regular) {
    error("Ausgabedatei " + out_file + " ist " + kind_words(replaced->kind) +
          ", keine gewöhnliche Datei, und wird nicht ersetzt" + ANOTHER_NAME);
  }
}

}  // namespace lastschrift
