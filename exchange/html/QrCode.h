#pragma once
// A QR code of a short text (the catalogue page's own address), made by libqrencode and
// drawn as an inline SVG element: no image file, nothing fetched, so the page stays whole
// and its Content-Security-Policy needs nothing more.

#include <string>
#include <string_view>
#include <vector>

// The square of modules, row by row from the top, each dark or light.
struct QrModules {
    int width = 0;
    std::vector<bool> dark;
    bool Dark(int row, int column) const {
        return dark[static_cast<std::size_t>(row * width + column)];
    }
};

// The code of the text's bytes, at the medium level of error correction (a printed page
// that is creased or smudged still reads). Throws Failure when libqrencode cannot be loaded
// (naming its package) or the text is too long for any code.
QrModules QrCodeOf(std::string_view text);

// The code as an <svg> element with a light margin of four modules round it, as readers
// need; title is its accessible name (escaped here).
std::string QrCodeSvg(const QrModules& code, std::string_view title);
