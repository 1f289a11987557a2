// Per-draw property overrides: named floats, vectors and textures packed into one array of value
// words, compared between draws by a hash of the values alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Shaders/FastPropertyName.h"

struct ShaderPropertyBlockEntry
{
    int32_t name;
    uint8_t rows;
    uint8_t columns;
    // Textures only; 0 otherwise.
    uint8_t textureDimension;
    uint8_t padding;
    int32_t arrayCount;
    int32_t valueIndex;
};
static_assert(sizeof(ShaderPropertyBlockEntry) == 16, "recorded command streams copy entries as 16 bytes");

class ShaderPropertyBlock
{
public:
    ShaderPropertyBlock();
    // Refers to the arrays without copying or owning them (the threaded stream's recorded block);
    // they must outlive the block, or until its first growth copies them.
    ShaderPropertyBlock(ShaderPropertyBlockEntry* entries, size_t entryCount, uint32_t* values, size_t valueCount);
    ShaderPropertyBlock(const ShaderPropertyBlock& other);
    ShaderPropertyBlock& operator=(const ShaderPropertyBlock& other);
    ~ShaderPropertyBlock();

    // Appends without looking for an existing entry of the name.
    void AddProperty(FastPropertyName name, const float* source, int32_t rows, int32_t columns, int32_t arrayCount);
    void AddFloat(FastPropertyName name, float value);
    void AddVector(FastPropertyName name, const float value[4]);
    void AddTexture(FastPropertyName name, int32_t dimension, int32_t textureID);

    // Overwrite the first entry of the name in place, append one when there is none; an entry of
    // another shape logs and is left alone.
    void SetFloat(FastPropertyName name, float value);
    void SetComponent(FastPropertyName name, float value, int32_t columns, int32_t component);
    // The value is sRGB; in linear colour space it is stored converted.
    void SetAnimatedComponent(FastPropertyName name, float value, int32_t columns, int32_t component);
    void SetVector(FastPropertyName name, const float value[4]);
    void SetTexture(FastPropertyName name, int32_t dimension, int32_t textureID);

    // The first value word of the first entry with the name and shape; null when none.
    const float* FindValue(FastPropertyName name, int32_t rows, int32_t columns) const;
    const float* GetFloat(FastPropertyName name) const { return FindValue(name, 1, 1); }
    const float* GetVector(FastPropertyName name) const { return FindValue(name, 1, 4); }
    // In linear colour space r, g, b are read back as sRGB. False, out untouched, when missing.
    bool GetColor(FastPropertyName name, float out[4]) const;

    uint32_t ComputeHash();
    uint32_t GetHash() const { return m_Hash; }
    void Clear();

    size_t GetEntryCount() const { return m_EntryCount; }
    const ShaderPropertyBlockEntry* GetEntries() const { return m_Entries; }
    size_t GetValueCount() const { return m_ValueCount; }
    const uint32_t* GetValues() const { return m_Values; }
    bool OwnsStorage() const { return m_OwnsEntries && m_OwnsValues; }

    // The hash of no values, given to every new or emptied block.
    static uint32_t GetEmptyHash();

private:
    ShaderPropertyBlockEntry* FindEntry(FastPropertyName name);
    ShaderPropertyBlockEntry& AppendEntry(FastPropertyName name, int32_t rows, int32_t columns, int32_t arrayCount);
    uint32_t* AppendValues(size_t count);
    void Release();

    ShaderPropertyBlockEntry* m_Entries;
    size_t m_EntryCount;
    size_t m_EntryCapacity;
    uint32_t* m_Values;
    size_t m_ValueCount;
    size_t m_ValueCapacity;
    uint32_t m_Hash;
    bool m_OwnsEntries;
    bool m_OwnsValues;
};
