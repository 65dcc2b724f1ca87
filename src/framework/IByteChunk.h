#pragma once
// A growable run of bytes for saving and restoring state. Values are stored little-endian.
#include <cstdint>
#include <cstring>
#include <vector>

class IByteChunk {
  public:
    // Appends `size` bytes; returns the new size, or -1 when the chunk cannot grow.
    int PutBytes(const void* data, int size);
    // Copies `size` bytes from `startPos`; returns startPos + size, or -1 (copying nothing) when they
    // do not lie inside the chunk.
    int GetBytes(void* data, int size, int startPos) const;

    // Values: copied in the machine's byte order, which is little-endian on every target we build.
    template <typename T> int Put(const T* value) { return PutBytes(value, static_cast<int>(sizeof(T))); }
    template <typename T> int Get(T* value, int startPos) const {
        return GetBytes(value, static_cast<int>(sizeof(T)), startPos);
    }

    int Size() const { return static_cast<int>(mBytes.size()); }
    const uint8_t* GetData() const { return mBytes.data(); }
    void Clear() { mBytes.clear(); }

  private:
    std::vector<uint8_t> mBytes;
};
