#pragma once
// Text handed on as it is made. A writer appends to text and calls Spill between its
// pieces (after each item); an output passes what has gathered on once there is enough of
// it, so that a long list is never held whole. This base keeps the whole text, for what
// needs it at once (the printer, a comparison in a test).

#include <string>

class TextSink {
  public:
    virtual ~TextSink() = default;
    // Hands the text on when enough has gathered.
    virtual void Spill() {}

    std::string text;
};
