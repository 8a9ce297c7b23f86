#pragma once
// The print dialog's remembered choice and the position of a listing in progress.

// The print dialog's two options, as PrintChoice counts them.
namespace PrintOption {
inline constexpr int All = 1, Just = 2;
}

struct PrintState {
    int PrintChoice = 0; // PrintOption::All or Just; 0 before the first print of the run
    int PageNumber = 1;
    int PrintFirst = 1;
    int PrintLast = 1;
    bool PrintWholeList = true;
};
