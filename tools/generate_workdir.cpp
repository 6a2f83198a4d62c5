// generate_workdir <directory> <N> [<xsd file>]: a working directory for lastschrift with
// config.ini, a debtor list of N made-up members and the schema with its origin note.
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "debtor_list_generator.h"
#include "platform/system_error.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view USAGE =
    "Aufruf: generate_workdir <Verzeichnis> <Anzahl Datensätze> [<XSD-Datei>]";

struct GeneratorError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::size_t parse_count(std::string_view text) {
  std::size_t count = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || status != std::errc() || end != text.data() + text.size()) {
    throw GeneratorError("Ungültige Anzahl Datensätze: " + std::string(text));
  }
  return count;
}

// One write of the whole text: the list of a million members is built in memory first.
void write_file(const fs::path& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  if (!file) throw GeneratorError("Kann Datei nicht schreiben: " + path.string());
}

void copy_into(const fs::path& source, const fs::path& target) {
  std::error_code failure;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, failure);
  if (failure) {
    throw GeneratorError("Kann " + source.string() + " nicht nach " + target.string() +
                         " kopieren: " + lastschrift::system_error_text(failure));
  }
}

void make_directory(const fs::path& path) {
  std::error_code failure;
  fs::create_directories(path, failure);
  if (failure) {
    throw GeneratorError("Kann Verzeichnis " + path.string() +
                         " nicht anlegen: " + lastschrift::system_error_text(failure));
  }
}

// The schema goes in as xsd/pain.008.001.08.xsd whatever its source is called, together
// with the README.md beside it that says where it comes from.
void copy_schema(const fs::path& xsd_file, const fs::path& directory) {
  fs::path xsd_directory = directory / "xsd";
  make_directory(xsd_directory);
  copy_into(xsd_file, xsd_directory / "pain.008.001.08.xsd");
  copy_into(xsd_file.parent_path() / "README.md", xsd_directory / "README.md");
}

void generate(const fs::path& directory, std::size_t count, const fs::path& xsd_file) {
  make_directory(directory);
  write_file(directory / "config.ini", lastschrift::generate_config_text());
  write_file(directory / "mitglieder.tsv", lastschrift::generate_debtor_list(count));
  copy_schema(xsd_file, directory);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << USAGE << '\n';
    return 2;
  }
  try {
    fs::path xsd_file = argc == 4 ? fs::path(argv[3]) : fs::path(LASTSCHRIFT_DEFAULT_XSD);
    generate(argv[1], parse_count(argv[2]), xsd_file);
  } catch (const GeneratorError& failure) {
    std::cerr << "❌ " << failure.what() << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    std::cerr << "❌ Nicht genug Arbeitsspeicher für diese Liste\n";
    return 1;
  }
  return 0;
}
