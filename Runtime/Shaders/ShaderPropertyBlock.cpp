// Property blocks: appending, in-place overwrites, colour conversion and the value hash.
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <cstring>

#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    const char* const kShapeMismatchMessage = "The material property is different from already stored property.";

    // The array count must be 1, so the setters that use this refuse to overwrite array entries.
    bool HasShape(const ShaderPropertyBlockEntry& entry, int32_t rows, int32_t columns)
    {
        return entry.rows == rows && entry.columns == columns && entry.arrayCount == 1;
    }

    // Copies the bit pattern rather than converting the number: 1.0f becomes 0x3F800000, not 1.
    uint32_t FloatBits(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    // Storage of our own for count elements, keeping the ones already there; an array that was not
    // ours is copied, never freed.
    template<class T>
    T* Grow(T* data, size_t used, size_t& capacity, bool& owned, size_t needed)
    {
        // Borrowed storage is copied even when it is large enough, because it must not be grown or
        // freed here.
        if (owned && needed <= capacity)
            return data;
        // Doubles from at least 4, which keeps repeated appends cheap: capacity 4 with 9 needed
        // goes through 8 to 16.
        size_t newCapacity = capacity < 4 ? 4 : capacity;
        while (newCapacity < needed)
            newCapacity *= 2;
        T* grown;
        if (owned)
        {
            grown = static_cast<T*>(ORVIX_REALLOC(kMemShader, data, newCapacity * sizeof(T)));
        }
        else
        {
            grown = static_cast<T*>(ORVIX_MALLOC(kMemShader, newCapacity * sizeof(T)));
            if (used != 0)
                std::memcpy(grown, data, used * sizeof(T));
        }
        capacity = newCapacity;
        owned = true;
        return grown;
    }
}

ShaderPropertyBlock::ShaderPropertyBlock()
    : m_Entries(nullptr)
    , m_EntryCount(0)
    , m_EntryCapacity(0)
    , m_Values(nullptr)
    , m_ValueCount(0)
    , m_ValueCapacity(0)
    , m_Hash(GetEmptyHash())
    , m_OwnsEntries(true)
    , m_OwnsValues(true)
{
}

// Borrows the caller's arrays, which must stay alive until the block lets them go. Overwriting an
// existing entry writes straight into them; the first append to an array moves that array's
// contents into owned storage. The hash starts as the empty one, whatever the arrays hold, until
// ComputeHash runs.
ShaderPropertyBlock::ShaderPropertyBlock(ShaderPropertyBlockEntry* entries, size_t entryCount, uint32_t* values, size_t valueCount)
    : m_Entries(entries)
    , m_EntryCount(entryCount)
    , m_EntryCapacity(entryCount)
    , m_Values(values)
    , m_ValueCount(valueCount)
    , m_ValueCapacity(valueCount)
    , m_Hash(GetEmptyHash())
    , m_OwnsEntries(false)
    , m_OwnsValues(false)
{
}

// Delegating first gives the assignment a valid empty block to work on.
ShaderPropertyBlock::ShaderPropertyBlock(const ShaderPropertyBlock& other)
    : ShaderPropertyBlock()
{
    *this = other;
}

ShaderPropertyBlock& ShaderPropertyBlock::operator=(const ShaderPropertyBlock& other)
{
    if (&other == this)
        return *this;
    // The old contents are about to be replaced, so Grow is told that nothing is in use and copies
    // none of them. A block that borrowed its arrays ends up owning its storage.
    m_EntryCount = 0;
    m_ValueCount = 0;
    m_Entries = Grow(m_Entries, 0, m_EntryCapacity, m_OwnsEntries, other.m_EntryCount);
    m_Values = Grow(m_Values, 0, m_ValueCapacity, m_OwnsValues, other.m_ValueCount);
    if (other.m_EntryCount != 0)
        std::memcpy(m_Entries, other.m_Entries, other.m_EntryCount * sizeof(ShaderPropertyBlockEntry));
    if (other.m_ValueCount != 0)
        std::memcpy(m_Values, other.m_Values, other.m_ValueCount * sizeof(uint32_t));
    m_EntryCount = other.m_EntryCount;
    m_ValueCount = other.m_ValueCount;
    // The hash is copied as it stands, not recomputed.
    m_Hash = other.m_Hash;
    return *this;
}

ShaderPropertyBlock::~ShaderPropertyBlock()
{
    Release();
}

// Frees what is owned and merely forgets what is borrowed. The counts are left alone, so a caller
// that goes on using the block must zero them, as Clear does.
void ShaderPropertyBlock::Release()
{
    if (m_OwnsEntries && m_Entries != nullptr)
        ORVIX_FREE(kMemShader, m_Entries);
    if (m_OwnsValues && m_Values != nullptr)
        ORVIX_FREE(kMemShader, m_Values);
    m_Entries = nullptr;
    m_Values = nullptr;
    m_EntryCapacity = 0;
    m_ValueCapacity = 0;
    m_OwnsEntries = true;
    m_OwnsValues = true;
}

void ShaderPropertyBlock::Clear()
{
    // Storage that was ours is kept for the next fill; borrowed arrays are let go.
    if (!m_OwnsEntries || !m_OwnsValues)
        Release();
    m_EntryCount = 0;
    m_ValueCount = 0;
    m_Hash = GetEmptyHash();
}

uint32_t ShaderPropertyBlock::GetEmptyHash()
{
    // A function-local static is computed on first use, so blocks constructed during static
    // initialisation get the right value too.
    static const uint32_t s_EmptyHash = MurmurHash2A(nullptr, 0, kShaderPropertyHashSeed);
    return s_EmptyHash;
}

// Returns uninitialised words that the caller must fill. The pointer holds only until the next
// append, which may move the array.
uint32_t* ShaderPropertyBlock::AppendValues(size_t count)
{
    m_Values = Grow(m_Values, m_ValueCount, m_ValueCapacity, m_OwnsValues, m_ValueCount + count);
    uint32_t* words = m_Values + m_ValueCount;
    m_ValueCount += count;
    return words;
}

// Must run before AppendValues for the same property, because valueIndex is the word count at this
// moment. After a vector has taken words 0 to 3, a float entry gets valueIndex 4 and its value
// then lands there.
ShaderPropertyBlockEntry& ShaderPropertyBlock::AppendEntry(FastPropertyName name, int32_t rows, int32_t columns, int32_t arrayCount)
{
    m_Entries = Grow(m_Entries, m_EntryCount, m_EntryCapacity, m_OwnsEntries, m_EntryCount + 1);
    ShaderPropertyBlockEntry& entry = m_Entries[m_EntryCount++];
    entry.name = name.index;
    entry.rows = static_cast<uint8_t>(rows);
    entry.columns = static_cast<uint8_t>(columns);
    entry.textureDimension = 0;
    entry.padding = 0;
    entry.arrayCount = arrayCount;
    entry.valueIndex = static_cast<int32_t>(m_ValueCount);
    return entry;
}

// Appends without looking for the name, so a repeated name makes a second entry; FindEntry returns
// the earlier one.
void ShaderPropertyBlock::AddProperty(FastPropertyName name, const float* source, int32_t rows, int32_t columns, int32_t arrayCount)
{
    if (rows <= 0 || columns <= 0 || arrayCount <= 0)
    {
        ErrorString("A property block entry needs at least one row, column and array element.");
        return;
    }
    AppendEntry(name, rows, columns, arrayCount);
    // One word per component: two 4x4 matrices take 4 * 4 * 2 = 32 words.
    const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(columns) * static_cast<size_t>(arrayCount);
    uint32_t* words = AppendValues(count);
    std::memcpy(words, source, count * sizeof(uint32_t));
}

void ShaderPropertyBlock::AddFloat(FastPropertyName name, float value)
{
    AddProperty(name, &value, 1, 1, 1);
}

void ShaderPropertyBlock::AddVector(FastPropertyName name, const float value[4])
{
    AddProperty(name, value, 1, 4, 1);
}

void ShaderPropertyBlock::AddTexture(FastPropertyName name, int32_t dimension, int32_t textureID)
{
    // The ID travels through the float path as raw bits; memcpy avoids a numeric conversion that
    // would change large IDs.
    float word;
    std::memcpy(&word, &textureID, sizeof(word));
    AddProperty(name, &word, 1, 1, 1);
    // A 1x1x1 shape passes the checks in AddProperty, so the last entry is certain to be the one
    // just added.
    m_Entries[m_EntryCount - 1].textureDimension = static_cast<uint8_t>(dimension);
}

// Linear search. The pointer is good only until the next AppendEntry, which may move the entries.
ShaderPropertyBlockEntry* ShaderPropertyBlock::FindEntry(FastPropertyName name)
{
    for (size_t i = 0; i < m_EntryCount; ++i)
    {
        if (m_Entries[i].name == name.index)
            return &m_Entries[i];
    }
    return nullptr;
}

void ShaderPropertyBlock::SetFloat(FastPropertyName name, float value)
{
    SetComponent(name, value, 1, 0);
}

// Overwrites one component in place or creates a one-row entry. An existing entry of another shape
// is reported and left unchanged. The stored hash is not updated here.
void ShaderPropertyBlock::SetComponent(FastPropertyName name, float value, int32_t columns, int32_t component)
{
    if (columns <= 0 || component < 0 || component >= columns)
    {
        ErrorString("A property block component must lie inside its columns.");
        return;
    }
    if (ShaderPropertyBlockEntry* entry = FindEntry(name))
    {
        if (!HasShape(*entry, 1, columns))
        {
            ErrorString(kShapeMismatchMessage);
            return;
        }
        m_Values[entry->valueIndex + component] = FloatBits(value);
        return;
    }
    AppendEntry(name, 1, columns, 1);
    uint32_t* words = AppendValues(static_cast<size_t>(columns));
    // The components not being set start at zero: columns 4, component 2 and value 0.5 give {0, 0,
    // 0.5, 0}.
    std::memset(words, 0, static_cast<size_t>(columns) * sizeof(uint32_t));
    words[component] = FloatBits(value);
}

void ShaderPropertyBlock::SetAnimatedComponent(FastPropertyName name, float value, int32_t columns, int32_t component)
{
    // Colour space 1 stores linear values, so the input is converted first; SetFloat and SetVector
    // store what they are given.
    if (GetActiveColorSpace() == 1)
        value = GammaToLinearSpace(value);
    SetComponent(name, value, columns, component);
}

void ShaderPropertyBlock::SetVector(FastPropertyName name, const float value[4])
{
    if (ShaderPropertyBlockEntry* entry = FindEntry(name))
    {
        if (!HasShape(*entry, 1, 4))
        {
            ErrorString(kShapeMismatchMessage);
            return;
        }
        // Same shape means the same number of words, so the entry keeps its valueIndex and nothing
        // moves.
        std::memcpy(m_Values + entry->valueIndex, value, 4 * sizeof(uint32_t));
        return;
    }
    AddVector(name, value);
}

void ShaderPropertyBlock::SetTexture(FastPropertyName name, int32_t dimension, int32_t textureID)
{
    if (ShaderPropertyBlockEntry* entry = FindEntry(name))
    {
        // Textures take one word, as single floats do, so an existing float entry passes this test
        // and becomes a texture entry through the dimension set below.
        if (!HasShape(*entry, 1, 1))
        {
            ErrorString(kShapeMismatchMessage);
            return;
        }
        m_Values[entry->valueIndex] = static_cast<uint32_t>(textureID);
        entry->textureDimension = static_cast<uint8_t>(dimension);
        return;
    }
    AddTexture(name, dimension, textureID);
}

// Entries of another shape are skipped without an error. The array count is not compared, so for
// an array the result points at its first element. The pointer is lost when the values grow or are
// released.
const float* ShaderPropertyBlock::FindValue(FastPropertyName name, int32_t rows, int32_t columns) const
{
    for (size_t i = 0; i < m_EntryCount; ++i)
    {
        const ShaderPropertyBlockEntry& entry = m_Entries[i];
        if (entry.name == name.index && entry.rows == rows && entry.columns == columns)
            return reinterpret_cast<const float*>(m_Values + entry.valueIndex);
    }
    return nullptr;
}

// On a missing vector out is left untouched.
bool ShaderPropertyBlock::GetColor(FastPropertyName name, float out[4]) const
{
    const float* value = GetVector(name);
    if (value == nullptr)
        return false;
    std::memcpy(out, value, 4 * sizeof(float));
    if (GetActiveColorSpace() == 1)
    {
        // Only the first three components are converted back to gamma; the fourth is returned as
        // stored.
        for (int i = 0; i < 3; ++i)
            out[i] = LinearToGammaSpace(out[i]);
    }
    return true;
}

// Covers the value words only, so blocks with equal values under different names or shapes hash
// alike. Call it after the last change, since the setters leave m_Hash as it was.
uint32_t ShaderPropertyBlock::ComputeHash()
{
    m_Hash = MurmurHash2A(m_Values, m_ValueCount * sizeof(uint32_t), kShaderPropertyHashSeed);
    return m_Hash;
}
