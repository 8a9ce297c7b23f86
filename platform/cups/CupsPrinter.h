#pragma once
// The printer of the terminal machine: the default CUPS destination (lpoptions, PRINTER,
// LPDEST; CUPS_SERVER names the scheduler). A listing is one job of UTF-8 plain text:
// the code page 437 bytes are sent as their glyphs, line by line, with CR LF and form
// feeds kept. The job's title is given in code page 437 as well. No destination, a
// scheduler that does not answer within a few seconds, a refused job or a failed write
// make Open or Send return false.

#include "platform/PrinterPort.h"

#include <memory>

std::unique_ptr<PrinterPort> MakeCupsPrinter();
