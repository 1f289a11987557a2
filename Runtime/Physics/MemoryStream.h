// A growable byte buffer the physics kit cooks into and reads cooked meshes from.
#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

class MemoryStream : public PhysicsKit::OutputStream, public PhysicsKit::InputStream
{
public:
    // With data null an owned buffer of length bytes, empty; else the given bytes, all of them
    // readable, neither owned nor freed (a write that outgrows them moves to an owned copy).
    MemoryStream(uint8_t* data, uint32_t length);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint32_t write(const void* source, uint32_t count) override;
    // Reads stop at the bytes written: the rest of the capacity was never filled.
    uint32_t read(void* destination, uint32_t count) override;

    const uint8_t* GetData() const { return m_Buffer; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    uint32_t GetWritePosition() const { return m_WritePosition; }
    uint32_t GetCapacity() const { return m_Capacity; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }

private:
    bool m_OwnsBuffer;
    uint32_t m_ReadPosition;
    uint32_t m_WritePosition;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
