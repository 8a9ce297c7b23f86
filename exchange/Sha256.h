#pragma once
// SHA-256 of a text, in the base64 form a Content-Security-Policy names a script or a
// style sheet by.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// The bytes in base64 with padding (RFC 4648).
std::string Base64(std::string_view bytes);
