// SHA-256 and base64 through the system's library, against their standards' own examples.

#include "platform/Digest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

std::string Hex(const std::array<std::uint8_t, 32>& digest) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) text.append({Digits[byte >> 4], Digits[byte & 15]});
    return text;
}

TEST(Digest, Sha256AndBase64AsTheirStandardsGiveThem) {
    const std::pair<std::string, const char*> digests[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [text, digest] : digests)
        EXPECT_EQ(Hex(Sha256(text)), digest) << text.size() << " bytes";
    const std::pair<const char*, const char*> encodings[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [text, encoded] : encodings) EXPECT_EQ(Base64(text), encoded) << text;
}

TEST(Digest, Base64OfALongTextIsItsPiecesBase64OneAfterAnother) {
    // Longer than the library is handed at a time; each piece's length a multiple of three.
    std::string text;
    for (int i = 0; i < 500'000; ++i) text += static_cast<char>(i * 7 % 256);
    const std::string_view whole(text);
    EXPECT_EQ(Base64(whole), Base64(whole.substr(0, 300'000)) +
                                 Base64(whole.substr(300'000, 150'000)) +
                                 Base64(whole.substr(450'000)));
    EXPECT_EQ(Base64(whole).size(), (text.size() + 2) / 3 * 4);
}

} // namespace
