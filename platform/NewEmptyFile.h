#pragma once
// The data file a run made at its start and that holds nothing yet: a fault that ends the
// process (SIGSEGV, SIGBUS, SIGABRT ...) takes it away again from its signal handler, so that
// no empty file is left where there was none. What the handler needs is kept beforehand.

#include <sys/types.h>

// Remembers the file just made: its name in the directory and its open descriptor (both
// stay the caller's). One file at a time; a second replaces the first.
void RememberNewEmptyFile(int directory, const char* name, int fd);
// Forgets the file of that descriptor (before it is closed), if it is the one remembered.
void ForgetNewEmptyFile(int fd);
// Removes the remembered file when it is still empty, still has only its one name, and that
// name is still this very file; forgets it either way. Only async-signal-safe calls.
void RemoveNewEmptyFile();
