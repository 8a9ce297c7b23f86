#include "exchange/tellico/ZipMember.h"

#include "platform/LoadedLibrary.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// The calls of zlib the reading makes, loaded when an archive is first read.
struct ZlibLibrary {
    decltype(&::inflateInit2_) InflateInit2;
    decltype(&::inflate) Inflate;
    decltype(&::inflateEnd) InflateEnd;
    decltype(&::crc32) Crc32;
    decltype(&::zlibVersion) Version;
};

const ZlibLibrary* LoadZlib() {
    static ZlibLibrary zlib{};
    static const bool loaded = LoadLibrary("libz.so.1", [](void* library) {
        return FindCall(library, "inflateInit2_", zlib.InflateInit2) &&
               FindCall(library, "inflate", zlib.Inflate) &&
               FindCall(library, "inflateEnd", zlib.InflateEnd) &&
               FindCall(library, "crc32", zlib.Crc32) &&
               FindCall(library, "zlibVersion", zlib.Version);
    });
    return loaded ? &zlib : nullptr;
}

// Little-endian numbers of the archive's records, read where the record is known to hold them.
std::uint32_t At16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}
std::uint32_t At32(std::string_view bytes, std::size_t at) {
    return At16(bytes, at) | At16(bytes, at + 2) << 16;
}

constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::size_t EndSize = 22, CentralSize = 46, LocalSize = 30;
constexpr std::uint32_t Stored = 0, Deflated = 8;
constexpr std::size_t BlockSize = 1 << 16;

// Where the member's data is, as its central directory entry and its local header tell it.
struct Member {
    std::string_view data; // as stored
    std::uint32_t method = 0, crc = 0;
    std::uint64_t size = 0; // inflated
};

// The member of that name, where the archive is of the form read here.
bool FindMember(std::string_view archive, std::string_view name, Member& member) {
    if (archive.size() < EndSize) return false;
    // The end record, its comment being all that follows it.
    std::size_t end = archive.size() - EndSize;
    for (;; --end) {
        if (At32(archive, end) == EndSignature &&
            end + EndSize + At16(archive, end + 20) == archive.size())
            break;
        if (end == 0 || archive.size() - end > EndSize + 0xFFFF) return false;
    }
    const std::uint32_t entries = At16(archive, end + 10);
    const std::uint64_t directorySize = At32(archive, end + 12),
                        directoryAt = At32(archive, end + 16);
    // One disk; no zip64, whose markers are the largest values; the directory just before
    // the end record.
    if (At16(archive, end + 4) != 0 || At16(archive, end + 6) != 0 ||
        At16(archive, end + 8) != entries || entries == 0xFFFF ||
        directoryAt + directorySize != end)
        return false;
    bool found = false;
    std::size_t at = directoryAt;
    for (std::uint32_t entry = 0; entry < entries; ++entry) {
        if (at + CentralSize > end || At32(archive, at) != CentralSignature) return false;
        const std::size_t nameLength = At16(archive, at + 28);
        const std::size_t next =
            at + CentralSize + nameLength + At16(archive, at + 30) + At16(archive, at + 32);
        if (next > end) return false;
        if (archive.substr(at + CentralSize, nameLength) == name) {
            // A name twice is libzip's to judge.
            if (found) return false;
            found = true;
            const std::uint32_t flags = At16(archive, at + 8);
            member.method = At16(archive, at + 10);
            member.crc = At32(archive, at + 16);
            const std::uint32_t packed = At32(archive, at + 20), size = At32(archive, at + 24),
                                local = At32(archive, at + 42);
            // Encrypted (bits 0 and 6), of another disk, or its sizes in zip64's field.
            if ((flags & 0x41) != 0 || (member.method != Stored && member.method != Deflated) ||
                At16(archive, at + 34) != 0 || packed == 0xFFFFFFFF || size == 0xFFFFFFFF ||
                local == 0xFFFFFFFF || (member.method == Stored && packed != size))
                return false;
            if (std::uint64_t{local} + LocalSize > directoryAt ||
                At32(archive, local) != LocalSignature ||
                At16(archive, local + 8) != member.method ||
                archive.substr(local + LocalSize, At16(archive, local + 26)) != name)
                return false;
            const std::uint64_t dataAt = std::uint64_t{local} + LocalSize +
                                         At16(archive, local + 26) + At16(archive, local + 28);
            if (dataAt + packed > directoryAt) return false;
            member.data = archive.substr(dataAt, packed);
            member.size = size;
        }
        at = next;
    }
    return found && at == end;
}

} // namespace

MemberRead InflateZipMember(std::string_view archive, std::string_view name,
                            const std::function<bool(std::string_view)>& take,
                            std::uint32_t* handed) {
    Member member;
    if (!FindMember(archive, name, member)) return MemberRead::NotTaken;
    const ZlibLibrary* library = LoadZlib();
    if (library == nullptr) return MemberRead::NotTaken;
    const ZlibLibrary& zlib = *library;
    uLong crc = zlib.Crc32(0, nullptr, 0);
    // The CRC of what was handed over, told however the reading ends.
    struct Teller {
        std::uint32_t* to;
        const uLong& crc;
        ~Teller() {
            if (to != nullptr) *to = static_cast<std::uint32_t>(crc);
        }
    } teller{handed, crc};
    std::uint64_t total = 0;
    if (member.method == Stored) {
        // The stored bytes are handed over as they are.
        for (std::size_t at = 0; at < member.data.size(); at += BlockSize) {
            const std::string_view block = member.data.substr(at, BlockSize);
            crc = zlib.Crc32(crc, reinterpret_cast<const Bytef*>(block.data()),
                             static_cast<uInt>(block.size()));
            if (!take(block)) return MemberRead::Stopped;
        }
        return crc == member.crc ? MemberRead::Whole : MemberRead::Failed;
    }
    z_stream stream{};
    // Raw deflate, as zip stores it: no header of zlib's own, no check of its own.
    if (zlib.InflateInit2(&stream, -MAX_WBITS, zlib.Version(), static_cast<int>(sizeof stream)) !=
        Z_OK)
        return MemberRead::NotTaken;
    struct Ender {
        const ZlibLibrary& zlib;
        z_stream& stream;
        ~Ender() { zlib.InflateEnd(&stream); }
    } ender{zlib, stream};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data.data()));
    stream.avail_in = static_cast<uInt>(member.data.size());
    std::vector<char> block(BlockSize);
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(block.data());
        stream.avail_out = static_cast<uInt>(block.size());
        const int status = zlib.Inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) return MemberRead::Failed;
        const std::size_t got = block.size() - stream.avail_out;
        total += got;
        if (total > member.size) return MemberRead::Failed;
        crc = zlib.Crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(got));
        if (got > 0 && !take(std::string_view(block.data(), got))) return MemberRead::Stopped;
        if (status == Z_STREAM_END)
            return total == member.size && crc == member.crc ? MemberRead::Whole
                                                             : MemberRead::Failed;
        // The input spent without the stream's end: the data is cut short.
        if (got == 0 && stream.avail_in == 0) return MemberRead::Failed;
    }
}

std::uint32_t ZipCrc32(std::string_view bytes) {
    const ZlibLibrary* zlib = LoadZlib();
    if (zlib == nullptr) return 0;
    return static_cast<std::uint32_t>(zlib->Crc32(zlib->Crc32(0, nullptr, 0),
                                                  reinterpret_cast<const Bytef*>(bytes.data()),
                                                  static_cast<uInt>(bytes.size())));
}

std::optional<std::uint64_t> ZipMemberSize(std::string_view archive, std::string_view name) {
    Member member;
    if (!FindMember(archive, name, member)) return std::nullopt;
    return member.size;
}
