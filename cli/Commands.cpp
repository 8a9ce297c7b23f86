/*
 * Runs the shell's export, import, list and print on the inventory in the working directory.
 * Export, list and print copy the records they need into memory while LockedDirectory holds the
 * lock, and let it go before anything is written or printed, so a slow pipe or printer keeps no
 * other program waiting. Import goes the other way: the whole input is read first, and the lock is
 * held while ImportText checks and appends. A failure travels as an exception, so output begins
 * after the records have been read without one.
 */
#include "cli/Commands.h"

#include "browse/MatchList.h"
#include "cli/CaseFold.h"
#include "cli/Import.h"
#include "platform/Cp437.h"
#include "platform/Errors.h"
#include "platform/RetryIo.h"
#include "platform/SafeText.h"
#include "platform/Version.h"
#include "platform/cups/CupsPrinter.h"
#include "print/Listing.h"
#include "store/DirectoryLock.h"
#include "store/InventoryFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More than the items of the largest inventory can take in either format.
constexpr std::size_t MaxInputBytes = 64u << 20;

// A file really called "-" can still be named as "./-".
bool IsStandardStream(const std::string& file) {
    return file.empty() || file == "-";
}

// The working directory, held open and locked for the whole command.
class LockedDirectory {
  public:
    // The descriptor comes first because the lock is taken on it. A constructor that throws gets
    // no destructor call, so the catch has to close the descriptor itself.
    LockedDirectory() : fd(OpenWorkingDirectory(".")) {
        try {
            lock.Acquire(fd);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    // The lock goes before the descriptor it was acquired on is closed.
    ~LockedDirectory() {
        lock.Release();
        ::close(fd);
    }
    // A copy would release the lock and close the same descriptor a second time.
    LockedDirectory(const LockedDirectory&) = delete;
    LockedDirectory& operator=(const LockedDirectory&) = delete;
    int Descriptor() const { return fd; }

  private:
    int fd;
    DirectoryLock lock;
};

// Gives the records in the order of the numbers, which carries a list's sorting into the result.
// Each record is copied out of RecordBuffer before the next ReadRecord puts another there.
std::vector<InventoryRecord> ReadAll(InventoryFile& inventory,
                                     const std::vector<std::int32_t>& numbers) {
    std::vector<InventoryRecord> records(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        inventory.ReadRecord(numbers[i]);
        records[i] = inventory.RecordBuffer;
    }
    return records;
}

std::vector<InventoryRecord> ReadEveryRecord(InventoryFile& inventory) {
    std::vector<InventoryRecord> records(static_cast<std::size_t>(inventory.ItemCount));
    // One call fills the whole vector, from record 1, the first number in use. With no items there
    // is no records[0] to point at, hence the test.
    if (!records.empty()) inventory.ReadRecords(1, inventory.ItemCount, records[0].data());
    return records;
}

// Goes on from where a short write stopped, by way of the offset WriteFully hands back. The name
// serves the error message alone; the descriptor stays the caller's to close.
void WriteAll(int fd, std::string_view bytes, const std::string& name) {
    const TransferResult result =
        WriteFully(bytes.size(), [&](std::size_t done, std::size_t count) {
            return ::write(fd, bytes.data() + done, count);
        });
    if (result.error != 0) throw FileError(name, "write", result.error);
}

// Writes the file where it is: for what is not a regular file (a terminal, a pipe, a
// device) and where no new file can be made beside it.
void WriteInPlace(const std::string& file, std::string_view bytes) {
    // O_TRUNC empties an existing regular file at once, so a failure after this leaves it with
    // part of the text. ReplaceFile therefore comes here just where its rename cannot serve.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw FileError(file, "create", errno);
    try {
        WriteAll(fd, bytes, file);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // Some file systems report a failed write at close, so its result counts here. On the way out
    // of the catch above, the first error is the one to tell.
    if (::close(fd) != 0) throw FileError(file, "write", errno);
}

// Writes a new regular file beside the one named (the one a link leads to) and renames it
// over it, so that a failed write leaves the file as it was, never a part of the text.
void ReplaceFile(const std::string& file, std::string_view bytes) {
    struct stat old, link;
    const bool existed = ::stat(file.c_str(), &old) == 0;
    // stat follows a link and lstat does not, so a link that leads nowhere fails the first and
    // passes the second. It is written in place, which makes the file it points to; a rename would
    // replace the link itself.
    const bool dangling = !existed && ::lstat(file.c_str(), &link) == 0;
    if ((existed && !S_ISREG(old.st_mode)) || dangling) return WriteInPlace(file, bytes);
    std::error_code error;
    std::filesystem::path target = file;
    // With links resolved, the rename replaces the file at the end of them and the links stay.
    if (existed) target = std::filesystem::canonical(file, error);
    if (error) return WriteInPlace(file, bytes);
    std::string name = ".";
    // For out/items.csv the template is out/.items.csv.XXXXXX. It has to be in the same directory
    // because rename cannot move a file to another file system.
    name.append(target.filename().string()).append(".XXXXXX");
    std::string temporary = (target.parent_path() / name).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        // A directory that takes no new files may still hold a file that can be written, so that
        // one is tried in place.
        if (errno == EACCES || errno == EPERM) return WriteInPlace(file, bytes);
        throw FileError(file, "create", errno);
    }
    // The new file gets the old one's permissions, or those a newly created file gets.
    mode_t mode = old.st_mode & 07777;
    // The mask can be read just by setting another, so it is set to 0 and put back at once. With a
    // mask of 022 a new file gets 0644, where mkostemp alone would leave 0600.
    if (!existed) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const TransferResult written =
        WriteFully(bytes.size(), [&](std::size_t done, std::size_t count) {
            return ::write(fd, bytes.data() + done, count);
        });
    int failure = written.error;
    // The bytes are forced to disk before the rename gives them the file's name, so a crash cannot
    // put an unfinished file in place of the old one. The steps after a failure are skipped,
    // except close, and the first error is kept.
    if (failure == 0 && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        throw FileError(file, "write", failure);
    }
}

void WriteOutput(const std::string& file, std::string_view bytes) {
    if (IsStandardStream(file)) {
        // What stdio still holds goes out first, since the write below passes its buffer by and
        // would overtake it.
        std::fflush(stdout);
        WriteAll(STDOUT_FILENO, bytes, "standard output");
        return;
    }
    ReplaceFile(file, bytes);
}

std::string ReadInput(const std::string& file) {
    const bool standard = IsStandardStream(file);
    const std::string name = standard ? "standard input" : file;
    const int fd = standard ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(name, "open", errno);
    std::string text;
    // Reads in pieces of 65536 bytes until one comes up short. An input of 70000 bytes takes two,
    // 65536 and 4464; one of exactly 65536 takes a second, empty piece to find the end. The limit
    // is tested after each piece, so an endless input stops soon after passing it.
    for (;;) {
        const std::size_t had = text.size();
        text.resize(had + 65536);
        const TransferResult result = ReadFully(65536, [&](std::size_t done, std::size_t count) {
            return ::read(fd, text.data() + had + done, count);
        });
        text.resize(had + result.done);
        if (result.error != 0) {
            if (!standard) ::close(fd);
            throw FileError(name, "read", result.error);
        }
        if (text.size() > MaxInputBytes) {
            if (!standard) ::close(fd);
            throw CommandFailure(name + " is larger than the items of any inventory can be");
        }
        if (result.done < 65536) break;
    }
    if (!standard) ::close(fd);
    return text;
}

// The items of the selection in the order the list view would show them, and the title of
// that list.
struct SelectedItems {
    std::vector<InventoryRecord> records;
    std::string title;
};

SelectedItems Select(const Selection& selection) {
    LockedDirectory directory;
    InventoryFile inventory(SystemFileSystem(), directory.Descriptor());
    inventory.OpenForReading();
    SelectedItems selected;
    std::vector<std::int32_t> numbers;
    // A search wins when both a search and a sort field are set. Without either, the first entry
    // of SortListFields is the order.
    if (selection.findIn) {
        selected.title = MatchListTitle(*selection.findIn);
        numbers = MatchingItemList(inventory, selection.findIn->field, selection.pattern,
                                   selection.ignoreCase ? &Cp437CaseFold() : nullptr);
    } else {
        const ListField& field = selection.sortBy.value_or(SortListFields[0]);
        selected.title = SortedListTitle(field);
        numbers = SortedItemList(inventory, field.field);
    }
    // Read while the lock is still held, so the numbers just gathered still stand for the same
    // records.
    selected.records = ReadAll(inventory, numbers);
    inventory.Close();
    return selected;
}

// The listing's bytes in code page 437, as the print dialog's "All" prints the list.
std::string ListingOf(const SelectedItems& selected) {
    return ListingText(TapologName, TapologVersion,
                       WholeListSummary(selected.title, static_cast<int>(selected.records.size())),
                       selected.records, LocalDateTime());
}

} // namespace

void ExportItems(DataFormat format, const std::string& file) {
    std::vector<InventoryRecord> records;
    {
        LockedDirectory directory;
        InventoryFile inventory(SystemFileSystem(), directory.Descriptor());
        if (inventory.OpenForReading()) {
            records = ReadEveryRecord(inventory);
            // Writing the text over the data file would leave no inventory to import it into.
            struct stat data, target;
            // Device and inode are compared, not names, so a link or another path to the data file
            // is caught too. A target that does not exist yet fails stat and passes.
            if (!IsStandardStream(file) && ::fstat(inventory.Descriptor(), &data) == 0 &&
                ::stat(file.c_str(), &target) == 0 && data.st_dev == target.st_dev &&
                data.st_ino == target.st_ino)
                throw CommandFailure(file + " is the inventory itself; export to another file");
        }
        inventory.Close();
    }
    WriteOutput(file, ItemsText(format, records));
}

bool ImportItems(DataFormat format, const std::string& file, bool check) {
    // The input is read before the lock is taken, so waiting on a pipe or on someone typing holds
    // up no other program.
    const std::string text = ReadInput(file);
    const std::string source = IsStandardStream(file) ? "(standard input)" : file;
    LockedDirectory directory;
    const ReadItemsResult items =
        ImportText(directory.Descriptor(), SystemFileSystem(), format, text, source, check);
    for (const std::string& problem : items.problems) PrintErrorLine(problem);
    if (items.Ok()) return true;
    // The list of problems can be shorter than their count: with 25 counted and 20 listed, the
    // last line says "... and 5 more problems".
    const int unreported = items.problemCount - static_cast<int>(items.problems.size());
    PrintErrorLine(unreported > 0 ? "... and " + std::to_string(unreported) +
                                        " more problems; nothing was imported"
                                  : std::string("nothing was imported"));
    return false;
}

void ListItems(const Selection& selection, ListFormat format) {
    const SelectedItems selected = Select(selection);
    std::string text;
    if (format == ListFormat::Text) {
        // An empty list prints nothing as text, not even a heading, while csv and json go through
        // ItemsText whatever the number of items.
        if (!selected.records.empty()) text = Cp437ToUtf8ForPrinter(ListingOf(selected));
    } else {
        text = ItemsText(format == ListFormat::Csv ? DataFormat::Csv : DataFormat::Json,
                         selected.records);
    }
    WriteOutput("", text);
}

void PrintItems(const Selection& selection) {
    const SelectedItems selected = Select(selection);
    // Tested before the printer is opened, so an empty list starts no print job.
    if (selected.records.empty()) throw CommandFailure("nothing to print: the list is empty");
    const std::string listing = ListingOf(selected);
    CupsPrinter printer;
    const std::string title = std::string(TapologName) + ": " + selected.title;
    // The first byte refused ends the loop. Close is called in every case, even after a failed
    // Open, and its own failure also counts, so success means that every step went well.
    bool printed = printer.Open(title.c_str());
    for (std::size_t i = 0; printed && i < listing.size(); ++i)
        printed = printer.Send(static_cast<std::uint8_t>(listing[i]));
    if (!printer.Close()) printed = false;
    if (!printed)
        throw CommandFailure(
            "there is a problem with the printer: the listing was not printed whole");
}
