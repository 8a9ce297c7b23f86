#pragma once
// Loading the help text: the first 177 lines of the help file, read once at start-up.

#include "entry/FormFields.h"
#include "ui/HelpTopics.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Tapolog;

// Every topic, in the order of the help file: the screens' and, between the add form's and
// the quit question's, each field's.
inline constexpr std::array<int, 5 + FieldCount> HelpTopics = [] {
    std::array<int, 5 + FieldCount> topics{HelpTopic::TitlePage, HelpTopic::SeeInventory,
                                           HelpTopic::ListView, HelpTopic::AddItem};
    for (std::size_t f = 0; f < FieldCount; ++f) topics[4 + f] = FieldScreenTable[f].helpLine;
    topics.back() = HelpTopic::Quit;
    return topics;
}();

// Bytes kept of one help line: more than the window shows (it cuts at 58), few enough
// that a file of one enormous line costs no memory.
inline constexpr std::size_t HelpLineLimit = 256;
// Bytes read of a help file at most: 177 lines of help are a few kilobytes, and a
// bound keeps start-up quick whatever file lies in its place.
inline constexpr std::size_t HelpReadLimit = 1 << 20;

// Splits help-file bytes into lines as they arrive, in pieces of any size. A line ends at
// LF, at CR LF or at a CR on its own; every other byte is kept as it is. Lines beyond
// the count and bytes beyond HelpLineLimit are dropped without being stored.
class HelpLineReader {
  public:
    // Fills lines[1] to lines[lines.size() - 1]; lines[0] is not used.
    explicit HelpLineReader(std::vector<std::string>& lines);
    void Feed(std::string_view bytes);
    // The end of the file: a last line without a line end still counts.
    void Finish();
    // Every line wanted has been read; the rest of the file need not be.
    bool Full() const { return line >= lines.size(); }

  private:
    void EndLine();

    std::vector<std::string>& lines;
    std::size_t line = 1;     // the line being read
    bool lineStarted = false; // bytes of the current line have arrived
    bool afterCr = false;     // the last byte was a CR, so an LF now ends nothing
};

// After its 177 lines the help file may go on, below a heading line, with the lines a run
// in the natural order shows in the place of others: each "NNN text", the text that help
// line NNN (three digits) is in that order. So the help says how that order sorts and
// finds, and a run in the original order shows the file's first 177 lines as they are.
inline constexpr std::size_t NaturalOrderLineLimit = 64;

// Puts the text of each "NNN text" line of tail in the place of help line NNN of lines
// (lines[1] to lines[177]); the heading, other lines and numbers outside 1 to 177 are
// passed over.
void TakeNaturalOrderLines(std::vector<std::string>& lines, const std::vector<std::string>& tail);

// The help lines (1 to 177, each at most HelpLineLimit bytes) held in the bytes of a
// help file; lines the file does not have are empty.
std::vector<std::string> ParseHelpText(std::string_view bytes);

// Fills HelpLines from the first candidate on the search path that opens as a regular
// file named HelpFileName, and sets HelpAvailable; when none does, the help text is empty
// and unavailable; in the natural order with that order's lines in their places. A read
// failure of the file found is a FileError.
void LoadHelpText(Tapolog& t);
