/*
 * Builds help text whose lines carry their own numbers, and stores given bytes unchanged under a
 * fixed file name.
 */
#include "tests/support/HelpFiles.h"

#include "tests/support/Files.h"

std::string NumberedHelpText(int count) {
    std::string text;
    // A count below 1 gives an empty text.
    for (int line = 1; line <= count; ++line) text += "Line " + std::to_string(line) + "\r\n";
    return text;
}

std::filesystem::path WriteHelpFile(const std::filesystem::path& directory,
                                    const std::string& bytes) {
    const std::filesystem::path file = directory / "Tapolog.Hlp";
    WriteFileBytes(file, bytes);
    return file;
}
