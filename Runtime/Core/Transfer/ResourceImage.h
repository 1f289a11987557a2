// A companion file of a serialized file, held in memory whole; objects reference its bytes by offset.
#pragma once

#include <cstdint>
#include <string>

class ResourceImage
{
public:
    // Takes the bytes (allocated with kMemResource), or none: a streamed image keeps only its path, and
    // so does one whose file could not be read. ReadResourceImage makes one from a file.
    ResourceImage(const char* path, uint8_t* data, uint64_t size);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    // Null for a streamed image or one whose file could not be read.
    const uint8_t* GetData() const { return m_Data; }
    uint64_t GetSize() const { return m_Size; }
    const std::string& GetPath() const { return m_Path; }

private:
    uint8_t* m_Data;
    uint64_t m_Size;
    std::string m_Path;
};

// The images beside one serialized file, by extension; any slot may be empty.
struct ResourceImageGroup
{
    enum Slot
    {
        kGPUDataSlot = 0,  // "resG"
        kResourceSlot = 1, // "res"
        kStreamedSlot = 2, // "resS"
        kSlotCount = 3,
    };

    ResourceImage* images[kSlotCount] = { nullptr, nullptr, nullptr };
};
