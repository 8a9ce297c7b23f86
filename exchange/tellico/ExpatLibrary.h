#pragma once
// libexpat, loaded when a Tellico file is first read rather than at start-up, as libzip is.
// Only the Tellico reader calls it; where it cannot be loaded the reader reads through a
// tree of the whole document instead.

#include <expat.h>

// The calls the streaming reader makes, each as the library has it.
struct ExpatLibrary {
    decltype(&::XML_ParserCreate) ParserCreate;
    decltype(&::XML_ParserFree) ParserFree;
    decltype(&::XML_SetUserData) SetUserData;
    decltype(&::XML_SetElementHandler) SetElementHandler;
    decltype(&::XML_SetCharacterDataHandler) SetCharacterDataHandler;
    decltype(&::XML_SetEntityDeclHandler) SetEntityDeclHandler;
    decltype(&::XML_Parse) Parse;
    decltype(&::XML_StopParser) StopParser;
    decltype(&::XML_GetErrorCode) GetErrorCode;
    decltype(&::XML_ErrorString) ErrorString;
    decltype(&::XML_GetCurrentLineNumber) GetCurrentLineNumber;
};

// The library with every call found, loaded on the first call; null when it cannot be.
const ExpatLibrary* LoadExpatLibrary();
