/*
 * Computes SHA-256 digests, of one block or of data in pieces, and writes bytes as hexadecimal or
 * base64 text. The hashing and the base64 go through a table of libcrypto calls that Library fills
 * on first use; Hex needs no library. For data in pieces, a Sha256Digest is constructed, fed by
 * Add as often as needed and read once by Finish, its context carrying the running state between
 * those calls. A hashing call that reports failure ends in a Failure.
 */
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
    decltype(&::EVP_MD_CTX_new) NewContext;
    decltype(&::EVP_MD_CTX_free) FreeContext;
    decltype(&::EVP_DigestInit_ex) Init;
    decltype(&::EVP_DigestUpdate) Update;
    decltype(&::EVP_DigestFinal_ex) Final;
};

const CryptoLibrary& Library() {
    static CryptoLibrary crypto{};
    // Runs once, on the first call, and the result is kept: after a failed load each later call
    // throws without trying again. The table is static too, so the lambda fills it without a
    // capture.
    static const bool loaded = LoadLibrary(LibraryName, [](void* library) {
        return FindCall(library, "EVP_sha256", crypto.Sha256Method) &&
               FindCall(library, "EVP_Digest", crypto.Digest) &&
               FindCall(library, "EVP_EncodeBlock", crypto.EncodeBlock) &&
               FindCall(library, "EVP_MD_CTX_new", crypto.NewContext) &&
               FindCall(library, "EVP_MD_CTX_free", crypto.FreeContext) &&
               FindCall(library, "EVP_DigestInit_ex", crypto.Init) &&
               FindCall(library, "EVP_DigestUpdate", crypto.Update) &&
               FindCall(library, "EVP_DigestFinal_ex", crypto.Final);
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

Sha256Digest::Sha256Digest() : context(nullptr) {
    const CryptoLibrary& crypto = Library();
    EVP_MD_CTX* made = crypto.NewContext();
    if (!made || crypto.Init(made, crypto.Sha256Method(), nullptr) != 1) {
        // An object whose constructor throws gets no destructor call, so the context is freed
        // here.
        if (made) crypto.FreeContext(made);
        throw Failure("cannot compute a SHA-256 digest");
    }
    context = made;
}

Sha256Digest::~Sha256Digest() {
    // A destructor runs only after the constructor got through Library, so the calls are already
    // loaded and Library does not throw here.
    if (context) Library().FreeContext(static_cast<EVP_MD_CTX*>(context));
}

void Sha256Digest::Add(const void* bytes, std::size_t count) {
    if (Library().Update(static_cast<EVP_MD_CTX*>(context), bytes, count) != 1)
        throw Failure("cannot compute a SHA-256 digest");
}

std::array<std::uint8_t, 32> Sha256Digest::Finish() {
    std::array<std::uint8_t, 32> digest{};
    unsigned int size = 0;
    if (Library().Final(static_cast<EVP_MD_CTX*>(context), digest.data(), &size) != 1 ||
        size != digest.size())
        throw Failure("cannot compute a SHA-256 digest");
    return digest;
}

std::string Hex(const std::array<std::uint8_t, 32>& digest) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        // The high half comes first: 0xA7 gives a, then 7.
        text += Digits[byte >> 4];
        text += Digits[byte & 15];
    }
    return text;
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
        // Each group of up to three bytes becomes four characters: 4 bytes need (4 + 2) / 3 * 4 +
        // 1 = 9, eight characters and the NUL.
        text.resize(written + (count + 2) / 3 * 4 + 1); // and the NUL the library ends it with
        const int made = crypto.EncodeBlock(
            reinterpret_cast<unsigned char*>(text.data() + written),
            reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(count));
        // Cuts the NUL off again, so that the next piece starts right behind this one's
        // characters.
        text.resize(written + static_cast<std::size_t>(std::max(made, 0)));
    }
    return text;
}
