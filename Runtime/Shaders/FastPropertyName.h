// An interned shader property name: a 32-bit index whose top two bits tell plain names (0 and up)
// from built-in vector, matrix and texture parameters; -1 until initialised.
#pragma once

#include <cstdint>

struct FastPropertyName
{
    static constexpr uint32_t kTagMask = 0xC0000000u;
    static constexpr uint32_t kIndexMask = 0x3FFFFFFFu;
    static constexpr uint32_t kBuiltinVectorTag = 0x40000000u;
    static constexpr uint32_t kBuiltinMatrixTag = 0x80000000u;
    static constexpr uint32_t kBuiltinTextureTag = 0xC0000000u;

    int32_t index = -1;

    // Interns the text and stores its index. Before the registry exists the request is kept (the
    // text must stay valid until then, as static texts do) and the index stays -1 until the
    // registry's start gives it one.
    void Init(const char* name);
    // Never null: "<noninit>" for -1 and for indices nothing was interned under.
    const char* GetName() const;

    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }
    // Any of the three tags; the matrix and texture tags make the index negative, -1 is no name.
    bool IsBuiltin() const { return index != -1 && (static_cast<uint32_t>(index) & kTagMask) != 0; }

    // The 28-bit name hash material animation stores names as: the low 28 bits of the text's CRC-32.
    static uint32_t ComputeNameHash(const char* name);
    // The index of the interned name with that hash (the last one in the map's text order when
    // several share it); -1 when none has it. Built-in names count only once interned.
    static int32_t FindByHash(uint32_t hash);
};

// The interned name by value. A copy can't wait for the registry's start (the kept request would
// point at a dead temporary), so before the start this starts the registry.
FastPropertyName MakePropertyName(const char* name);
