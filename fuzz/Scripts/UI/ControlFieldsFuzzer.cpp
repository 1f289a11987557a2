// Fuzz target: the stored settings of the UI controls (a button with its colours, sprites,
// trigger names and navigation under current and former names, a toggle, a slider, a scrollbar
// and a scroll rect) read from arbitrary bytes, as a damaged level gives them. Layout: one control
// byte (low three bits: the class; bit 3: the byte-swapped read; bit 4: references as file and
// path IDs), then the data. After the read the value rules run on whatever numbers were stored
// and must give finite positions where they promise them, and the object must write again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TransferScriptFields.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Controls/Slider.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Scripts/UI/UIScriptFieldsFuzzing.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    namespace UI = OrvixEngine::UI;

    constexpr uint8_t kClassCount = 5;

    const TarmicClass* ClassOf(uint8_t control)
    {
        switch ((control & 7) % kClassCount)
        {
            case 0: return UI::Button::Class();
            case 1: return UI::Toggle::Class();
            case 2: return UI::Slider::Class();
            case 3: return UI::Scrollbar::Class();
            default: return UI::ScrollRect::Class();
        }
    }

    using UIScriptFieldsFuzzing::Root;
    using UIScriptFieldsFuzzing::NewRoot;
    using UIScriptFieldsFuzzing::Initialize;
    using UIScriptFieldsFuzzing::Write;

    void WriteControlFieldsSeeds(FuzzSeedWriter& writer)
    {
        for (uint8_t kind = 0; kind < kClassCount; ++kind)
        {
            Root root = NewRoot(ClassOf(kind));
            std::vector<uint8_t> bytes = { kind };
            const std::vector<uint8_t> stream = Write(root);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("seed-" + std::to_string(kind), bytes);
        }
    }

    // The rules that take stored numbers: none may crash, and the normalised positions that
    // place visuals stay finite.
    void Exercise(Root& root)
    {
        TarmicObject* object = static_cast<TarmicObject*>(root.instance);
        if (root.klass == UI::Slider::Class())
        {
            UI::Slider* slider = static_cast<UI::Slider*>(object);
            if (!std::isfinite(slider->get_normalizedValue()))
                std::abort();
            (void)slider->ClampValue(slider->RawValue());
            (void)slider->get_stepSize();
        }
        else if (root.klass == UI::Scrollbar::Class())
        {
            UI::Scrollbar* bar = static_cast<UI::Scrollbar*>(object);
            (void)bar->get_value();
            (void)bar->get_stepSize();
        }
        else if (root.klass == UI::ScrollRect::Class())
        {
            UI::ScrollRect* scroll = static_cast<UI::ScrollRect*>(object);
            const float pull = UI::ScrollRect::RubberBand(scroll->get_wheelScale(), scroll->get_springTime());
            if (std::isnan(pull) && !std::isnan(scroll->get_wheelScale()))
                std::abort();
            (void)scroll->OverflowOffset(OrvixEngine::Vector2::Make(scroll->get_momentumRetention(), scroll->get_wheelScale()));
        }
        else
        {
            UI::Selectable* selectable = static_cast<UI::Selectable*>(object);
            const UI::TransitionColors colors = selectable->get_colors();
            (void)(colors == UI::TransitionColors::get_Default());
            (void)(selectable->get_navigation() == UI::NavigationSettings::get_Default());
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Initialize();
    WriteFuzzSeedsIfAsked(argc, argv, WriteControlFieldsSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const uint32_t options = (control & 16) != 0 ? kReadWriteFromSerializedFile : 0;
    FuzzCachedBlocks blocks(data + 1, size - 1, 64);
    Root root = NewRoot(ClassOf(control));
    if ((control & 8) != 0)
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
    Exercise(root);
    Write(root);
    return 0;
}
