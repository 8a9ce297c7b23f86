// The splitter of XML into elements: what it hands over of a document, the same however
// the text is fed, and the documents whose skeleton it finds unsound.

#include "exchange/XmlElements.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Takes the root's children whole, or enters those named "open", and writes down what it is
// handed: each element's name, depth and line, and what a whole one holds.
class Recorder : public XmlElementReader {
  public:
    // The answer decides how the element will arrive: Enter leads to Entered, its children and
    // End, while Whole leads to a single Element call. The root has depth 0 and is entered
    // whatever its name.
    XmlSplit Start(std::string_view name, int depth) override {
        if (depth == 0 || name == "open") return XmlSplit::Enter;
        return name == "large" ? XmlSplit::WholeOrEnter : XmlSplit::Whole;
    }
    // Only the element's name and attributes are written, since its children follow in calls of
    // their own. Attribute values arrive with entities resolved, so k="&lt;" is logged as [<].
    bool Entered(const pugi::xml_node& element, int depth, int line) override {
        log << "enter " << element.name() << "@" << depth << ":" << line;
        for (const pugi::xml_attribute& attribute : element.attributes())
            log << " " << attribute.name() << "=[" << attribute.value() << "]";
        log << "\n";
        return true;
    }
    // The element is printed again from its parsed form, so the log differs from the source:
    // single quotes become double and &#65; becomes A.
    bool Element(const pugi::xml_node& element, int depth, int line) override {
        std::ostringstream text;
        element.print(text, "", pugi::format_raw);
        log << "whole @" << depth << ":" << line << " " << text.str() << "\n";
        // Returning false stops the splitter. The element is logged before that, so the one that
        // stops it is the last in the log.
        return stopAt.empty() || element.name() != stopAt;
    }
    // End carries no name; it is paired with the Entered of the same depth.
    bool End(int depth) override {
        log << "end @" << depth << "\n";
        return true;
    }
    // The subset is the text between the square brackets, unparsed, and the line is the one where
    // the DOCTYPE begins.
    bool Doctype(std::string_view subset, int line) override {
        log << "doctype:" << line << " [" << subset << "]\n";
        return true;
    }
    std::ostringstream log;
    // Empty means that no element stops the reading.
    std::string stopAt;
};

// What the splitter handed over of the text fed in blocks of the size (0: whole), and how
// it ended: "sound", "stopped" or "fault".
std::string Split(std::string_view text, std::size_t block, const std::string& stopAt = {}) {
    Recorder recorder;
    recorder.stopAt = stopAt;
    // The default flags of pugixml drop comments and processing instructions but keep CDATA
    // sections, which is why whole elements are logged without the former.
    XmlSplitter splitter(recorder, pugi::parse_default);
    if (block == 0) {
        splitter.Feed(text);
    } else {
        // The last block may be shorter, as substr stops at the end of the text. Once Feed returns
        // false there is no use in feeding more.
        for (std::size_t at = 0; at < text.size(); at += block)
            if (!splitter.Feed(text.substr(at, block))) break;
    }
    // Only Finish can tell that a root is missing or still open, so it comes after the last block.
    // It is false both for a fault and for a reader that stopped; Fault tells the two apart.
    const bool sound = splitter.Finish();
    return recorder.log.str() + (sound ? "sound" : splitter.Fault() ? "fault" : "stopped");
}

TEST(XmlElements, HandsOverTheElementsAtTheirLinesWhateverStandsBetween) {
    const struct {
        const char* what;
        std::string text, split;
    } cases[] = {
        {"the opening and what may stand around the root",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a -- b > -->\n<?pi x > y?>\n"
         "<!DOCTYPE root SYSTEM \"a'>b\" [\n <!ENTITY % p \"x>]\">\n <!-- ] > -->\n"
         " <?in subset?>\n]>\n<root a=\"1 > 0\" b='say \"hi\"'>\n <item/>\n</root >\n"
         "<!-- after -->\n<?after?>\n",
         "doctype:4 [\n <!ENTITY % p \"x>]\">\n <!-- ] > -->\n <?in subset?>\n]\n"
         "enter root@0:9 a=[1 > 0] b=[say \"hi\"]\nwhole @1:10 <item/>\nend @0\nsound"},
        {"what may stand between and inside the elements",
         "<root>text<![CDATA[<no> </root>]]><!-- <item> -->\n"
         "<item a=\"</item>\" b='/>'><x/><!-- </item> --><![CDATA[</item>]]><?p </item>?>"
         "&amp;&#65;</item\n>\n<item\n/><open k=\"&lt;\"><in>1</in></open></root>",
         "enter root@0:1\n"
         "whole @1:2 <item a=\"&lt;/item>\" b=\"/>\"><x/><![CDATA[</item>]]>&amp;A</item>\n"
         "whole @1:4 <item/>\nenter open@1:5 k=[<]\nwhole @2:5 <in>1</in>\nend @1\nend @0\nsound"},
        {"a root without content", "<root a='x'/>", "enter root@0:1 a=[x]\nend @0\nsound"},
        {"a reader that stops", "<root><item/><stop/><item/></root>",
         "enter root@0:1\nwhole @1:1 <item/>\nwhole @1:1 <stop/>\nstopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stop = std::string(c.what) == "a reader that stops" ? "stop" : "";
        // Blocks of 1 to 3 bytes break up marks such as --> and ]]>, so the splitter has to carry
        // its state from one Feed to the next.
        for (const std::size_t block : {0, 1, 2, 3, 7, 64})
            EXPECT_EQ(Split(c.text, block, stop), c.split) << "in blocks of " << block;
    }
}

// An element of WholeOrEnter is whole up to the limit, else entered, its children whole.
TEST(XmlElements, EntersAnElementTooLargeToTakeWhole) {
    // Children are added until they alone pass the limit, so the second large element cannot be
    // taken whole. Each is 9 bytes with its line feed, which makes size / 9 both the number of
    // children and the lines they take.
    std::string children;
    while (children.size() <= XmlSplitter::WholeLimit) children += "<v>x</v>\n";
    const std::string text = "<root>\n<large n='1'><v>y</v></large>\n<large n='2'>" + children +
                             "</large>\n<item/></root>";
    // The outcome has to depend on the size of the element, not on how much of it one Feed brings.
    for (const std::size_t block : {0, 4096, 65536}) {
        SCOPED_TRACE(block);
        const std::string split = Split(text, block);
        EXPECT_TRUE(split.starts_with("enter root@0:1\nwhole @1:2 <large n=\"1\"><v>y</v></large>\n"
                                      "enter large@1:3 n=[2]\nwhole @2:3 <v>x</v>\nwhole @2:4 "))
            << split.substr(0, 300);
        EXPECT_TRUE(split.ends_with("end @1\nwhole @1:" + std::to_string(4 + children.size() / 9) +
                                    " <item/>\nend @0\nsound"))
            << split.substr(split.size() - 200);
    }
}

// Only the end of the log is compared, because elements before the fault have already been handed
// over: in the root left open, the item arrives before Finish fails. A reader cannot take the
// document as sound until Finish says so.
TEST(XmlElements, FindsTheSkeletonUnsound) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no root", "<!-- only -->\n"},
        {"nothing", ""},
        {"the root left open", "<root><item/>"},
        {"an end tag of another element", "<root><open></root></open>"},
        {"an end tag with more in it", "<root></root x>"},
        {"a second root", "<root/><root/>"},
        {"text after the root", "<root/>x"},
        {"CDATA outside the root", "<![CDATA[x]]><root/>"},
        {"a DOCTYPE after the root began", "<root><!DOCTYPE root></root>"},
        {"a DOCTYPE inside an element", "<root><item><!DOCTYPE x></item></root>"},
        {"a DOCTYPE between elements", "<root><item></item><!DOCTYPE x><item></item></root>"},
        {"a comment left open", "<root/><!-- x"},
        {"a processing instruction without a target", "<? x?><root/>"},
        {"a '<' inside a tag", "<root a='1' <item/></root>"},
        {"a name beginning with a digit", "<root><1a/></root>"},
        {"an element pugixml refuses", "<root><item a=1/></root>"},
        {"an element left open", "<root><item><x></item></root>"},
        {"a text of 16 bits", std::string("\xFF\xFE<\0r\0/\0>\0", 10)},
        {"an internal subset left open", "<!DOCTYPE root [ <!ENTITY x 'y'> <root/>"},
        {"a NUL, where pugixml's text ends", std::string("<root><item/>\0<item/></root>", 28)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::size_t block : {0, 1, 5})
            EXPECT_TRUE(Split(c.text, block).ends_with("fault"));
    }
}

// The offset is that of the '<' of the declaration: one blank, 16 characters of ELEMENT
// declaration and another blank put it at 18. The same letters inside a comment, a quoted default
// or a processing instruction do not count.
TEST(XmlElements, FindsTheFirstEntityDeclaration) {
    const struct {
        const char* subset;
        std::optional<std::size_t> at;
    } cases[] = {
        {"", std::nullopt},
        {" <!ELEMENT a ANY> <!ENTITY x 'y'>", 18},
        {"<!-- <!ENTITY x 'y'> --><!ATTLIST a b CDATA '<!ENTITY'>", std::nullopt},
        {"<?pi <!ENTITY ?> <!ENTITY % p 'q'>", 17},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstEntityDeclaration(c.subset), c.at) << c.subset;
}

} // namespace
