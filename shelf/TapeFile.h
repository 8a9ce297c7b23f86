#pragma once
// shelf/ holds what the shelf knows of its tapes beyond the items' nine fields: the tape
// file Tapolog.Tap beside the data file (TapeFile), its dates (IsoDate) and the decks'
// counters (CounterProfile). It stands on store/ and platform/; the full-screen program
// never needs it.
//
// The tape file is TOML a person can read, diff and edit: a table [tapes."LABEL"] per tape
// (length in minutes, kind, location, condition, counter, notes, and arrays of loans and
// digitised copies) and a table [counters."NAME"] per counter profile. Keys this version
// does not know are kept as they are when it rewrites the file.

#include "shelf/CounterProfile.h"
#include "shelf/IsoDate.h"
#include "store/FileSystem.h"

#include "platform/Errors.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* TapeFileName = "Tapolog.Tap";

// The kinds of tape the file names, as they are written.
std::span<const char* const> TapeKinds();
// The kind as it is written ("vhs" is VHS), or nothing when it is none of them.
std::optional<std::string> CanonicalTapeKind(std::string_view kind);

struct Loan {
    std::string to;
    IsoDate since;
    std::optional<IsoDate> due;
    std::optional<IsoDate> returned;
    bool Open() const { return !returned; }
    bool OverdueOn(const IsoDate& today) const { return Open() && due && *due < today; }
};

struct DigitalCopy {
    std::string file; // an absolute path
    std::uint64_t size = 0;
    std::string sha256; // lower-case hex
    std::optional<IsoDate> captured;
    std::string deck;
    std::string notes;
};

struct TapeDetails {
    std::optional<int> length; // minutes
    std::string kind;
    std::string location;
    std::string condition;
    std::string counter; // the name of a counter profile
    std::string notes;
    std::vector<Loan> loans; // oldest first, the history kept
    std::vector<DigitalCopy> copies;

    // The loan not yet returned, if any.
    const Loan* OpenLoan() const;
};

// A tape file that cannot be read as one: what() is one line, "Tapolog.Tap:LINE:COLUMN: why".
class TapeFileRefused : public Failure {
  public:
    using Failure::Failure;
};

class TapeFile {
  public:
    TapeFile();
    ~TapeFile();
    TapeFile(TapeFile&&) noexcept;
    TapeFile& operator=(TapeFile&&) noexcept;

    // The file's text read and checked whole; shown names it in messages. Throws
    // TapeFileRefused at the first fault (a syntax error, or a value of the wrong kind).
    static TapeFile Parse(std::string_view text, const std::string& shown = TapeFileName);
    // The text to write: every table, known keys and unknown ones alike.
    std::string Text() const;

    // The labels of the tapes the file holds, in its order.
    std::vector<std::string> Labels() const;
    // What the file holds of the tape, or nothing.
    std::optional<TapeDetails> Tape(std::string_view label) const;
    // Stores the facts of the tape (a new table when it has none), keeping the keys this
    // version does not know, in the tape and in each loan and copy already there.
    void SetTape(std::string_view label, const TapeDetails& facts);

    std::vector<std::string> CounterNames() const;
    std::optional<CounterProfile> Counter(std::string_view name) const;
    void SetCounter(std::string_view name, const CounterProfile& profile);

  private:
    struct Document;
    std::unique_ptr<Document> document;
};

// Reads the tape file in the directory: an empty one when there is none. Throws
// TapeFileRefused (shown names it), FileError.
TapeFile LoadTapeFile(FileSystem& files, int directory, const std::string& shown);
// Writes the tape file whole in the directory: a new file beside it, flushed, renamed over
// it, the directory flushed. Returns warnings (a close after the flush); throws FileError.
std::vector<std::string> SaveTapeFile(FileSystem& files, int directory, const std::string& shown,
                                      const TapeFile& tapes);
