// The command line's one definition: every option that allows only a few values has them
// where the usage errors read them, for every command, those added later included.

#include "cli/CommandLineDefinition.h"
#include "cli/UsageErrors.h"
#include "cli/Wording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The options of the command that check their values against a list of their own.
std::vector<const CLI::Option*> OptionsWithAValueList(const CLI::App& command) {
    std::vector<const CLI::Option*> found;
    for (const CLI::Option* option : command.get_options()) {
        auto& changeable = const_cast<CLI::Option&>(*option);
        for (int index = 0;; ++index) {
            const CLI::Validator* validator = nullptr;
            try {
                validator = changeable.get_validator(index);
            } catch (const CLI::OptionNotFound&) {
                break;
            }
            // CLI::IsMember describes itself as {a,b,c}.
            if (validator && validator->get_description().starts_with("{")) found.push_back(option);
        }
    }
    return found;
}

TEST(CommandLineDefinition, EveryListOfValuesIsAChoiceTheUsageErrorsName) {
    const auto line = DefineCommandLine();
    int checked = 0;
    for (const auto& [command, shellCommand] : line->commands) {
        for (const CLI::Option* option : OptionsWithAValueList(*command)) {
            const std::string name = "--" + option->get_lnames().front();
            SCOPED_TRACE(command->get_name() + " " + name);
            const std::span<const std::string> allowed = line->choices.Of(*option);
            ASSERT_FALSE(allowed.empty()) << "checked against a list the usage errors do not read";
            // Each value allowed passes; any other is refused in the words of the list.
            for (const std::string& value : allowed)
                EXPECT_NO_THROW(
                    CheckArguments(line->app, {command->get_name(), name, value}, line->choices));
            try {
                CheckArguments(line->app, {command->get_name(), name, "bogus"}, line->choices);
                ADD_FAILURE() << "bogus is taken";
            } catch (const UsageFault& fault) {
                EXPECT_EQ(fault.message,
                          name + " takes one of " + JoinedWith(allowed, "or") + ", not 'bogus'");
            }
            ++checked;
        }
    }
    EXPECT_GE(checked, 2) << "list has --sort and --format at least";
}

} // namespace
