// SHA-256 and base64 through the system's library, against their standards' own examples.

#include "platform/Digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// The last two texts go past one 64-byte block. The 56-byte one does so only by its padding, since
// 56 bytes, a marker byte and an 8-byte length make 65.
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

TEST(Digest, ADigestInPiecesIsTheDigestOfTheWhole) {
    std::string text;
    // 251 is prime, so the pattern repeats every 251 bytes and never falls into step with the
    // 64-byte blocks; a block skipped or taken twice would change the digest.
    for (int i = 0; i < 1'000'000; ++i) text += static_cast<char>(i * 13 % 251);
    // One byte a call, pieces that drift against the block boundary, and pieces of 1024 whole
    // blocks, whose last one is only 16,960 bytes.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{63}, std::size_t{65536}}) {
        Sha256Digest digest;
        for (std::size_t at = 0; at < text.size(); at += piece)
            digest.Add(text.data() + at, std::min(piece, text.size() - at));
        EXPECT_EQ(Hex(digest.Finish()), Hex(Sha256(text))) << piece;
    }
    // Finish without any Add has to give the digest of the empty text.
    Sha256Digest none;
    EXPECT_EQ(Hex(none.Finish()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Digest, Base64OfALongTextIsItsPiecesBase64OneAfterAnother) {
    // Longer than the library is handed at a time; each piece's length a multiple of three.
    std::string text;
    for (int i = 0; i < 500'000; ++i) text += static_cast<char>(i * 7 % 256);
    const std::string_view whole(text);
    // 300,000 and 150,000 divide by three, so no padding arises mid-text; only the last 50,000
    // bytes end in "=".
    EXPECT_EQ(Base64(whole), Base64(whole.substr(0, 300'000)) +
                                 Base64(whole.substr(300'000, 150'000)) +
                                 Base64(whole.substr(450'000)));
    // 500,000 bytes make 166,667 groups of four characters, 666,668 in all.
    EXPECT_EQ(Base64(whole).size(), (text.size() + 2) / 3 * 4);
}

} // namespace
