// Creating the folders the program writes into.
#pragma once

#include <string>

namespace lastschrift {

// Creates the directory `path` with any missing parents; that it exists already is no
// failure. Ends the run when it cannot be made: "Verzeichnis {path} kann nicht angelegt
// werden: …", naming a file that stands in the way or the system's reason.
void create_directory_path(const std::string& path);

}  // namespace lastschrift
