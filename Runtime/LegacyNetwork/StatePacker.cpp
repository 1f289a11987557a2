// The state packer.
#include "Runtime/LegacyNetwork/StatePacker.h"

#include <cmath>
#include <cstring>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"

namespace
{
    // A view ID in a state record: level prefix, ID and scene flag, each a 32-bit word.
    constexpr size_t kRecordViewIDSize = 12;

    void ViewIDToRecord(const NetworkViewID& id, uint8_t* out)
    {
        const uint32_t words[3] = { id.m_LevelPrefix, id.m_ID, id.m_IsSceneID ? 1u : 0u };
        std::memcpy(out, words, sizeof(words));
    }

    NetworkViewID ViewIDFromRecord(const uint8_t* in)
    {
        uint32_t words[3];
        std::memcpy(words, in, sizeof(words));
        NetworkViewID id;
        id.m_LevelPrefix = words[0];
        id.m_ID = words[1];
        id.m_IsSceneID = words[2] != 0;
        return id;
    }
}

StatePacker::StatePacker(NetKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState, size_t previousSize, bool reading)
    : m_Stream(stream)
    , m_PreviousReadPosition(0)
    , m_PreviousState(previousState)
    , m_PreviousSize(previousState != nullptr ? previousSize : 0)
    , m_NewState(newState)
    , m_Changed(false)
    , m_Reading(reading)
    , m_Ok(true)
{
}

StatePacker::StatePacker(NetKit::BitStream& stream, bool reading)
    : StatePacker(stream, nullptr, nullptr, 0, reading)
{
}

void StatePacker::TakePrevious(void* out, size_t size)
{
    std::memset(out, 0, size);
    if (m_PreviousReadPosition < m_PreviousSize)
    {
        const size_t available = m_PreviousSize - m_PreviousReadPosition;
        std::memcpy(out, m_PreviousState + m_PreviousReadPosition, size < available ? size : available);
    }
    m_PreviousReadPosition += size;
}

void StatePacker::Append(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_NewState->insert(m_NewState->end(), bytes, bytes + size);
}

bool StatePacker::ChangeBit(bool changed)
{
    if (!m_Reading)
    {
        m_Stream.WriteBit(changed);
        if (changed)
            m_Changed = true;
        return changed;
    }
    bool bit = false;
    if (!m_Stream.ReadBit(bit))
        m_Ok = false;
    return bit;
}

bool StatePacker::PackRawInt(uint32_t& value, int bytes)
{
    if (!m_Reading)
    {
        if (bytes == 1)
            m_Stream.Write(uint8_t(value));
        else
            m_Stream.Write(value);
        return true;
    }
    bool read = false;
    if (bytes == 1)
    {
        uint8_t byte = 0;
        read = m_Stream.Read(byte);
        if (read)
            value = byte;
    }
    else
    {
        read = m_Stream.Read(value);
    }
    if (!read)
        m_Ok = false;
    return read;
}

void StatePacker::PackFloat(float& value, float tolerance)
{
    uint32_t bits = 0;
    if (!IsDelta())
    {
        std::memcpy(&bits, &value, sizeof(bits));
        if (PackRawInt(bits, 4) && m_Reading)
            std::memcpy(&value, &bits, sizeof(bits));
        m_Changed = m_Changed || !m_Reading;
        return;
    }
    float previous = 0.0f;
    TakePrevious(&previous, sizeof(previous));
    if (!m_Reading)
    {
        // NaNs never compare within the tolerance, so they are always sent.
        const bool unchanged = std::fabs(value - previous) <= tolerance;
        if (ChangeBit(!unchanged))
        {
            std::memcpy(&bits, &value, sizeof(bits));
            PackRawInt(bits, 4);
            Append(&value, sizeof(value));
        }
        else
        {
            Append(&previous, sizeof(previous));
        }
        return;
    }
    float result = previous;
    if (ChangeBit(false) && PackRawInt(bits, 4))
        std::memcpy(&result, &bits, sizeof(result));
    value = result;
    Append(&result, sizeof(result));
}

void StatePacker::PackInt(int32_t& value)
{
    uint32_t bits = uint32_t(value);
    if (!IsDelta())
    {
        if (PackRawInt(bits, 4) && m_Reading)
            value = int32_t(bits);
        m_Changed = m_Changed || !m_Reading;
        return;
    }
    int32_t previous = 0;
    TakePrevious(&previous, sizeof(previous));
    if (!m_Reading)
    {
        if (ChangeBit(value != previous))
            PackRawInt(bits, 4);
        Append(&value, sizeof(value));
        return;
    }
    int32_t result = previous;
    if (ChangeBit(false) && PackRawInt(bits, 4))
        result = int32_t(bits);
    value = result;
    Append(&result, sizeof(result));
}

void StatePacker::PackByte(uint8_t& value)
{
    uint32_t bits = value;
    if (!IsDelta())
    {
        if (PackRawInt(bits, 1) && m_Reading)
            value = uint8_t(bits);
        m_Changed = m_Changed || !m_Reading;
        return;
    }
    uint8_t previous = 0;
    TakePrevious(&previous, sizeof(previous));
    if (!m_Reading)
    {
        if (ChangeBit(value != previous))
            PackRawInt(bits, 1);
        Append(&value, sizeof(value));
        return;
    }
    uint8_t result = previous;
    if (ChangeBit(false) && PackRawInt(bits, 1))
        result = uint8_t(bits);
    value = result;
    Append(&result, sizeof(result));
}

void StatePacker::PackBool(bool& value)
{
    uint8_t previous = 0;
    if (IsDelta())
        TakePrevious(&previous, sizeof(previous));
    if (!m_Reading)
    {
        m_Stream.WriteBit(value);
        if (!IsDelta() || uint8_t(value ? 1 : 0) != previous)
            m_Changed = true;
    }
    else
    {
        bool bit = false;
        if (m_Stream.ReadBit(bit))
            value = bit;
        else
            m_Ok = false;
    }
    if (IsDelta())
    {
        const uint8_t stored = value ? 1 : 0;
        Append(&stored, 1);
    }
}

void StatePacker::PackViewID(NetworkViewID& value)
{
    if (!IsDelta())
    {
        if (!m_Reading)
        {
            if (!NetworkViewID::Write(value, m_Stream))
                m_Ok = false;
            m_Changed = true;
        }
        else if (!NetworkViewID::Read(m_Stream, value))
        {
            m_Ok = false;
        }
        return;
    }
    uint8_t previousBytes[kRecordViewIDSize];
    TakePrevious(previousBytes, sizeof(previousBytes));
    const NetworkViewID previous = ViewIDFromRecord(previousBytes);
    uint8_t record[kRecordViewIDSize];
    if (!m_Reading)
    {
        if (ChangeBit(value != previous) && !NetworkViewID::Write(value, m_Stream))
            m_Ok = false;
        ViewIDToRecord(value, record);
        Append(record, sizeof(record));
        return;
    }
    NetworkViewID result = previous;
    if (ChangeBit(false))
    {
        NetworkViewID read;
        if (NetworkViewID::Read(m_Stream, read))
            result = read;
        else
            m_Ok = false;
    }
    value = result;
    ViewIDToRecord(result, record);
    Append(record, sizeof(record));
}

void StatePacker::PackBytes(uint8_t* data, uint32_t length)
{
    if (!IsDelta())
    {
        if (!m_Reading)
        {
            m_Stream.WriteBytes(data, length);
            m_Changed = true;
        }
        else if (!m_Stream.ReadBytes(data, length))
        {
            m_Ok = false;
        }
        return;
    }
    uint32_t previousLength = 0;
    TakePrevious(&previousLength, sizeof(previousLength));
    // The previous block's bytes, as far as the record holds them; a length beyond it reads as empty.
    const size_t start = m_PreviousReadPosition;
    const bool previousWhole = start <= m_PreviousSize && previousLength <= m_PreviousSize - start;
    const uint8_t* previousBytes = previousWhole ? m_PreviousState + start : nullptr;
    if (!previousWhole)
        previousLength = 0;
    m_PreviousReadPosition = start + previousLength;
    if (!m_Reading)
    {
        const bool same = previousLength == length && (length == 0 || std::memcmp(previousBytes, data, length) == 0);
        if (ChangeBit(!same))
            m_Stream.WriteBytes(data, length);
    }
    else if (ChangeBit(false))
    {
        if (!m_Stream.ReadBytes(data, length))
            m_Ok = false;
    }
    else
    {
        std::memset(data, 0, length);
        if (previousBytes != nullptr)
            std::memcpy(data, previousBytes, previousLength < length ? previousLength : length);
    }
    Append(&length, sizeof(length));
    Append(data, length);
}

void StatePacker::PackVector3(Vector3f& value, float tolerance)
{
    PackFloat(value.x, tolerance);
    PackFloat(value.y, tolerance);
    PackFloat(value.z, tolerance);
}

void StatePacker::PackQuaternion(Quaternionf& value, float tolerance)
{
    PackFloat(value.x, tolerance);
    PackFloat(value.y, tolerance);
    PackFloat(value.z, tolerance);
    PackFloat(value.w, tolerance);
}
