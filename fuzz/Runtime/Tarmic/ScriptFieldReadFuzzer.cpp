// Fuzz target: the streamed read, the byte-swapped read and the converting read of the serialized
// fields of one script class of mixed fields, from arbitrary bytes, as a damaged file gives them.
// Layout: one control byte (low two bits: the read kind; bit 2: references as file and path IDs),
// then the data. The converting read takes the class's own generated tree as the stored one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TransferScriptFields.h"
#include "Scripts/Engine/NativeValueClasses.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"
#include "tools/DataWriter/StreamBytes.h"

namespace FuzzFields
{
    struct Nested : TarmicObject
    {
        TARMIC_CLASS(Nested, TarmicObject, "Fuzz", "Nested", Tarmic::kTypeSerializable)
        TARMIC_FIELD(int16_t, m_Small)
        TARMIC_FIELD(TarmicString*, m_Text)
        TARMIC_FIELD(Tarmic::Array<Nested*>*, m_Children)
    };

    struct Subject : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Subject, OrvixEngine::TarmicBehaviour, "Fuzz", "Subject")
        TARMIC_FIELD(bool, m_Flag)
        TARMIC_FIELD(int32_t, m_Count)
        TARMIC_FIELD(double, m_Precise)
        TARMIC_FIELD(TarmicString*, m_Name)
        TARMIC_FIELD(OrvixEngine::Vector3, m_Position)
        TARMIC_FIELD(OrvixEngine::Matrix4x4, m_Matrix)
        TARMIC_FIELD(OrvixEngine::Color32, m_Tint)
        TARMIC_FIELD(OrvixEngine::AnimationCurve*, m_Curve)
        TARMIC_FIELD(Tarmic::Array<uint8_t>*, m_Bytes)
        TARMIC_FIELD(Tarmic::Array<TarmicString*>*, m_Words)
        TARMIC_FIELD(System::Collections::Generic::List<float>*, m_Weights)
        TARMIC_FIELD(Nested*, m_Nested)
        TARMIC_FIELD(Tarmic::Array<Nested*>*, m_Nesteds)
        TARMIC_FIELD(OrvixEngine::TarmicBehaviour*, m_Other)
    };

    TARMIC_REGISTER_CLASS("Fuzz.dll", Nested)
    TARMIC_REGISTER_CLASS("Fuzz.dll", Subject)
}

namespace
{
    struct Root
    {
        ScriptingObjectPtr instance = nullptr;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TransferScriptFields(transfer, instance, FuzzFields::Subject::Class(), nullptr);
        }
        static const char* GetTypeString() { return "Script"; }
    };

    ScriptingObjectPtr NewSubject()
    {
        ScriptingObjectPtr object = ScriptingObjectNew(FuzzFields::Subject::Class());
        ScriptingRunConstructor(object);
        return object;
    }

    TarmicManager* s_Manager = nullptr;
    TypeTree* s_Tree = nullptr;

    void Initialize()
    {
        InitializeSerializeFuzzing();
        const char* argv[] = { "" };
        if (InitializeScriptRuntime("", "", 1, argv) != 1)
            std::abort();
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        RegisterTarmicClasses(registry);
        registry.BuildClassTables();
        s_Manager = new TarmicManager(kMemBaseObject);
        s_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "Fuzz.dll" };
        s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        s_Tree = new TypeTree();
        Root root;
        root.instance = NewSubject();
        TypeTreeTransfer describe(*s_Tree, 0, nullptr, 0);
        describe.TransferRoot(root, Root::GetTypeString());
    }

    std::vector<uint8_t> FilledStream()
    {
        ScriptingObjectPtr object = NewSubject();
        FuzzFields::Subject* subject = static_cast<FuzzFields::Subject*>(static_cast<TarmicObject*>(object));
        subject->m_Flag = true;
        subject->m_Count = 3;
        subject->m_Name = Tarmic::StringNew(u"puck");
        subject->m_Bytes = Tarmic::Array<uint8_t>::New(5);
        subject->m_Words = Tarmic::Array<TarmicString*>::New(2);
        subject->m_Nesteds = Tarmic::Array<FuzzFields::Nested*>::New(2);
        Root root;
        root.instance = object;
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        transfer.SetupWrite(0, 0, 0).InitWrite(sink);
        transfer.TransferRoot(root, Root::GetTypeString());
        transfer.GetCachedWriter().CompleteWriting();
        return CollectWrittenBytes(sink);
    }

    void WriteScriptFieldReadSeeds(FuzzSeedWriter& writer)
    {
        const std::vector<uint8_t> stream = FilledStream();
        const std::vector<uint8_t> swapped = SwapStreamByTypeTree(*s_Tree, stream);
        for (uint8_t control : { 0, 2, 4 })
        {
            std::vector<uint8_t> bytes = { control };
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("seed-" + std::to_string(control), bytes);
        }
        std::vector<uint8_t> bytes = { 1 };
        bytes.insert(bytes.end(), swapped.begin(), swapped.end());
        writer.Add("seed-swapped", bytes);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Initialize();
    WriteFuzzSeedsIfAsked(argc, argv, WriteScriptFieldReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const uint32_t options = (control & 4) != 0 ? kReadWriteFromSerializedFile : 0;
    FuzzCachedBlocks blocks(data + 1, size - 1, 64);
    Root root;
    root.instance = NewSubject();
    switch (control & 3)
    {
        case 0:
        {
            BinaryReadTransfer transfer;
            transfer.SetupRead(options, kMemBaseObject).InitRead(blocks.Cacher(), 0, size - 1);
            transfer.TransferRoot(root, Root::GetTypeString());
            transfer.GetCachedReader().End();
            break;
        }
        case 1:
        {
            SwappedBinaryReadTransfer transfer;
            transfer.SetupRead(options, kMemBaseObject).InitRead(blocks.Cacher(), 0, size - 1);
            transfer.TransferRoot(root, Root::GetTypeString());
            transfer.GetCachedReader().End();
            break;
        }
        default:
        {
            ConvertingReadTransfer transfer;
            transfer.SetupRead(s_Tree->Root(), 0, size - 1, options, kMemBaseObject).InitRead(blocks.Cacher(), 0, size - 1);
            transfer.TransferRoot(root, Root::GetTypeString());
            transfer.GetCachedReader().End();
            break;
        }
    }
    // Whatever was read, the object must still write as a well-formed stream of its layout.
    BlockMemoryCacheWriter sink(kMemSerialization);
    BinaryWriteTransfer write;
    write.SetupWrite(0, 0, 0).InitWrite(sink);
    write.TransferRoot(root, Root::GetTypeString());
    if (!write.GetCachedWriter().CompleteWriting())
        std::abort();
    return 0;
}
