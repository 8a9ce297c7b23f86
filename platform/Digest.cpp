#include "platform/Digest.h"

#include "platform/Errors.h"
#include "platform/LoadedLibrary.h"

#include <algorithm>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

// The soname below is that of the headers' major version.
static_assert(OPENSSL_VERSION_MAJOR == 3,
              "libcrypto.so.3 is loaded: build with OpenSSL 3's headers");

namespace {

constexpr const char* LibraryName = "libcrypto.so.3";
constexpr const char* NoLibrary =
    "SHA-256 needs libcrypto (Debian package libssl3), which cannot be loaded";

// The calls made, each as the library has it.
struct CryptoLibrary {
    decltype(&::EVP_sha256) Sha256Method;
    decltype(&::EVP_Digest) Digest;
    decltype(&::EVP_EncodeBlock) EncodeBlock;
};

const CryptoLibrary& Library() {
    static CryptoLibrary crypto{};
    static const bool loaded = LoadLibrary(LibraryName, [](void* library) {
        return FindCall(library, "EVP_sha256", crypto.Sha256Method) &&
               FindCall(library, "EVP_Digest", crypto.Digest) &&
               FindCall(library, "EVP_EncodeBlock", crypto.EncodeBlock);
    });
    if (!loaded) throw Failure(NoLibrary);
    return crypto;
}

} // namespace

std::array<std::uint8_t, 32> Sha256(std::string_view bytes) {
    const CryptoLibrary& crypto = Library();
    std::array<std::uint8_t, 32> digest{};
    unsigned int size = 0;
    if (crypto.Digest(bytes.data(), bytes.size(), digest.data(), &size, crypto.Sha256Method(),
                      nullptr) != 1 ||
        size != digest.size())
        throw Failure("cannot compute a SHA-256 digest");
    return digest;
}

std::string Base64(std::string_view bytes) {
    const CryptoLibrary& crypto = Library();
    // The library takes an int's worth at a time: whole groups of three bytes, so that only
    // the last piece is padded.
    constexpr std::size_t Piece = 3 * 65536;
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += Piece) {
        const std::size_t count = std::min(Piece, bytes.size() - at);
        const std::size_t written = text.size();
        text.resize(written + (count + 2) / 3 * 4 + 1); // and the NUL the library ends it with
        const int made = crypto.EncodeBlock(
            reinterpret_cast<unsigned char*>(text.data() + written),
            reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(count));
        text.resize(written + static_cast<std::size_t>(std::max(made, 0)));
    }
    return text;
}
