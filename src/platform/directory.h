// Creating the folders the program writes into, and saying what stands in their way.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lastschrift {

// Creates the directory `path` with any missing parents; that it exists already is no
// failure. Ends the run when it cannot be made: "Verzeichnis {path} kann nicht angelegt
// werden: …", naming what stands in the way (a file of that name, a folder part that is a
// file, a symbolic link to nothing) or the system's reason. Returns whether this call made
// it.
bool create_directory_path(const std::string& path);

// Removes the directory `path` when it is empty; leaves it, and says nothing, otherwise.
void remove_empty_directory(const std::string& path);

// What keeps the folder part of `path` (everything before its last part) from holding it,
// for the end of a failure line: "{folder} ist eine Datei, kein Ordner" or "{folder} ist
// eine Verknüpfung auf {target}, das es nicht gibt"; nullopt when neither is found.
std::optional<std::string> obstacle_in_folders_of(const std::string& path);

// Whether `path` can only name a folder by its form alone: it ends in a separator, or its
// last part is "." or "..", or it is a root ("/", "C:\").
bool names_a_folder_by_its_form(const std::string& path);

// What stands at `path` (a link counts as what it leads to), for a line about a file that
// could not be opened.
enum class PathKind { nothing, folder, file, other };
PathKind what_stands_at(const std::string& path);

// The files beside `path`, in its folder, whose names are its last part with another
// extension or none, A to Z taken as a to z ("Mitglieder.ods" and "mitglieder" for
// "mitglieder.xlsx"), written with the folder part of `path`, in the order of their names.
// Empty when the folder cannot be read.
std::vector<std::string> namesakes_of(const std::string& path);

}  // namespace lastschrift
