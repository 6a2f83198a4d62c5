// Standard output made ready for the program's lines, whatever console shows them.
#pragma once

namespace lastschrift {

// Call first thing, before anything is printed. Afterwards every byte written to standard
// output (std::cout or the C runtime's stdout) arrives unchanged, "\n" as "\n"; the UTF-8
// lines show as UTF-8 in a console window; and standard output is fully buffered, so that
// a line leaves in one piece when it is flushed. Where the system needs a console setting
// for that, the setting is given back when the process ends. On POSIX systems nothing needs
// to change.
void prepare_console();

}  // namespace lastschrift
