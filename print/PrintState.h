#pragma once
// The print dialog's remembered choice and the position of a listing in progress.

struct PrintState {
    int PrintChoice = 0; // 1 "All", 2 "Just"; 0 before the first print of the run
    int PageNumber = 1;
    int PrintFirst = 1;
    int PrintLast = 1;
    bool PrintWholeList = true;
    int ItemsOnPage = 0;
};
