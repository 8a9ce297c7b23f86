#pragma once
// The values an option of the command line allows where it allows only a few. Given once,
// where the option is defined, they are what the parser checks, what a usage error names
// and what the completion offers.

#include <CLI/CLI.hpp>

#include <map>
#include <span>
#include <string>
#include <vector>

class OptionChoices {
  public:
    // The option takes only these values, named in this order; the parser refuses others.
    CLI::Option* Allow(CLI::Option* option, std::vector<std::string> values);
    // The values the option allows; none when it takes any value.
    std::span<const std::string> Of(const CLI::Option& option) const;
    // The other's options as well.
    void Merge(const OptionChoices& other);

  private:
    std::map<const CLI::Option*, std::vector<std::string>> allowed;
};
