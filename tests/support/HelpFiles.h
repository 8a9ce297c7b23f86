#pragma once
// Help files for tests: numbered lines, so that the window's first row tells which line
// of the help text it shows.

#include <filesystem>
#include <string>

// "Line 1" to "Line count", each ending with CR LF.
std::string NumberedHelpText(int count = 177);

// Writes the bytes as Tapolog.Hlp in the directory and returns the file's path.
std::filesystem::path WriteHelpFile(const std::filesystem::path& directory,
                                    const std::string& bytes);
