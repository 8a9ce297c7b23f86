#pragma once
// What printing shows on row 25: the print dialog, the printer prompt, the progress
// message and the printer-problem message.

struct Tapolog;

// The dialog "Print All #### items, or Just the above item?" over the list view's legend.
// Enter sets PrintFirst, PrintLast and PrintWholeList from the highlighted option and gives
// true; Esc gives false. The highlight is kept in PrintChoice for the rest of the run.
bool ChoosePrintOption(Tapolog& t);

// Draws the printer prompt ("Ready your printer and press  ENTER ").
void ShowPrinterReadyPrompt(Tapolog& t);

// The printer prompt: true when Enter is pressed, false on Esc.
bool AwaitReadyPrinter(Tapolog& t);

// The three rising tones and "Printing in progress--   Please stand by...".
void ShowPrintingMessage(Tapolog& t);

// The second alarm and "There's a problem with the printer--  Press any key...", then
// waits for a key.
void ShowPrinterProblem(Tapolog& t);
