// Tests of what OUT_FILE may replace: never an input however it is spelt, never a folder.
#include "output/output_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/failure_of.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

using OutputTarget = InScratchDirectory;

TEST_F(OutputTarget, RefusesEveryInputAndEveryFolderAndTakesAnythingElse) {
  std::filesystem::create_directories("xsd");
  std::filesystem::create_directories("archiv");
  for (const char* name :
       {"config.ini", "mitglieder.tsv", "neu.tsv", "xsd/pain.008.001.08.xsd", "archiv/alt.xml"}) {
    std::ofstream(name) << name;
  }
  SepaConfig config;
  config.CSV_FILE = "neu.tsv";  // IMPORT_CSV_FILE, which is read instead of CSV_FILE
  config.XSD_FILE = "xsd/pain.008.001.08.xsd";
  const std::string absolute_list = (directory() / "neu.tsv").string();
  const std::string another_name =
      "; bitte unter OUT_FILE in config.ini einen anderen Namen wählen";
  const std::string folder =
      " ist ein Ordner; bitte unter OUT_FILE in config.ini einen Dateinamen angeben, etwa "
      "output/lastschrift.xml";
  const struct {
    std::string out_file;
    std::string message;
  } cases[] = {
      {"neu.tsv",
       "Ausgabedatei neu.tsv ist dieselbe Datei wie die Mitgliederliste neu.tsv" + another_name},
      {absolute_list, "Ausgabedatei " + absolute_list +
                          " ist dieselbe Datei wie die Mitgliederliste neu.tsv" + another_name},
      {"archiv/../neu.tsv",
       "Ausgabedatei archiv/../neu.tsv ist dieselbe Datei wie die "
       "Mitgliederliste neu.tsv" +
           another_name},
      {"./config.ini",
       "Ausgabedatei ./config.ini ist dieselbe Datei wie config.ini" + another_name},
      {"xsd/./pain.008.001.08.xsd",
       "Ausgabedatei xsd/./pain.008.001.08.xsd ist dieselbe Datei "
       "wie die Schemadatei xsd/pain.008.001.08.xsd" +
           another_name},
      {".", "Ausgabedatei ." + folder},
      {"..", "Ausgabedatei .." + folder},
      {"archiv", "Ausgabedatei archiv" + folder},
      {"output/", "Ausgabedatei output/" + folder},
      // CSV_FILE is not read when IMPORT_CSV_FILE is set, an earlier output is no input, and
      // a path that does not exist yet or cannot be looked at is left to the writer.
      {"mitglieder.tsv", "(kein Fehler)"},
      {"archiv/alt.xml", "(kein Fehler)"},
      {"output/lastschrift.xml", "(kein Fehler)"},
      {"neu.tsv/lastschrift.xml", "(kein Fehler)"},
  };
  for (const auto& c : cases) {
    config.OUT_FILE = c.out_file;
    EXPECT_EQ(failure_of([&] { check_output_target(config); }), c.message) << c.out_file;
  }
  EXPECT_FALSE(std::filesystem::exists("output"));
}

}  // namespace
}  // namespace lastschrift
