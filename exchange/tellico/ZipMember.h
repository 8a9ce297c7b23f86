#pragma once
// One member of a zip archive held in memory, inflated through zlib alone. libzip reads any
// archive, but loading it (and the cryptography library it stands on) costs more than
// inflating a large collection; zlib is small. Only the common form is taken: one disk, no
// zip64, no encryption, the member stored or deflated, the central directory and the local
// header agreeing. Any other archive is left to libzip, untouched.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// How the reading of a member came out.
enum class MemberRead {
    Whole,    // every block handed over, the sizes and the CRC as the archive tells them
    Stopped,  // take returned false
    Failed,   // the data or its check is spoilt, after some blocks may have been handed over
    NotTaken, // not an archive of the form read here, or no such member: nothing handed over
};

// The member of that name, handed to take block by block; handed, where given, is told the
// CRC-32 of the bytes handed over.
MemberRead InflateZipMember(std::string_view archive, std::string_view name,
                            const std::function<bool(std::string_view)>& take,
                            std::uint32_t* handed = nullptr);

// The CRC-32 of the bytes, through zlib; 0 where zlib cannot be loaded.
std::uint32_t ZipCrc32(std::string_view bytes);

// The inflated size of the member of that name, as the archive tells it, where the archive
// is of the form read here.
std::optional<std::uint64_t> ZipMemberSize(std::string_view archive, std::string_view name);
