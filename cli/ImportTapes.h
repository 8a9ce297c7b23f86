#pragma once
// What an import's file tells of its items' tapes (the medium, where a tape is kept, to whom
// it is lent), kept in the tape file beside the data file once the items are in.

#include "exchange/TextItems.h"
#include "store/FileSystem.h"

#include <string>
#include <vector>

struct ShelvedTapes {
    int tapes = 0;                     // tapes the tape file now tells more of
    std::vector<std::string> warnings; // conflicts, what could not be kept, a failed write
};

// Keeps the facts in the tape file of the directory (a descriptor, its lock held by the
// caller), beside the data file where a link leads: a tape's kind and place where the file
// has none, a loan where the tape is not lent. Of items of one tape that tell otherwise the
// first is kept and the others reported. Never throws: the items are in already, so what
// fails here is a warning.
ShelvedTapes ShelveTapeFacts(FileSystem& files, int directory,
                             const std::vector<ItemTapeFacts>& facts, const std::string& source);
