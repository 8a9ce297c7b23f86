#include "store/HeldBytes.h"

#include <cstdint>
#include <new>
#include <unistd.h>
#include <sys/mman.h>
#include <utility>

HeldBytes& HeldBytes::operator=(HeldBytes&& other) noexcept {
    if (this != &other) {
        Clear();
        bytes = std::exchange(other.bytes, nullptr);
        held = std::exchange(other.held, 0);
        mapped = std::exchange(other.mapped, 0);
    }
    return *this;
}

void HeldBytes::Allocate(std::size_t size) {
    Clear();
    if (size == 0) return;
    void* made = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (made == MAP_FAILED) throw std::bad_alloc();
    bytes = static_cast<std::uint8_t*>(made);
    held = mapped = size;
}

void HeldBytes::Clear() {
    if (bytes) ::munmap(bytes, mapped);
    bytes = nullptr;
    held = mapped = 0;
}

void MakePagesAtOnce(void* bytes, std::size_t size) {
    if (size == 0) return;
    const auto start = reinterpret_cast<std::uintptr_t>(bytes);
    // Within the room, whole huge pages (2 MiB on this machine's kind) are asked for where
    // the system gives them on request: one fault, and one page to free, for 512.
    constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
    const std::uintptr_t firstHuge = (start + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t endHuge = (start + size) & ~(Huge - 1);
    if (endHuge > firstHuge)
        (void)::madvise(reinterpret_cast<void*>(firstHuge), endHuge - firstHuge, MADV_HUGEPAGE);
    // Whole pages only: the first holds the start of the room, the last its end.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = start & ~(page - 1);
    (void)::madvise(reinterpret_cast<void*>(first), start + size - first, MADV_POPULATE_WRITE);
}
