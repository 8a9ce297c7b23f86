// tapolog copied LABEL FILE [--deck NAME] [--captured DATE] [--notes TEXT] and tapolog
// verify [LABEL...]: the digitised copies of a tape, recorded in the tape file with their
// size and SHA-256, and checked again against them.

#include "cli/Command.h"
#include "cli/FileHash.h"
#include "cli/Summary.h"
#include "cli/TapeShelf.h"
#include "platform/Errors.h"
#include "platform/SafeText.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Throws UsageError for a label that names no tape.
std::string LabelOf(const std::string& typed) {
    const std::string label = TypedLabel(typed);
    if (label.empty() || label == "n/a") throw UsageError("LABEL: '" + typed + "' names no tape");
    return label;
}

// Records one digitised copy of a tape. Run opens the shelf twice: first to refuse an unknown tape
// early, then, after hashing without the shelf held, to write. The facts it changes are those read
// at the second opening, so what another command saved in between is kept.
class CopiedCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        command.add_option("LABEL", typedLabel, "the tape's label")->required();
        command.add_option("FILE", file, "the digitised copy")->required();
        command.add_option("--deck", deck, "the deck it was played on")->option_text("NAME");
        command.add_option("--captured", captured, "when it was made (today unless told)")
            ->option_text("YYYY-MM-DD");
        command.add_option("--notes", notes, "anything else of it")->option_text("TEXT");
        command.add_flag("-q,--quiet", quiet, "no summary line at the end");
    }

    void Check() override {
        label = LabelOf(typedLabel);
        // The date is checked here so that Run can dereference ParseIsoDate of the same text.
        if (!captured.empty() && !ParseIsoDate(captured))
            throw UsageError("--captured takes a date as YYYY-MM-DD, not '" + captured + "'");
    }

    int Run() override {
        const std::string shown = AsTried(underDirectory, file);
        {
            // Refused before the hours a large file's hash may take.
            const TapeShelf shelf(underDirectory, Access::Writing);
            if (!shelf.Known(label))
                throw CommandFailure("no item is on tape " + label + " and " + shelf.Shown() +
                                     " does not name it: nothing was recorded");
        }
        // A copy is known by this path. It is absolute, taken from the directory -C has already
        // changed to, and a/../b.avi becomes b.avi, so both spellings find one entry. Symbolic
        // links are not resolved: a copy named through one gets an entry of its own.
        const std::string path =
            std::filesystem::absolute(std::filesystem::path(file)).lexically_normal().string();
        const FileFingerprint print = HashFile(path, shown);
        // The directory is held again only to write what the hash found.
        TapeShelf shelf(underDirectory, Access::Writing);
        TapeDetails facts = shelf.tapes.Tape(label).value_or(TapeDetails{});
        DigitalCopy* copy = nullptr;
        // Recording a file again updates its entry instead of adding a second one.
        for (DigitalCopy& each : facts.copies)
            if (each.file == path) copy = &each;
        if (!copy) copy = &facts.copies.emplace_back();
        copy->file = path;
        copy->size = print.size;
        copy->sha256 = print.sha256;
        // On an entry that was there already, size, hash and date are replaced, the date by
        // today's if none is told, while deck and notes change only when given.
        copy->captured = captured.empty() ? Today() : *ParseIsoDate(captured);
        if (!deck.empty()) copy->deck = deck;
        if (!notes.empty()) copy->notes = notes;
        shelf.tapes.SetTape(label, facts);
        PrintWarnings(shelf.Save());
        if (!quiet)
            PrintErrorLine("copy of tape " + label + ": " + EscapeControls(path) + ", " +
                           Thousands(static_cast<long>(print.size)) + " bytes, SHA-256 " +
                           print.sha256 + " (" + shelf.Shown() + ")");
        return 0;
    }

  private:
    std::string typedLabel, label, file, deck, captured, notes;
};

// Checks the recorded copies against the files as they are now. Run first copies the wanted
// entries out of the shelf, then lets it go and hashes file after file, so one unreadable file
// does not stop the others. The tape file is only read.
class VerifyCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        command.add_option("LABEL", typed, "only these tapes' copies (every tape's unless told)");
    }

    void Check() override {
        for (const std::string& each : typed) labels.push_back(LabelOf(each));
    }

    int Run() override {
        std::vector<std::pair<std::string, DigitalCopy>> copies;
        {
            const TapeShelf shelf(underDirectory, Access::Reading);
            const std::vector<std::string> all = shelf.tapes.Labels();
            for (const std::string& label : labels.empty() ? all : labels) {
                const auto facts = shelf.tapes.Tape(label);
                // A tape asked for by name must have a copy, or the command stops before any file
                // is read; when no tape is named, those without copies are passed over.
                if (!labels.empty() && (!facts || facts->copies.empty()))
                    throw CommandFailure("tape " + label + " has no copy in " + shelf.Shown());
                if (facts)
                    for (const DigitalCopy& copy : facts->copies) copies.emplace_back(label, copy);
            }
            if (copies.empty()) {
                PrintErrorLine("no tape has a copy in " + shelf.Shown());
                return 1;
            }
        }
        // The copies are read without holding the directory: that may take hours.
        int good = 0, changed = 0, missing = 0;
        for (const auto& [label, copy] : copies) {
            std::string verdict, why;
            struct stat info {};
            // Only a path that does not exist is missing. When stat fails for another reason, such
            // as a directory that may not be searched, HashFile is still tried and its Failure is
            // told as changed, with the reason.
            if (::stat(copy.file.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
                verdict = "missing";
                ++missing;
            } else {
                try {
                    const FileFingerprint print = HashFile(copy.file, copy.file);
                    // The size is compared first because it says more: 900 bytes against a
                    // recorded 1000 is told with both sizes, and the hash is not mentioned.
                    if (print.size != copy.size) {
                        verdict = "changed";
                        why = " (" + Thousands(static_cast<long>(print.size)) + " bytes, was " +
                              Thousands(static_cast<long>(copy.size)) + ")";
                    } else if (print.sha256 != copy.sha256) {
                        verdict = "changed";
                        why = " (another SHA-256)";
                    } else {
                        verdict = "good";
                    }
                } catch (const Failure& failure) {
                    verdict = "changed";
                    why = std::string(" (") + failure.what() + ")";
                }
                (verdict == "good" ? good : changed) += 1;
            }
            std::printf("%-8s %s  %s%s\n", verdict.c_str(), EscapeControls(label).c_str(),
                        EscapeControls(copy.file).c_str(), EscapeControls(why).c_str());
            // Each verdict is flushed as it comes, since the next hash may take hours and a pipe
            // would hold the line back.
            std::fflush(stdout);
        }
        // The summary goes to standard error, so standard output holds the verdict lines alone.
        PrintErrorLine(std::to_string(copies.size()) +
                       (copies.size() == 1 ? " copy: " : " copies: ") + std::to_string(good) +
                       " good, " + std::to_string(changed) + " changed, " +
                       std::to_string(missing) + " missing");
        return changed + missing > 0 ? 1 : 0;
    }

  private:
    std::vector<std::string> typed, labels;
};

} // namespace

std::unique_ptr<ShellCommand> MakeCopiedCommand() {
    return std::make_unique<CopiedCommand>();
}

std::unique_ptr<ShellCommand> MakeVerifyCommand() {
    return std::make_unique<VerifyCommand>();
}
