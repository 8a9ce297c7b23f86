#pragma once
// The printer of the terminal machine: the default CUPS destination.

#include "platform/PrinterPort.h"

#include <memory>

std::unique_ptr<PrinterPort> MakeCupsPrinter();
