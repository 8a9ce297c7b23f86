#pragma once
// The tapes' lengths as --length and TAPOLOG_TAPE_LENGTH give them: MIN for every tape, or
// 'PATTERN=MIN' for the labels a shell pattern matches, the last match winning. The
// variable holds such settings separated by commas and comes before the options.

#include "catalogue/TapeTotals.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

struct TapeLengthOptions {
    std::vector<std::string> settings; // UTF-8, as typed

    void AddTo(CLI::App& command);
    // The lengths the variable and the options give; throws UsageError.
    TapeLengths Parse() const;
};
