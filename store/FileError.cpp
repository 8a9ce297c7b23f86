/*
 * The base class is initialised first, so the message is built while the parameters still hold
 * their text; only then are they moved into the members.
 */
#include "store/FileError.h"

#include <cstring>

FileError::FileError(std::string file, std::string operation, int error)
    : std::runtime_error("cannot " + operation + " " + file + ": " + std::strerror(error)),
      file(std::move(file)), operation(std::move(operation)), error(error) {}
