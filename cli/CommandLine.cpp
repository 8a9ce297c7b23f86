#include "cli/CommandLine.h"

#include "browse/MatchList.h"
#include "cli/CaseFold.h"
#include "cli/Commands.h"
#include "platform/Cp437.h"
#include "platform/Errors.h"
#include "platform/SafeText.h"
#include "platform/Version.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// The names the shell gives the fields of a sorted list and of a search, in menu order.
const std::map<std::string, ListField> SortNames{
    {"show", SortListFields[0]},
    {"episode", SortListFields[1]},
    {"starring", SortListFields[2]},
    {"label", SortListFields[3]},
};
const std::vector<std::pair<std::string, ListField>> FindNames{
    {"show", MatchListFields[0]},     {"episode", MatchListFields[1]},
    {"date", MatchListFields[2]},     {"starring", MatchListFields[3]},
    {"label", MatchListFields[4]},    {"phrases", MatchListFields[5]},
    {"comments", MatchListFields[6]},
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes the text to standard output; false (with the reason on standard error) when it
// cannot be written whole.
bool WriteStandardOutput(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return true;
    PrintErrorLine(std::string("cannot write standard output: ") + std::strerror(errno));
    return false;
}

std::string FindFieldList() {
    std::string names;
    for (const auto& [name, field] : FindNames) names += (names.empty() ? "" : ", ") + name;
    return names;
}

// The options that choose the items of a list or a listing.
struct SelectionOptions {
    std::string sort, find;
    bool ignoreCase = false;

    void AddTo(CLI::App& command) {
        std::vector<std::string> sorts;
        for (const auto& [name, field] : SortNames) sorts.push_back(name);
        CLI::Option* sortOption =
            command
                .add_option(
                    "--sort", sort,
                    "all items sorted by FIELD: show (the default), episode,\nstarring or label")
                ->check(CLI::IsMember(sorts))
                ->option_text("FIELD");
        CLI::Option* findOption =
            command
                .add_option("--find", find,
                            "the items whose FIELD contains PATTERN, in record\n"
                            "order; FIELD is show, episode, date, starring,\n"
                            "label, phrases or comments")
                ->option_text("FIELD=PATTERN");
        sortOption->excludes(findOption);
        command.add_flag("-i,--ignore-case", ignoreCase, "--find takes upper and lower case alike")
            ->needs(findOption)
            ->option_text(" ");
    }

    Selection Parse() const {
        Selection selection;
        selection.ignoreCase = ignoreCase;
        if (!sort.empty()) selection.sortBy = SortNames.at(sort);
        if (find.empty()) return selection;
        const std::size_t equals = find.find('=');
        const std::string name = find.substr(0, equals);
        for (const auto& [known, field] : FindNames)
            if (known == name) selection.findIn = field;
        if (equals == std::string::npos || !selection.findIn)
            throw UsageError("--find: '" + find + "' is not FIELD=PATTERN with FIELD one of " +
                             FindFieldList());
        const std::string pattern =
            ignoreCase ? InCp437Case(find.substr(equals + 1)) : find.substr(equals + 1);
        selection.pattern = Utf8ToCp437(pattern);
        if (Cp437ToUtf8ForPrinter(selection.pattern) != pattern)
            throw UsageError("--find: the pattern '" + pattern +
                             "' holds characters that code page 437 cannot hold");
        return selection;
    }
};

// A usage error: its line on standard error, with where to read more, and exit status 2.
int UsageFailure(const std::string& message) {
    PrintErrorLine(message + "; see 'tapolog --help'");
    return 2;
}

DataFormat DataFormatNamed(const std::string& name) {
    return name == "json" ? DataFormat::Json : DataFormat::Csv;
}

} // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
    CLI::App app("Tapolog keeps the inventory of a home video-tape collection in Tapolog.Dat.\n"
                 "Without a command it runs full-screen in a terminal of at least 80 x 24;\n"
                 "press F1 on any screen for help.",
                 "tapolog");
    app.get_formatter()->column_width(24);
    app.set_help_flag("-h,--help", "show this help and exit");
    app.set_version_flag("-V,--version", TapologNameAndVersion, "show the version and exit");
    std::string directory;
    app.add_option("-C,--directory", directory, "work in DIR instead of the current directory")
        ->type_name("DIR");
    app.require_subcommand(0, 1);
    app.fallthrough();
    app.footer("Each command has its own --help. See tapolog(1).");

    std::string exportFormat = "csv", exportFile;
    CLI::App* exportCommand = app.add_subcommand("export", "write every item as CSV or JSON");
    exportCommand->add_option("--format", exportFormat, "csv (the default) or json")
        ->check(CLI::IsMember({"csv", "json"}))
        ->option_text("FORMAT");
    exportCommand->add_option("FILE", exportFile, "the file to write; - is standard output")
        ->option_text(" ");

    std::string importFormat = "csv", importFile;
    bool check = false;
    CLI::App* importCommand =
        app.add_subcommand("import", "add the items of a CSV or JSON file, all or none");
    importCommand->add_option("--format", importFormat, "csv (the default) or json")
        ->check(CLI::IsMember({"csv", "json"}))
        ->option_text("FORMAT");
    importCommand->add_flag("--check", check, "only report what is wrong; write nothing");
    importCommand->add_option("FILE", importFile, "the file to read; - is standard input")
        ->required()
        ->option_text(" ");

    SelectionOptions listSelection;
    std::string listFormat = "text";
    CLI::App* listCommand =
        app.add_subcommand("list", "write a sorted or searched list: a listing, CSV, JSON");
    listSelection.AddTo(*listCommand);
    listCommand->add_option("--format", listFormat, "text (the printed listing), csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}))
        ->option_text("FORMAT");

    SelectionOptions printSelection;
    CLI::App* printCommand =
        app.add_subcommand("print", "print a sorted or searched list as F2 prints it");
    printSelection.AddTo(*printCommand);

    try {
        try {
            app.parse(argc, argv);
        } catch (const CLI::Success&) {
            // Help or version asked for, but an argument beside it is still a usage error.
            const std::vector<std::string> extra = app.remaining(true);
            if (!extra.empty()) throw UsageError("unexpected argument '" + extra.front() + "'");
            throw;
        }
    } catch (const CLI::CallForVersion&) {
        return WriteStandardOutput(std::string(TapologNameAndVersion) + "\n") ? 0 : 1;
    } catch (const CLI::CallForHelp&) {
        return WriteStandardOutput(app.help()) ? 0 : 1;
    } catch (const CLI::CallForAllHelp&) {
        return WriteStandardOutput(app.help("", CLI::AppFormatMode::All)) ? 0 : 1;
    } catch (const UsageError& error) {
        return UsageFailure(error.what());
    } catch (const CLI::ParseError& error) {
        return UsageFailure(error.what());
    }

    // As if started in the directory: its data file, and the files named, are taken there.
    const auto changeDirectory = [&] {
        if (directory.empty() || ::chdir(directory.c_str()) == 0) return true;
        PrintErrorLine("cannot change to the directory " + directory + ": " + std::strerror(errno));
        return false;
    };
    if (!*exportCommand && !*importCommand && !*listCommand && !*printCommand)
        return changeDirectory() ? std::nullopt : std::optional<int>(1);
    Selection selection;
    try {
        if (*listCommand) selection = listSelection.Parse();
        if (*printCommand) selection = printSelection.Parse();
    } catch (const UsageError& error) {
        return UsageFailure(error.what());
    }
    if (!changeDirectory()) return 1;
    bool imported = true;
    const int status = RunReportingFailures(
        [&] {
            if (*exportCommand)
                ExportItems(DataFormatNamed(exportFormat), exportFile);
            else if (*importCommand)
                imported = ImportItems(DataFormatNamed(importFormat), importFile, check);
            else if (*listCommand)
                ListItems(selection, listFormat == "csv"    ? ListFormat::Csv
                                     : listFormat == "json" ? ListFormat::Json
                                                            : ListFormat::Text);
            else
                PrintItems(selection);
        },
        [] {});
    return status == 0 && !imported ? 1 : status;
}
