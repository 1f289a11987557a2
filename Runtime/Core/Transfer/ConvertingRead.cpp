// Field lookup by name through the stored type tree, array element positions and field skipping.
#include "Runtime/Core/Transfer/ConvertingRead.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTree.h"

namespace
{
    const size_t kReservedRecords = 64;
    // The largest int32_t, so the cachedIndex <= index test fails for a fresh array and its search
    // starts at element 0.
    const int32_t kNoCachedIndex = 2147483647;

    bool IsVariableSize(const TypeTreeNode& node)
    {
        // Any negative size counts as variable: a size below -1 only comes from damaged data and
        // must never move a position backwards.
        return node.m_ByteSize < 0 || (node.m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0;
    }

    // Unlike IsVariableSize this also counts the node's own align flag: such a node can have a
    // fixed m_ByteSize and still be followed by padding which that size leaves out.
    bool HasAlignment(const TypeTreeNode& node)
    {
        return (node.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) != 0;
    }
}

ConvertingRead::ConvertingRead()
    : m_Options(0)
    , m_UserData(0)
    , m_Label(kMemDefault)
    , m_SwapBytes(false)
    , m_FieldEnded(false)
    , m_StartPosition(0)
    , m_Size(0)
    , m_TypelessDataPosition(0)
{
    m_Fields.reserve(kReservedRecords);
    m_Arrays.reserve(kReservedRecords);
}

ConvertingRead::~ConvertingRead() {}

// Stores the settings and empties both stacks, but does not open or move the reader it returns.
// The first BeginTransfer afterwards stands for the root.
CachedReader& ConvertingRead::SetupRead(const TypeTreeIterator& storedRoot, uint64_t position, uint64_t size, uint32_t options, MemLabelId label)
{
    m_StoredRoot = storedRoot;
    m_StartPosition = position;
    m_Size = size;
    m_Options = options;
    m_Label = label;
    m_SwapBytes = (options & kSwapEndianess) != 0;
    m_FieldEnded = false;
    m_Fields.clear();
    m_Arrays.clear();
    return m_Reader;
}

bool ConvertingRead::MatchesRenamedField(const char* storedName, const char* codeTypeName, const char* name) const
{
    // Renames are looked up under the parent's type name as the code knows it, so
    // SetActiveTypeName on the parent changes which old names match.
    const FieldRenameSet* oldNames = FindFieldRenames(GetFieldRenameTable(), codeTypeName, name);
    return oldNames != nullptr && oldNames->find(storedName) != oldNames->end();
}

ConvertingRead::ArrayRecord* ConvertingRead::ActiveArrayOf(size_t fieldDepth)
{
    // The depth tells an array's own elements from fields nested inside an element: those have a
    // deeper parent, so they neither use nor advance the element index.
    if (m_Arrays.empty() || m_Arrays.back().fieldDepth != fieldDepth)
        return nullptr;
    return &m_Arrays.back();
}

// Finds the named child of the active field and makes it the active one. Each result but kNotFound
// has pushed a field and needs an EndTransfer; kNotFound pushes nothing and must not get one.
int ConvertingRead::BeginTransfer(const char* name, const char* typeName, ConversionFunction* outConverter, bool acceptAnyType)
{
    if (outConverter != nullptr)
        *outConverter = nullptr;
    m_FieldEnded = false;
    if (m_StoredRoot.IsNull())
        return kNotFound;

    if (m_Fields.empty())
    {
        // A wrong root name is only logged; the root is entered all the same.
        if (std::strcmp(name, m_StoredRoot.Name()) != 0)
            ErrorString("name != m_OldBaseType.Name ()");
        m_Fields.push_back(FieldRecord{ m_StoredRoot, typeName, m_StartPosition, 1, m_StartPosition, m_StoredRoot.FirstChild() });
        return kMatchesType;
    }

    const size_t parentDepth = m_Fields.size() - 1;
    FieldRecord& parent = m_Fields.back();
    TypeTreeIterator match;
    uint64_t matchPosition = 0;

    // Fields usually come in stored order, so the search starts where the last match was.
    uint64_t position = parent.nextChildPosition;
    for (TypeTreeIterator child = parent.nextChild; !child.IsNull(); child = child.NextSibling())
    {
        if (std::strcmp(child.Name(), name) == 0)
        {
            match = child;
            matchPosition = position;
            break;
        }
        // Skipping a variable-size child reads its array counts from the stream, so it costs reads
        // and moves the reader's cursor; the active field's position is therefore kept in its
        // record.
        SkipField(child, position, m_SwapBytes);
    }

    if (match.IsNull())
    {
        // The second pass starts over at the first child and serves fields asked for out of order
        // or stored under an old name. Old names are tried only here, so an exact match further on
        // in stored order wins over a renamed one.
        position = parent.position;
        for (TypeTreeIterator child = parent.node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            const char* storedName = child.Name();
            if (std::strcmp(storedName, name) == 0 || MatchesRenamedField(storedName, parent.codeTypeName, name))
            {
                match = child;
                matchPosition = position;
                break;
            }
            SkipField(child, position, m_SwapBytes);
        }
    }
    if (match.IsNull())
        return kNotFound;

    // The match itself is remembered, not its sibling: array elements ask for the same child again
    // and again and find it at once. When nothing matched, the old place stays.
    parent.nextChild = match;
    parent.nextChildPosition = matchPosition;

    uint64_t fieldPosition = matchPosition;
    // The first child of an array is its count, which is read like a plain field and must not use
    // up an element index.
    if (parent.node.GetNode().m_IsArray != 0 && match != parent.node.FirstChild())
    {
        // An element: matchPosition is where element 0 starts.
        if (ArrayRecord* array = ActiveArrayOf(parentDepth))
        {
            const TypeTreeNode& element = match.GetNode();
            if (!IsVariableSize(element) && (element.m_MetaFlag & kAlignBytesFlag) == 0)
            {
                // Fixed-size elements need no walk: with 12-byte elements and element 0 at 100,
                // index 3 lies at 136.
                fieldPosition = matchPosition + static_cast<uint64_t>(array->index) * static_cast<uint64_t>(element.m_ByteSize);
            }
            else
            {
                int32_t at = 0;
                uint64_t elementPosition = matchPosition;
                // Reading in order costs one skip per element: with element 5 cached, element 6 is
                // found by skipping one. An index before the cached one walks from element 0
                // again.
                if (array->cachedIndex <= array->index)
                {
                    at = array->cachedIndex;
                    elementPosition = array->cachedPosition;
                }
                for (; at < array->index && !m_Reader.IsOutOfBounds(); ++at)
                {
                    const uint64_t before = elementPosition;
                    SkipField(match, elementPosition, m_SwapBytes);
                    // An element that takes no bytes here takes none for every later index either.
                    if (elementPosition == before)
                        break;
                }
                array->cachedIndex = array->index;
                array->cachedPosition = elementPosition;
                fieldPosition = elementPosition;
            }
            // The index advances when an element begins, not when it ends, so each BeginTransfer
            // on the element child yields the next element.
            ++array->index;
        }
    }
    return PushField(match, fieldPosition, typeName, outConverter, acceptAnyType);
}

int ConvertingRead::PushField(const TypeTreeIterator& node, uint64_t position, const char* typeName, ConversionFunction* outConverter, bool acceptAnyType)
{
    m_Fields.push_back(FieldRecord{ node, typeName, position, 1, position, node.FirstChild() });
    const TypeTreeNode& stored = node.GetNode();
    // kFastPathMatchesType promises a fixed size with no alignment on the node or below it; a
    // matching type without that gets kMatchesType.
    if (acceptAnyType || std::strcmp(node.Type(), typeName) == 0)
        return IsVariableSize(stored) || HasAlignment(stored) ? kMatchesType : kFastPathMatchesType;
    // With no converter for the pair this stays null, but the field is already pushed and the
    // result is still kNeedConversion, so callers test the pointer and end the field either way.
    if (outConverter != nullptr)
        *outConverter = FindConverter(node.Type(), typeName);
    return kNeedConversion;
}

void ConvertingRead::EndTransfer()
{
    if (!m_Fields.empty())
        m_Fields.pop_back();
    m_FieldEnded = true;
}

int ConvertingRead::BeginArrayTransfer(const char* name, const char* typeName, int32_t& outSize)
{
    if (BeginTransfer(name, typeName, nullptr, false) == kNotFound)
        return kNotFound;

    ConversionFunction converter = nullptr;
    // Starts from the caller's value, which stands when the count is not stored or has no
    // converter; it goes through the same check below.
    int32_t count = outSize;
    const int sizeResult = BeginTransfer("size", CommonString::kLiteral_int, &converter, false);
    if (sizeResult == kNeedConversion)
    {
        if (converter != nullptr)
            converter(&count, *this);
    }
    else if (sizeResult != kNotFound)
    {
        ReadActiveValue(count);
    }
    if (sizeResult != kNotFound)
        EndTransfer();

    // Runs after the count field has ended, because the check works on the active field, which
    // must be the array again. A count that fails becomes 0 while the array stays open, so
    // EndArrayTransfer is still due.
    if (!CheckActiveArrayCount(count))
        count = 0;
    outSize = count;
    m_Arrays.push_back(ArrayRecord{ 0, UINT64_MAX, kNoCachedIndex, m_Fields.size() - 1 });
    return kMatchesType;
}

void ConvertingRead::EndArrayTransfer()
{
    // The array record goes first: it is recognised by the depth of its field, which must still be
    // on the stack.
    if (!m_Fields.empty() && ActiveArrayOf(m_Fields.size() - 1) != nullptr)
        m_Arrays.pop_back();
    EndTransfer();
}

bool ConvertingRead::CheckActiveArrayCount(int32_t count)
{
    if (m_Fields.empty())
        return false;
    const FieldRecord& active = m_Fields.back();
    // The elements start behind the 4-byte count.
    const uint64_t dataStart = active.position + 4;
    // No range can hold this size, so a negative count takes the reader out of bounds.
    if (count < 0)
        return m_Reader.CheckRemaining(dataStart, UINT64_MAX);
    // Elements take at least one byte each, so no count can promise more elements than bytes left;
    // that keeps a damaged count from sizing an allocation.
    uint64_t elementSize = 1;
    // The second child describes the element. A count of 1000 needs 16000 bytes left with 16-byte
    // elements, but only 1000 when their size varies.
    const TypeTreeIterator element = active.node.FirstChild().NextSibling();
    if (!element.IsNull() && !IsVariableSize(element.GetNode()) && element.GetNode().m_ByteSize > 1)
        elementSize = static_cast<uint64_t>(element.GetNode().m_ByteSize);
    return m_Reader.CheckRemaining(dataStart, static_cast<uint64_t>(count) * elementSize);
}

void ConvertingRead::RewindActiveArray()
{
    if (m_Fields.empty())
        return;
    // The cached element stays: a later element is found from it, an earlier one from element 0.
    if (ArrayRecord* array = ActiveArrayOf(m_Fields.size() - 1))
        array->index = 0;
}

// Fields begin with an expected version of 1, so code at a later version must call this before it
// asks IsCurrentVersion.
void ConvertingRead::SetVersion(int16_t version)
{
    if (!m_Fields.empty())
        m_Fields.back().expectedVersion = version;
}

bool ConvertingRead::IsCurrentVersion() const
{
    if (m_Fields.empty())
        return true;
    const FieldRecord& active = m_Fields.back();
    return active.node.GetNode().m_Version == active.expectedVersion;
}

bool ConvertingRead::IsStoredVersion(int version) const
{
    return !m_Fields.empty() && m_Fields.back().node.GetNode().m_Version == version;
}

bool ConvertingRead::IsStoredVersionAtMost(int version) const
{
    return !m_Fields.empty() && m_Fields.back().node.GetNode().m_Version <= version;
}

void ConvertingRead::SetActiveTypeName(const char* name)
{
    // Affects only the rename lookups for this field's children; its stored type was already
    // compared when it was pushed.
    if (!m_Fields.empty())
        m_Fields.back().codeTypeName = name;
}

const TypeTreeIterator& ConvertingRead::GetActiveNode() const
{
    static const TypeTreeIterator s_None;
    return m_Fields.empty() ? s_None : m_Fields.back().node;
}

uint64_t ConvertingRead::GetActivePosition() const
{
    return m_Fields.empty() ? m_StartPosition : m_Fields.back().position;
}

int32_t ConvertingRead::GetActiveByteSize() const
{
    return m_Fields.empty() ? -1 : m_Fields.back().node.GetNode().m_ByteSize;
}

void ConvertingRead::TransferTypeless(uint32_t* byteSize, const char* name, uint32_t)
{
    int32_t count = 0;
    if (BeginArrayTransfer(name, CommonString::Find("TypelessData"), count) == kNotFound)
    {
        *byteSize = 0;
        return;
    }
    // Taken before EndArrayTransfer pops the field it comes from. TransferTypelessData reads from
    // here later, so the bytes must be fetched before another TransferTypeless moves it.
    m_TypelessDataPosition = GetActivePosition() + 4;
    *byteSize = static_cast<uint32_t>(count);
    EndArrayTransfer();
}

void ConvertingRead::TransferTypelessData(uint32_t byteSize, void* destination)
{
    if (byteSize == 0 || destination == nullptr)
        return;
    m_Reader.SetPosition(m_TypelessDataPosition);
    if (m_Reader.IsOutOfBounds())
    {
        // The destination is cleared here, so the caller gets zeros rather than its old memory
        // when the position is outside the range.
        std::memset(destination, 0, byteSize);
        return;
    }
    m_Reader.Read(destination, byteSize);
}

void ConvertingRead::SkipField(const TypeTreeIterator& node, uint64_t& position, bool swap)
{
    SkipFieldInternal(node, position, swap);
}

// Moves position past the node without touching the field stack. Once the reader is out of bounds
// it returns early and position may stop partway, so the result is only meaningful while the
// reader is in bounds.
void ConvertingRead::SkipFieldInternal(const TypeTreeIterator& node, uint64_t& position, bool swap)
{
    if (node.IsNull() || m_Reader.IsOutOfBounds())
        return;
    const TypeTreeNode& stored = node.GetNode();
    if (!IsVariableSize(stored))
    {
        position += static_cast<uint64_t>(stored.m_ByteSize);
    }
    else if (stored.m_IsArray != 0)
    {
        int32_t count = 0;
        // Out of bounds this yields 0, and the element branches below are then passed over.
        m_Reader.ReadAt(count, position);
        if (swap)
            SwapEndianBytes(count);
        position += 4;
        const TypeTreeIterator element = node.FirstChild().NextSibling();
        if (count > 0 && !element.IsNull())
        {
            const TypeTreeNode& elementNode = element.GetNode();
            if (IsVariableSize(elementNode) || (elementNode.m_MetaFlag & kAlignBytesFlag) != 0)
            {
                // Every element that moves the position takes a byte at least.
                if (!m_Reader.CheckRemaining(position, static_cast<uint64_t>(count)))
                    return;
                // The check above limits the count to the bytes left, and an element that takes no
                // bytes ends the loop, so a huge count cannot spin here.
                for (int32_t i = 0; i < count && !m_Reader.IsOutOfBounds(); ++i)
                {
                    const uint64_t before = position;
                    SkipFieldInternal(element, position, swap);
                    if (position == before)
                        break;
                }
            }
            else
            {
                // Both factors are non-negative 32-bit values, so the product stays below 2^62 and
                // cannot wrap.
                const uint64_t total = static_cast<uint64_t>(count) * static_cast<uint64_t>(elementNode.m_ByteSize);
                if (!m_Reader.CheckRemaining(position, total))
                    return;
                position += total;
            }
        }
        else if (count < 0)
        {
            m_Reader.CheckRemaining(position, UINT64_MAX);
            return;
        }
    }
    else
    {
        // A plain structure is the sum of its children, each of which adds its own padding.
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull() && !m_Reader.IsOutOfBounds(); child = child.NextSibling())
            SkipFieldInternal(child, position, swap);
    }
    // Padding follows the absolute position, not the field's start: 13 becomes 16, and 16 stays.
    if ((stored.m_MetaFlag & kAlignBytesFlag) != 0)
        position = (position + 3) & ~uint64_t(3);
}

namespace
{
    // Reads one member of a reference by name; false when it is not stored.
    template<class T>
    bool ReadReferenceMember(ConvertingRead& transfer, T& value, const char* name, const char* typeName)
    {
        ConversionFunction converter = nullptr;
        const int result = transfer.BeginTransfer(name, typeName, &converter, false);
        if (result == ConvertingRead::kNotFound)
            return false;
        if (result == ConvertingRead::kNeedConversion)
        {
            if (converter != nullptr)
                converter(&value, transfer);
        }
        else
        {
            transfer.ReadActiveValue(value);
        }
        // Runs after a conversion too, as BeginTransfer pushed the member in both cases; without
        // it the next member would be looked up inside this one.
        transfer.EndTransfer();
        return true;
    }
}

void ConvertingRead::TransferPPtr(int32_t& instanceID)
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    const bool hasFileID = ReadReferenceMember(*this, fileID, "m_FileID", CommonString::kLiteral_int);
    const bool hasPathID = ReadReferenceMember(*this, pathID, "m_PathID", CommonString::kLiteral_SInt64);
    // A reference stored with neither member keeps what it held, like any absent field.
    if (!hasFileID && !hasPathID)
        return;
    // With the flag set the pair is mapped to an instance ID; without it the stored m_FileID is
    // itself the instance ID and m_PathID is ignored. A member that is not stored counts as 0.
    instanceID = (GetFlags() & kReadWriteFromSerializedFile) != 0 ? PersistentIDToInstanceID(fileID, pathID) : fileID;
}
