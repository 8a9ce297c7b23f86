#pragma once
// The files a command reads and writes beside the inventory: a named file, or standard
// input or output, every call through the FileSystem seam.

#include "platform/TextSink.h"
#include "store/FileSystem.h"
#include "store/ReplacementFile.h"

#include <memory>
#include <string>
#include <string_view>

// "-" or an empty name stands for standard output or standard input.
bool IsStandardStream(const std::string& file);

// Output written as it is made: to standard output as it comes, or to a file replaced whole
// at Finish (a new one beside it, flushed and renamed over it; where a link leads); what is
// no regular file is written where it is. Until Finish the old file stays. Throws FileError
// naming the file ("standard output").
class OutputFile final : public TextSink {
  public:
    OutputFile(FileSystem& files, const std::string& file);
    ~OutputFile() override;
    void Spill() override;
    // Writes what is left and, for a file, puts it in place and prints its warnings.
    void Finish();

  private:
    void Pass();

    FileSystem& files;
    std::unique_ptr<FileReplacement> replacement; // none: standard output
};

// Writes the bytes to the file whole or not at all, as OutputFile does. Throws FileError.
void WriteOutput(const std::string& file, std::string_view bytes);

// The whole file's bytes; throws FileError, or CommandFailure when it is larger than the
// items of any inventory can be.
std::string ReadInput(FileSystem& files, const std::string& file);

// The width a table is fitted to: COLUMNS when it is set, else the terminal's on standard
// output, else 80.
int OutputWidth();
