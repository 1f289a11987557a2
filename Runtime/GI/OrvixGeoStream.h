// The kit's stream over an open engine file, buffered one 4096-byte page at a time.
#pragma once

#include <cstdint>

#include "Platform/GIKit/GIKit.h"

class FileAccessor;

class OrvixGeoStream : public Geo::IGeoStream
{
public:
    static const uint64_t kPageSize = 4096;

    // The file stays open and owned by the caller.
    explicit OrvixGeoStream(FileAccessor& file);
    ~OrvixGeoStream() override {}

    uint64_t Write(const void* data, uint64_t elementSize, uint64_t count) override;
    uint64_t Read(void* data, uint64_t elementSize, uint64_t count) override;
    uint64_t Tell() override { return m_Position; }
    bool Seek(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsEof() override { return m_Eof; }
    bool IsOk() override { return m_Ok; }

    uint64_t GetWindowStart() const { return m_WindowStart; }
    uint64_t GetWindowLength() const { return m_WindowLength; }

private:
    // The byte count of size × count, or false (ok flag cleared) when it does not fit 64 bits.
    bool RequestBytes(uint64_t elementSize, uint64_t count, uint64_t& bytes);

    FileAccessor* m_File;
    bool m_Ok = true;
    bool m_Eof = false;
    uint64_t m_Position = 0;
    uint64_t m_WindowStart = 0;
    uint64_t m_WindowLength = 0;
    uint8_t m_Page[kPageSize];
};
