/*
 * Draws a text screen as a PNG picture with palette colours, using bitmap fonts in the PSF format
 * of the Linux console. ConsoleFonts turns each font file into a map from character to glyph rows,
 * and Glyph looks through those maps in the order the files were loaded. ScreenPicture keeps one
 * palette index per pixel, and WritePng packs these into a file. Fonts have to be loaded before
 * cells are drawn, and the cursor goes on after its cell, since Draw paints over the whole cell.
 */
#include "tools/screenshots/ScreenPicture.h"

#include "platform/Cp437.h"
#include "platform/TextScreen.h"

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include <zlib.h>

namespace {

std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& file) {
    // gzread reads a file that is not compressed as it is.
    gzFile in = gzopen(file.c_str(), "rb");
    if (!in) throw std::runtime_error("cannot open the font " + file.string());
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> buffer;
    int got;
    // gzread returns 0 at the end and a negative number on an error, and both end the loop. The
    // error is looked at after gzclose, so the file is closed before the throw.
    while ((got = gzread(in, buffer.data(), buffer.size())) > 0)
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    gzclose(in);
    if (got < 0) throw std::runtime_error("cannot read the font " + file.string());
    return bytes;
}

// Reads four bytes, lowest first, without checking the size; Load makes sure of a 32-byte header
// before it calls this. The top byte is widened first, since shifting it by 24 as an int could run
// into the sign bit.
std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The UTF-8 character at the position, moving past it; U+FFFD, a byte further on, where
// the bytes there are not one.
char32_t NextUtf8(const std::uint8_t* bytes, std::size_t size, std::size_t& at) {
    // At least one byte has to be left at the position; both callers test for that.
    const auto found = FirstUtf8Character({reinterpret_cast<const char*>(bytes) + at, size - at});
    if (!found) {
        ++at;
        return U'\uFFFD';
    }
    at += found->length;
    return found->character;
}

// PNG stores its numbers with the highest byte first: 1280 becomes 00 00 05 00.
void PutBe32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// The length counts the data alone, whereas the checksum covers the type and the data. The type
// has to be four characters long.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBe32(out, static_cast<std::uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

} // namespace

// Adds one font, plain or gzipped, in either PSF version. The map is filled locally and appended
// at the very end, so a file that is refused with an exception leaves the fonts loaded earlier as
// they were.
void ConsoleFonts::Load(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = ReadWhole(file);
    const auto bad = [&](const char* why) {
        return std::runtime_error("the font " + file.string() + " " + why);
    };
    std::size_t glyphs = 0, start = 0, height = 0, width = 8;
    bool psf2 = false, hasTable = false;
    // PSF version 1: a 4-byte header with the glyph count and the table flags in the mode byte,
    // and a width of 8 by definition.
    if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
        glyphs = bytes[2] & 0x01 ? 512 : 256;
        hasTable = bytes[2] & 0x06;
        height = bytes[3];
        start = 4;
    } else if (bytes.size() >= 32 && Le32(bytes, 0) == 0x864AB572) {
        psf2 = true;
        // Version 2 states its own header size, so the glyphs are found behind a longer header
        // too.
        start = Le32(bytes, 8);
        hasTable = Le32(bytes, 12) & 0x01;
        glyphs = Le32(bytes, 16);
        height = Le32(bytes, 24);
        width = Le32(bytes, 28);
        // Bytes per glyph equal the height exactly when a row takes one byte, and the offsets
        // below count on that.
        if (Le32(bytes, 20) != height) throw bad("is not one byte wide");
    } else {
        throw bad("is not a PSF font");
    }
    if (height != Height || width != Width) throw bad("is not 8x16");
    if (!hasTable) throw bad("has no Unicode table");
    // The table follows the last glyph: in a version 1 font of 256 glyphs it starts at 4 + 256 *
    // 16 = 4100.
    std::size_t at = start + glyphs * height;
    if (at > bytes.size()) throw bad("is cut short");

    std::unordered_map<char32_t, std::vector<std::uint8_t>> font;
    // The Unicode table: each glyph's characters, then its sequences (skipped: a cell
    // holds one character), up to a terminator.
    for (std::size_t glyph = 0; glyph < glyphs && at < bytes.size(); ++glyph) {
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(start + glyph * height);
        // A copy, because the map outlives the file's bytes.
        const std::vector<std::uint8_t> rows(begin, begin + static_cast<std::ptrdiff_t>(height));
        bool inSequence = false;
        while (at < bytes.size()) {
            char32_t c;
            if (psf2) {
                // 0xFF ends a glyph's entry and 0xFE starts a sequence. Neither byte can occur in
                // UTF-8, so both are tested before decoding.
                if (bytes[at] == 0xFF) {
                    ++at;
                    break;
                }
                if (bytes[at] == 0xFE) {
                    ++at;
                    inSequence = true;
                    continue;
                }
                c = NextUtf8(bytes.data(), bytes.size(), at);
            } else {
                // Version 1 tables hold 16-bit units. A single byte left at the end is no unit,
                // and moving to the end stops the outer loop as well.
                if (at + 1 >= bytes.size()) {
                    at = bytes.size();
                    break;
                }
                c = bytes[at] | bytes[at + 1] << 8;
                at += 2;
                if (c == 0xFFFF) break;
                if (c == 0xFFFE) {
                    inSequence = true;
                    continue;
                }
            }
            // emplace does not replace an entry, so the first glyph in the file that lists a
            // character keeps it.
            if (!inSequence) font.emplace(c, rows);
        }
    }
    fonts.push_back(std::move(font));
}

// Returns the glyph's rows, which still belong to the font, or null when no font has the
// character. A font loaded earlier wins over a later one.
const std::uint8_t* ConsoleFonts::Glyph(char32_t character) const {
    // Characters that fonts list under another code point for the same PC glyph.
    static constexpr std::array<std::pair<char32_t, char32_t>, 2> Alternates = {{
        {U'\u25BA', U'\u25B6'}, // ► as ▶
        {U'\u25C4', U'\u25C0'}, // ◄ as ◀
    }};
    for (const auto& font : fonts)
        if (const auto found = font.find(character); found != font.end())
            return found->second.data();
    // Reached only when no font has the character itself. The recursion goes one level deep,
    // because no alternate is listed as a usual character.
    for (const auto& [usual, alternate] : Alternates)
        if (character == usual) return Glyph(alternate);
    return nullptr;
}

ScreenPicture::ScreenPicture(int rows, int columns)
    : width(columns * CellWidth), height(rows * CellHeight),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

// Sets a rectangle of pixels to a palette index. Nothing is clipped, so the rectangle has to lie
// within the picture.
void ScreenPicture::Fill(int x, int y, int w, int h, int colour) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(colour);
}

// Draws one cell, with row and column counted from 1, so cell 1,1 has its corner at pixel 0,0. The
// result is false when no font had the character and the substitute was drawn, so the caller can
// report it.
bool ScreenPicture::Draw(int row, int column, const PictureCell& cell, const ConsoleFonts& fonts) {
    const int x = (column - 1) * CellWidth, y = (row - 1) * CellHeight;
    // The background goes first and covers the whole cell; after it, only the glyph's set dots are
    // painted.
    Fill(x, y, CellWidth, CellHeight, cell.background);
    const std::uint8_t* glyph = fonts.Glyph(cell.character);
    static constexpr std::array<std::uint8_t, CellHeight> Missing = {
        0, 0, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0, 0, 0};
    const bool found = glyph != nullptr;
    if (!found) glyph = Missing.data();
    // The box-drawing and block characters, but not the shades: U+2500 to U+259F.
    const bool lineDrawing = cell.character >= 0x2500 && cell.character <= 0x259F &&
                             !(cell.character >= 0x2591 && cell.character <= 0x2593);
    for (int line = 0; line < CellHeight; ++line) {
        // Eight font dots become nine, as on the VGA. The ninth is blank for text but repeats the
        // eighth for line drawing, so that lines meet the next cell: a full row 0xFF becomes 0x1FE
        // in text and 0x1FF in a frame.
        const int bits = glyph[line] << 1 | (lineDrawing ? glyph[line] & 1 : 0);
        for (int dot = 0; dot < CellWidth; ++dot)
            if (bits & (0x100 >> dot)) Fill(x + dot, y + line, 1, 1, cell.foreground);
    }
    return found;
}

// Paints over what the cell already shows; a shape other than these two draws nothing.
void ScreenPicture::DrawCursor(int row, int column, PictureCursor shape, int colour) {
    const int x = (column - 1) * CellWidth, y = (row - 1) * CellHeight;
    // The VGA's scan lines for the PC's normal cursor and for its insert cursor.
    if (shape == PictureCursor::Underline) Fill(x, y + 13, CellWidth, 2, colour);
    if (shape == PictureCursor::LowerHalf) Fill(x, y + 8, CellWidth, 8, colour);
}

void ScreenPicture::WritePng(const std::filesystem::path& file) const {
    std::string header;
    PutBe32(header, static_cast<std::uint32_t>(width));
    PutBe32(header, static_cast<std::uint32_t>(height));
    // The length is given because the string contains zero bytes, at which it would otherwise end.
    header += std::string("\x08\x03\x00\x00\x00", 5); // 8-bit palette indices, no interlace
    std::string palette;
    // Each colour gives three bytes, red first, from bits 16 to 23 down to bits 0 to 7.
    for (std::uint32_t rgb : VgaColours)
        for (int shift = 16; shift >= 0; shift -= 8)
            palette.push_back(static_cast<char>(rgb >> shift));
    std::string raw;
    for (int row = 0; row < height; ++row) {
        // PNG wants a filter byte in front of each row, so the raw data is height * (width + 1)
        // bytes long.
        raw.push_back(0); // no filter
        const auto begin = pixels.begin() + static_cast<std::ptrdiff_t>(row) * width;
        raw.append(begin, begin + width);
    }
    // Room for the worst case; compress2 then replaces packedSize with the real length, and the
    // string is cut to that.
    uLongf packedSize = compressBound(raw.size());
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9) != Z_OK)
        throw std::runtime_error("cannot compress the picture");
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The order is fixed by the format: the header first, the palette before the pixels, and the
    // end chunk last.
    PutChunk(png, "IHDR", header);
    PutChunk(png, "PLTE", palette);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");
    // The pointer closes the file on every way out, the throw included, and does not call fclose
    // on null.
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    // fwrite may only have filled a buffer. The flush brings out a full disk as an error here,
    // since the result of the later fclose is not seen.
    if (!out || std::fwrite(png.data(), 1, png.size(), out.get()) != png.size() ||
        std::fflush(out.get()) != 0)
        throw std::runtime_error("cannot write " + file.string());
}

// Gives a space for an empty string and U+FFFD where the text does not start with valid UTF-8;
// anything after the first character is ignored.
char32_t FirstCharacter(const std::string& utf8) {
    if (utf8.empty()) return U' ';
    std::size_t at = 0;
    return NextUtf8(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size(), at);
}
