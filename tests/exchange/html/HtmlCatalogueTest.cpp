// The catalogue page as bytes: escaped fields, a Content-Security-Policy that names its own
// script and style sheet by their hashes and nothing else, the plain tables in order, the
// size of a full inventory, export choosing the page by the file's name, and the page alone
// refused without the cryptography library.

#include "exchange/html/HtmlCatalogue.h"
#include "platform/Digest.h"
#include "store/InventoryRecord.h"
#include "tests/cli/RunTapolog.h"
#include "tests/support/Files.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The text of every element of the tag in the page, in order.
std::vector<std::string> Elements(const std::string& page, const std::string& tag) {
    std::vector<std::string> found;
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    for (std::size_t at = 0; (at = page.find(open, at)) != std::string::npos;) {
        at += open.size();
        const std::size_t end = page.find(close, at);
        found.push_back(page.substr(at, end - at));
        at = end;
    }
    return found;
}

std::string CspHash(const std::string& text) {
    const auto digest = Sha256(text);
    return "'sha256-" +
           Base64(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())) +
           "'";
}

TEST(HtmlCatalogue, FieldsAreEscapedAndOnlyThePagesOwnScriptsMayRun) {
    const std::vector<InventoryRecord> records = {
        MakeRecord({{Field::ShowTitle, "<script>alert(1)</script>"},
                    {Field::EpisodeTitle, "\"><img src=x onerror=alert(1)>"},
                    {Field::Starring, "Tom & 'Jerry'"},
                    {Field::TapeLabel, "<T>"},
                    {Field::TapeCounter, "</td>"},
                    {Field::KeyPhrases, "\x01\x82\xB0"}}),
    };
    const std::string page = HtmlCatalogue(records, TapeLengths{});
    EXPECT_NE(page.find("<td>&lt;script&gt;alert(1)&lt;/script&gt;<td>&quot;&gt;&lt;img src=x "
                        "onerror=alert(1)&gt;"),
              std::string::npos);
    EXPECT_NE(page.find("<td>Tom &amp; &#39;Jerry&#39;"), std::string::npos);
    EXPECT_NE(page.find("<td>&lt;T&gt;<td>&lt;/td&gt;"), std::string::npos);
    EXPECT_NE(page.find("<td>☺é░"), std::string::npos) << "the glyphs a PC shows";
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);

    // Two scripts and one style sheet, each named by its hash, and nothing from elsewhere.
    const std::vector<std::string> scripts = Elements(page, "script"),
                                   styles = Elements(page, "style");
    ASSERT_EQ(scripts.size(), 2u);
    ASSERT_EQ(styles.size(), 1u);
    std::smatch policy;
    ASSERT_TRUE(std::regex_search(
        page, policy,
        std::regex("<meta http-equiv=\"Content-Security-Policy\" content=\"([^\"]*)\">")));
    EXPECT_EQ(policy[1].str(), "default-src 'none'; script-src " + CspHash(scripts[0]) + " " +
                                   CspHash(scripts[1]) + "; style-src " + CspHash(styles[0]) +
                                   "; base-uri 'none'; form-action 'none'");
    // No tag names anything elsewhere or carries a handler (the script and style sheet's
    // own text aside, which the hashes cover).
    std::string markup = page;
    for (const std::string& text : scripts) markup.replace(markup.find(text), text.size(), "");
    markup.replace(markup.find(styles[0]), styles[0].size(), "");
    const std::regex outside("src=|href=|url\\(|@import|https?:|\\son[a-z]+\\s*=",
                             std::regex::icase);
    for (std::size_t at = 0; (at = markup.find('<', at)) != std::string::npos; ++at) {
        const std::string tag = markup.substr(at, markup.find('>', at) - at + 1);
        EXPECT_FALSE(std::regex_search(tag, outside)) << tag;
    }
    for (const std::string& text : scripts)
        EXPECT_FALSE(std::regex_search(text, std::regex("https?:|fetch\\(|XMLHttpRequest")))
            << text;
}

TEST(HtmlCatalogue, WithoutScriptTheItemsInRecordOrderThenTheTapes) {
    std::vector<InventoryRecord> records;
    for (const char* title : {"Zebra", "apple", "Mango"})
        records.push_back(MakeRecord(
            {{Field::ShowTitle, title}, {Field::TapeLabel, "T-1"}, {Field::LengthMin, "200"}}));
    const std::string page = HtmlCatalogue(records, TapeLengths{});
    const std::size_t items = page.find("<table id=\"items\">"),
                      tapes = page.find("<table id=\"tapes\">");
    ASSERT_NE(items, std::string::npos);
    ASSERT_NE(tapes, std::string::npos);
    EXPECT_LT(items, tapes);
    const std::size_t zebra = page.find("<tr><td>Zebra<td>"),
                      apple = page.find("<tr><td>apple<td>"),
                      mango = page.find("<tr><td>Mango<td>");
    EXPECT_LT(items, zebra);
    EXPECT_LT(zebra, apple);
    EXPECT_LT(apple, mango);
    EXPECT_LT(mango, tapes);
    EXPECT_NE(page.find("<tr><td>T-1<td>3<td>600<td>0<td><td>120<td>0<td class=\"over\">480\n"),
              std::string::npos);
    EXPECT_NE(page.find("<tfoot><tr><td>All tapes<td>3<td>600<td>0"), std::string::npos);
    EXPECT_NE(page.find("3 items on 1 tape, 10 h 00 min recorded"), std::string::npos);
    // The controls wait for the script.
    EXPECT_NE(page.find("<div class=\"controls\" hidden>"), std::string::npos);
}

TEST(HtmlCatalogue, AFullInventoryOfFullFieldsIsAtMostFourMegabytes) {
    InventoryRecord full;
    for (int f = 0; f < FieldCount; ++f)
        StoreField(full, static_cast<Field>(f),
                   std::string(FieldWidth(static_cast<Field>(f)), 'W'));
    const std::vector<InventoryRecord> records(9999, full);
    EXPECT_LE(HtmlCatalogue(records, TapeLengths{}).size(), 4'000'000u);
}

TEST(HtmlCatalogue, ExportWritesThePageForItsNameOrFormat) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes({TitledRecord("Brass Key")}));
    for (const char* arguments : {"export Catalogue.html", "export Shelf.HTM",
                                  "export --format html page.txt", "export --format html"}) {
        const ProgramOutcome outcome = RunTapologIn(dir.Path(), arguments);
        EXPECT_EQ(outcome.status, 0) << arguments << ": " << outcome.err;
        const std::string file =
            std::string(arguments).substr(std::string(arguments).rfind(' ') + 1);
        const std::string page = file == "html" ? outcome.out : ReadFileBytes(dir.Path() / file);
        EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << arguments;
        EXPECT_NE(page.find("<tr><td>Brass Key<td>"), std::string::npos) << arguments;
    }
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Tapolog.Dat").size(), 340u);
    const ProgramOutcome csv = RunTapologIn(dir.Path(), "export --format csv Catalogue.html");
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Catalogue.html").rfind("Show Title,", 0), 0u)
        << "--format wins over the name";
    const ProgramOutcome lengths =
        RunTapologIn(dir.Path(), "export x.html", "", "", "TAPOLOG_TAPE_LENGTH=abc ");
    EXPECT_EQ(lengths.status, 2);
    EXPECT_NE(lengths.err.find("TAPOLOG_TAPE_LENGTH"), std::string::npos) << lengths.err;
}

// The cryptography library is loaded for the page's hashes only: without a usable one the
// page is refused with the package to install, and every other export is made as before.
TEST(HtmlCatalogue, WithoutTheCryptographyLibraryOnlyThePageIsRefused) {
    TempDir dir, libraries;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes({TitledRecord("Brass Key")}));
    WriteFileBytes(libraries.Path() / "libcrypto.so.3", "not a shared library\n");
    const std::string without = "LD_LIBRARY_PATH='" + libraries.Path().string() + "' ";
    const ProgramOutcome page = RunTapologIn(dir.Path(), "export x.html", "", "", without);
    EXPECT_NE(page.status, 0);
    EXPECT_NE(page.err.find("libcrypto (Debian package libssl3)"), std::string::npos) << page.err;
    const ProgramOutcome csv = RunTapologIn(dir.Path(), "export x.csv", "", "", without);
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(ReadFileBytes(dir.Path() / "x.csv").rfind("Show Title,", 0), 0u);
}

// The column numbers of every nth-child(N) in the text.
std::set<int> NthChildren(const std::string& text) {
    std::set<int> columns;
    const std::regex number(R"(nth-child\((\d+)\))");
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
        columns.insert(std::stoi((*it)[1].str()));
    return columns;
}

// The columns the rules of that form name, each rule's selectors the regex's first group.
std::set<int> ColumnsOfRules(const std::string& css, const std::regex& rule) {
    std::set<int> columns;
    for (std::sregex_iterator it(css.begin(), css.end(), rule), end; it != end; ++it)
        columns.merge(NthChildren((*it)[1].str()));
    return columns;
}

// The style sheet goes by column number: each column of the items table (a field of the
// table, in record order) has its width, and each but the first its name on a phone.
TEST(HtmlCatalogue, TheStyleSheetKnowsEveryFieldsColumn) {
    const std::string css = ReadFileBytes(TAPOLOG_SOURCE_DIR "/exchange/html/page/Catalogue.css");
    std::set<int> every, named;
    for (int column = 1; column <= FieldCount; ++column) {
        every.insert(column);
        if (column > 1) named.insert(column);
    }
    // "#items th:nth-child(2), #items th:nth-child(4) { width: 14%; }"
    EXPECT_EQ(
        ColumnsOfRules(css, std::regex(R"(((?:#items th:nth-child\(\d+\),?\s*)+)\{\s*width:)")),
        every);
    EXPECT_EQ(
        ColumnsOfRules(css, std::regex(R"((#items td:nth-child\(\d+\))::before \{ content:)")),
        named);
}

} // namespace
