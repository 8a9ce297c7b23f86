#pragma once
// A text screen drawn as a picture, as a VGA adapter shows it: 9x16 cells, the sixteen
// colours, the glyphs of a PC console font, the cursor; written out as PNG.

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

// Console fonts (PSF 1 or 2, gzipped or not) looked up by Unicode character, the first
// font that has a glyph for it winning.
class ConsoleFonts {
  public:
    static constexpr int Height = 16;
    static constexpr int Width = 8;

    // Throws std::runtime_error when the file cannot be read or is no 8x16 PSF font.
    void Load(const std::filesystem::path& file);
    // The 16 rows of the glyph (bit 7 the leftmost pixel), or nullptr when no font has it.
    const std::uint8_t* Glyph(char32_t character) const;

  private:
    std::vector<std::unordered_map<char32_t, std::vector<std::uint8_t>>> fonts;
};

// One cell to draw: its character and its PC colours (0-15).
struct PictureCell {
    char32_t character = U' ';
    int foreground = 7;
    int background = 0;
};

enum class PictureCursor { Hidden, Underline, LowerHalf };

class ScreenPicture {
  public:
    static constexpr int CellWidth = 9;
    static constexpr int CellHeight = ConsoleFonts::Height;

    ScreenPicture(int rows, int columns);
    // Draws the cell (rows and columns from 1). The ninth pixel column repeats the eighth
    // for the line-drawing characters, so that rules and boxes join, and is blank otherwise.
    // Returns false when no font has the character; a hollow box stands in for it.
    bool Draw(int row, int column, const PictureCell& cell, const ConsoleFonts& fonts);
    // The cursor in the cell's foreground colour.
    void DrawCursor(int row, int column, PictureCursor shape, int colour);
    // Throws std::runtime_error when the file cannot be written.
    void WritePng(const std::filesystem::path& file) const;

  private:
    void Fill(int x, int y, int width, int height, int colour);

    int width, height;
    std::vector<std::uint8_t> pixels; // one PC colour per pixel
};

// A UTF-8 string's first character (U+FFFD when it is not valid UTF-8).
char32_t FirstCharacter(const std::string& utf8);
