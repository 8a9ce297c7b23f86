/*
 * Composes the what() texts at construction; reporting hands over to PrintErrorLine.
 */
#include "platform/Errors.h"

#include "platform/SafeText.h"

#include <cstring>

// The base class initialises first, so the message is built before the moves.
FileError::FileError(std::string file, std::string operation, int error)
    : Failure("cannot " + operation + " " + file + ": " + std::strerror(error)),
      file(std::move(file)), operation(std::move(operation)), error(error) {}

DataFileRemoved::DataFileRemoved(const std::string& file)
    : Failure(file + " was removed while Tapolog was running; the last change is lost") {}

void ReportFailure(const char* message) {
    PrintErrorLine(message);
}
