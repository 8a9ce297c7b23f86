/*
 * Words and checks that several commands share: counts and paths for their messages, and the
 * values of text options, refused with UsageError.
 */
#include "cli/Summary.h"

#include "cli/Command.h"
#include "exchange/Encodings.h"

#include <filesystem>
#include <system_error>

// Commas go in from the right, so the places still to come do not shift: 1234567 becomes 1234,567
// and then 1,234,567. The sign is added last and never counts as a digit.
std::string Thousands(long count) {
    std::string digits = std::to_string(count < 0 ? -count : count);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return (count < 0 ? "-" : "") + digits;
}

std::string ItemCount(long count) {
    return Thousands(count) + (count == 1 ? " item" : " items");
}

// When the working directory cannot be found, the bare name is returned instead of an error.
std::string DataFilePath(const std::string& name) {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? name : (here / name).string();
}

char DelimiterNamed(const std::string& value) {
    if (value == "tab" || value == "\\t") return '\t';
    if (value.size() != 1 || value == "\"" || value == "\n" || value == "\r")
        throw UsageError("--delimiter: '" + value +
                         "' is not one character to separate fields (tab for a tab)");
    return value[0];
}

void CheckEncodingName(const std::string& value) {
    if (!value.empty() && !KnownEncoding(value))
        throw UsageError("--encoding: the system knows no encoding named '" + value +
                         "' (iconv -l lists them)");
}
