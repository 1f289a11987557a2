// Lays out header, metadata and object data for each format version and byte order the reader
// accepts. Objects are written with the streamed write; their type trees come from the type tree
// generator; big-endian data is the little-endian stream swapped by its type tree.
#include "tools/DataWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/File.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Core/Transfer/SwapEndian.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "tools/DataWriter/StreamBytes.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"

namespace
{
    using namespace SerializedFileFormat;

    // WriteToMemory refuses lower versions, so its branches for old layouts need to cover only
    // this version and up.
    constexpr uint32_t kFirstWritableVersion = 8;
    constexpr uint32_t kObjectAlignment = 8;
    // A multiple of the object alignment, so an object aligned within the data section is aligned
    // within the file as well.
    constexpr uint32_t kDataOffsetAlignment = 16;

    // The writer whose objects are being written on this thread; references resolve through it.
    // Other threads keep the hooks that were installed before.
    thread_local SerializedFileWriter* t_ActiveWriter = nullptr;
    // Held for the whole life of a ScopedReferenceHook, so writers on different threads take turns
    // at the hooks and s_PreviousHooks holds one saved set at a time.
    std::mutex s_HookMutex;
    PersistentObjectHooks s_PreviousHooks;

    bool FitsInt32(int64_t value)
    {
        return value >= INT32_MIN && value <= INT32_MAX;
    }

    // Integer division drops the remainder: 13 with alignment 8 gives 20 / 8 x 8 = 16, while 16
    // stays 16. The alignment must not be 0.
    uint64_t AlignUp(uint64_t value, uint64_t alignment)
    {
        return (value + alignment - 1) / alignment * alignment;
    }

    // The metadata block in the file's byte order.
    class MetadataBuffer
    {
    public:
        explicit MetadataBuffer(bool swap) : m_Swap(swap) {}

        // The argument's type decides how many bytes go into the file, which is why callers cast
        // explicitly; changing a cast changes the format. The value is a copy, so swapping it
        // leaves the caller's variable alone.
        template<class T>
        void Put(T value)
        {
            if (m_Swap)
                SwapEndianBytes(value);
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
            m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
        }
        // Stored without a length; the zero byte is the only end mark.
        void PutString(const std::string& text)
        {
            m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
            m_Bytes.push_back(0);
        }
        // Bytes go in unswapped, so this suits text but not numbers wider than a byte.
        void PutRaw(const void* data, size_t size)
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        }
        void PutWords(const uint32_t (&words)[4])
        {
            for (uint32_t word : words)
                Put(word);
        }
        // Zero padding to a multiple of 4 from the start of the block.
        void Align()
        {
            while ((m_Bytes.size() & 3) != 0)
                m_Bytes.push_back(0);
        }
        bool Swaps() const { return m_Swap; }
        std::vector<uint8_t>& Bytes() { return m_Bytes; }

    private:
        bool m_Swap;
        std::vector<uint8_t> m_Bytes;
    };

    // The older, recursive tree form: a node's strings and fields, the number of its children,
    // then each child in the same form. The children are counted in a walk of their own because
    // the count precedes them.
    void WriteTypeTreeNode(MetadataBuffer& out, const TypeTreeIterator& node)
    {
        const TypeTreeNode& stored = node.GetNode();
        out.PutString(node.Type());
        out.PutString(node.Name());
        out.Put(static_cast<int32_t>(stored.m_ByteSize));
        out.Put(static_cast<int32_t>(stored.m_Index));
        out.Put(static_cast<uint32_t>(stored.m_IsArray));
        // Going through uint16_t leaves the upper half of the stored word zero.
        out.Put(static_cast<uint32_t>(static_cast<uint16_t>(stored.m_Version)));
        out.Put(stored.m_MetaFlag);
        int32_t childCount = 0;
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            ++childCount;
        out.Put(childCount);
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            WriteTypeTreeNode(out, child);
    }

    void WriteTypeTree(MetadataBuffer& out, const TypeTree& tree, uint32_t version)
    {
        // The flat form belongs to one early version and to everything from kTypeTreeBlobVersion
        // on; versions in between use the recursive form.
        if (version == kTypeTreeBlobFirstVersion || version >= kTypeTreeBlobVersion)
        {
            const TypeTree::NodeArray& nodes = tree.Nodes();
            out.Put(static_cast<uint32_t>(nodes.size()));
            out.Put(static_cast<uint32_t>(tree.Strings().size()));
            // Each field keeps its own width here, unlike in the recursive form. The nodes name
            // their type and field by offsets into the string block, which follows the last node.
            for (const TypeTreeNode& node : nodes)
            {
                out.Put(node.m_Version);
                out.Put(node.m_Depth);
                out.Put(node.m_IsArray);
                out.Put(node.m_TypeStrOffset);
                out.Put(node.m_NameStrOffset);
                out.Put(node.m_ByteSize);
                out.Put(node.m_Index);
                out.Put(node.m_MetaFlag);
            }
            out.PutRaw(tree.Strings().data(), tree.Strings().size());
            return;
        }
        WriteTypeTreeNode(out, tree.Root());
    }

    // Where a behaviour's "m_Script" reference lies: the root's children before it must have fixed
    // sizes, as the reader of the oldest layouts walks them. False when it cannot be found so.
    bool FindScriptReference(const TypeTree& tree, const std::vector<uint8_t>& littleEndian, ScriptReference& outScript)
    {
        // The running position of the current child in the object's bytes, advanced by each
        // child's size and alignment until m_Script is reached.
        uint64_t offset = 0;
        for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            const TypeTreeNode& node = child.GetNode();
            // A negative size marks a child of variable length, after which no offset can be
            // worked out from the tree alone.
            if (node.m_ByteSize < 0)
                return false;
            if (std::strcmp(child.Name(), "m_Script") == 0)
            {
                // A reference takes 12 bytes: a 4-byte file ID, then an 8-byte path ID.
                if (node.m_ByteSize != 12 || offset + 12 > littleEndian.size())
                    return false;
                int32_t fileID = 0;
                int64_t pathID = 0;
                std::memcpy(&fileID, littleEndian.data() + offset, 4);
                std::memcpy(&pathID, littleEndian.data() + offset + 4, 8);
                outScript.fileIndex = fileID;
                outScript.pathID = pathID;
                return true;
            }
            offset += static_cast<uint32_t>(node.m_ByteSize);
            // The stream pads after such a child: one byte at offset 12 ends at 13, and the next
            // child starts at 16.
            if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
                offset = AlignUp(offset, 4);
        }
        return false;
    }

    // Installs the writer's reference lookup for the duration of one write.
    class ScopedReferenceHook
    {
    public:
        // The lock is taken before the body runs, so reading and replacing the hooks is covered.
        // Only the instance ID lookup is replaced; the other hooks stay as they were.
        ScopedReferenceHook(SerializedFileWriter* writer, bool (*lookUp)(int32_t, int32_t&, int64_t&)) : m_Lock(s_HookMutex)
        {
            s_PreviousHooks = GetPersistentObjectHooks();
            PersistentObjectHooks hooks = s_PreviousHooks;
            hooks.instanceIDToPersistentID = lookUp;
            SetPersistentObjectHooks(hooks);
            t_ActiveWriter = writer;
        }
        // The body runs before m_Lock is released, so the old hooks are back before another writer
        // can save them as its own.
        ~ScopedReferenceHook()
        {
            t_ActiveWriter = nullptr;
            SetPersistentObjectHooks(s_PreviousHooks);
        }

    private:
        std::lock_guard<std::mutex> m_Lock;
    };

    struct WrittenObject
    {
        int64_t pathID = 0;
        int32_t classID = 0;
        // The key of the object's type: the class ID, or for a behaviour running a script the
        // script's own negative type ID, since each script class has a layout of its own.
        int32_t typeID = 0;
        // Stays -1 for an object without a script, and in format versions that store no index.
        int16_t scriptTypeIndex = -1;
        std::vector<uint8_t> bytes;
    };
}

// With the highest path ID at 0, the first automatically assigned ID is 1.
SerializedFileWriter::SerializedFileWriter(const SerializedFileWriteSettings& settings)
    : m_Settings(settings)
    , m_HighestPathID(0)
    , m_UnassignedCount(0)
    , m_ReferenceFailed(false)
{
}

bool SerializedFileWriter::AddObject(Object* object)
{
    // Path ID 0 means not yet assigned; AssignPathIDs replaces it later.
    return AddObject(object, 0);
}

bool SerializedFileWriter::AddObjects(const std::vector<Object*>& objects)
{
    // Stops at the first refused object; those before it stay in the writer.
    for (Object* object : objects)
        if (!AddObject(object))
            return false;
    return true;
}

bool SerializedFileWriter::AddObject(Object* object, int64_t pathID)
{
    // References are looked up by instance ID, so an object without one could never be referred
    // to.
    if (object == nullptr || object->GetInstanceID() == 0)
    {
        ErrorString("Only objects with an instance ID can be written to a serialized file.");
        return false;
    }
    if (m_EntryIndex.count(object) != 0 || (pathID != 0 && m_UsedPathIDs.count(pathID) != 0))
    {
        ErrorString(Format("Object %d or path ID %lld is in the file already.", object->GetInstanceID(), static_cast<long long>(pathID)));
        return false;
    }
    Entry entry;
    entry.object = object;
    entry.pathID = pathID;
    // Taken before the push, when the size equals the index the new entry will get.
    m_EntryIndex[object] = m_Entries.size();
    m_Entries.push_back(entry);
    // An explicit ID is usable for references at once, with file ID 0 for this file. Raising the
    // highest ID keeps automatic ones clear of it.
    if (pathID != 0)
    {
        m_UsedPathIDs.insert(pathID);
        m_HighestPathID = std::max(m_HighestPathID, pathID);
        m_References[object->GetInstanceID()] = PersistentID{ 0, pathID };
    }
    else
    {
        ++m_UnassignedCount;
    }
    return true;
}

// Numbers the waiting entries above the highest ID in use. After an object with the explicit ID 5,
// a behaviour and then a script, the script gets 6 and the behaviour 7, so the script loads first.
void SerializedFileWriter::AssignPathIDs()
{
    // Makes repeated calls cheap. IDs once given stay, so objects added after a call are numbered
    // behind all earlier ones, scripts included.
    if (m_UnassignedCount == 0)
        return;
    m_UnassignedCount = 0;
    // Scripts first, then everything else in the order added.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (Entry& entry : m_Entries)
        {
            // Skips entries that have an ID, and those of the other kind: pass 0 takes scripts,
            // pass 1 the rest.
            if (entry.pathID != 0 || (entry.object->GetClassIDVirtual() == kTarmicScriptClassID) != (pass == 0))
                continue;
            entry.pathID = ++m_HighestPathID;
            m_UsedPathIDs.insert(entry.pathID);
            m_References[entry.object->GetInstanceID()] = PersistentID{ 0, entry.pathID };
        }
    }
}

// Not a plain read: it settles the IDs of all objects added so far. Returns 0 for an object that
// was not added.
int64_t SerializedFileWriter::GetPathID(const Object* object)
{
    AssignPathIDs();
    std::map<const Object*, size_t>::const_iterator found = m_EntryIndex.find(object);
    return found != m_EntryIndex.end() ? m_Entries[found->second].pathID : 0;
}

// The result is the file ID for MapExternalObject. It counts from 1, because 0 stands for the file
// being written.
int32_t SerializedFileWriter::AddExternal(const ExternalReference& reference)
{
    m_Externals.push_back(reference);
    return static_cast<int32_t>(m_Externals.size());
}

// A later mapping of the same instance ID replaces the earlier one.
void SerializedFileWriter::MapExternalObject(int32_t instanceID, int32_t fileID, int64_t pathID)
{
    m_References[instanceID] = PersistentID{ fileID, pathID };
}

bool SerializedFileWriter::LookUpReferenceHook(int32_t instanceID, int32_t& outFileID, int64_t& outPathID)
{
    // Only the writing thread has an active writer; calls from other threads go on to the lookup
    // that was installed before.
    if (t_ActiveWriter != nullptr)
        return t_ActiveWriter->LookUpReference(instanceID, outFileID, outPathID);
    if (s_PreviousHooks.instanceIDToPersistentID != nullptr)
        return s_PreviousHooks.instanceIDToPersistentID(instanceID, outFileID, outPathID);
    return false;
}

bool SerializedFileWriter::LookUpReference(int32_t instanceID, int32_t& outFileID, int64_t& outPathID)
{
    outFileID = 0;
    outPathID = 0;
    // Instance ID 0 is a null reference: it yields 0, 0 and is no error.
    if (instanceID == 0)
        return false;
    std::map<int32_t, PersistentID>::const_iterator found = m_References.find(instanceID);
    if (found == m_References.end())
    {
        ErrorString(Format("A written object references object %d, which is neither in the file nor mapped to an external one.", instanceID));
        // Remembered rather than acted on here: WriteToMemory goes on and checks the flag after
        // the last object, so one attempt can report several missing references.
        m_ReferenceFailed = true;
        return false;
    }
    if (m_Settings.version < kLongPathIDVersion && !FitsInt32(found->second.pathID))
    {
        ErrorString(Format("Path ID %lld does not fit the 32-bit path IDs of format version %u.", static_cast<long long>(found->second.pathID), m_Settings.version));
        m_ReferenceFailed = true;
    }
    outFileID = found->second.fileID;
    outPathID = found->second.pathID;
    return true;
}

// Works in four stages: settle the path IDs, stream each object and collect its type tree, lay the
// object bytes out in one data section, then build the metadata and join both behind the header.
// The metadata comes late because it records the objects' starts and sizes.
bool SerializedFileWriter::WriteToMemory(std::vector<uint8_t>& outBytes)
{
    // Every failure returns before the vector is filled again, so a false result leaves it empty.
    outBytes.clear();
    const uint32_t version = m_Settings.version;
    if (version < kFirstWritableVersion || version > kCurrentVersion)
    {
        ErrorString(Format("Serialized files can be written in format versions %u to %u, not %u.", kFirstWritableVersion, kCurrentVersion, version));
        return false;
    }
    AssignPathIDs();
    // Sorted as a copy, because m_EntryIndex holds positions in m_Entries.
    std::vector<Entry> entries = m_Entries;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.pathID < b.pathID; });
    for (const Entry& entry : entries)
    {
        if (version < kLongPathIDVersion && !FitsInt32(entry.pathID))
        {
            ErrorString(Format("Path ID %lld does not fit the 32-bit path IDs of format version %u.", static_cast<long long>(entry.pathID), version));
            return false;
        }
    }

    const uint32_t options = m_Settings.transferOptions | kReadWriteFromSerializedFile;
    // Keyed by type ID. The map's order is also the order in the file, ascending, so script types
    // with their negative IDs come before the classes.
    std::map<int32_t, TypeTree> trees;
    std::vector<WrittenObject> written;
    std::vector<ScriptReference> scripts;
    // Cleared so that a failed attempt does not spoil the next one.
    m_ReferenceFailed = false;
    {
        ScopedReferenceHook hook(this, &LookUpReferenceHook);
        for (const Entry& entry : entries)
        {
            Object& object = *entry.object;
            WrittenObject out;
            out.pathID = entry.pathID;
            out.classID = object.GetClassIDVirtual();
            out.typeID = out.classID;
            // A behaviour's layout depends on its script, so its tree is generated for each one
            // and filed under its script's type below.
            const bool isBehaviour = out.classID == kTarmicBehaviourClassID;
            TypeTree behaviourTree;
            // Objects of one class share the tree in the map, generated from the first of them.
            // Map references stay valid when other entries are inserted.
            TypeTree& tree = isBehaviour ? behaviourTree : trees[out.classID];
            if (tree.Nodes().size() <= 1)
                GenerateTypeTree(object, tree, options);
            // A class without a stored form yields no tree, and a type without a tree makes the
            // reader refuse the whole file: refuse the object here instead.
            if (tree.Nodes().size() <= 1 && tree.Root().Type()[0] == '\0')
            {
                const char* className = Object::ClassIDToName(out.classID);
                ErrorString(Format("Objects of class '%s' (%d) have no stored form; object %lld cannot be written.", className != nullptr ? className : "", out.classID,
                                   static_cast<long long>(entry.pathID)));
                return false;
            }

            BlockMemoryCacheWriter sink(kMemSerialization);
            BinaryWriteTransfer transfer;
            CachedWriter& writer = transfer.SetupWrite(options, m_Settings.buildTarget, 0);
            writer.InitWrite(sink);
            object.VirtualRedirectTransfer(transfer);
            // The bytes may be collected only after the writer has completed; until then the sink
            // need not hold all of them.
            if (!writer.CompleteWriting())
            {
                ErrorString(Format("Object %lld could not be written.", static_cast<long long>(entry.pathID)));
                return false;
            }
            out.bytes = CollectWrittenBytes(sink);

            if (isBehaviour)
            {
                // Must run before the byte swap below, as FindScriptReference reads little-endian
                // bytes.
                ScriptReference script;
                if (!FindScriptReference(tree, out.bytes, script))
                {
                    ErrorString(Format("The behaviour %lld has no fixed-place \"m_Script\" reference; it cannot be stored.", static_cast<long long>(entry.pathID)));
                    return false;
                }
                // Loading produces objects in path ID order: a script after its behaviour would
                // leave the behaviour without a script.
                if (script.fileIndex == 0 && script.pathID != 0 && script.pathID >= entry.pathID && !m_Settings.scriptsMayFollowBehaviours)
                {
                    ErrorString(Format("The behaviour %lld would be loaded before its script %lld.", static_cast<long long>(entry.pathID), static_cast<long long>(script.pathID)));
                    return false;
                }
                if (script.pathID != 0)
                {
                    // Each script is listed once. New ones go to the end, so indices already given
                    // to earlier objects stay right.
                    std::vector<ScriptReference>::iterator at = std::find(scripts.begin(), scripts.end(), script);
                    if (at == scripts.end())
                        at = scripts.insert(scripts.end(), script);
                    const int32_t index = static_cast<int32_t>(at - scripts.begin());
                    if (version >= kScriptTypeIndexVersion)
                        out.scriptTypeIndex = static_cast<int16_t>(index);
                    // The first script's type becomes -1, the second's -2, so script types never
                    // meet a class ID in the map.
                    out.typeID = -1 - index;
                }
            }
            // A behaviour without a script is filed under its class ID. For a known type the
            // stored tree is kept and the new one dropped.
            TypeTree& stored = isBehaviour ? trees[out.typeID] : tree;
            if (isBehaviour && stored.Nodes().size() <= 1)
                stored = std::move(behaviourTree);
            // The last step on the bytes, since swapping needs the finished tree to tell where
            // each value begins and how wide it is.
            if (m_Settings.bigEndian && !SwapStreamInPlace(stored, out.bytes, true))
            {
                ErrorString(Format("Object %lld does not match its type tree; it cannot be byte-swapped.", static_cast<long long>(entry.pathID)));
                return false;
            }
            written.push_back(std::move(out));
        }
    }
    if (m_ReferenceFailed)
        return false;

    // Object data, each object aligned within the data section.
    std::vector<uint8_t> data;
    std::vector<uint32_t> starts;
    for (const WrittenObject& object : written)
    {
        // Padding goes before an object, not after it: behind a first object of 13 bytes the
        // second starts at 16, and the last one has no padding after it.
        data.resize(static_cast<size_t>(AlignUp(data.size(), kObjectAlignment)), 0);
        starts.push_back(static_cast<uint32_t>(data.size()));
        data.insert(data.end(), object.bytes.begin(), object.bytes.end());
    }
    // Before version 9 the objects follow the header directly and their starts count from the file start.
    const uint32_t oldLayoutDataStart = static_cast<uint32_t>(AlignUp(kHeaderSize, kObjectAlignment));
    const uint32_t startBias = version < kMetadataAfterHeaderVersion ? oldLayoutDataStart : 0;

    MetadataBuffer meta(m_Settings.bigEndian);
    // Old layouts carry the byte order flag at the start of the metadata; later ones have it in
    // the header.
    if (version < kMetadataAfterHeaderVersion)
        meta.Put(static_cast<uint8_t>(m_Settings.bigEndian ? 1 : 0));
    meta.PutString(m_Settings.engineVersion);
    meta.Put(m_Settings.buildTarget);
    const bool storeTrees = m_Settings.typeTrees;
    if (version >= kTypeListWithHashesVersion)
    {
        meta.Put(static_cast<uint8_t>(storeTrees ? 1 : 0));
        meta.Put(static_cast<uint32_t>(trees.size()));
        const uint32_t noHash[4] = { 0, 0, 0, 0 };
        for (const std::pair<const int32_t, TypeTree>& type : trees)
        {
            meta.Put(type.first);
            // A script type has two hashes of four words, other types one. Leaving out the extra
            // one would shift everything behind it.
            if (type.first < 0)
                meta.PutWords(noHash);
            meta.PutWords(noHash);
            if (storeTrees)
                WriteTypeTree(meta, type.second, version);
        }
    }
    else
    {
        // Old layouts have no flag: no types at all means no type trees.
        meta.Put(static_cast<uint32_t>(storeTrees ? trees.size() : 0));
        if (storeTrees)
        {
            for (const std::pair<const int32_t, TypeTree>& type : trees)
            {
                meta.Put(type.first);
                WriteTypeTree(meta, type.second, version);
            }
        }
    }
    if (version >= kIgnoredWordFirstVersion && version <= kIgnoredWordLastVersion)
        meta.Put(static_cast<uint32_t>(0));

    meta.Put(static_cast<uint32_t>(written.size()));
    // The starts were pushed in the same order as the written objects, so one index serves both.
    for (size_t i = 0; i < written.size(); ++i)
    {
        const WrittenObject& object = written[i];
        if (version >= kLongPathIDVersion)
        {
            // A long path ID starts at a multiple of 4 from the start of the block. With the
            // stripped byte an entry takes 25 bytes, so three bytes of padding precede the next.
            meta.Align();
            meta.Put(object.pathID);
        }
        else
        {
            meta.Put(static_cast<int32_t>(object.pathID));
        }
        meta.Put(starts[i] + startBias);
        meta.Put(static_cast<uint32_t>(object.bytes.size()));
        meta.Put(object.typeID);
        // The real class, even where the type ID is a script's negative one.
        meta.Put(static_cast<uint16_t>(object.classID));
        if (version >= kScriptTypeIndexVersion)
            meta.Put(object.scriptTypeIndex);
        else
            meta.Put(static_cast<uint16_t>(0));
        if (version >= kStrippedByteVersion)
            meta.Put(static_cast<uint8_t>(0));
    }
    if (version >= kScriptTypeIndexVersion)
    {
        meta.Put(static_cast<uint32_t>(scripts.size()));
        // The order must stay that of the vector, because the objects' scriptTypeIndex values
        // count into this list.
        for (const ScriptReference& script : scripts)
        {
            meta.Put(script.fileIndex);
            if (version >= kLongPathIDVersion)
            {
                meta.Align();
                meta.Put(script.pathID);
            }
            else
            {
                meta.Put(static_cast<int32_t>(script.pathID));
            }
        }
    }
    meta.Put(static_cast<uint32_t>(m_Externals.size()));
    // Written in the order they were added: file ID 1 in a reference means the first entry here.
    for (const ExternalReference& external : m_Externals)
    {
        meta.PutString("");
        meta.PutWords(external.guid);
        meta.Put(external.type);
        meta.PutString(external.pathName);
    }
    meta.PutString("");

    const std::vector<uint8_t>& metadata = meta.Bytes();
    SerializedFileHeader header;
    header.version = version;
    header.metadataSize = static_cast<uint32_t>(metadata.size());
    if (version >= kMetadataAfterHeaderVersion)
    {
        // The data section starts at the next multiple of 16: if header and metadata take 300
        // bytes, it starts at 304. The zero fill of the resize below covers the gap.
        header.dataOffset = static_cast<uint32_t>(AlignUp(kHeaderSize + metadata.size(), kDataOffsetAlignment));
        header.fileSize = header.dataOffset + static_cast<uint32_t>(data.size());
        header.endianness = m_Settings.bigEndian ? 1 : 0;
        outBytes.resize(header.fileSize, 0);
        std::memcpy(outBytes.data() + kHeaderSize, metadata.data(), metadata.size());
        if (!data.empty())
            std::memcpy(outBytes.data() + header.dataOffset, data.data(), data.size());
    }
    else
    {
        // Here the metadata comes last, behind the objects, and ends with the file, so its start
        // equals the file size minus the metadata size.
        const uint32_t metaStart = oldLayoutDataStart + static_cast<uint32_t>(data.size());
        header.fileSize = metaStart + static_cast<uint32_t>(metadata.size());
        outBytes.resize(header.fileSize, 0);
        if (!data.empty())
            std::memcpy(outBytes.data() + oldLayoutDataStart, data.data(), data.size());
        std::memcpy(outBytes.data() + metaStart, metadata.data(), metadata.size());
    }
    // Comes last, when all sizes and offsets are known; the space for it is already at the front
    // of the buffer.
    WriteSerializedFileHeader(header, outBytes.data());
    return true;
}

bool SerializedFileWriter::WriteToFile(const char* path)
{
    std::vector<uint8_t> bytes;
    // The whole file is built in memory first, so objects that cannot be written leave an existing
    // file at the path untouched.
    if (!WriteToMemory(bytes))
        return false;
    File file;
    if (!file.Open(path, FileOpenMode::Write) || !file.Write(bytes.data(), bytes.size()))
    {
        ErrorString(Format("The serialized file '%s' could not be written.", path));
        return false;
    }
    // A failed close counts as a failed write, though no message is logged here for it.
    return file.Close();
}
