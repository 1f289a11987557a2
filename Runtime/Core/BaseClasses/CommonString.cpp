// The common-string block, its named entries and the 19-bucket lookup table.
#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Core/BaseClasses/SharedString.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace CommonString
{
    // The implicit terminator of the literal is the last entry, the empty text.
    constexpr char kBlock[] =
        "AABB\0"
        "AnimationClip\0"
        "AnimationCurve\0"
        "AnimationState\0"
        "Array\0"
        "Base\0"
        "BitField\0"
        "bitset\0"
        "bool\0"
        "char\0"
        "ColorRGBA\0"
        "Component\0"
        "data\0"
        "deque\0"
        "double\0"
        "dynamic_array\0"
        "FastPropertyName\0"
        "first\0"
        "float\0"
        "Font\0"
        "GameObject\0"
        "Generic Tarmic\0"
        "GradientNEW\0"
        "GUID\0"
        "GUIStyle\0"
        "int\0"
        "list\0"
        "long long\0"
        "map\0"
        "Matrix4x4f\0"
        "MdFour\0"
        "TarmicBehaviour\0"
        "TarmicScript\0"
        "m_ByteSize\0"
        "m_Curve\0"
        "m_EditorClassIdentifier\0"
        "m_EditorHideFlags\0"
        "m_Enabled\0"
        "m_ExtensionPtr\0"
        "m_GameObject\0"
        "m_Index\0"
        "m_IsArray\0"
        "m_IsStatic\0"
        "m_MetaFlag\0"
        "m_Name\0"
        "m_ObjectHideFlags\0"
        "m_PrefabInternal\0"
        "m_PrefabParentObject\0"
        "m_Script\0"
        "m_StaticEditorFlags\0"
        "m_Type\0"
        "m_Version\0"
        "Object\0"
        "pair\0"
        "PPtr<Component>\0"
        "PPtr<GameObject>\0"
        "PPtr<Material>\0"
        "PPtr<TarmicBehaviour>\0"
        "PPtr<TarmicScript>\0"
        "PPtr<Object>\0"
        "PPtr<Prefab>\0"
        "PPtr<Sprite>\0"
        "PPtr<TextAsset>\0"
        "PPtr<Texture>\0"
        "PPtr<Texture2D>\0"
        "PPtr<Transform>\0"
        "Prefab\0"
        "Quaternionf\0"
        "Rectf\0"
        "RectInt\0"
        "RectOffset\0"
        "second\0"
        "set\0"
        "short\0"
        "size\0"
        "SInt16\0"
        "SInt32\0"
        "SInt64\0"
        "SInt8\0"
        "staticvector\0"
        "string\0"
        "TextAsset\0"
        "TextMesh\0"
        "Texture\0"
        "Texture2D\0"
        "Transform\0"
        "TypelessData\0"
        "UInt16\0"
        "UInt32\0"
        "UInt64\0"
        "UInt8\0"
        "unsigned int\0"
        "unsigned long long\0"
        "unsigned short\0"
        "vector\0"
        "Vector2f\0"
        "Vector3f\0"
        "Vector4f\0"
        "m_ScriptingClassIdentifier\0";

    const size_t kBlockSize = sizeof(kBlock);
    const size_t kEntryCount = 100;

    constinit const char* const BufferBegin = kBlock;
    constinit const char* const BufferEnd = kBlock + sizeof(kBlock);

    namespace
    {
        constexpr size_t ConstLength(const char* text)
        {
            size_t length = 0;
            while (text[length] != 0)
                ++length;
            return length;
        }

        constexpr bool ConstEqual(const char* a, const char* b)
        {
            size_t i = 0;
            for (; a[i] != 0 && a[i] == b[i]; ++i)
            {
            }
            return a[i] == b[i];
        }

        // Found at compile time, so the named pointers are set before any static constructor runs.
        constexpr const char* EntryOf(const char* name)
        {
            for (size_t offset = 0; offset < sizeof(kBlock); offset += ConstLength(kBlock + offset) + 1)
                if (ConstEqual(kBlock + offset, name))
                    return kBlock + offset;
            return nullptr;
        }
    }

    constinit const char* const kLiteral_bool = EntryOf("bool");
    constinit const char* const kLiteral_char = EntryOf("char");
    constinit const char* const kLiteral_ColorRGBA = EntryOf("ColorRGBA");
    constinit const char* const kLiteral_double = EntryOf("double");
    constinit const char* const kLiteral_first = EntryOf("first");
    constinit const char* const kLiteral_float = EntryOf("float");
    constinit const char* const kLiteral_int = EntryOf("int");
    constinit const char* const kLiteral_map = EntryOf("map");
    constinit const char* const kLiteral_pair = EntryOf("pair");
    constinit const char* const kLiteral_PPtr_Object = EntryOf("PPtr<Object>");
    constinit const char* const kLiteral_Quaternionf = EntryOf("Quaternionf");
    constinit const char* const kLiteral_Rectf = EntryOf("Rectf");
    constinit const char* const kLiteral_second = EntryOf("second");
    constinit const char* const kLiteral_set = EntryOf("set");
    constinit const char* const kLiteral_SInt16 = EntryOf("SInt16");
    constinit const char* const kLiteral_SInt32 = EntryOf("SInt32");
    constinit const char* const kLiteral_SInt64 = EntryOf("SInt64");
    constinit const char* const kLiteral_SInt8 = EntryOf("SInt8");
    constinit const char* const kLiteral_staticvector = EntryOf("staticvector");
    constinit const char* const kLiteral_string = EntryOf("string");
    constinit const char* const kLiteral_UInt16 = EntryOf("UInt16");
    constinit const char* const kLiteral_UInt32 = EntryOf("UInt32");
    constinit const char* const kLiteral_UInt64 = EntryOf("UInt64");
    constinit const char* const kLiteral_UInt8 = EntryOf("UInt8");
    constinit const char* const kLiteral_unsigned_int = EntryOf("unsigned int");
    constinit const char* const kLiteral_vector = EntryOf("vector");
    constinit const char* const kLiteral_Vector2f = EntryOf("Vector2f");
    constinit const char* const kLiteral_Vector3f = EntryOf("Vector3f");
    constinit const char* const kLiteral_Vector4f = EntryOf("Vector4f");
    constinit const char* const kLiteral_Empty = kBlock + sizeof(kBlock) - 1;
}

// Defined here, beside the block, so it is constant data that any static constructor can read.
constinit const char* const SharedString::Empty = CommonString::kBlock + sizeof(CommonString::kBlock) - 1;

namespace CommonString
{

    struct TableEntry
    {
        unsigned int hash;
        const char* text;
    };

    struct Table
    {
        enum { kBucketCount = 19 };
        std::vector<TableEntry, LabelAllocator<TableEntry, kMemString>> buckets[kBucketCount];
        // One bit per (length, first character) pair, each taken modulo 32, that some entry has:
        // most field names share neither with any entry and are turned away before they are
        // hashed character by character.
        uint64_t shapes[16] = {};

        static unsigned ShapeOf(const char* text, size_t length)
        {
            return static_cast<unsigned>(((length & 31u) << 5) | (static_cast<unsigned char>(text[0]) & 31u));
        }
        void AddShape(const char* text, size_t length)
        {
            const unsigned shape = ShapeOf(text, length);
            shapes[shape >> 6] |= uint64_t(1) << (shape & 63u);
        }
        bool MayHold(const char* text, size_t length) const
        {
            const unsigned shape = ShapeOf(text, length);
            return ((shapes[shape >> 6] >> (shape & 63u)) & 1u) != 0;
        }
    };

    namespace
    {
        Table* s_Table = nullptr;

        void CreateTable(void*)
        {
            BuildTable();
        }

        void DestroyTable(void*)
        {
            ORVIX_DELETE(s_Table, kMemString);
            s_Table = nullptr;
        }

        InitCleanupRegistration s_TableRegistration(CreateTable, DestroyTable);

        const char* ScanBlock(const char* text)
        {
            for (const char* entry = kBlock; entry < BufferEnd; entry += strlen(entry) + 1)
                if (strcmp(entry, text) == 0)
                    return entry;
            return nullptr;
        }
    }

    bool IsInBlock(const char* text)
    {
        // Compared as integers: relational comparison of unrelated pointers is unspecified.
        uintptr_t address = reinterpret_cast<uintptr_t>(text);
        return address >= reinterpret_cast<uintptr_t>(BufferBegin) && address < reinterpret_cast<uintptr_t>(BufferEnd);
    }

    unsigned int ElfHash(const char* text)
    {
        uint32_t h = 0;
        for (const char* c = text; *c != 0; ++c)
        {
            // Characters count as signed 8-bit values, so bytes above 127 subtract.
            h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
            uint32_t g = h & 0xF0000000u;
            if (g != 0)
                h ^= g >> 24;
            h &= ~g;
        }
        return h;
    }

    void BuildTable()
    {
        if (s_Table != nullptr)
            return;
        Table* table = ORVIX_NEW(Table, kMemString)();
        for (const char* entry = kBlock; entry < BufferEnd; entry += strlen(entry) + 1)
        {
            unsigned int hash = ElfHash(entry);
            table->buckets[hash % Table::kBucketCount].push_back(TableEntry{ hash, entry });
            table->AddShape(entry, strlen(entry));
        }
        for (int i = 0; i < Table::kBucketCount; ++i)
            table->buckets[i].shrink_to_fit();
        s_Table = table;
    }

    const Table& GetTable()
    {
        if (s_Table == nullptr)
            BuildTable();
        return *s_Table;
    }

    const char* Find(const char* text)
    {
        if (text == nullptr)
            return nullptr;
        if (IsInBlock(text))
            return text;
        if (s_Table == nullptr)
            return ScanBlock(text);
        if (!s_Table->MayHold(text, strlen(text)))
            return nullptr;
        unsigned int hash = ElfHash(text);
        for (const TableEntry& entry : s_Table->buckets[hash % Table::kBucketCount])
            if (entry.hash == hash && strcmp(entry.text, text) == 0)
                return entry.text;
        return nullptr;
    }
}
