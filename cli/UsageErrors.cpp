/*
 * Reads the command line against its CLI11 definition and rewrites it for the parser, with long
 * options written out whole and attached values split off as words of their own. CheckArguments
 * starts at the top of the line, and ReadArguments moves on to a subcommand once one is named;
 * FindLong and FindShort search from that command outwards. A fault is thrown inside as UsageError
 * and leaves as UsageFault with the command reached by then. UsageMessage serves the time after a
 * parse, wording a refusal from the counts the parser left in the options.
 */
#include "cli/UsageErrors.h"

#include "cli/Command.h"
#include "cli/Wording.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// The edit distance between two names, for the nearest known one.
std::size_t Distance(const std::string& a, const std::string& b) {
    // Only one row of the distance table is kept. After pass i, row[j] is the number of edits from
    // the first i characters of a to the first j of b; at the start it is j insertions from
    // nothing.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The cheapest of dropping a character of a, inserting one of b, or matching the two
            // at a cost of 0 or 1. The value up and to the left has already been overwritten in
            // row, hence diagonal. Swapped letters cost two: "lsit" to "list" gives 2.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known name nearest to the one given, when it is near enough to be a slip.
std::optional<std::string> Nearest(const std::string& given,
                                   const std::vector<std::string>& known) {
    std::optional<std::string> best;
    // One more than the edits allowed, as the test below is strict: up to 8 characters allow 2
    // edits, 9 allow 3, 12 allow 4. On a tie the name listed first stays.
    std::size_t bestDistance = std::max<std::size_t>(2, given.size() / 3) + 1;
    for (const std::string& name : known) {
        const std::size_t distance = Distance(given, name);
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}

// The option's name as a user types it: its first long name, else its short one, else
// (a positional argument) its placeholder.
std::string Spelling(const CLI::Option& option) {
    if (!option.get_lnames().empty()) return "--" + option.get_lnames().front();
    if (!option.get_snames().empty()) return "-" + option.get_snames().front();
    return option.get_name(true);
}

// What the option's value is called in its --help (FIELD, FORMAT, DIR).
std::string ValueName(const CLI::Option& option) {
    std::string text = option.get_option_text();
    if (text.empty() || text == " ") text = option.get_type_name();
    if (text.empty()) text = "a value";
    return text;
}

// False when either maximum is zero, as for a flag; ReadArguments then refuses an attached value
// and leaves the next word alone.
bool TakesValue(const CLI::Option& option) {
    return option.get_expected_max() > 0 && option.get_type_size_max() > 0;
}

// The commands (and the top of the line) whose options may be given here: the command's
// own, then those of the commands above it that let their options fall through.
std::vector<const CLI::App*> Scope(const CLI::App& command) {
    std::vector<const CLI::App*> scope{&command};
    for (const CLI::App* above = command.get_parent(); above; above = above->get_parent())
        scope.push_back(above);
    return scope;
}

struct Found {
    CLI::Option* option = nullptr;
    std::string name; // as written out whole
};

// The option of the long name, or of the one long name it is a prefix of.
Found FindLong(const CLI::App& command, const std::string& given) {
    // Prefixes are only collected here and weighed once the whole scope is searched, so an exact
    // name of a command further up still wins over a prefix match nearer by.
    std::vector<Found> prefixed;
    for (const CLI::App* app : Scope(command))
        for (const CLI::Option* option : app->get_options()) {
            if (!option->nonpositional()) continue;
            for (const std::string& name : option->get_lnames()) {
                if (name == given) return {const_cast<CLI::Option*>(option), name};
                if (name.starts_with(given))
                    prefixed.push_back({const_cast<CLI::Option*>(option), name});
            }
        }
    // Two long names of one option are one option.
    std::vector<Found> options;
    // The first matching name stands for its option and is the one written out. If the long names
    // were "format" and "from", "fo" would leave one option, while "f" would leave two and be
    // refused.
    for (const Found& found : prefixed)
        if (std::none_of(options.begin(), options.end(),
                         [&](const Found& other) { return other.option == found.option; }))
            options.push_back(found);
    prefixed = options;
    if (prefixed.size() == 1) return prefixed.front();
    if (prefixed.size() > 1) {
        std::vector<std::string> names;
        for (const Found& found : prefixed) names.push_back("--" + found.name);
        throw UsageError("option '--" + given + "' is ambiguous: it may be " +
                         JoinedWith(names, "or"));
    }
    std::vector<std::string> known;
    for (const CLI::App* app : Scope(command))
        for (const CLI::Option* option : app->get_options())
            for (const std::string& name : option->get_lnames()) known.push_back(name);
    const auto nearest = Nearest(given, known);
    throw UsageError("unknown option '--" + given + "'" +
                     (nearest ? " (did you mean '--" + *nearest + "'?)" : ""));
}

// The nearest command's letter wins over the same letter further up. An unknown letter throws, so
// callers use the result without a null test.
CLI::Option* FindShort(const CLI::App& command, char letter) {
    for (const CLI::App* app : Scope(command))
        for (const CLI::Option* option : app->get_options())
            for (const std::string& name : option->get_snames())
                if (name.size() == 1 && name[0] == letter) return const_cast<CLI::Option*>(option);
    throw UsageError(std::string("unknown option '-") + letter + "'");
}

// How many arguments of its own the command takes (-1: any number).
int PositionalRoom(const CLI::App& command) {
    int room = 0;
    for (const CLI::Option* option : command.get_options()) {
        if (option->nonpositional()) continue;
        const int most = option->get_items_expected_max();
        // CLI11 gives an argument without a limit a huge maximum. Such a value returns -1 here
        // instead of entering the sum, and ReadArguments then skips its count.
        if (most >= CLI::detail::expected_max_vector_size / 2) return -1;
        room += most;
    }
    return room;
}

// The filter that accepts everything asks CLI11 for the subcommands defined; without a filter it
// would list those already parsed, and none are while the arguments are being checked.
std::vector<std::string> CommandNames(const CLI::App& top) {
    std::vector<std::string> names;
    for (const CLI::App* sub : top.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(sub->get_name());
    return names;
}

// Matches the whole name only: commands are not completed from a prefix as long options are. Null
// leaves the caller to decide whether the word is an argument or a mistake.
CLI::App* FindCommand(CLI::App& top, const std::string& name) {
    for (CLI::App* sub : top.get_subcommands([](CLI::App*) { return true; }))
        if (sub->get_name() == name) return sub;
    return nullptr;
}

void ReadArguments(CLI::App& top, const std::vector<std::string>& arguments,
                   const OptionChoices& choices, CheckedArguments& checked);

} // namespace

// Climbs from the command, putting each name in front, and stops at the app without a parent,
// whose place the fixed program name takes. The top of the line itself gives "tapolog --help".
std::string HelpHint(const CLI::App& command) {
    std::string words;
    for (const CLI::App* app = &command; app && app->get_parent(); app = app->get_parent())
        words = app->get_name() + " " + words;
    return "tapolog " + words + "--help";
}

CheckedArguments CheckArguments(CLI::App& top, const std::vector<std::string>& arguments,
                                const OptionChoices& choices) {
    CheckedArguments checked;
    // Set before reading starts, so that a fault in the first word has a command whose help can be
    // shown. ReadArguments fills checked by reference, so the command it reached is still there in
    // the catch.
    checked.command = &top;
    try {
        ReadArguments(top, arguments, choices, checked);
    } catch (const UsageError& error) {
        throw UsageFault{error.what(), checked.command};
    }
    return checked;
}

namespace {

void ReadArguments(CLI::App& top, const std::vector<std::string>& arguments,
                   const OptionChoices& choices, CheckedArguments& checked) {
    // Counted by option, not by spelling, so a short and a long name of one option add up, also
    // when one stands before the command and one after it.
    std::map<const CLI::Option*, int> given;
    int positionals = 0;
    bool onlyArguments = false;
    const auto count = [&](const CLI::Option* option, const std::string& spelling) {
        // Only an option that takes at most one value and keeps the Throw policy is held to a
        // single use; a repeated flag passes.
        const bool once = option->get_multi_option_policy() == CLI::MultiOptionPolicy::Throw &&
                          option->get_expected_max() <= 1;
        if (++given[option] > 1 && once && TakesValue(*option))
            throw UsageError(spelling + " may be given only once");
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // A lone "-" is an ordinary argument, and after "--" so is every word.
        const bool option = !onlyArguments && word.size() > 1 && word[0] == '-';
        if (!option) {
            // A command is looked for only while none has been named, so in "list list" the second
            // word is an argument. An unmatched word is an unknown command only if the top takes
            // no arguments itself; otherwise it is counted as one below.
            if (!onlyArguments && checked.command == &top && !CommandNames(top).empty()) {
                if (CLI::App* command = FindCommand(top, word)) {
                    checked.command = command;
                    checked.arguments.push_back(word);
                    positionals = 0;
                    continue;
                }
                if (PositionalRoom(top) == 0) {
                    const auto nearest = Nearest(word, CommandNames(top));
                    throw UsageError("unknown command '" + word + "'" +
                                     (nearest ? " (did you mean '" + *nearest + "'?)" : ""));
                }
            }
            const int room = PositionalRoom(*checked.command);
            // With room for 1, the first argument makes the count 1 and passes, the second makes
            // it 2 and is refused.
            if (room >= 0 && ++positionals > room)
                throw UsageError("unexpected argument '" + word + "'");
            checked.arguments.push_back(word);
            continue;
        }
        if (word == "--") {
            onlyArguments = true;
            // Passed on as well, so that the parser also stops looking for options here.
            checked.arguments.push_back(word);
            continue;
        }
        CLI::Option* found = nullptr;
        std::string spelling;
        std::optional<std::string> attached; // a value in the same word
        if (word.starts_with("--")) {
            const std::size_t equals = word.find('=');
            // For "--format=csv" equals is 8, so the name is the 6 characters "format" and the
            // value "csv". Without "=" the length stays huge and substr takes the rest of the
            // word.
            const Found long_ = FindLong(*checked.command, word.substr(2, equals - 2));
            found = long_.option;
            spelling = "--" + long_.name;
            if (equals != std::string::npos) attached = word.substr(equals + 1);
        } else {
            found = FindShort(*checked.command, word[1]);
            spelling = std::string("-") + word[1];
            if (!found->get_lnames().empty())
                spelling += " (--" + found->get_lnames().front() + ")";
            if (word.size() > 2) {
                // The rest of the word is the value if the first letter takes one, so "-fcsv"
                // would give -f "csv"; otherwise each further letter must be a known flag.
                if (TakesValue(*found)) {
                    attached = word.substr(2);
                } else {
                    // Flags run together (-iq): each is a flag of its own.
                    for (char letter : word.substr(2))
                        if (TakesValue(*FindShort(*checked.command, letter)))
                            throw UsageError(std::string("-") + letter +
                                             " needs a value of its own and cannot be run "
                                             "together with other options");
                }
            }
        }
        count(found, spelling);
        if (!TakesValue(*found)) {
            if (attached) throw UsageError(spelling + " takes no value");
            checked.arguments.push_back(word.starts_with("--") ? spelling : word);
            continue;
        }
        std::string value;
        if (attached) {
            value = *attached;
        } else {
            // A following word that looks like an option is not taken as the value. A lone "-" is,
            // and a value beginning with a dash gets past this test when attached, as in
            // "--name=-x".
            if (i + 1 >= arguments.size() ||
                (arguments[i + 1].size() > 1 && arguments[i + 1][0] == '-'))
                throw UsageError(spelling + " needs " + ValueName(*found));
            // Steps over the value, so the loop does not read it again as an argument.
            value = arguments[++i];
        }
        const std::span<const std::string> allowed = choices.Of(*found);
        // An empty list puts no limit on the value; otherwise it must equal one of the choices
        // exactly, with no prefixes.
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), value) == allowed.end())
            throw UsageError(spelling + " takes one of " + JoinedWith(allowed, "or") + ", not '" +
                             value + "'");
        // The option was found by a long or a short name, so if it has no long name the short list
        // has an entry. The parser gets the first long name whichever spelling was typed.
        checked.arguments.push_back(found->get_lnames().empty()
                                        ? "-" + found->get_snames().front()
                                        : "--" + found->get_lnames().front());
        checked.arguments.push_back(value);
    }
}

} // namespace

// Each kind of error is traced to the first option in the definition whose state explains it. If
// none does, control falls through to the parser's own text at the end.
std::string UsageMessage(const CLI::ParseError& error, const CLI::App& command) {
    const std::vector<const CLI::Option*> options = command.get_options();
    if (dynamic_cast<const CLI::RequiredError*>(&error)) {
        for (const CLI::Option* option : options)
            if (option->get_required() && option->count() == 0)
                return command.get_name() + " needs " + Spelling(*option);
        // Reached when no required option is missing, which leaves a missing subcommand as the
        // likely cause.
        if (command.get_require_subcommand_min() > 0)
            return "a command is needed: " + JoinedWith(CommandNames(command), "or");
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
        for (const CLI::Option* option : options)
            for (const CLI::Option* other : option->get_excludes())
                if (option->count() > 0 && other->count() > 0)
                    return Spelling(*option) + " and " + Spelling(*other) +
                           " cannot be given together";
    }
    if (dynamic_cast<const CLI::RequiresError*>(&error)) {
        for (const CLI::Option* option : options)
            for (const CLI::Option* other : option->get_needs())
                if (option->count() > 0 && other->count() == 0)
                    return Spelling(*option) + " needs " + Spelling(*other);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        for (const CLI::Option* option : options)
            if (option->count() > 1 && option->get_expected_max() <= 1)
                return Spelling(*option) + " may be given only once";
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        const std::vector<std::string> extra = command.remaining();
        if (!extra.empty()) return "unexpected argument '" + extra.front() + "'";
    }
    // Anything else the parser says names the option before a colon: keep its words.
    std::string message = error.what();
    if (!message.empty()) message[0] = static_cast<char>(std::tolower(message[0]));
    return message;
}
