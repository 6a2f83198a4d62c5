// Tests of creating folders and of the words for what stands in their way.
#include "platform/directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/failure_of.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

// Checks the form test on bare strings without touching the disk, then takes one small folder tree
// through obstacle search, creation and removal. The steps of the second test build on each other:
// archiv/liste.tsv is the file that blocks later paths, and archiv/2027/neu keeps its parent from
// being removed until it is removed itself.
TEST(FolderForm, TellsAFolderByItsFormAlone) {
  const struct {
    const char* path;
    bool folder;
  } cases[] = {{".", true},       {"..", true},       {"/", true},
               {"output/", true}, {"output/.", true}, {"a/b/..", true},
               {"output", false}, {"a.xml", false},   {"output/a.xml", false},
               {"...", false},    {"", false}};
  for (const auto& c : cases) EXPECT_EQ(names_a_folder_by_its_form(c.path), c.folder) << c.path;
}

using Folders = InScratchDirectory;

TEST_F(Folders, SayWhatStandsInTheWay) {
  std::filesystem::create_directories("archiv/2027");
  std::ofstream("archiv/liste.tsv") << "x";
  EXPECT_EQ(obstacle_in_folders_of("archiv/liste.tsv/neu/a.xml"),
            "archiv/liste.tsv ist eine Datei, kein Ordner");
  EXPECT_EQ(obstacle_in_folders_of("archiv/2027/a.xml"), std::nullopt);
  // A missing folder is no obstacle, since create_directory_path can still make it.
  EXPECT_EQ(obstacle_in_folders_of("fehlt/a.xml"), std::nullopt);

  EXPECT_TRUE(create_directory_path("archiv/2027/neu"));
  EXPECT_TRUE(std::filesystem::is_directory("archiv/2027/neu"));
  EXPECT_FALSE(create_directory_path("archiv/2027/neu"));
  remove_empty_directory("archiv/2027");  // holds neu: stays
  EXPECT_TRUE(std::filesystem::is_directory("archiv/2027/neu"));
  remove_empty_directory("archiv/2027/neu");
  EXPECT_FALSE(std::filesystem::exists("archiv/2027/neu"));
  // The file is the last part of the path, which obstacle_in_folders_of leaves out: it looks at
  // "archiv" alone and finds nothing, so the check of the path itself supplies the reason.
  EXPECT_EQ(failure_of([] { create_directory_path("archiv/liste.tsv"); }),
            "Verzeichnis archiv/liste.tsv kann nicht angelegt werden: eine Datei dieses Namens "
            "ist im Weg");
  EXPECT_EQ(failure_of([] { create_directory_path("archiv/liste.tsv/neu"); }),
            "Verzeichnis archiv/liste.tsv/neu kann nicht angelegt werden: archiv/liste.tsv ist "
            "eine Datei, kein Ordner");
}

}  // namespace
}  // namespace lastschrift
