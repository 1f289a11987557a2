// Typed values over the kit's bit stream, for view state and RPC parameters. Plain mode packs
// every value; delta mode packs a change bit per value against the previous state record and
// writes the value only when it changed, appending what was packed to the new record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct NetworkViewID;
struct Quaternionf;
struct Vector3f;

namespace NetKit
{
    class BitStream;
}

class StatePacker
{
public:
    // Delta mode: the previous record (may be null) and the vector that receives this pass's.
    StatePacker(NetKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState, size_t previousSize, bool reading);
    // Plain mode.
    StatePacker(NetKit::BitStream& stream, bool reading);

    // Read fills the value, write takes it. A float within the tolerance of the previous one is
    // unchanged, and the record then keeps the previous value.
    void PackFloat(float& value, float tolerance = 0.0f);
    void PackInt(int32_t& value);
    void PackByte(uint8_t& value);
    void PackBool(bool& value);
    void PackViewID(NetworkViewID& value);
    void PackBytes(uint8_t* data, uint32_t length);
    void PackVector3(Vector3f& value, float tolerance = 0.0f);
    void PackQuaternion(Quaternionf& value, float tolerance = 0.0f);

    bool IsReading() const { return m_Reading; }
    // Whether a write put a value that differs from the previous one (always in plain mode).
    bool HasChanged() const { return m_Changed; }
    // Cleared when a read ran out of bits, or a view ID could not be written.
    bool IsOk() const { return m_Ok; }
    // For readers on top of the packer that find the stream cannot hold what it claims.
    void Fail() { m_Ok = false; }
    NetKit::BitStream& GetStream() { return m_Stream; }

private:
    bool IsDelta() const { return m_NewState != nullptr; }
    // The previous record's next `size` bytes (zeros beyond its end); advances past them.
    void TakePrevious(void* out, size_t size);
    void Append(const void* data, size_t size);
    // Writes or reads the change bit of a delta value; answers whether the value is on the stream.
    bool ChangeBit(bool changed);
    bool PackRawInt(uint32_t& value, int bytes);

    NetKit::BitStream& m_Stream;
    size_t m_PreviousReadPosition;
    const uint8_t* m_PreviousState;
    size_t m_PreviousSize;
    std::vector<uint8_t>* m_NewState;
    bool m_Changed;
    bool m_Reading;
    bool m_Ok;
};
