#pragma once
// A JSON array written to an output element by element, laid out exactly as the whole
// document's dump(2) lays it out where the array stands, so that a long list of tapes or
// groups is never one document in memory.

#include "platform/TextSink.h"

#include <nlohmann/json.hpp>

#include <string>

// The value as the whole document's dump(2) lays it out depth levels deep, its first line
// where the key before it leaves off.
std::string DumpedAt(const nlohmann::ordered_json& value, int depth);

class JsonArrayOutput {
  public:
    // The array stands depth levels deep in its document: its elements are indented by
    // two blanks more. Its opening bracket is written at the first Add or at End.
    JsonArrayOutput(TextSink& out, int depth) : out(out), depth(depth) {}

    void Add(const nlohmann::ordered_json& element);
    // Closes the array ("[]" when it has no element).
    void End();

  private:
    TextSink& out;
    int depth;
    bool any = false;
};
