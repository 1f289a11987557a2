// Fuzz target: opening arbitrary bytes as a serialized file and reading every object of its table.
// The first byte selects the input form: 0 takes the rest as the file itself; 1 to 7 take one of
// the files the data writer makes (every layout and byte order) and apply the rest as damage, in
// 3-byte records (16-bit offset, byte to XOR in), so the fuzzer starts deep inside valid files.
// Bit 3 of the first byte truncates the file at the first record's offset; bit 4 opens it as a
// built-in resources file; bits 5 to 7 pick the cache block size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Runtime/Serialize/FuzzTransferSubject.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // The subject under a class ID of its own, so that files name it and its type tree is compared.
    class FileFuzzSubject : public FuzzTransferSubject
    {
    public:
        static constexpr int32_t kClassID = 318;
        explicit FileFuzzSubject(MemLabelId label) : FuzzTransferSubject(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
    };

    const int32_t kExternalInstanceID = 42;

    std::vector<std::vector<uint8_t>>& Templates()
    {
        static std::vector<std::vector<uint8_t>> s_Templates;
        return s_Templates;
    }

    void MakeTemplates()
    {
        struct Layout
        {
            uint32_t version;
            bool bigEndian;
            bool typeTrees;
        };
        const Layout layouts[] = { { 15, false, true }, { 15, true, true }, { 11, true, true }, { 10, false, true }, { 9, true, true }, { 8, false, true }, { 15, false, false } };
        FileFuzzSubject first(kMemBaseObject);
        FileFuzzSubject second(kMemBaseObject);
        first.AllocateAndAssignInstanceID();
        second.AllocateAndAssignInstanceID();
        first.Fill();
        second.Fill();
        second.m_Reference = PPtr<Object>(&first);
        for (const Layout& layout : layouts)
        {
            SerializedFileWriteSettings settings;
            settings.version = layout.version;
            settings.bigEndian = layout.bigEndian;
            settings.typeTrees = layout.typeTrees;
            SerializedFileWriter writer(settings);
            writer.AddObject(&first);
            writer.AddObject(&second);
            ExternalReference external;
            external.pathName = "sharedassets0.assets";
            writer.MapExternalObject(kExternalInstanceID, writer.AddExternal(external), 5);
            std::vector<uint8_t> bytes;
            writer.WriteToMemory(bytes);
            Templates().push_back(bytes);
        }
        first.UnregisterInstance();
        second.UnregisterInstance();
    }

    // References resolve to nothing: the reads only have to stay inside the data.
    int32_t NoInstance(int32_t, int64_t)
    {
        return 0;
    }
}

namespace
{
    // Every template undamaged, and each as raw bytes of form 0, at two block sizes.
    void WriteSerializedFileSeeds(FuzzSeedWriter& writer)
    {
        for (size_t form = 1; form <= Templates().size(); ++form)
        {
            writer.Add("template-" + std::to_string(form), std::vector<uint8_t>{ static_cast<uint8_t>(form) });
            std::vector<uint8_t> raw = { static_cast<uint8_t>(form % 2 == 0 ? 0x20 : 0) };
            raw.insert(raw.end(), Templates()[form - 1].begin(), Templates()[form - 1].end());
            writer.Add("raw-" + std::to_string(form), raw);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    MakeTemplates();
    WriteFuzzSeedsIfAsked(argc, argv, WriteSerializedFileSeeds);
    PersistentObjectHooks hooks = GetPersistentObjectHooks();
    hooks.persistentIDToInstanceID = &NoInstance;
    SetPersistentObjectHooks(hooks);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const size_t form = control & 7;
    std::vector<uint8_t> bytes;
    if (form == 0 || form > Templates().size())
    {
        bytes.assign(data + 1, data + size);
    }
    else
    {
        bytes = Templates()[form - 1];
        for (size_t at = 1; at + 3 <= size && !bytes.empty(); at += 3)
        {
            const size_t offset = (static_cast<size_t>(data[at]) | (static_cast<size_t>(data[at + 1]) << 8)) % bytes.size();
            if ((control & 0x08) != 0 && at == 1)
            {
                bytes.resize(offset);
                continue;
            }
            bytes[offset] ^= data[at + 2];
        }
    }
    const size_t blockSizes[] = { 7168, 7, 16, 64, 100, 256, 1024, 4096 };
    const size_t blockSize = blockSizes[(control >> 5) & 7];
    const uint32_t options = (control & 0x10) != 0 ? kBuiltinResourcesFile : 0u;

    FuzzCachedBlocks blocks(bytes.data(), bytes.size(), blockSize);
    SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
    // The cacher only points at the blocks, which outlive the file.
    CacheReaderBase* cacher = ORVIX_NEW(MemoryCacherReadBlocks, kMemSerialization)(blocks.Pointers(), blocks.GetLength(), blockSize);
    if (file->OpenFromCacher(cacher, ResourceImageGroup(), options) == SerializedFile::kOpenSucceeded)
    {
        for (const SerializedFile::ObjectEntry& entry : file->GetObjects())
        {
            FileFuzzSubject subject(kMemBaseObject);
            const TypeTree* tree = nullptr;
            bool converted = false;
            file->ReadObject(entry.pathID, 1, true, &tree, &converted, subject);
            int32_t classID = 0;
            ScriptReference script;
            MemLabelId label = kMemDefault;
            file->GetProduceData(entry.pathID, classID, script, label);
        }
        SerializedFile::PathIDArray pathIDs;
        file->GetAllFileIDs(pathIDs);
    }
    file->Release();
    return 0;
}
