#pragma once
// The CUPS library, loaded when the first listing is printed rather than at start-up: it
// and its dependencies are most of what a start would otherwise load. Only CupsPrinter
// calls it.

#include <cups/cups.h>

// The calls the printer makes, each as the library has it.
struct CupsLibrary {
    decltype(&::cupsSetPasswordCB2) SetPasswordCB2;
    decltype(&::cupsServer) Server;
    decltype(&::ippPort) IppPort;
    decltype(&::cupsEncryption) Encryption;
    decltype(&::httpConnect2) HttpConnect2;
    decltype(&::httpSetTimeout) HttpSetTimeout;
    decltype(&::httpFlushWrite) HttpFlushWrite;
    decltype(&::httpClose) HttpClose;
    decltype(&::cupsGetNamedDest) GetNamedDest;
    decltype(&::cupsCopyDestInfo) CopyDestInfo;
    decltype(&::cupsFreeDestInfo) FreeDestInfo;
    decltype(&::cupsFreeDests) FreeDests;
    decltype(&::cupsCreateDestJob) CreateDestJob;
    decltype(&::cupsStartDestDocument) StartDestDocument;
    decltype(&::cupsWriteRequestData) WriteRequestData;
    decltype(&::cupsFinishDestDocument) FinishDestDocument;
    decltype(&::cupsCancelDestJob) CancelDestJob;
    decltype(&::cupsLastErrorString) LastErrorString;
};

// The library with every call found, loaded on the first call; null when it cannot be
// loaded (not installed, or without one of the calls), which makes printing fail as any
// printer problem does. Asked again, a library that failed to load is tried again.
const CupsLibrary* LoadCupsLibrary();
