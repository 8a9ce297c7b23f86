#pragma once
// Bytes of the data file a reader holds in memory, in pages the system makes in one go when
// they are asked for: a fault for each of a file's thousand pages costs more than reading
// the whole file.

#include <cstddef>
#include <cstdint>
#include <span>

class HeldBytes {
  public:
    HeldBytes() = default;
    ~HeldBytes() { Clear(); }
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;
    HeldBytes& operator=(HeldBytes&& other) noexcept;

    // Room for size bytes, made whole at once (their content undefined); throws
    // std::bad_alloc when it cannot be had.
    void Allocate(std::size_t size);
    // The first size bytes only are held (size no more than held).
    void Keep(std::size_t size) { held = size < held ? size : held; }
    void Clear();

    std::uint8_t* Data() { return bytes; }
    std::span<const std::uint8_t> View() const { return {bytes, held}; }
    bool Empty() const { return held == 0; }

  private:
    std::uint8_t* bytes = nullptr;
    std::size_t held = 0, mapped = 0;
};

// Has the system make the pages of memory allocated already (a vector's reserved room, say)
// in one go, as HeldBytes does, rather than at a fault each as they are first written, and
// in huge pages where it can. Only a hint: where the system cannot, the pages come as they
// are touched.
void MakePagesAtOnce(void* bytes, std::size_t size);
