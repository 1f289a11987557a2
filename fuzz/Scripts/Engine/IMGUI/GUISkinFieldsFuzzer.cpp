// Fuzz target: a GUI skin's stored fields (its font, twenty styles with their states and offsets,
// custom styles and settings) read from arbitrary bytes through the script field reader, as a
// damaged skin asset gives them. Layout: one control byte (low two bits: the read kind, 0 streamed,
// 1 byte-swapped, 2 and 3 converting over the skin's own tree; bit 2: references as file and path
// IDs), then the data. After the read the skin builds its style table or raises a script exception,
// every style it answers has a native record, and the skin writes again as a well-formed stream.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TransferScriptFields.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"
#include "tools/DataWriter/StreamBytes.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"

namespace
{
    using OrvixEngine::GUISkin;
    using OrvixEngine::GUIStyle;

    struct Root
    {
        ScriptingObjectPtr instance = nullptr;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TransferScriptFields(transfer, instance, GUISkin::Class(), nullptr);
        }
        static const char* GetTypeString() { return "Script"; }
    };

    // Unknown style names warn and damaged skins log; the target checks outcomes, not the log.

    TarmicManager* s_Manager = nullptr;
    TypeTree* s_Tree = nullptr;
    GUISkin* s_Skin = nullptr;

    Root SkinRoot()
    {
        Root root;
        root.instance = static_cast<ScriptingObjectPtr>(static_cast<TarmicObject*>(s_Skin));
        return root;
    }

    void Initialize()
    {
        InitializeSerializeFuzzing();
        ClassRegistry& registry = StartScriptRuntimeForFuzzing();
        registry.BuildClassTables();
        SilenceConsole();
        s_Manager = new TarmicManager(kMemBaseObject);
        s_Manager->GetAssemblyNames() = { "OrvixEngine.dll" };
        s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerInContext(kTarmicManagerSlot, s_Manager);
        // One skin for every input: its native object is made once.
        ScriptingObjectPtr object = ScriptingObjectNew(GUISkin::Class());
        ScriptingRunConstructor(object);
        s_Skin = static_cast<GUISkin*>(static_cast<TarmicObject*>(object));
        s_Skin->Refresh();
        s_Tree = new TypeTree();
        Root root = SkinRoot();
        TypeTreeTransfer describe(*s_Tree, 0, nullptr, 0);
        describe.TransferRoot(root, Root::GetTypeString());
    }

    std::vector<uint8_t> StoredSkin()
    {
        GUIStyle* custom = GUIStyle::New();
        custom->set_name(Tarmic::StringNew(u"Score"));
        custom->get_margin()->set_left(4);
        Tarmic::Array<GUIStyle*>* customs = Tarmic::Array<GUIStyle*>::New(1);
        (*customs)[0] = custom;
        s_Skin->set_customStyles(customs);
        s_Skin->get_button()->get_padding()->set_top(6);
        Root root = SkinRoot();
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        transfer.SetupWrite(0, 0, 0).InitWrite(sink);
        transfer.TransferRoot(root, Root::GetTypeString());
        transfer.GetCachedWriter().CompleteWriting();
        return CollectWrittenBytes(sink);
    }

    void WriteGUISkinFieldsSeeds(FuzzSeedWriter& writer)
    {
        const std::vector<uint8_t> stream = StoredSkin();
        for (uint8_t control : { 0, 2, 4 })
        {
            std::vector<uint8_t> bytes = { control };
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("skin-" + std::to_string(control), bytes);
        }
        const std::vector<uint8_t> swapped = SwapStreamByTypeTree(*s_Tree, stream);
        std::vector<uint8_t> bytes = { 1 };
        bytes.insert(bytes.end(), swapped.begin(), swapped.end());
        writer.Add("skin-swapped", bytes);
    }

    // Drops every style an input made and frees their native records, so inputs leave nothing
    // behind; at exit also the shared styles the process keeps.
    void DropStyles()
    {
#define ORVIX_FUZZ_DROP_SLOT(Property, Field, Name) s_Skin->Field = nullptr;
        ORVIX_GUISKIN_SLOTS(ORVIX_FUZZ_DROP_SLOT)
#undef ORVIX_FUZZ_DROP_SLOT
        s_Skin->m_CustomStyles = nullptr;
        s_Skin->m_Styles = nullptr;
        Tarmic::Collect();
        Tarmic::RunPendingFinalizers();
    }

    void ReleaseAtExit()
    {
        GUISkin::ms_Error = nullptr;
        GUIStyle::s_None = nullptr;
        DropStyles();
    }

    void Read(uint8_t control, const uint8_t* data, size_t size)
    {
        const uint32_t options = (control & 4) != 0 ? kReadWriteFromSerializedFile : 0;
        FuzzCachedBlocks blocks(data, size, 64);
        Root root = SkinRoot();
        switch (control & 3)
        {
            case 0:
            {
                BinaryReadTransfer transfer;
                transfer.SetupRead(options, kMemBaseObject).InitRead(blocks.Cacher(), 0, size);
                transfer.TransferRoot(root, Root::GetTypeString());
                transfer.GetCachedReader().End();
                break;
            }
            case 1:
            {
                SwappedBinaryReadTransfer transfer;
                transfer.SetupRead(options, kMemBaseObject).InitRead(blocks.Cacher(), 0, size);
                transfer.TransferRoot(root, Root::GetTypeString());
                transfer.GetCachedReader().End();
                break;
            }
            default:
            {
                ConvertingReadTransfer transfer;
                transfer.SetupRead(s_Tree->Root(), 0, size, options, kMemBaseObject).InitRead(blocks.Cacher(), 0, size);
                transfer.TransferRoot(root, Root::GetTypeString());
                transfer.GetCachedReader().End();
                break;
            }
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Initialize();
    WriteFuzzSeedsIfAsked(argc, argv, WriteGUISkinFieldsSeeds);
    DropStyles();
    std::atexit(ReleaseAtExit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Read(data[0], data + 1, size - 1);
    const TarmicObject* raised = Tarmic::CatchAtBoundary([] {
        s_Skin->Refresh();
        for (const char16_t* name : { u"button", u"LABEL", u"score", u"no such style" })
        {
            GUIStyle* style = s_Skin->StyleNamed(Tarmic::StringNew(name));
            if (style == nullptr || style->m_Ptr == nullptr)
                std::abort();
        }
    });
    // A table is built, or the build raised a script exception and left the previous one.
    if (raised == nullptr && s_Skin->m_Styles == nullptr)
        std::abort();
    BlockMemoryCacheWriter sink(kMemSerialization);
    BinaryWriteTransfer write;
    Root root = SkinRoot();
    write.SetupWrite(0, 0, 0).InitWrite(sink);
    write.TransferRoot(root, Root::GetTypeString());
    if (!write.GetCachedWriter().CompleteWriting())
        std::abort();
    DropStyles();
    return 0;
}
