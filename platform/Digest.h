#pragma once
// SHA-256 digests of bytes, and base64 to write them in (as a Content-Security-Policy names
// a script by its hash), through the system's cryptography library (OpenSSL's libcrypto).
// The library is loaded on the first call rather than at start-up, so that a start never
// pays for it; without it these calls throw a Failure that says which package is missing.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// A SHA-256 digest of bytes that come in pieces, as a file of tens of gigabytes is read.
class Sha256Digest {
  public:
    Sha256Digest();
    ~Sha256Digest();
    Sha256Digest(const Sha256Digest&) = delete;
    Sha256Digest& operator=(const Sha256Digest&) = delete;
    void Add(const void* bytes, std::size_t count);
    // The digest of every byte added; the object is done with.
    std::array<std::uint8_t, 32> Finish();

  private:
    void* context;
};

// A digest as lower-case hexadecimal, as sha256sum writes it.
std::string Hex(const std::array<std::uint8_t, 32>& digest);

// The bytes in base64 with padding (RFC 4648), on one line.
std::string Base64(std::string_view bytes);
