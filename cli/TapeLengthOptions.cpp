/*
 * Turns length settings from the environment variable and the command line into one TapeLengths.
 * Both sources pass through AddSetting, the variable first, so an option comes later and can win
 * over it. The first setting that fails ends the parse with a UsageError naming its source.
 */
#include "cli/TapeLengthOptions.h"

#include "cli/Command.h"
#include "platform/Cp437.h"

#include <cstdlib>
#include <string_view>

namespace {

void AddSetting(TapeLengths& lengths, const std::string& setting, const std::string& from,
                bool given) {
    const std::string bytes = Utf8ToCp437(setting);
    std::string problem;
    // A character that code page 437 cannot hold does not come back the same, so the round trip
    // catches it before AddTapeLength is asked.
    if (Cp437ToUtf8ForPrinter(bytes) != setting)
        problem = "'" + setting + "' holds characters that code page 437 cannot hold";
    else if (AddTapeLength(lengths, bytes, problem, given))
        return;
    throw UsageError(from + ": " + problem + " (MIN or 'PATTERN=MIN')");
}

} // namespace

void TapeLengthOptions::AddTo(CLI::App& command) {
    command
        .add_option("--length", settings,
                    "a tape's length in minutes, MIN for every tape (120\n"
                    "unless told) or PATTERN=MIN for the labels a shell\n"
                    "pattern matches; repeatable, the last match wins")
        ->option_text("MIN|PATTERN=MIN")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

TapeLengths TapeLengthOptions::Parse() const {
    TapeLengths lengths;
    if (const char* variable = std::getenv("TAPOLOG_TAPE_LENGTH")) {
        std::string_view rest = variable;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string setting(rest.substr(0, comma));
            if (!setting.empty()) AddSetting(lengths, setting, "TAPOLOG_TAPE_LENGTH", false);
            // Without a comma left, rest is emptied here, since npos + 1 wraps to 0 and would
            // start over. "90,,E*=180," gives two settings, as empty pieces are skipped.
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    for (const std::string& setting : settings) AddSetting(lengths, setting, "--length", true);
    return lengths;
}
