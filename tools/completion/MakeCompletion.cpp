// Writes the bash completion from its template (cli/completion/tapolog.in), filling each
// {{list}} from the command line's definition and the field table, so that a command, an
// option, a value or a field added there is completed without a second copy here.
//
//   tapolog_make_completion TEMPLATE OUTPUT

#include "cli/CommandLineDefinition.h"
#include "cli/Selection.h"
#include "store/InventoryRecord.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The separator goes in front of a word only once the text holds something, so "a" and "b" with "
// | " give "a | b", and an empty list gives an empty string, which main refuses as a list.
std::string Joined(const std::vector<std::string>& words, const std::string& between) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
    return text;
}

// The option as it may be typed: its short names, then its long ones.
std::vector<std::string> Spellings(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames()) names.push_back("-" + name);
    for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
    return names;
}

// Positional arguments are left out, since they have no dashed spelling to complete.
std::vector<std::string> OptionSpellings(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options())
        if (option->nonpositional())
            for (const std::string& name : Spellings(*option)) names.push_back(name);
    return names;
}

// Builds the value of each {{name}} the template may use. The "arms" are ready-made branches of a
// bash case statement, one per line, so their quotes and closing ;; must stay valid shell.
std::map<std::string, std::string> Lists(const CommandLineDefinition& line) {
    std::vector<std::string> commands, fileCommands, optionArms, valueArms;
    // The empty pattern holds the options of the program itself, outside any command.
    optionArms.push_back("        \"\") options=\"" + Joined(OptionSpellings(line.app), " ") +
                         "\" ;;");
    for (const auto& [command, shellCommand] : line.commands) {
        const std::string name = command->get_name();
        commands.push_back(name);
        optionArms.push_back("        " + name + ") options=\"" +
                             Joined(OptionSpellings(*command), " ") + "\" ;;");
        for (const CLI::Option* option : command->get_options()) {
            if (!option->nonpositional() && option->get_name() == "FILE")
                fileCommands.push_back(name);
            const std::span<const std::string> values = line.choices.Of(*option);
            if (values.empty()) continue;
            std::vector<std::string> patterns;
            // The command is part of the pattern, so two commands may give the same option
            // different values: a command "list" with -s and --sort would yield "list:-s |
            // list:--sort".
            for (const std::string& spelling : Spellings(*option))
                patterns.push_back(name + ":" + spelling);
            valueArms.push_back("        " + Joined(patterns, " | ") + ") values=\"" +
                                Joined({values.begin(), values.end()}, " ") + "\" ;;");
        }
    }
    std::vector<std::string> fields;
    for (const FieldRow& row : FieldTable) fields.push_back(row.shellName);
    const std::vector<std::string> findFields = FindFieldNames();
    return {
        {"commands", Joined(commands, " ")},
        {"command-pattern", Joined(commands, " | ")},
        {"command-options", Joined(optionArms, "\n")},
        {"option-values", Joined(valueArms, "\n")},
        {"file-command-pattern", Joined(fileCommands, " | ")},
        {"fields", Joined(fields, " ")},
        {"find-fields", Joined(findFields, " ")},
    };
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tapolog_make_completion TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    // A failed open marks the stream itself, and copying through rdbuf() does not clear that, so
    // the test can wait until here.
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    const std::string text = read.str();
    const std::map<std::string, std::string> lists = Lists(*DefineCommandLine());
    std::string written;
    // Here at is the first template character not yet copied. Only the template is searched, so
    // braces inside an inserted list are not expanded.
    for (std::size_t at = 0;;) {
        const std::size_t open = text.find("{{", at);
        if (open == std::string::npos) {
            written += text.substr(at);
            break;
        }
        const std::size_t close = text.find("}}", open);
        // An unclosed "{{" gives the empty name, which no list has, so the loop stops below before
        // close is used as a position.
        const std::string name =
            close == std::string::npos ? "" : text.substr(open + 2, close - open - 2);
        const auto list = lists.find(name);
        if (list == lists.end() || list->second.empty()) {
            std::cerr << argv[1] << ": no list {{" << name << "}}\n";
            return 1;
        }
        written += text.substr(at, open - at) + list->second;
        // With "a {{fields}} b", open is 2 and close 10: "a " and the list are written, and at
        // becomes 12.
        at = close + 2;
    }
    // Opened only after every list was found, so a template error leaves an existing output
    // untouched.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << written;
    // Closing flushes the buffer, so a late write error shows in the test below.
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        // A partly written script must not pass for a finished one.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
