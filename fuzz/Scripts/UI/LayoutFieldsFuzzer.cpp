// Fuzz target: the stored fields of the UI text, the layout groups and the fitters from damaged
// data. The first byte picks the component; the rest is its field stream, read through the script
// field reader. After the read the text's sizes must be within 0..300 once its settings are loaded,
// and a full layout of the group's three children must end with finite sizes and totals wherever
// the stored values were moderate (negative counts and steps included); the aspect fitter applies
// its ratio (zero, negative or not a number included) and must leave a finite rect.
//   input: 1 byte kind (text, row, column, grid, aspect fitter, size fitter), then the stream.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TransferScriptFields.h"
#include "Runtime/UI/UIModule.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Layout/LayoutFitters.h"
#include "Scripts/UI/Layout/LayoutGroups.h"
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Scripts/UI/UIScriptFieldsFuzzing.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    namespace Script = OrvixEngine;
    namespace UI = OrvixEngine::UI;

    // The order is a contract. The first input byte modulo kKindCount gives one of these values,
    // and the class table in Initialize and the seed names list their entries in the same order. A
    // kind inserted in the middle shifts the later ones, so stored inputs would then reach other
    // components.
    enum Kind
    {
        kText,
        kRow,
        kColumn,
        kGrid,
        kAspect,
        kSizeFitter,
        kKindCount
    };

    // One component made at startup and kept for the whole process. Inputs are read over the same
    // instance again and again, so whatever one run leaves in it is the starting state of the next
    // run that picks this kind.
    struct Target
    {
        const TarmicClass* klass;
        TarmicObject* instance;
        GameObject* object;
    };
    // Filled once by Initialize and indexed by Kind; both the seed writer and the runs need every
    // slot set.
    Target s_Targets[kKindCount];

    using UIScriptFieldsFuzzing::Root;

    TarmicManager* s_Manager = nullptr;

    // Attaches a script class to a game object through a TarmicBehaviour. The script is set before
    // the instance is asked for, because the instance belongs to that script's class. A null
    // instance means the setup failed, so the process stops here instead of dereferencing null in
    // a later run.
    TarmicObject* AddBehaviour(GameObject& object, const TarmicClass* klass)
    {
        TarmicScript* script = CreateTarmicScriptForClass(const_cast<TarmicClass*>(klass));
        TarmicBehaviour& behaviour = *static_cast<TarmicBehaviour*>(AddComponent(object, TarmicBehaviour::kClassID, nullptr, nullptr));
        behaviour.SetScript(script);
        behaviour.SetEnabled(true);
        TarmicObject* instance = static_cast<TarmicObject*>(behaviour.GetInstance());
        if (instance == nullptr)
            std::abort();
        return instance;
    }

    // Builds a game object with a RectTransform, under the parent when one is given and as a root
    // when it is null. The 300 by 200 size delta gives each rect a finite starting size, which the
    // later checks for finite sizes build on.
    GameObject* MakeRect(const char* name, GameObject* parent)
    {
        GameObject* object = CreateGameObject(name, "RectTransform", nullptr);
        if (parent != nullptr)
            static_cast<Transform*>(object->GetTransformPtr())->SetParent(static_cast<Transform*>(parent->GetTransformPtr()));
        auto* rect = static_cast<Script::RectTransform*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(object->GetTransformPtr())));
        rect->SetSizeDelta(Script::Vector2::Make(300.0f, 200.0f));
        return object;
    }

    // The steps depend on each other: the UI classes are registered before the class tables are
    // built, and the manager is awake and in its context slot before the first behaviour is made
    // from a script class.
    void Initialize()
    {
        InitializeSerializeFuzzing();
        ClassRegistry& registry = StartScriptRuntimeForFuzzing();
        ::UI::RegisterUIClasses(registry);
        registry.BuildClassTables();
        SetupMessageHandlerTables();
        s_Manager = new TarmicManager(kMemBaseObject);
        s_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "OrvixEngine.UI.dll" };
        s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerInContext(kTarmicManagerSlot, s_Manager);
        const TarmicClass* classes[kKindCount] = { UI::Text::Class(), UI::HorizontalLayoutGroup::Class(), UI::VerticalLayoutGroup::Class(),
            UI::GridLayoutGroup::Class(), UI::AspectRatioFitter::Class(), UI::ContentSizeFitter::Class() };
        // The targets share this parent, so an aspect mode that fits a rect to its parent has a
        // real rect to measure.
        GameObject* parent = MakeRect("parent", nullptr);
        for (int kind = 0; kind < kKindCount; ++kind)
        {
            // Inactive while fields are read, so no message reaches a half-read component.
            GameObject* object = MakeRect("target", parent);
            object->SetActive(false);
            for (int i = 0; i < 3; ++i)
            {
                GameObject* child = MakeRect("child", object);
                UI::LayoutElement* element = static_cast<UI::LayoutElement*>(AddBehaviour(*child, UI::LayoutElement::Class()));
                // Minimum widths come out as 10, 20 and 30 against a preferred width of 30. The
                // first child can therefore grow by 20 between the two, while the third has no
                // room to grow, which gives a group unequal shares to hand out.
                element->m_MinWidth = 10.0f * float(i + 1);
                element->m_PreferredWidth = 30.0f;
                element->m_FlexibleHeight = 1.0f;
            }
            s_Targets[kind] = { classes[kind], AddBehaviour(*object, classes[kind]), object };
        }
    }

    // Serializes the current state of the kind's shared instance through the same Root that
    // ReadFields uses, so the result has the layout the reader expects. CompleteWriting has to run
    // before the bytes are collected from the sink.
    std::vector<uint8_t> StoredFields(int kind)
    {
        Root root{ static_cast<ScriptingObjectPtr>(s_Targets[kind].instance), s_Targets[kind].klass };
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        transfer.SetupWrite(0, 0, 0).InitWrite(sink);
        transfer.TransferRoot(root, Root::GetTypeString());
        transfer.GetCachedWriter().CompleteWriting();
        return CollectWrittenBytes(sink);
    }

    // Edits the shared targets in place and then stores them, so the changed values stay in the
    // instances afterwards. Kinds that are not edited are stored with the fields they were
    // constructed with.
    void WriteLayoutFieldsSeeds(FuzzSeedWriter& writer)
    {
        auto* grid = static_cast<UI::GridLayoutGroup*>(s_Targets[kGrid].instance);
        grid->m_CountRule = UI::GridCountRule::FixedRowCount;
        // Negative spacing makes the step from one cell to the next negative when the cell is
        // narrower than 100: a width of 40 gives 40 - 100 = -60.
        grid->m_Spacing = Script::Vector2::Make(-100.0f, 4.0f);
        auto* row = static_cast<UI::LinearLayoutGroup*>(s_Targets[kRow].instance);
        row->m_Spacing = 12.0f;
        row->m_Padding = Script::RectOffset::New(3, 4, 5, 6);
        auto* aspect = static_cast<UI::AspectRatioFitter*>(s_Targets[kAspect].instance);
        aspect->m_AspectMode = UI::AspectMode::FitInParent;
        // Zero is the ratio that would turn a plain division by it into an infinite size.
        aspect->m_AspectRatio = 0.0f;
        const char* names[kKindCount] = { "text", "row", "column", "grid", "aspect-ratio-zero", "size-fitter" };
        for (int kind = 0; kind < kKindCount; ++kind)
        {
            // The selector byte is below kKindCount, so the modulo in the entry point leaves it
            // unchanged and the seed reaches the component it was written from.
            std::vector<uint8_t> seed = { uint8_t(kind) };
            const std::vector<uint8_t> stream = StoredFields(kind);
            seed.insert(seed.end(), stream.begin(), stream.end());
            writer.Add(names[kind], seed);
        }
    }

    // Overwrites the instance's fields from the stream. The blocks are declared before the
    // transfer, so they are destroyed after it and stay valid while the reader still refers to
    // them.
    void ReadFields(const Target& target, const uint8_t* data, size_t size)
    {
        FuzzCachedBlocks blocks(data, size, 64);
        Root root{ static_cast<ScriptingObjectPtr>(target.instance), target.klass };
        BinaryReadTransfer transfer;
        transfer.SetupRead(kReadWriteFromSerializedFile, kMemBaseObject).InitRead(blocks.Cacher(), 0, size);
        transfer.TransferRoot(root, Root::GetTypeString());
        transfer.GetCachedReader().End();
    }

    bool Finite(Script::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

    // The three children's rects after the group's four passes.
    void LayOut(UI::LayoutGroup* group, bool storedFinite)
    {
        // Widths are settled before heights are computed, since a height may depend on the width
        // already applied. The four passes run whatever was stored; storedFinite only decides
        // whether the children's sizes are checked.
        UI::LayoutSizeProvider::CallCalculateInputHorizontal(reinterpret_cast<UI::LayoutSizeProvider*>(group));
        UI::LayoutController::CallApplyLayoutHorizontal(reinterpret_cast<UI::LayoutController*>(group));
        UI::LayoutSizeProvider::CallCalculateInputVertical(reinterpret_cast<UI::LayoutSizeProvider*>(group));
        UI::LayoutController::CallApplyLayoutVertical(reinterpret_cast<UI::LayoutController*>(group));
        UI::LayoutGroup::RectList* children = group->get_layoutChildren();
        for (int32_t i = 0; storedFinite && i < children->get_Count(); ++i)
            if (!Finite(children->get_Item(i)->GetRect().get_size()))
                std::abort();
    }

    // Past these magnitudes plain float arithmetic overflows.
    bool Moderate(float v) { return std::isfinite(v) && std::fabs(v) < 1e6f; }
    // Null padding counts as moderate, so its absence does not switch the checks off. The bounds
    // are exclusive: 999999 passes and 1000000 does not, which keeps the sum of two opposite sides
    // below two million, far inside int32_t.
    bool Moderate(Script::RectOffset* padding)
    {
        const auto small = [](int32_t v) { return v > -1000000 && v < 1000000; };
        return padding == nullptr || (small(padding->get_left()) && small(padding->get_right()) && small(padding->get_top()) && small(padding->get_bottom()));
    }

    // Drives the component just read and aborts when a promised result does not hold. A script
    // exception is no failure here: it leaves this function and is caught in the entry point,
    // whereas abort ends the process.
    void Exercise(int kind)
    {
        const Target& target = s_Targets[kind];
        switch (kind)
        {
            case kText:
            {
                auto* text = static_cast<UI::Text*>(target.instance);
                // Reading must leave a settings object in place even when the stream is damaged or
                // too short; the rest of this case depends on it.
                if (text->m_FontSettings == nullptr)
                    std::abort();
                // The font reference is dropped before the text is measured, so the width check
                // below runs without a font whatever the stream held.
                text->m_FontSettings->m_Font = nullptr;
                // Called by hand because the range check below applies to the sizes as they stand
                // after this step, not to the raw stored numbers.
                text->m_FontSettings->OnAfterDeserialize();
                for (int32_t size : { text->get_fontSize(), text->get_minSize(), text->get_maxSize() })
                    if (size < 0 || size > UI::TextFontSettings::kLargestSize)
                        std::abort();
                // Without a font nothing is laid out, whatever the settings.
                if (text->get_preferredWidth() != 0.0f && !std::isfinite(text->get_preferredWidth()))
                    std::abort();
                // The text lives for the process: its generator's engine side goes now, not at exit.
                text->m_LayoutGenerator->Dispose();
                // The text is reused by later inputs, so the field must not keep pointing at the
                // disposed generator.
                text->m_LayoutGenerator = nullptr;
                break;
            }
            case kRow:
            case kColumn:
            {
                auto* group = static_cast<UI::LinearLayoutGroup*>(target.instance);
                // Both conditions are evaluated before the passes start, so they describe the
                // stored values and not anything the layout computes.
                LayOut(group, Moderate(group->m_Spacing) && Moderate(group->m_Padding));
                break;
            }
            case kGrid:
            {
                auto* grid = static_cast<UI::GridLayoutGroup*>(target.instance);
                // Cell size and spacing are judged per axis together with the padding; a single
                // extreme value, such as a cell width of 1e7, turns off the checks for the whole
                // grid. The row and column counts are left out on purpose of the condition, so odd
                // counts must still give finite results.
                const bool finite = Moderate(grid->m_CellSize.x) && Moderate(grid->m_CellSize.y) && Moderate(grid->m_Spacing.x) &&
                    Moderate(grid->m_Spacing.y) && Moderate(grid->m_Padding);
                LayOut(grid, finite);
                if (finite && !(std::isfinite(grid->get_minHeight()) && std::isfinite(grid->get_minWidth())))
                    std::abort();
                break;
            }
            case kAspect:
            {
                auto* fitter = static_cast<UI::AspectRatioFitter*>(target.instance);
                fitter->ApplyRatio();
                auto* rect = static_cast<Script::RectTransform*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(target.object->GetTransformPtr())));
                if (!Finite(rect->GetRect().get_size()))
                    std::abort();
                // Puts back the size MakeRect gave, because the fitter may have resized this rect
                // and the next input that picks the kind starts from it.
                rect->SetSizeDelta(Script::Vector2::Make(300.0f, 200.0f));
                break;
            }
            case kSizeFitter:
            {
                auto* fitter = static_cast<UI::ContentSizeFitter*>(target.instance);
                // Nothing is asserted for this kind; the run only has to get through both passes,
                // width first.
                fitter->ApplyLayoutHorizontal();
                fitter->ApplyLayoutVertical();
                break;
            }
            default: break;
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The targets must exist before seeds are written, as the seeds are serialized from them.
    Initialize();
    WriteFuzzSeedsIfAsked(argc, argv, WriteLayoutFieldsSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Every byte value selects a kind: 8 gives 8 % 6 = 2, the column.
    const int kind = data[0] % kKindCount;
    // A script exception from the read skips Exercise for this input and is then dropped, since
    // damaged data may be refused.
    TarmicObject* failure = Tarmic::CatchAtBoundary([&] {
        ReadFields(s_Targets[kind], data + 1, size - 1);
        Exercise(kind);
    });
    (void)failure;
    return 0;
}
