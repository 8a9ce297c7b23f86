/*
 * Keeps the allowed values by the option's address, so Of finds them only for the very option
 * object that was given to Allow.
 */
#include "cli/OptionChoices.h"

CLI::Option* OptionChoices::Allow(CLI::Option* option, std::vector<std::string> values) {
    // IsMember takes its own copy, so this must come before values is moved away.
    option->check(CLI::IsMember(values));
    allowed[option] = std::move(values);
    return option;
}

std::span<const std::string> OptionChoices::Of(const CLI::Option& option) const {
    const auto found = allowed.find(&option);
    if (found == allowed.end()) return {};
    return found->second;
}

void OptionChoices::Merge(const OptionChoices& other) {
    // insert keeps the entry already here when both know an option.
    allowed.insert(other.allowed.begin(), other.allowed.end());
}
