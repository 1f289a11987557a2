// Fuzz target: the stored fields of the UI's input components (the event trigger with its entries
// and callback lists, the standalone and touch modules, the graphic and physics raycasters) read from
// arbitrary bytes, as a damaged level gives them: kinds, modes and names out of range or missing.
// Layout: one control byte (low two bits and bit 4: the class; bit 2: the byte-swapped read; bit 3:
// references as file and path IDs), then the data. After the read the trigger dispatches every
// kind and the object must write again as a well-formed stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TransferScriptFields.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/UI/EventSystem/EventTrigger.h"
#include "Scripts/UI/EventSystem/GraphicRaycaster.h"
#include "Scripts/UI/EventSystem/PhysicsRaycaster.h"
#include "Scripts/UI/EventSystem/StandaloneInputModule.h"
#include "Scripts/UI/EventSystem/TouchInputModule.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Scripts/UI/UIScriptFieldsFuzzing.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    namespace UI = OrvixEngine::UI;

    const TarmicClass* ClassOf(uint8_t control)
    {
        switch ((control & 3) | ((control >> 2) & 4))
        {
            case 0: case 6: return UI::EventTrigger::Class();
            case 1: case 7: return UI::StandaloneInputModule::Class();
            case 2: return UI::TouchInputModule::Class();
            case 4: return UI::PhysicsRaycaster::Class();
            case 5: return UI::Physics2DRaycaster::Class();
            default: return UI::GraphicRaycaster::Class();
        }
    }

    using UIScriptFieldsFuzzing::Root;
    using UIScriptFieldsFuzzing::NewRoot;
    using UIScriptFieldsFuzzing::Initialize;
    using UIScriptFieldsFuzzing::Write;

    void WriteInputComponentFieldsSeeds(FuzzSeedWriter& writer)
    {
        for (uint8_t kind = 0; kind < 6; ++kind)
        {
            const uint8_t control = static_cast<uint8_t>((kind & 3) | ((kind & 4) << 2));
            Root root = NewRoot(ClassOf(control));
            if (kind == 0)
            {
                UI::EventTrigger* trigger = static_cast<UI::EventTrigger*>(static_cast<TarmicObject*>(root.instance));
                for (UI::UIEventKind entryKind : { UI::UIEventKind::PointerClick, UI::UIEventKind::Drag })
                {
                    UI::EventTriggerEntry* entry = UI::EventTriggerEntry::New();
                    entry->eventID = entryKind;
                    trigger->get_triggers()->Add(entry);
                }
            }
            std::vector<uint8_t> bytes = { control };
            const std::vector<uint8_t> stream = Write(root);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("seed-" + std::to_string(kind), bytes);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Initialize();
    WriteFuzzSeedsIfAsked(argc, argv, WriteInputComponentFieldsSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const uint32_t options = (control & 8) != 0 ? kReadWriteFromSerializedFile : 0;
    FuzzCachedBlocks blocks(data + 1, size - 1, 64);
    Root root = NewRoot(ClassOf(control));
    if ((control & 4) != 0)
    {
        SwappedBinaryReadTransfer transfer;
        transfer.SetupRead(options, kMemBaseObject).InitRead(blocks.Cacher(), 0, size - 1);
        transfer.TransferRoot(root, Root::GetTypeString());
        transfer.GetCachedReader().End();
    }
    else
    {
        BinaryReadTransfer transfer;
        transfer.SetupRead(options, kMemBaseObject).InitRead(blocks.Cacher(), 0, size - 1);
        transfer.TransferRoot(root, Root::GetTypeString());
        transfer.GetCachedReader().End();
    }
    if (root.klass == UI::EventTrigger::Class())
    {
        UI::EventTrigger* trigger = static_cast<UI::EventTrigger*>(static_cast<TarmicObject*>(root.instance));
        UI::UIEvent* data = UI::UIEvent::New(nullptr);
        // Kinds read from the data may lie outside the table; they only fail to match.
        for (int32_t kind = -1; kind <= 17; ++kind)
            if (Tarmic::CatchAtBoundary([&] { trigger->Dispatch(static_cast<UI::UIEventKind>(kind), data); }) != nullptr)
                std::abort();
    }
    Write(root);
    return 0;
}
