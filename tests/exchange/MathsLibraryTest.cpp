#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>

namespace {

// The XML library's one call into the maths library, loaded when first needed, still gives
// the remainder of a division as fmod does.
TEST(XmlLibraryRemainder, XPathModIsTheMathsLibrarysFmod) {
    const pugi::xml_document document;
    struct Case {
        const char* expression;
        double expected;
    };
    const Case cases[] = {
        {"7.5 mod 2", 1.5}, {"-7 mod 3", -1}, {"7 mod -3", 1}, {"1 mod 1000000", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(pugi::xpath_query(c.expression).evaluate_number(document), c.expected)
            << c.expression;
    EXPECT_TRUE(std::isnan(pugi::xpath_query("1 mod 0").evaluate_number(document)));
}

} // namespace
