// Makes the README's pictures of Tapolog: the built program runs in a pseudo-terminal on a
// small invented inventory, is driven to each screen, and the screen libvterm holds is drawn
// as a VGA would show it.
//
//   tapolog_screenshots [--env NAME=VALUE]... OUTPUT_DIRECTORY FONT...
//
// FONT: PSF console fonts with Unicode tables, looked in first to last for each glyph;
// between them they must hold every glyph of code page 437. --env adds to the program's
// environment (a fixed clock, say, so that the date in the header stays the same).

#include "platform/Cp437.h"
#include "store/InventoryRecord.h"
#include "tests/e2e/TerminalSession.h"
#include "tests/e2e/XtermKeys.h"
#include "tests/support/Files.h"
#include "tools/screenshots/ScreenPicture.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace XtermKeys;

constexpr int Rows = 25, Columns = 80;

// A few recordings such as a collection holds, every field in use somewhere.
const std::vector<std::vector<std::string>> DemoItems = {
    {"Castle on the Moor", "Part 3: The Letter", "14 Oct 1984", "Judith Pemberton, Alan Greaves",
     "DRAMA 04", "1285", "55", "serial, costume drama, Yorkshire",
     "Parts 1-4 on this tape; the adverts are cut out."},
    {"Harbour Lights", "The Long Night", "1986", "Tom Caddick, Ruth Penhale", "DRAMA 07", "0000",
     "52", "lifeboat, storm, lighthouse", "Last episode of the first series."},
    {"Northern Skies", "Comets and Meteors", "1991", "Dr. Alan Whitby", "SCIENCE 3", "2315", "45",
     "astronomy, comets, telescope", "Good picture; the sound drops out at the very end."},
    {"Saturday Matinee: The Brass Key", "", "1952", "Vera Lindqvist, Hal Brody", "FILMS 12", "0410",
     "94", "mystery, black and white", "Taped late at night, starts two minutes in."},
    {"Garden Through the Year", "Spring Planting", "1989", "Helen Marsh", "GARDEN 2", "3020", "30",
     "bulbs, seedlings, greenhouse", "From the Sunday repeat."},
};

// The add form's prompts for its first fields, each shown once the field is open.
constexpr const char* AddPrompts[] = {
    "Enter the title of the movie, show, presentation, etc.",
    "Enter the particular episode name or subject, if applicable",
    "Enter the copyright date of release",
    "Enter the names of prominent actors, hosts, etc.",
};

// The characters as " U+XXXX" each, for a message.
template <class Characters> std::string CodePoints(const Characters& characters) {
    std::string text;
    for (char32_t c : characters) {
        char point[16];
        std::snprintf(point, sizeof point, " U+%04X", static_cast<unsigned>(c));
        text += point;
    }
    return text;
}

void WriteDemoInventory(const std::filesystem::path& directory) {
    std::ofstream out(directory / "Tapolog.Dat", std::ios::binary);
    for (const auto& fields : DemoItems) {
        InventoryRecord record{};
        for (int field = 0; field < FieldCount; ++field)
            StoreField(record, static_cast<Field>(field), fields[static_cast<std::size_t>(field)]);
        out.write(reinterpret_cast<const char*>(record.data()), RecordSize);
    }
    if (!out.flush()) throw std::runtime_error("cannot write the demo inventory");
}

class Photographer {
  public:
    Photographer(std::filesystem::path output, const ConsoleFonts& fonts)
        : output(std::move(output)), fonts(fonts) {}

    // Fails with the screen as it stands when the wait runs out.
    void Expect(bool reached, const char* what) {
        if (!reached)
            throw std::runtime_error(std::string("no ") + what + " on the screen:\n" +
                                     session->ScreenText());
    }

    void Take(const char* name) {
        ScreenPicture picture(Rows, Columns);
        for (int row = 1; row <= Rows; ++row)
            for (int column = 1; column <= Columns; ++column) {
                const PictureCell cell = Cell(row, column);
                if (!picture.Draw(row, column, cell, fonts)) missing.insert(cell.character);
            }
        if (session->CursorVisible()) {
            const auto [row, column] = session->CursorPosition();
            const bool insert = session->CursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK;
            picture.DrawCursor(row, column,
                               insert ? PictureCursor::LowerHalf : PictureCursor::Underline,
                               Cell(row, column).foreground);
        }
        picture.WritePng(output / name);
        std::printf("%s\n", (output / name).c_str());
    }

    const std::set<char32_t>& Missing() const { return missing; }

    std::unique_ptr<TerminalSession> session;

  private:
    // The cell as a PC colour pair: the terminal's defaults are light grey on black, and
    // bold brightens a dark foreground as xterm does.
    PictureCell Cell(int row, int column) const {
        const SessionCell cell = session->Cell(row, column);
        PictureCell picture;
        picture.character = FirstCharacter(cell.glyph);
        picture.foreground = cell.foreground >= 0 ? cell.foreground : 7;
        picture.background = cell.background >= 0 ? cell.background : 0;
        if (cell.bold && picture.foreground < 8) picture.foreground += 8;
        if (cell.reverse) std::swap(picture.foreground, picture.background);
        return picture;
    }

    std::filesystem::path output;
    const ConsoleFonts& fonts;
    std::set<char32_t> missing;
};

// The code page 437 glyphs that no font has, in code page order.
std::vector<char32_t> MissingGlyphs(const ConsoleFonts& fonts) {
    std::vector<char32_t> missing;
    for (int code = 0; code < 256; ++code) {
        const char32_t c = Cp437CodePoint(static_cast<std::uint8_t>(code));
        if (!fonts.Glyph(c)) missing.push_back(c);
    }
    return missing;
}

void TakeAll(Photographer& camera, TerminalSession::Options options) {
    camera.session = std::make_unique<TerminalSession>(std::move(options));
    TerminalSession& s = *camera.session;
    camera.Expect(s.WaitForText(25, 33, "Press any key..."), "title page");
    camera.Take("title.png");

    s.Send("x");
    camera.Expect(s.WaitForText(1, 36, "Main Menu"), "main menu");
    camera.Take("main-menu.png");

    s.Send(Enter);
    camera.Expect(s.WaitForText(11, 32, "All items"), "choice of items");
    s.Send(Enter);
    camera.Expect(s.WaitForText(10, 32, "Sort by:"), "choice of sort field");
    s.Send(Enter);
    camera.Expect(s.WaitUntil([&] { return s.Text(1, 68, 12).find(" of ") != std::string::npos; }),
                  "list view");
    camera.Take("list-view.png");

    // The add form with three fields filled in and the fourth being typed. Each menu and
    // field throws away keys typed before it reads its first, so every key waits for its
    // screen.
    s.Send(Esc);
    camera.Expect(s.WaitForText(1, 36, "Main Menu"), "main menu");
    s.Send(Down);
    camera.Expect(s.WaitUntil([&] { return s.Cell(10, 30).background == 7; }),
                  "highlight on adding an item");
    s.Send(Enter);
    camera.Expect(s.WaitForText(1, 28, "Add an Item to Inventory"), "add form");
    const std::vector<std::string> typed = {"Rivers of Europe", "The Danube", "1993",
                                            "Marion Hale, narr"};
    for (std::size_t field = 0; field < typed.size(); ++field) {
        camera.Expect(s.WaitForText(25, 2, AddPrompts[field]), "field prompt");
        s.Send(typed[field] + (field + 1 < typed.size() ? Enter : ""));
    }
    camera.Expect(
        s.WaitUntil([&] { return s.ScreenText().find(typed.back()) != std::string::npos; }),
        "typed starring");
    camera.Take("add-form.png");

    s.Send(Esc);
    camera.Expect(s.WaitForText(1, 36, "Main Menu"), "main menu after the add form");
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> environment;
    int next = 1;
    for (; next + 1 < argc && std::string_view(argv[next]) == "--env"; next += 2) {
        const std::string setting = argv[next + 1];
        const auto equals = setting.find('=');
        if (equals == std::string::npos || equals == 0) break;
        environment.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
    }
    if (argc - next < 2 || std::string_view(argv[next]).starts_with("-")) {
        std::fprintf(stderr, "usage: %s [--env NAME=VALUE]... OUTPUT_DIRECTORY FONT...\n", argv[0]);
        return 2;
    }
    try {
        ConsoleFonts fonts;
        for (int i = next + 1; i < argc; ++i) fonts.Load(argv[i]);
        if (const auto missing = MissingGlyphs(fonts); !missing.empty())
            throw std::runtime_error("no font has the glyph for" + CodePoints(missing));
        const std::filesystem::path output = argv[next];
        std::filesystem::create_directories(output);

        TempDir directory;
        WriteDemoInventory(directory.Path());
        TerminalSession::Options options(directory.Path());
        options.environment = environment;
        Photographer camera(output, fonts);
        TakeAll(camera, std::move(options));
        // Cannot happen with every code page 437 glyph at hand, unless a screen shows some
        // other character.
        if (!camera.Missing().empty())
            throw std::runtime_error("no font has the glyph for" + CodePoints(camera.Missing()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
