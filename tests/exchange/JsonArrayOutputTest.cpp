#include "exchange/JsonArrayOutput.h"

#include <gtest/gtest.h>

namespace {

// The array written element by element is byte for byte the document's own dump, at the
// top and nested, empty, with one element and with nested arrays and awkward strings.
TEST(JsonArrayOutput, LaysTheArrayOutAsTheWholeDocumentsDump) {
    using json = nlohmann::ordered_json;
    const json arrays[] = {
        json::array(),
        json::array({1}),
        json::array({json{{"label", "T-1\nnext"}, {"items", json::array({1, 2})}},
                     json{{"label", nullptr}, {"empty", json::array()}, {"none", json::object()}},
                     "tab\there"}),
    };
    for (const json& array : arrays) {
        TextSink top;
        JsonArrayOutput topArray(top, 0);
        for (const json& element : array) topArray.Add(element);
        topArray.End();
        EXPECT_EQ(top.text, array.dump(2));

        json document;
        document["tapes"] = array;
        document["total"] = {{"items", 3}};
        TextSink nested;
        nested.text = "{\n  \"tapes\": ";
        JsonArrayOutput nestedArray(nested, 1);
        for (const json& element : array) nestedArray.Add(element);
        nestedArray.End();
        nested.text += ",\n  \"total\": " + DumpedAt(document["total"], 1) + "\n}";
        EXPECT_EQ(nested.text, document.dump(2));
    }
}

} // namespace
