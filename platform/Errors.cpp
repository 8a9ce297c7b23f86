/*
 * Builds the one-line messages of the failures when they are constructed, so that what() has only
 * to return them, and passes a reported message on to be printed on standard error.
 */
#include "platform/Errors.h"

#include "platform/SafeText.h"

#include <cstring>
#include <string_view>

// The base class is initialised first, so the message is put together before the strings are moved
// into the members.
FileError::FileError(std::string file, std::string operation, int error)
    : Failure("cannot " + operation + " " + file + ": " + std::strerror(error)),
      file(std::move(file)), operation(std::move(operation)), error(error) {}

DataFileRemoved::DataFileRemoved(const std::string& file)
    : Failure(file + " was removed while Tapolog was running; the last change is lost") {}

RewriteNotMade::RewriteNotMade(std::string file, std::string operation, int error,
                               const std::string& outcome)
    : Failure("cannot " + operation + " " + file + ": " + std::strerror(error) + "; " + outcome),
      file(std::move(file)), error(error) {}

std::string RewriteNotMade::Notice() const {
    // Kept to the row: the reason is cut before it would push the key prompt off it.
    constexpr std::size_t Room = 56;
    std::string reason = std::strerror(error);
    const std::size_t around = file.size() + std::string_view(":  : not deleted").size();
    // A 12-byte name makes around 28 and leaves 28 bytes for the reason; from 40 bytes on, nothing
    // of the reason is kept.
    if (around + reason.size() > Room) reason.resize(Room > around ? Room - around : 0);
    return file + ": " + reason + ": not deleted";
}

DataFileChanged::DataFileChanged(const std::string& file)
    : Failure(file + " was changed on disk by another program; nothing was written") {}

void ReportFailure(const char* message) {
    PrintErrorLine(message);
}
