#include "exchange/html/QrCode.h"

#include "exchange/MarkupEscaping.h"
#include "exchange/html/QrEncodeLibrary.h"
#include "platform/Errors.h"

#include <cerrno>
#include <memory>

namespace {

// Light modules on every side, as the code's readers expect.
constexpr int QuietZone = 4;

} // namespace

QrModules QrCodeOf(std::string_view text) {
    const QrEncodeLibrary* library = LoadQrEncodeLibrary();
    if (!library)
        throw Failure(
            "a QR code needs libqrencode (Debian package libqrencode4), which cannot be loaded");
    const std::string bytes(text);
    errno = 0;
    const std::unique_ptr<QRcode, decltype(library->Free)> code(
        library->EncodeString8bit(bytes.c_str(), 0, QR_ECLEVEL_M), library->Free);
    if (!code)
        throw Failure(errno == ERANGE ? "the address is too long for a QR code"
                                      : "the QR code cannot be made");
    QrModules modules;
    modules.width = code->width;
    const std::size_t count = static_cast<std::size_t>(code->width) * code->width;
    modules.dark.resize(count);
    // The lowest bit of each byte is the module's colour; the others say what part of the
    // code it belongs to.
    for (std::size_t at = 0; at < count; ++at) modules.dark[at] = (code->data[at] & 1) != 0;
    return modules;
}

std::string QrCodeSvg(const QrModules& code, std::string_view title) {
    const std::string side = std::to_string(code.width + 2 * QuietZone);
    std::string svg = "<svg class=\"qr\" role=\"img\" viewBox=\"0 0 " + side + " " + side +
                      "\" shape-rendering=\"crispEdges\"><title>";
    AppendEscapedMarkup(svg, title);
    svg += "</title><rect width=\"" + side + "\" height=\"" + side +
           "\" fill=\"#fff\"/><path fill=\"#000\" d=\"";
    // One rectangle for each run of dark modules in a row.
    for (int row = 0; row < code.width; ++row)
        for (int column = 0; column < code.width;) {
            if (!code.Dark(row, column)) {
                ++column;
                continue;
            }
            int run = 1;
            while (column + run < code.width && code.Dark(row, column + run)) ++run;
            // Appended piece by piece: GCC 12 warns of an overlap it imagines in "M" + text.
            svg += 'M';
            svg += std::to_string(column + QuietZone);
            svg += ' ';
            svg += std::to_string(row + QuietZone);
            svg += 'h';
            svg += std::to_string(run);
            svg += "v1h-";
            svg += std::to_string(run);
            svg += 'z';
            column += run;
        }
    svg += "\"/></svg>";
    return svg;
}
