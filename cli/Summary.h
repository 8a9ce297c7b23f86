#pragma once
// The summary line that import and export end with on standard error, and the options
// they share for text in other programs' dialects.

#include <string>

// The count with a comma between thousands: 4,321.
std::string Thousands(long count);

// "120 items", "1 item".
std::string ItemCount(long count);

// The data file's full path: the working directory's, and the name in use there.
std::string DataFilePath(const std::string& name);

// The delimiter a --delimiter value names: one character (not a quote or a line end), or
// "tab" or "\t" for the tab. Throws UsageError.
char DelimiterNamed(const std::string& value);

// Refuses an --encoding value that names no encoding the system knows. Throws UsageError.
void CheckEncodingName(const std::string& value);
