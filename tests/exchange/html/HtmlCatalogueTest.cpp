// The catalogue page as bytes: escaped fields, a Content-Security-Policy that names its own
// script and style sheet by their hashes and nothing else, the plain tables in order, one
// count of the tapes, what the tape file keeps of each tape and the links to their copies,
// the title and the address's QR code, the size of a full inventory, export choosing the
// page by the file's name, and the page alone refused without the libraries it loads.

#include "exchange/html/HtmlCatalogue.h"
#include "platform/Digest.h"
#include "store/InventoryRecord.h"
#include "tests/cli/RunTapolog.h"
#include "tests/support/Files.h"
#include "tests/support/Records.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    const std::string page = HtmlCatalogue(records);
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
    // own text aside, which the hashes cover; a link to a local file is no request).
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
    const std::string page = HtmlCatalogue(records);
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
    EXPECT_NE(page.find("<tfoot>\n<tr class=\"total\"><td>Total<td>3<td>600<td>0"),
              std::string::npos);
    EXPECT_NE(page.find("3 items on 1 tape, 10 h 00 min recorded"), std::string::npos);
    // The controls wait for the script.
    EXPECT_NE(page.find("<div class=\"controls\" hidden>"), std::string::npos);
}

// The tapes are counted once, as the tapes view lists them: the tape file's blank tapes
// among them, the items on no tape apart, under the tapes and named for what they are.
TEST(HtmlCatalogue, TheTapesAreCountedAsTheTapesViewListsThem) {
    const std::vector<InventoryRecord> records = {
        MakeRecord({{Field::ShowTitle, "A"}, {Field::TapeLabel, "T-1"}, {Field::LengthMin, "30"}}),
        MakeRecord({{Field::ShowTitle, "B"}, {Field::TapeLabel, "n/a"}, {Field::LengthMin, "20"}}),
        MakeRecord({{Field::ShowTitle, "C"}, {Field::TapeLabel, "T-1"}, {Field::LengthMin, "40"}}),
    };
    CataloguePage shelf;
    shelf.shelved = {"T-9"};
    shelf.lengths.kept["T-9"] = 180;
    const std::string page = HtmlCatalogue(records, shelf);
    EXPECT_NE(page.find("3 items on 2 tapes, 1 h 30 min recorded; 1 item has no tape label"),
              std::string::npos);
    const std::size_t body = page.find("<tbody>", page.find("<table id=\"tapes\">"));
    const std::string rows = page.substr(body, page.find("</tbody>", body) - body);
    EXPECT_NE(rows.find("<tr><td>T-1<td>2<td>70"), std::string::npos) << rows;
    EXPECT_NE(rows.find("<tr><td>T-9<td>0<td>0<td>0<td><td>180<td>180<td>0"), std::string::npos)
        << rows;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 3) << "two rows: " << rows;
    EXPECT_NE(page.find("<tr class=\"unlabelled\"><td>No tape label<td>1<td>20<td>0<td><td><td><td>"
                        "\n<tr class=\"total\">"),
              std::string::npos);
}

// What the tape file keeps of a tape is in its row, escaped, an overdue loan said in words;
// an item on a tape with a digitised copy links to the copy where the recording begins, or
// to its start where the counter tells nothing.
TEST(HtmlCatalogue, ShowsWhatTheShelfKeepsOfEachTapeAndLinksTheCopies) {
    const std::vector<InventoryRecord> records = {
        MakeRecord(
            {{Field::ShowTitle, "Pilot"}, {Field::TapeLabel, "T-1"}, {Field::TapeCounter, "0100"}}),
        MakeRecord(
            {{Field::ShowTitle, "Lost"}, {Field::TapeLabel, "T-1"}, {Field::TapeCounter, "n/a"}}),
        MakeRecord(
            {{Field::ShowTitle, "Other"}, {Field::TapeLabel, "T-2"}, {Field::TapeCounter, "0000"}}),
        MakeRecord(
            {{Field::ShowTitle, "Third"}, {Field::TapeLabel, "T-3"}, {Field::TapeCounter, "0000"}}),
    };
    CataloguePage shelf;
    PageTape& first = shelf.tapes["T-1"];
    first.kind = "VHS";
    first.location = "Box <3>";
    first.condition = "mould & creases";
    first.lentTo = "Ann";
    first.lentSince = "2026-12-01";
    first.due = "2026-12-20";
    first.overdue = true;
    first.copy = "/srv/tapes/T 1#\"é\".mkv";
    first.minutesAt = [](std::string_view counter) -> std::optional<double> {
        if (counter.starts_with("n/a")) return std::nullopt;
        return std::stoi(std::string(counter)) / 4.0; // "0100": 25 minutes in
    };
    shelf.tapes["T-2"].lentTo = "Bo";
    shelf.tapes["T-3"].copy = "/srv/tapes/T-3.mkv"; // no counter profile
    const std::string page = HtmlCatalogue(records, shelf);
    EXPECT_NE(
        page.find("<tr><td><a class=\"copy\" href=\"file:///srv/tapes/T%201%23%22%C3%A9%22.mkv"
                  "#t=1500\" title=\"The digitised copy at 0:25:00\">Pilot</a><td>"),
        std::string::npos);
    EXPECT_NE(
        page.find("<tr><td><a class=\"copy\" href=\"file:///srv/tapes/T%201%23%22%C3%A9%22.mkv\" "
                  "title=\"The digitised copy of its tape\">Lost</a><td>"),
        std::string::npos);
    EXPECT_NE(page.find("<tr><td>Other<td>"), std::string::npos) << "no copy, no link";
    EXPECT_NE(page.find("<a class=\"copy\" href=\"file:///srv/tapes/T-3.mkv\" "),
              std::string::npos);
    EXPECT_NE(page.find("<th scope=\"col\" class=\"fact\">Kind<th scope=\"col\" class=\"fact\">"
                        "Location<th scope=\"col\" class=\"fact\">Condition<th scope=\"col\" "
                        "class=\"fact\">Lent to</thead>"),
              std::string::npos);
    EXPECT_NE(
        page.find(
            "<td>VHS<td>Box &lt;3&gt;<td>mould &amp; creases<td>Ann, since <time>2026-12-01"
            "</time>, due <time>2026-12-20</time> <strong class=\"overdue\">overdue</strong>\n"),
        std::string::npos);
    EXPECT_NE(page.find("<td><td><td><td>Bo\n"), std::string::npos) << "lent, not overdue";

    // Without a fact to show, the tapes table keeps its figures alone.
    CataloguePage copiesOnly;
    copiesOnly.tapes["T-3"].copy = "/srv/tapes/T-3.mkv";
    EXPECT_EQ(HtmlCatalogue(records, copiesOnly).find("class=\"fact\""), std::string::npos);
}

TEST(HtmlCatalogue, FileLinksArePercentEncodedWithTheSecondsOfTheStart) {
    const struct {
        const char* path;
        std::optional<double> minutes;
        const char* link;
    } cases[] = {
        {"/srv/a.mkv", std::nullopt, "file:///srv/a.mkv"},
        {"/srv/a.mkv", 0.0, "file:///srv/a.mkv#t=0"},
        {"/srv/a.mkv", 151.8, "file:///srv/a.mkv#t=9108"},
        {"/srv/a.mkv", 1.0 / 120, "file:///srv/a.mkv#t=0"}, // half a second: the start of it
        {"/srv/a.mkv", -3.0, "file:///srv/a.mkv#t=0"},
        {"/media/Ma vie/été 1984 (2)?#.mkv", std::nullopt,
         "file:///media/Ma%20vie/%C3%A9t%C3%A9%201984%20%282%29%3F%23.mkv"},
        {"/a/b&c<d>'e\"f%g~h_i-j.k", std::nullopt, "file:///a/b%26c%3Cd%3E%27e%22f%25g~h_i-j.k"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileLink(c.path, c.minutes), c.link) << c.path;
}

TEST(HtmlCatalogue, TheTitleAndTheAddressAreCheckedAndEscaped) {
    const struct {
        const char* address;
        bool good;
    } addresses[] = {
        {"https://example.org/shelf.html", true},
        {"HTTP://192.168.1.5:8080/", true},
        {"http://user@host", true},
        {"https://example.org/a?b=c&d=<e>#f", true},
        {"ftp://example.org/", false},
        {"javascript:alert(1)", false},
        {"file:///home/shelf.html", false},
        {"https://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\x01", false},
        {"example.org", false},
        {"", false},
    };
    for (const auto& c : addresses) EXPECT_EQ(!PageAddressProblem(c.address), c.good) << c.address;
    EXPECT_TRUE(PageAddressProblem("https://e.org/" + std::string(MaxPageAddress, 'a')));
    for (const char* title : {"", "  ", "a\tb", "a\nb", "\xC2\x85", "\xFF"})
        EXPECT_TRUE(PageTitleProblem(title)) << title;
    EXPECT_FALSE(PageTitleProblem("Les cassettes de Zoë"));

    CataloguePage shelf;
    shelf.title = "<Mum's> tapes & films";
    shelf.address = "https://example.org/a?b=c&d=\"e\"";
    const std::string page = HtmlCatalogue({}, shelf);
    EXPECT_NE(page.find("<title>&lt;Mum&#39;s&gt; tapes &amp; films</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1>&lt;Mum&#39;s&gt; tapes &amp; films</h1>"), std::string::npos);
    EXPECT_EQ(page.find("Tapolog catalogue"), std::string::npos);
    EXPECT_NE(page.find("<figcaption>https:/<wbr>/<wbr>example.org/<wbr>a?b=c&amp;d=&quot;e&quot;"
                        "</figcaption>"),
              std::string::npos);
    std::smatch svg;
    ASSERT_TRUE(std::regex_search(page, svg,
                                  std::regex("<svg class=\"qr\"[^>]*viewBox=\"0 0 (\\d+) \\1\"")));
    // The smallest code that holds the address, and four light modules round it.
    const int side = std::stoi(svg[1].str());
    EXPECT_EQ((side - 8 - 21) % 4, 0) << side;
    EXPECT_GE(side, 8 + 25);
    EXPECT_EQ(HtmlCatalogue({}).find("<svg"), std::string::npos) << "no address, no code";
}

TEST(HtmlCatalogue, AFullInventoryOfFullFieldsIsAtMostFourMegabytes) {
    InventoryRecord full;
    for (int f = 0; f < FieldCount; ++f)
        StoreField(full, static_cast<Field>(f),
                   std::string(FieldWidth(static_cast<Field>(f)), 'W'));
    const std::vector<InventoryRecord> records(9999, full);
    EXPECT_LE(HtmlCatalogue(records).size(), 4'000'000u);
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

// export reads the tape file beside the data file for the page, as the tape commands do.
TEST(HtmlCatalogue, ExportShowsTheTapeFileBesideTheDataFile) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat",
                   RecordBytes({MakeRecord({{Field::ShowTitle, "Brass Key"},
                                            {Field::TapeLabel, "T-1"},
                                            {Field::TapeCounter, "1000"},
                                            {Field::LengthMin, "50"}})}));
    WriteFileBytes(dir.Path() / "Tapolog.Tap", R"([counters.deck]
kind = "revolutions"
a = 17900.0
b = 10.42

[tapes."T-1"]
length = 360
kind = "vhs"
location = "Shelf 2"
counter = "deck"

[[tapes."T-1".loans]]
to = "Anna"
since = 2026-11-01
due = 2026-11-15

[[tapes."T-1".copies]]
file = "/srv/tapes/T 1.mkv"
size = 1
sha256 = "ab"

[tapes."BLANK"]
length = 240
)");
    const ProgramOutcome outcome = RunTapologIn(dir.Path(), "export -q x.html");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string page = ReadFileBytes(dir.Path() / "x.html");
    EXPECT_NE(page.find("1 item on 2 tapes"), std::string::npos);
    // A counter of 1000 on this deck is 151.835 minutes in: 9,110 seconds.
    EXPECT_NE(page.find("<a class=\"copy\" href=\"file:///srv/tapes/T%201.mkv#t=9110\""),
              std::string::npos);
    EXPECT_NE(page.find("<tr><td>BLANK<td>0<td>0<td>0<td><td>240<td>240<td>0<td><td><td><td>\n"),
              std::string::npos);
    EXPECT_NE(
        page.find("<tr><td>T-1<td>1<td>50<td>0<td>1000<td>360<td>310<td>0<td>VHS<td>"
                  "Shelf 2<td><td>Anna, since <time>2026-11-01</time>, due <time>2026-11-15</time> "
                  "<strong class=\"overdue\">overdue</strong>"),
        std::string::npos);

    // A tape file that is none is said, and no page is written.
    WriteFileBytes(dir.Path() / "Tapolog.Tap", "[tapes\n");
    const ProgramOutcome broken = RunTapologIn(dir.Path(), "export -q y.html");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("Tapolog.Tap:1:"), std::string::npos) << broken.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "y.html"));
    EXPECT_EQ(RunTapologIn(dir.Path(), "export -q y.csv").status, 0) << "only the page reads it";
}

TEST(HtmlCatalogue, TitleAndUrlAreThePagesAndChecked) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes({TitledRecord("Brass Key")}));
    const struct {
        const char* arguments;
        int status;
        const char* said;
    } cases[] = {
        {"export -q x.html --title 'Our <tapes>' --url https://example.org/x.html", 0, ""},
        {"export -q x.csv --title Ours", 1, "--title and --url are for the catalogue page"},
        {"export -q x.json --url https://example.org/", 1, "--title and --url are for"},
        {"export -q x.html --title ''", 2, "--title: the title is empty"},
        {"export -q x.html --url ftp://example.org/", 2, "--url: the address is not an http"},
        {"export -q x.html --url https://", 2, "--url: the address names no host"},
    };
    for (const auto& c : cases) {
        const ProgramOutcome outcome = RunTapologIn(dir.Path(), c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(c.said), std::string::npos)
            << c.arguments << ": " << outcome.err;
    }
    const std::string page = ReadFileBytes(dir.Path() / "x.html");
    EXPECT_NE(page.find("<h1>Our &lt;tapes&gt;</h1>"), std::string::npos);
    EXPECT_NE(page.find("<svg class=\"qr\""), std::string::npos);
}

// libqrencode is loaded for an address's code only: without a usable one the page with an
// address is refused with the package to install, and the page without one is made.
TEST(HtmlCatalogue, WithoutTheQrCodeLibraryOnlyAPageWithAnAddressIsRefused) {
    TempDir dir, libraries;
    WriteFileBytes(dir.Path() / "Tapolog.Dat", RecordBytes({TitledRecord("Brass Key")}));
    WriteFileBytes(libraries.Path() / "libqrencode.so.4", "not a shared library\n");
    const std::string without = "LD_LIBRARY_PATH='" + libraries.Path().string() + "' ";
    const ProgramOutcome coded =
        RunTapologIn(dir.Path(), "export x.html --url https://example.org/", "", "", without);
    EXPECT_EQ(coded.status, 1);
    EXPECT_NE(coded.err.find("libqrencode (Debian package libqrencode4)"), std::string::npos)
        << coded.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.html"));
    const ProgramOutcome plain = RunTapologIn(dir.Path(), "export y.html", "", "", without);
    EXPECT_EQ(plain.status, 0) << plain.err;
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
