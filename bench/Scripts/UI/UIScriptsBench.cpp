// The UI library's dispatch and pools beside what they replace: UIDispatch.Send to an object with
// three click handlers beside calling the three handlers directly, SendUpHierarchy from ten levels
// below the handler beside a hand-written walk up the parents, ListPool get and release beside a
// new list each time, and CanvasRenderer.SetColor through its internal call beside the native
// SetColor; a rebuild pass over 1000 dirty elements beside a plain loop calling their rebuild
// operations, 1000 quads through the mesh builder into a mesh beside filling the attribute lists
// by hand and calling the mesh's setters, one touch's raycast over 500 graphics of a canvas
// beside a plain loop testing the same rectangles, and a frame of the touch module with three
// moving touches beside reading the three touches and raycasting them directly. Also 1000 sliced
// images (36 vertices each) rebuilt through the shared builder into the work mesh and their
// renderers beside the same vertices written into a vector, and the stencil copy for 1000 children
// of one mask beside a hash-map lookup each. A label whose string changes every frame (set, laid out,
// turned into quads and handed to its renderer) beside the text generator populating the same
// strings alone, and a three-level layout (10 rows of 10 cells of 5 elements) rebuilt beside a
// hand-written two-pass loop over the same sizes. A 10,000-character paste into an empty input field
// beside building the same string with a plain append loop, and a dropdown's Show with 50 options
// beside instantiating its item 50 times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>
#include <cstdint>
#include <unordered_map>
#include "bench/Support/BenchShaderText.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/Texture.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/UI/Graphics/Masking.h"
#include "Runtime/Text/Font.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Layout/LayoutFitters.h"
#include "Scripts/UI/Layout/LayoutGroups.h"
#include "Scripts/UI/Layout/LayoutRebuildTask.h"

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/ListPool.h"
#include "Scripts/UI/Graphics/VertexHelper.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/GraphicRaycaster.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/UI/EventSystem/TouchInputModule.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/DefaultControlFactory.h"
#include "Scripts/UI/Controls/Dropdown.h"
#include "Scripts/UI/Controls/InputField.h"

namespace UIBench
{
    namespace ScriptUI = OrvixEngine::UI;

    // Counts its clicks so that a benchmark can print the total as its label. A label above zero
    // shows that the timed calls reached the handler, whether they came through the dispatcher or
    // directly.
    struct Clicked : OrvixEngine::TarmicBehaviour
    {
        // PointerClickHandler is declared to the script runtime by macro and isn't a C++ base of
        // this struct. The dispatcher is handed an object rather than a handler, so it depends on
        // these declarations, while the peers call OnPointerClick as a plain member function.
        TARMIC_CLASS(Clicked, OrvixEngine::TarmicBehaviour, "UIBench", "Clicked")
        TARMIC_IMPLEMENTS(ScriptUI::PointerClickHandler)
        TARMIC_FIELD(int32_t, m_Clicks, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)

        void OnPointerClick(ScriptUI::PointerEvent*) { ++m_Clicks; }
    };
    // The assembly name given here is also the third entry of the list that EnsureWorld hands to
    // the script manager. The two have to stay the same, as they do for the other classes of this
    // file.
    TARMIC_REGISTER_CLASS("UIBench.dll", Clicked)

    // A dirty element that counts its rebuilds.
    struct Dirty : OrvixEngine::TarmicBehaviour
    {
        // The methods listed here are the ones the rebuild registry may call through the
        // CanvasElement interface. Three of them add to m_Rebuilds, so a pass over the elements
        // has a small, equal amount of work per call and the cost that remains is the registry's
        // own.
        TARMIC_CLASS(Dirty, OrvixEngine::TarmicBehaviour, "UIBench", "Dirty")
        TARMIC_IMPLEMENTS(ScriptUI::CanvasElement)
        TARMIC_FIELD(int32_t, m_Rebuilds, Tarmic::kFieldPublic)
        TARMIC_METHOD(RebuildForStage, Tarmic::kVirtual)
        TARMIC_METHOD(GetElementTransform, Tarmic::kVirtual)
        TARMIC_METHOD(OnLayoutRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(OnGraphicRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(IsElementDestroyed, Tarmic::kVirtual)

        void RebuildForStage(ScriptUI::RebuildStage) { ++m_Rebuilds; }
        // The element answers with its own transform, so its place in the object hierarchy is the
        // one MakeDirtyElements gave it.
        OrvixEngine::Transform* GetElementTransform() { return transform(); }
        void OnLayoutRebuilt() { ++m_Rebuilds; }
        void OnGraphicRebuilt() { ++m_Rebuilds; }
        // Nothing in these benchmarks destroys an element, so a constant answer is true for the
        // whole run.
        bool IsElementDestroyed() { return false; }
    };
    TARMIC_REGISTER_CLASS("UIBench.dll", Dirty)

    // A field edited in place, as on a desktop player, so a paste goes in.
    struct DesktopInputField : ScriptUI::InputField
    {
        // Only RunningPlatform is overridden. The paste benchmark stores the object as a plain
        // ScriptUI::InputField, so the override has to be reached through the runtime's virtual
        // call, which is why it is declared with kOverride.
        TARMIC_CLASS(DesktopInputField, ScriptUI::InputField, "UIBench", "DesktopInputField")
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(RunningPlatform, Tarmic::kOverride)

        int32_t RunningPlatform() { return 7; }
    };
    TARMIC_REGISTER_CLASS("UIBench.dll", DesktopInputField)
}

namespace
{
    namespace ScriptUI = OrvixEngine::UI;
    using UIBench::Clicked;

    // Swallows a console message without reading its arguments. EnsureWorld installs it for the
    // length of its setup and takes it out again at the end, so messages logged by the benchmarks
    // themselves don't pass through it.
    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // The pass programs come from a macro that has to expand to a string literal, since the
    // compiler joins it with the literals on both sides into one source text.
    const char kBuiltinShader[] =
        "Shader \"Bench/Builtin\" {\n"
        "Properties { _MainTex (\"Tex\", 2D) = \"white\" {} }\n"
        "SubShader { Pass { " ORVIX_BENCH_PASS_PROGRAMS " } } }\n";

    // The player answers the built-in shaders (the canvas's default material, the error shader) from
    // its built-in resources; here each name gets a compiled shader of its own, made once.
    Object* LookupBuiltinShader(int32_t classID, const char* name)
    {
        // The map is keyed by a copy of the name, so the caller's string doesn't have to outlive
        // the call. Nothing locks it: lookups are expected from one thread, which fits a job
        // scheduler made without workers.
        static std::unordered_map<std::string, Shader*> s_Shaders;
        // A null name has to be turned away before the map is touched, because building a
        // std::string from a null pointer is undefined. Requests for another class than Shader get
        // null as well.
        if (classID != Shader::kClassID || name == nullptr)
            return nullptr;
        // Indexing the map inserts a null pointer for a new name, and the reference lets the code
        // below fill that same entry. The reference stays valid even if a nested lookup adds
        // another name, as an unordered_map doesn't move its elements when it grows.
        Shader*& shader = s_Shaders[name];
        if (shader == nullptr)
        {
            // A second request for the same name finds the stored pointer and skips this, so two
            // materials asking for one built-in shader share it. Different names get different
            // Shader objects, though their source text is the same.
            shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            shader->SetScript(kBuiltinShader);
        }
        return shader;
    }

    // Starts the engine parts the benchmarks rely on, once for the process. The helpers and
    // benchmarks call it before they create their first object, so whichever benchmark runs first,
    // also under a name filter, pays for the setup outside its timed loop. The order of the steps
    // matters: scripts and managers first, then the graphics device, then what is built on the
    // device.
    void EnsureWorld()
    {
        // One flag for the whole process: the scheduler, the managers and the class registration
        // are global, so running the setup twice would install them twice.
        static bool s_Started = false;
        if (s_Started)
            return;
        // Set before the work rather than after it, so a nested call during the setup returns at
        // once instead of starting the sequence again.
        s_Started = true;
        // Without workers: the canvases' jobs run on the calling thread, as they did before a
        // scheduler existed, now without the error scheduling without one logs.
        if (!JobSchedulerExists())
            CreateJobScheduler(0);
        // The hook is in place from here to the end of the function, which keeps setup messages
        // out of the benchmark's printed table.
        SetConsolePrintHook(&SilentConsole);
        // The engine's classes are registered before anything is made by class ID; the
        // Object::Produce calls further down look their class up by that number.
        RegisterEngineClassesForTools();
        InitializeScriptRuntime(nullptr, "", 0, nullptr);
        RegisterScriptAPIInternalCalls();
        // The manager gets its list of assemblies and its slot in the context before AwakeFromLoad
        // runs, so the load step can find both. The list names the engine, the UI library and this
        // benchmark's own classes.
        TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
        manager->GetAssemblyNames() = { "OrvixEngine.dll", "OrvixEngine.UI.dll", "UIBench.dll" };
        SetManagerInContext(kTarmicManagerSlot, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        // A released copy is destroyed at the end of its frame, as in the player.
        SetManagerInContext(kDelayedCallManagerSlot, Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateNormal));
        // Graphics for every benchmark, not only those that draw: a graphic another benchmark left
        // queued is rebuilt by the next canvas pass, and it asks for the default material then.
        CreateTextureIDMap();
        // The device goes in before the capabilities, the property names and the shader runtime
        // are set up, so each of those steps runs with a device present. It is a null device, so
        // the timings hold the engine's own work and not a graphics driver's.
        SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
        ResetGraphicsCaps();
        InitializePropertyNames();
        PassForge::StartShaderRuntimeStep();
        PassForge::InitializeRuntime();
        // Installed as the last step of the graphics setup, because answering a lookup creates a
        // shader and sets its source, which needs the steps above. From here on a graphic that
        // asks for the default material gets one.
        SetBuiltinShaderLookup(&LookupBuiltinShader);
        SetConsolePrintHook(nullptr);
    }

    // Gives the script object that belongs to a native one, creating it if there is none yet. The
    // casts check nothing at run time, so the caller must name the script class that matches the
    // native object, such as OrvixEngine::RectTransform for the transform of an object made with a
    // RectTransform.
    template<class T>
    T* ScriptOf(Object* native)
    {
        return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
    }

    // Adds a generic script behaviour whose script class is Clicked and returns the script
    // instance, not the native component. Counters and methods live on the instance, so that is
    // what the benchmarks keep.
    Clicked* AddClicked(GameObject& gameObject)
    {
        // The component type is the same for every script; the class passed as the third argument
        // decides which script instance the behaviour carries.
        TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(gameObject, TarmicBehaviour::kClassID, Clicked::Class(), nullptr));
        return static_cast<Clicked*>(static_cast<TarmicObject*>(behaviour->GetInstance()));
    }

    // An object with three click handlers, and the handlers.
    GameObject* MakeThreeHandlers(std::vector<Clicked*>& handlers)
    {
        // Called here rather than in the two benchmarks, since this function is the first thing
        // both of them use from the engine.
        EnsureWorld();
        GameObject* gameObject = CreateGameObject("Handlers", "Transform", nullptr);
        for (int i = 0; i < 3; ++i)
            handlers.push_back(AddClicked(*gameObject));
        // The vector is filled in the order the components were added, and callers rely on there
        // being at least one entry when they read handlers[0].
        return gameObject;
    }

    // Times one Send to an object with three handlers. The target, the event and the handler
    // function are made before the loop, so an iteration holds only the dispatcher's search for
    // handlers and its three calls.
    void SendToThreeHandlers(benchmark::State& state)
    {
        std::vector<Clicked*> handlers;
        OrvixEngine::GameObject* target = ScriptOf<OrvixEngine::GameObject>(MakeThreeHandlers(handlers));
        // One event object serves all iterations, so its allocation isn't timed. Its event system
        // is null, which is enough here because OnPointerClick ignores its argument.
        ScriptUI::PointerEvent* click = ScriptUI::PointerEvent::New(nullptr);
        auto* function = ScriptUI::UIDispatch::Handler<ScriptUI::PointerClickHandler>();
        for (auto _ : state)
            benchmark::DoNotOptimize(ScriptUI::UIDispatch::Send<ScriptUI::PointerClickHandler>(target, click, function));
        // The first handler's count stands for all three, as each Send should click them equally.
        // It covers this call of the function only, because the handlers are made anew at each
        // call.
        state.SetLabel(std::to_string(handlers[0]->m_Clicks) + " clicks each");
    }

    // The lower bound for SendToThreeHandlers: the handlers are already known, so an iteration is
    // a walk over a three-entry vector with one direct call each.
    void CallThreeHandlersDirectly(benchmark::State& state)
    {
        std::vector<Clicked*> handlers;
        MakeThreeHandlers(handlers);
        ScriptUI::PointerEvent* click = ScriptUI::PointerEvent::New(nullptr);
        for (auto _ : state)
        {
            for (Clicked* handler : handlers)
                handler->OnPointerClick(click);
            // Makes the compiler treat the counters as read from outside after each iteration.
            // Without it, the inlined increments of many iterations could be folded into a single
            // addition and the loop would time nothing.
            benchmark::ClobberMemory();
        }
        state.SetLabel(std::to_string(handlers[0]->m_Clicks) + " clicks each");
    }

    // A handler at the top of a chain; the object levels below it.
    GameObject* MakeHandlerAbove(int levels, Clicked*& handler)
    {
        // Builds a chain from the top down and returns its lowest object. With levels at 10 the
        // chain has 11 objects and only the top one has a behaviour, so a search from the returned
        // object passes ten without a handler. With levels at 0 the top object itself is returned.
        EnsureWorld();
        GameObject* top = CreateGameObject("Top", "Transform", nullptr);
        handler = AddClicked(*top);
        GameObject* below = top;
        for (int i = 0; i < levels; ++i)
        {
            GameObject* next = CreateGameObject("Level", "Transform", nullptr);
            // Each new object goes under the one made before it, not under the top, which is what
            // makes the chain deep instead of wide.
            static_cast<Transform*>(next->GetTransformPtr())->SetParent(static_cast<Transform*>(below->GetTransformPtr()));
            below = next;
        }
        return below;
    }

    // Times the dispatcher's climb from the bottom of the chain to the single handler at its top.
    // The count in the label should equal the number of iterations, one click per climb.
    void SendUpTenLevels(benchmark::State& state)
    {
        Clicked* handler = nullptr;
        OrvixEngine::GameObject* start = ScriptOf<OrvixEngine::GameObject>(MakeHandlerAbove(10, handler));
        ScriptUI::PointerEvent* click = ScriptUI::PointerEvent::New(nullptr);
        auto* function = ScriptUI::UIDispatch::Handler<ScriptUI::PointerClickHandler>();
        for (auto _ : state)
            benchmark::DoNotOptimize(ScriptUI::UIDispatch::SendUpHierarchy<ScriptUI::PointerClickHandler>(start, click, function));
        state.SetLabel(std::to_string(handler->m_Clicks) + " clicks");
    }

    // The walk written by hand: each parent's behaviours asked for the handler class, the first
    // found called.
    void WalkTenLevelsByHand(benchmark::State& state)
    {
        // Built by the same helper as in SendUpTenLevels, so both benchmarks climb a chain of the
        // same shape with the handler at the same distance.
        Clicked* handler = nullptr;
        GameObject* start = MakeHandlerAbove(10, handler);
        ScriptUI::PointerEvent* click = ScriptUI::PointerEvent::New(nullptr);
        for (auto _ : state)
        {
            // The walk begins at the start object itself and not at its parent, so it looks at 11
            // objects before it ends: ten levels and the top. If no object had a handler, it would
            // end at the null parent of the root and call nothing.
            for (Transform* at = static_cast<Transform*>(start->GetTransformPtr()); at != nullptr; at = at->GetParent())
            {
                GameObject& gameObject = at->GetGameObject();
                Clicked* found = nullptr;
                // The second half of the condition ends the search at the first matching
                // component, so an object with several handlers would have only its first one
                // called.
                for (size_t i = 0; i < gameObject.GetComponentCount() && found == nullptr; ++i)
                {
                    Component& component = gameObject.GetComponentAtIndex(i);
                    // Components such as the transform aren't script behaviours, and the cast
                    // below is unchecked, so the class ID has to be compared first.
                    if (component.GetClassID() != TarmicBehaviour::kClassID)
                        continue;
                    auto& behaviour = static_cast<TarmicBehaviour&>(component);
                    // A disabled behaviour is passed over. The class is compared for equality, so
                    // a class derived from Clicked wouldn't match; that is cheaper than asking for
                    // an interface and is part of what makes this the hand-written floor.
                    if (behaviour.GetEnabled() && behaviour.GetScriptClass() == Clicked::Class())
                        found = static_cast<Clicked*>(static_cast<TarmicObject*>(behaviour.GetInstance()));
                }
                if (found != nullptr)
                {
                    found->OnPointerClick(click);
                    // The component loop has already ended here, so this leaves the climb through
                    // the parents. Objects above the first handler found aren't clicked.
                    break;
                }
            }
            benchmark::ClobberMemory();
        }
        state.SetLabel(std::to_string(handler->m_Clicks) + " clicks");
    }

    using IntList = System::Collections::Generic::List<int32_t>;

    // Times a full borrow: get a list, put one entry in, give it back. The release is needed in
    // every iteration, since it is what lets the next Get reuse a list instead of making one.
    void ListPoolGetAndRelease(benchmark::State& state)
    {
        EnsureWorld();
        for (auto _ : state)
        {
            IntList* list = ScriptUI::ListPool<int32_t>::Get();
            list->Add(1);
            // The list is shown to the compiler before it is released. After Release it belongs to
            // the pool again and mustn't be used through this pointer.
            benchmark::DoNotOptimize(list);
            ScriptUI::ListPool<int32_t>::Release(list);
        }
    }

    // The same single Add on a list allocated each time. The dropped lists are left to the garbage
    // collector, so the time of a collection that happens inside the loop is part of the result.
    void NewListEachTime(benchmark::State& state)
    {
        EnsureWorld();
        for (auto _ : state)
        {
            IntList* list = IntList::New();
            list->Add(1);
            benchmark::DoNotOptimize(list);
        }
    }

    ::UI::CanvasRenderer* MakeCanvasRenderer()
    {
        // The object and its renderer are new at each call, so the two colour benchmarks don't
        // work on each other's renderer. It is made with a RectTransform, as the other UI objects
        // here are.
        EnsureWorld();
        GameObject* gameObject = CreateGameObject("Renderer", "RectTransform", nullptr);
        return static_cast<::UI::CanvasRenderer*>(AddComponent(*gameObject, ::UI::CanvasRenderer::kClassID, nullptr, nullptr));
    }

    // Times the script-side setter, which has to pass through the internal call to the native
    // renderer. The script object is fetched before the loop, so creating or finding it isn't
    // counted.
    void SetColorThroughItsCall(benchmark::State& state)
    {
        OrvixEngine::CanvasRenderer* renderer = ScriptOf<OrvixEngine::CanvasRenderer>(MakeCanvasRenderer());
        const OrvixEngine::Color color = OrvixEngine::Color::Make(0.25f, 0.5f, 0.75f, 1.0f);
        for (auto _ : state)
            renderer->SetColor(color);
    }

    // The native setter alone. The difference from SetColorThroughItsCall is the price of crossing
    // from the script object to the native one.
    void SetColorNatively(benchmark::State& state)
    {
        ::UI::CanvasRenderer* renderer = MakeCanvasRenderer();
        // The same four components as in the script-side benchmark, so the renderer is given equal
        // input in both.
        const ColorRGBAf color(0.25f, 0.5f, 0.75f, 1.0f);
        for (auto _ : state)
        {
            renderer->SetColor(color);
            benchmark::ClobberMemory();
        }
    }
}

namespace
{
    using UIBench::Dirty;
    // Used for the size of the element vector and for the items processed, so the reported rate is
    // elements per second and stays right if the number changes.
    const int kElements = 1000;
    const int kQuads = 1000;

    // Elements under one root, half of them a level deeper.
    std::vector<Dirty*> MakeDirtyElements()
    {
        // Each call builds a new root with 1000 new children. The benchmark library may call a
        // benchmark function several times while it settles on an iteration count, so this setup
        // can run more than once, each time before the timed loop.
        EnsureWorld();
        GameObject* root = CreateGameObject("Root", "Transform", nullptr);
        std::vector<Dirty*> elements;
        for (int i = 0; i < kElements; ++i)
        {
            GameObject* gameObject = CreateGameObject("Element", "Transform", nullptr);
            static_cast<Transform*>(gameObject->GetTransformPtr())->SetParent(static_cast<Transform*>(root->GetTransformPtr()));
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(*gameObject, TarmicBehaviour::kClassID, Dirty::Class(), nullptr));
            // The script instances are collected rather than the components, because both
            // benchmarks call or queue the instance itself.
            elements.push_back(static_cast<Dirty*>(static_cast<TarmicObject*>(behaviour->GetInstance())));
        }
        return elements;
    }

    // Dirty implements CanvasElement through a runtime declaration, not through C++ inheritance,
    // so a static_cast between the two wouldn't compile. The cast only changes the pointer's type;
    // the address stays that of the script object.
    ScriptUI::CanvasElement* AsElement(Dirty* dirty) { return reinterpret_cast<ScriptUI::CanvasElement*>(dirty); }

    // Times queueing and rebuilding together: in an iteration each element is put into the layout
    // queue and the graphic queue, 2000 queue calls in all, and then one canvas event runs the
    // pass over them.
    void RebuildPassOverDirtyElements(benchmark::State& state)
    {
        std::vector<Dirty*> elements = MakeDirtyElements();
        // Asks for the registry before the loop, so that whatever its first use sets up happens
        // outside the timing.
        ScriptUI::CanvasRebuildRegistry::get_Instance();
        for (auto _ : state)
        {
            for (Dirty* element : elements)
            {
                // The queueing is inside the timed loop because each pass needs its elements
                // queued again. Both queues get each element, so it goes through the layout stages
                // and the graphic stages alike, as in the plain loop of the peer.
                ScriptUI::CanvasRebuildRegistry::QueueForLayoutRebuild(AsElement(element));
                ScriptUI::CanvasRebuildRegistry::QueueForGraphicRebuild(AsElement(element));
            }
            OrvixEngine::Canvas::SendWillRenderCanvases();
        }
        state.SetItemsProcessed(state.iterations() * kElements);
    }

    // Makes the registry's calls without its queues: three layout stages, the layout notice, two
    // graphic stages and the graphic notice. That is seven calls per element, 7000 per iteration.
    void PlainLoopOverDirtyElements(benchmark::State& state)
    {
        std::vector<Dirty*> elements = MakeDirtyElements();
        for (auto _ : state)
        {
            // The stage numbers are cast straight to RebuildStage, so this depends on the enum's
            // values: 0 to 2 are run before the layout notice, 3 and 4 after it. Going stage by
            // stage over all elements, instead of element by element, keeps the order a real pass
            // has to follow.
            for (int stage = 0; stage < 3; ++stage)
                for (Dirty* element : elements)
                    element->RebuildForStage(static_cast<ScriptUI::RebuildStage>(stage));
            for (Dirty* element : elements)
                element->OnLayoutRebuilt();
            for (int stage = 3; stage < 5; ++stage)
                for (Dirty* element : elements)
                    element->RebuildForStage(static_cast<ScriptUI::RebuildStage>(stage));
            for (Dirty* element : elements)
                element->OnGraphicRebuilt();
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kElements);
    }

    // Places the corners of a row of unit squares, counted from the lower left and up: quad 7 has
    // its corners 0 to 3 at (7, 0), (7, 1), (8, 1) and (8, 0). The two comparisons add 0 or 1 as
    // integers before the conversion to float. Colour, normal and the rest come from the library's
    // simple vertex.
    OrvixEngine::UIVertex QuadCorner(int quad, int corner)
    {
        OrvixEngine::UIVertex vertex = OrvixEngine::UIVertex::get_simpleVert();
        vertex.position = OrvixEngine::Vector3::Make(float(quad + (corner >= 2)), float(corner == 1 || corner == 2), 0.0f);
        return vertex;
    }

    // Times the whole route from corners to mesh through the shared builder. The helper, the mesh
    // and the four-entry array are made once, so after the first iterations the loop works on
    // storage that has already grown.
    void QuadsThroughTheBuilder(benchmark::State& state)
    {
        EnsureWorld();
        ScriptUI::VertexHelper* helper = ScriptUI::VertexHelper::New();
        OrvixEngine::Mesh* mesh = OrvixEngine::Mesh::New();
        Tarmic::Array<OrvixEngine::UIVertex>* quad = Tarmic::Array<OrvixEngine::UIVertex>::New(4);
        for (auto _ : state)
        {
            // Empties the builder from the last iteration. Without it the vertex count would climb
            // by 4000 each time, and later iterations would measure ever larger meshes.
            helper->Clear();
            for (int q = 0; q < kQuads; ++q)
            {
                // The corners are computed inside the loop here and in the peer, so that cost is
                // the same on both sides and drops out of the comparison.
                for (int c = 0; c < 4; ++c)
                    (*quad)[c] = QuadCorner(q, c);
                helper->AddQuad(quad);
            }
            helper->WriteToMesh(mesh);
        }
        state.SetItemsProcessed(state.iterations() * kQuads);
    }

    // Does by hand what the builder does: one list per vertex attribute, an index list, and the
    // mesh's setters. The lists and the mesh are kept across iterations, which keeps repeated
    // allocation out of this side as well.
    void QuadsIntoListsAndTheMeshCalls(benchmark::State& state)
    {
        EnsureWorld();
        using System::Collections::Generic::List;
        OrvixEngine::Mesh* mesh = OrvixEngine::Mesh::New();
        auto* positions = List<OrvixEngine::Vector3>::New();
        auto* colors = List<OrvixEngine::Color32>::New();
        auto* uv0 = List<OrvixEngine::Vector2>::New();
        auto* uv1 = List<OrvixEngine::Vector2>::New();
        auto* normals = List<OrvixEngine::Vector3>::New();
        auto* tangents = List<OrvixEngine::Vector4>::New();
        auto* indices = List<int32_t>::New();
        for (auto _ : state)
        {
            // The seven lists have to be emptied together. The attribute lists run in parallel,
            // entry n of each describing vertex n, so one that kept its old entries would no
            // longer match the others.
            positions->Clear();
            indices->Clear();
            colors->Clear();
            uv0->Clear();
            uv1->Clear();
            normals->Clear();
            tangents->Clear();
            for (int q = 0; q < kQuads; ++q)
            {
                for (int c = 0; c < 4; ++c)
                {
                    const OrvixEngine::UIVertex vertex = QuadCorner(q, c);
                    positions->Add(vertex.position);
                    colors->Add(vertex.color);
                    uv0->Add(vertex.uv0);
                    uv1->Add(vertex.uv1);
                    normals->Add(vertex.normal);
                    tangents->Add(vertex.tangent);
                }
                // Two triangles per quad that share the diagonal from corner 0 to corner 2. The
                // offset is four vertices per quad, so quad 2 adds 8, 9, 10 and 10, 11, 8.
                for (int index : { 0, 1, 2, 2, 3, 0 })
                    indices->Add(4 * q + index);
            }
            // The mesh is emptied first and the vertices go in before the triangles, because the
            // triangle indices refer to vertices that must already be there. The bounds come last,
            // as they are computed from the new positions.
            mesh->Clear();
            mesh->SetVertices(positions);
            mesh->SetColors(colors);
            mesh->SetUVs(0, uv0);
            mesh->SetUVs(1, uv1);
            mesh->SetNormals(normals);
            mesh->SetTangents(tangents);
            mesh->SetTriangles(indices, 0);
            mesh->RecalculateBounds();
        }
        state.SetItemsProcessed(state.iterations() * kQuads);
    }

    // A 640 x 480 screen for the overlay's viewport test.
    class BenchScreen : public ScreenManager
    {
    public:
        // Together with the height this is the same 640 x 480 that the touch world uses for its
        // view, so a window point and a screen point differ only in the direction of y.
        int32_t GetWidth() override { return 640; }
        int32_t GetHeight() override { return 480; }
    };

    constexpr int kGraphics = 500;
    // 500 images in 25 columns make 20 rows. With 24-pixel cells the grid is 600 wide and 480
    // high, so it fits the 640 x 480 screen.
    constexpr int kColumns = 25;
    constexpr float kCell = 24.0f;

    // An overlay canvas with a graphic raycaster and 500 images in a grid of 24-pixel cells, their
    // depths assigned by a batch build; and an event system.
    struct RaycastWorld
    {
        // Also serves as the sign that the world has been built: it stays null until
        // GetRaycastWorld has finished everything else.
        ScriptUI::EventSystem* system = nullptr;
        GameObject* events = nullptr;
        std::vector<Rectf> rects;
    };

    // Builds the canvas, its images and the event system on the first call and returns the same
    // world afterwards. The touch benchmarks use it as their scene, and the navigation and scroll
    // benchmarks call it just for the setup it does, so its screen and event system are shared by
    // all of them.
    RaycastWorld& GetRaycastWorld()
    {
        static RaycastWorld s_World;
        if (s_World.system != nullptr)
            return s_World;
        EnsureWorld();
        SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
        // Static because the engine keeps the pointer after this function returns; a local screen
        // would leave it pointing at a dead object.
        static BenchScreen s_Screen;
        SetScreenManager(&s_Screen);
        GameObject& canvasObject = *CreateGameObject("canvas", "RectTransform", nullptr);
        ::UI::Canvas& canvas = *static_cast<::UI::Canvas*>(AddComponent(canvasObject, ::UI::Canvas::kClassID, nullptr, nullptr));
        canvas.SetRenderMode(::UI::kScreenSpaceOverlay);
        // The raycaster sits on the canvas object itself, and the images are children of that
        // object, so one raycaster covers all 500.
        AddComponent(canvasObject, TarmicBehaviour::kClassID, ScriptUI::GraphicRaycaster::Class(), nullptr);
        for (int i = 0; i < kGraphics; ++i)
        {
            GameObject& object = *CreateGameObject("image", "RectTransform", "CanvasRenderer", nullptr);
            static_cast<Transform*>(object.GetTransformPtr())->SetParent(static_cast<Transform*>(canvasObject.GetTransformPtr()));
            // Activation is refreshed once the object hangs under its canvas and before the image
            // is added, so the image component arrives on an object whose state already takes the
            // parent into account.
            object.RefreshActivation();
            auto* rect = ScriptOf<OrvixEngine::RectTransform>(object.GetTransformPtr());
            // The centre of the image's cell. Image 54 is in column 4 and row 2, so its centre is
            // (4 * 24 + 12, 2 * 24 + 12), which is (108, 60).
            const float x = static_cast<float>(i % kColumns) * kCell + kCell / 2;
            const float y = static_cast<float>(i / kColumns) * kCell + kCell / 2;
            rect->SetAnchorMin(OrvixEngine::Vector2::Make(0.5f, 0.5f));
            rect->SetAnchorMax(OrvixEngine::Vector2::Make(0.5f, 0.5f));
            rect->SetSizeDelta(OrvixEngine::Vector2::Make(kCell, kCell));
            rect->SetAnchoredPosition(OrvixEngine::Vector2::Make(x, y));
            AddComponent(object, TarmicBehaviour::kClassID, ScriptUI::Image::Class(), nullptr);
            // Kept for the plain-loop peer and for placing the fingers: the same cell as the image
            // covers, given by its lower corner and size. Image 54 becomes (96, 48, 24, 24).
            s_World.rects.push_back(Rectf(x - kCell / 2, y - kCell / 2, kCell, kCell));
        }
        // The raycast depends on the depths that the batch build assigns, and the build may hand
        // work to jobs, so the code waits for them before anyone may raycast.
        canvas.UpdateBatches();
        canvas.WaitForBatchJobs();
        GameObject& events = *CreateGameObject("events", "Transform", nullptr);
        s_World.events = &events;
        auto* behaviour = static_cast<TarmicBehaviour*>(AddComponent(events, TarmicBehaviour::kClassID, ScriptUI::EventSystem::Class(), nullptr));
        // Stored last. A later call that finds it set can take the whole world as complete.
        s_World.system = static_cast<ScriptUI::EventSystem*>(static_cast<TarmicObject*>(behaviour->GetInstance()));
        return s_World;
    }

    // One touch's raycast through the event system: every registered raycaster, ranked.
    void RaycastAllOverFiveHundredGraphics(benchmark::State& state)
    {
        RaycastWorld& world = GetRaycastWorld();
        ScriptUI::PointerEvent* pointer = ScriptUI::PointerEvent::New(world.system);
        // The point (100, 100) lies in column 4 and row 4, as both cells run from 96 to 120. It
        // therefore hits image 4 * 25 + 4, number 104, and no other, well away from an edge shared
        // by two cells.
        pointer->set_position(OrvixEngine::Vector2::Make(100.0f, 100.0f));
        ScriptUI::EventSystem::HitList* hits = ScriptUI::EventSystem::HitList::New();
        for (auto _ : state)
        {
            world.system->RaycastAll(pointer, hits);
            benchmark::DoNotOptimize(hits->get_Count());
            // The one list is reused, so it is emptied before the next raycast. This is part of
            // the timed work, as a real caller would have to do it as well.
            hits->Clear();
        }
        // One more raycast after the loop checks the result without adding to the timing. If the
        // scene were laid out wrongly, the benchmark would report an error and not a fast time for
        // finding nothing.
        world.system->RaycastAll(pointer, hits);
        if (hits->get_Count() != 1)
            state.SkipWithError("the point should lie on exactly one image");
        hits->Clear();
        state.SetItemsProcessed(state.iterations() * kGraphics);
    }

    // The peer: the same 500 rectangles tested against the point in a plain loop.
    void PlainLoopOverFiveHundredRectangles(benchmark::State& state)
    {
        RaycastWorld& world = GetRaycastWorld();
        std::vector<int> found;
        // Room for every index up front, so push_back doesn't allocate inside the loop.
        found.reserve(kGraphics);
        for (auto _ : state)
        {
            found.clear();
            for (int i = 0; i < kGraphics; ++i)
            {
                const Rectf& r = world.rects[size_t(i)];
                // All four edges count as inside, so a point on a border between two cells would
                // be found twice. The point used here is four pixels from the nearest border and
                // gives one entry.
                if (100.0f >= r.x && 100.0f <= r.x + r.width && 100.0f >= r.y && 100.0f <= r.y + r.height)
                    found.push_back(i);
            }
            benchmark::DoNotOptimize(found.data());
        }
        state.SetItemsProcessed(state.iterations() * kGraphics);
    }

    constexpr int kTouches = 3;

    // Three fingers on the raycast world's overlay, each over its own image, a touch module beside
    // the event system and a time manager for the press clock. The fingers go down once; every
    // frame after moves them a pixel to and fro.
    struct TouchWorld
    {
        // TimeManager is built with a memory label, so the world needs a constructor to pass it
        // on.
        TouchWorld() : time(kMemBaseObject) {}

        RaycastWorld* raycast = nullptr;
        ScriptUI::TouchInputModule* module = nullptr;
        TimeManager time;
        // Each touch holds a pointer to this view and so does the engine, so it has to stay at one
        // address. The world is allocated once and never moved or freed.
        TouchView view = { 0.0f, 0.0f, 640.0f, 480.0f };
        PlatformTouch touches[kTouches] = {};
        // The horizontal move of the next frame, in pixels. It changes sign after each frame.
        float step = 1.0f;

        // Feeds the three touches to the input layer and then takes the snapshot. The update comes
        // first so that the snapshot holds this frame's positions.
        void NextFrame()
        {
            UpdateTouches(touches, kTouches, touches, kTouches);
            SnapshotTouches();
        }
        // Moves all fingers by the current step and runs one input frame. Starting from x = 12,
        // the first finger goes to 13, back to 12 and so on, so it doesn't leave its 24-pixel
        // image however many iterations run.
        void MoveFingers()
        {
            for (PlatformTouch& touch : touches)
            {
                touch.phase = kTouchMoved;
                // The old position is saved before the new one is written, so the touch carries
                // the distance it moved in this frame.
                touch.previousLocationX = touch.locationX;
                touch.locationX += step;
            }
            // Turned round after the loop, not inside it, so the three fingers move the same way
            // within a frame.
            step = -step;
            NextFrame();
        }
    };

    // Builds the touch scene once on top of the raycast world. Both touch benchmarks share it and
    // simply go on from wherever the other left the fingers, which is at most one pixel from the
    // start.
    TouchWorld& GetTouchWorld()
    {
        static TouchWorld* s_World = nullptr;
        if (s_World != nullptr)
        {
            // The binary's other benchmarks install time managers of their own and may run between
            // two repetitions of this one: its clock goes back in before each.
            SetManagerInContext(kTimeManagerSlot, &s_World->time);
            return *s_World;
        }
        // Never deleted, because the context keeps a pointer to the time manager inside it and the
        // input layer keeps one to its view.
        s_World = new TouchWorld();
        s_World->raycast = &GetRaycastWorld();
        SetManagerInContext(kTimeManagerSlot, &s_World->time);
        s_World->time.ResetTime(true);
        // Clears input left by anything that ran before, so the three touches that begin below are
        // the only ones known.
        ResetInputState();
        SetEngineTouchView(&s_World->view);
        // The module goes on the object that already has the event system.
        auto* behaviour = static_cast<TarmicBehaviour*>(AddComponent(*s_World->raycast->events, TarmicBehaviour::kClassID, ScriptUI::TouchInputModule::Class(), nullptr));
        s_World->module = static_cast<ScriptUI::TouchInputModule*>(static_cast<TarmicObject*>(behaviour->GetInstance()));
        for (int f = 0; f < kTouches; ++f)
        {
            // Window points, origin top-left: the centres of images 0, 30 and 60 of the grid.
            const Rectf& r = s_World->raycast->rects[size_t(f * 30)];
            PlatformTouch& touch = s_World->touches[f];
            touch.identity = uintptr_t(f + 1);
            touch.view = &s_World->view;
            touch.phase = kTouchBegan;
            touch.locationX = touch.previousLocationX = r.x + r.width / 2;
            // The image grid counts y upwards and window points count it downwards, so y is
            // flipped against the height of 480. The fingers' centres are (12, 12), (132, 36) and
            // (252, 60), which gives window heights of 468, 444 and 420.
            touch.locationY = touch.previousLocationY = 480.0f - (r.y + r.height / 2);
            touch.tapCount = 1;
        }
        // The frame in which the fingers go down is run and processed here, once. The timed frames
        // then hold only moves, without the extra work of a press.
        s_World->NextFrame();
        s_World->module->Process();
        return *s_World;
    }

    // Times what the module does in one frame with three moving fingers. MoveFingers is inside the
    // loop because each frame needs new positions; the peer calls it too, so its cost is on both
    // sides.
    void TouchModuleFrameWithThreeTouches(benchmark::State& state)
    {
        TouchWorld& world = GetTouchWorld();
        for (auto _ : state)
        {
            world.MoveFingers();
            world.module->Process();
        }
        bool created = false;
        for (int f = 0; f < kTouches; ++f)
        {
            // Pointers are asked for by the numbers 0 to 2, not by the identities 1 to 3 given to
            // the platform touches. The check runs after the timing and turns a run in which a
            // finger lost its image into an error.
            ScriptUI::PointerEvent* pointer = world.module->GetPointer(f, false, created);
            if (pointer == nullptr || !pointer->get_pointerCurrentRaycast().get_isValid())
                state.SkipWithError("each finger should have a pointer over its image");
        }
        state.SetItemsProcessed(state.iterations() * kTouches);
    }

    // The peer: the same frame's touches read and each raycast into a reused list.
    void ThreeTouchesReadAndRaycastDirectly(benchmark::State& state)
    {
        TouchWorld& world = GetTouchWorld();
        ScriptUI::PointerEvent* pointer = ScriptUI::PointerEvent::New(world.raycast->system);
        ScriptUI::EventSystem::HitList* hits = ScriptUI::EventSystem::HitList::New();
        // Declared outside the loop so that the value of the last frame is still there for the
        // check at the end. It is reset in each frame and doesn't add up over the run.
        int found = 0;
        for (auto _ : state)
        {
            world.MoveFingers();
            found = 0;
            for (int32_t i = 0; i < OrvixEngine::Input::get_touchCount(); ++i)
            {
                // One event object is moved from touch to touch. This leaves out what the module
                // has to keep per finger, such as its own pointer, and times reading and
                // raycasting alone.
                pointer->set_position(OrvixEngine::Input::GetTouch(i).get_position());
                world.raycast->system->RaycastAll(pointer, hits);
                found += hits->get_Count();
                hits->Clear();
            }
            benchmark::DoNotOptimize(found);
        }
        // Each finger is over one image of its own, so the last frame has to give three hits. Too
        // few would mean that the touches didn't arrive or that their positions missed the grid.
        if (found != kTouches)
            state.SkipWithError("each finger should lie on exactly one image");
        state.SetItemsProcessed(state.iterations() * kTouches);
    }

    // ---- images and stencil copies ------------------------------------------------------

    using OrvixEngine::Vector2;
    using OrvixEngine::Vector4;

    // The number of images in the rebuild benchmark and its peer, and also the number of mask
    // children in the stencil benchmark and its peer.
    constexpr int kImages = 1000;

    // Differs from the plain bench shader in the mask properties it declares, so a material made
    // from it has the values that a stencil copy changes.
    const char kStencilShader[] =
        "Shader \"Bench/Stencil\" {\n"
        "Properties { _MainTex (\"Tex\", 2D) = \"white\" {} _MaskRef (\"\", Float) = 0 _MaskOp (\"\", Float) = 0 _MaskCompare (\"\", Float) = 8\n"
        "  _MaskReadBits (\"\", Float) = 255 _MaskWriteBits (\"\", Float) = 255 _ColorWriteMask (\"\", Float) = 15 _AlphaClipOn (\"\", Float) = 0 }\n"
        "SubShader { Pass { " ORVIX_BENCH_PASS_PROGRAMS " } } }\n";

    // Makes one sliced image of 120 x 60. The hand-written peer has this size built into its
    // coordinates, so changing it here means changing the tables in SlicedVerticesIntoVector.
    ScriptUI::Image* AddImage(OrvixEngine::Sprite* sprite)
    {
        GameObject* object = CreateGameObject("image", "RectTransform", "CanvasRenderer", nullptr);
        auto* behaviour = static_cast<TarmicBehaviour*>(AddComponent(*object, TarmicBehaviour::kClassID, ScriptUI::Image::Class(), nullptr));
        auto* image = static_cast<ScriptUI::Image*>(static_cast<TarmicObject*>(behaviour->GetInstance()));
        image->get_rectTransform()->SetSizeDelta(Vector2::Make(120.0f, 60.0f));
        image->set_sprite(sprite);
        image->set_drawMode(ScriptUI::ImageDrawMode::Sliced);
        return image;
    }

    std::vector<ScriptUI::Image*>& SlicedImages()
    {
        // Filled on first use and kept, so repeated runs rebuild the same 1000 images and don't
        // add new ones.
        static std::vector<ScriptUI::Image*> s_Images;
        if (s_Images.empty())
        {
            EnsureWorld();
            OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(32, 32);
            // All images share this sprite. Its border is 8 pixels on each side of a 32-pixel
            // square, which cuts an image into three by three parts: nine quads of four vertices,
            // or 36 per image.
            OrvixEngine::Sprite* sprite = OrvixEngine::Sprite::Create(texture, OrvixEngine::Rect::Make(0.0f, 0.0f, 32.0f, 32.0f),
                Vector2::Make(0.5f, 0.5f), 100.0f, 0u, OrvixEngine::SpriteMeshType::FullRect, Vector4::Make(8.0f, 8.0f, 8.0f, 8.0f));
            for (int i = 0; i < kImages; ++i)
                s_Images.push_back(AddImage(sprite));
        }
        return s_Images;
    }

    void SlicedImagesRebuilt(benchmark::State& state)
    {
        std::vector<ScriptUI::Image*>& images = SlicedImages();
        for (auto _ : state)
        {
            for (ScriptUI::Image* image : images)
            {
                // The flag is set by hand so that each pass has vertices to rebuild. Setting the
                // field directly also skips the registry's queue, and only the image's own rebuild
                // is timed.
                image->m_VerticesDirty = true;
                ScriptUI::Graphic::CallRebuildForStage(image, ScriptUI::RebuildStage::BeforeRender);
            }
            benchmark::ClobberMemory();
        }
        // Items are vertices here, 1000 images of 36 each, or 36,000 per iteration. The peer
        // counts the same way, so the two rates can be compared directly.
        state.SetItemsProcessed(state.iterations() * kImages * 36);
    }
    BENCHMARK(SlicedImagesRebuilt)->Unit(benchmark::kMicrosecond);

    // The same nine quads per image written by hand into one vector.
    struct PlainVertex
    {
        // Position and texture coordinate; with the four colour bytes a vertex takes 24 bytes. It
        // holds less than a UI vertex with its normal and tangent, which keeps the peer a lower
        // bound.
        float x, y, z, u, v;
        uint8_t color[4];
    };

    void SlicedVerticesIntoVector(benchmark::State& state)
    {
        std::vector<PlainVertex> vertices;
        // Reserved for all 36,000 vertices, so the vector doesn't grow while the loop is timed.
        vertices.reserve(kImages * 36);
        // The cuts across an image 120 wide around its centre: the outer edges at 60 on each side
        // and the borders 8 units further in. The next line does the same for the height of 60.
        const float xs[4] = { -60.0f, -52.0f, 52.0f, 60.0f };
        const float ys[4] = { -30.0f, -22.0f, 22.0f, 30.0f };
        // The texture cuts, with 8 / 32 = 0.25 for the border. The sprite is square with equal
        // borders, so the one table serves both directions.
        const float us[4] = { 0.0f, 0.25f, 0.75f, 1.0f };
        for (auto _ : state)
        {
            vertices.clear();
            for (int i = 0; i < kImages; ++i)
                for (int x = 0; x < 3; ++x)
                    for (int y = 0; y < 3; ++y)
                    {
                        // Each part is written as lower left, upper left, upper right, lower
                        // right. The first part of an image goes from (-60, -30) with texture (0,
                        // 0) to (-52, -22) with texture (0.25, 0.25).
                        vertices.push_back({ xs[x], ys[y], 0.0f, us[x], us[y], { 255, 255, 255, 255 } });
                        vertices.push_back({ xs[x], ys[y + 1], 0.0f, us[x], us[y + 1], { 255, 255, 255, 255 } });
                        vertices.push_back({ xs[x + 1], ys[y + 1], 0.0f, us[x + 1], us[y + 1], { 255, 255, 255, 255 } });
                        vertices.push_back({ xs[x + 1], ys[y], 0.0f, us[x + 1], us[y], { 255, 255, 255, 255 } });
                    }
            benchmark::DoNotOptimize(vertices.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kImages * 36);
    }
    BENCHMARK(SlicedVerticesIntoVector)->Unit(benchmark::kMicrosecond);

    // The script material from which the stencil copies are made, created once with the stencil
    // shader. The shader gets its source before the material is made from it.
    OrvixEngine::Material* StencilBase()
    {
        static OrvixEngine::Material* s_Base = nullptr;
        if (s_Base == nullptr)
        {
            EnsureWorld();
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            shader->SetScript(kStencilShader);
            s_Base = static_cast<OrvixEngine::Material*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(Orvix::Material::CreateMaterial(shader, 0))));
        }
        return s_Base;
    }

    // 1000 children of one mask each take (and give back) the copy for depth 1.
    void StencilAcquireForMaskChildren(benchmark::State& state)
    {
        OrvixEngine::Material* base = StencilBase();
        for (auto _ : state)
        {
            OrvixEngine::Material* copy = nullptr;
            // The arguments are the same each time, so the 1000 calls should all return the same
            // shared copy, and keeping just the last pointer is enough. Children with different
            // settings would need their own pointers kept.
            for (int i = 0; i < kImages; ++i)
                copy = ScriptUI::StencilMaterialCache::Acquire(base, 1, ScriptUI::kStencilKeep, ScriptUI::kCompareEqual, ScriptUI::kColorWriteAll, 1, 0);
            benchmark::DoNotOptimize(copy);
            // As many releases as acquires, so the copy's users are back at none at the end of
            // each iteration.
            for (int i = 0; i < kImages; ++i)
                ScriptUI::StencilMaterialCache::Release(copy);
            // Runs the frame's delayed calls, which is when a released copy is destroyed. Each
            // iteration therefore starts without the copy, and its first acquire has to make it
            // again; the other 999 find it.
            GetDelayedCallManager().Update(kDelayedCallFrame);
        }
        state.SetItemsProcessed(state.iterations() * kImages);
    }
    BENCHMARK(StencilAcquireForMaskChildren)->Unit(benchmark::kMicrosecond);

    void HashMapLookupPerChild(benchmark::State& state)
    {
        // One entry, as the mask needs one copy. The key packs two 32-bit values into 64 bits,
        // with 1 in the upper half and 3 in the lower.
        std::unordered_map<uint64_t, int> copies = { { (uint64_t(1) << 32) | 3u, 1 } };
        for (auto _ : state)
        {
            int found = 0;
            // The result of find is used without a test for the end, which holds only as long as
            // this key is the same expression as the one put into the map above.
            for (int i = 0; i < kImages; ++i)
                found += copies.find((uint64_t(1) << 32) | 3u)->second;
            benchmark::DoNotOptimize(found);
        }
        state.SetItemsProcessed(state.iterations() * kImages);
    }
    BENCHMARK(HashMapLookupPerChild)->Unit(benchmark::kMicrosecond);

    // ---- controls -----------------------------------------------------------------------------

    constexpr int kSelectables = 200;
    constexpr int kSelectableColumns = 20;

    // 200 buttons in a 20 x 10 grid of 40 x 30 cells on their own canvas, the origin button in the
    // middle of it, and the world centres of all of them for the peer.
    struct NavigationWorld
    {
        // Doubles as the sign that the buttons have been built: GetNavigationWorld returns early
        // once it is set.
        ScriptUI::Selectable* origin = nullptr;
        std::vector<OrvixEngine::Vector3> centres;
    };

    // Makes an object whose anchors are both at the parent's middle, so x and y are offsets from
    // there and the size delta is the full size. Without a parent the object stays at the root and
    // its activation isn't refreshed.
    GameObject& MakeRectObject(const char* name, GameObject* parent, float x, float y, float width, float height)
    {
        GameObject& object = *CreateGameObject(name, "RectTransform", "CanvasRenderer", nullptr);
        if (parent != nullptr)
        {
            static_cast<Transform*>(object.GetTransformPtr())->SetParent(static_cast<Transform*>(parent->GetTransformPtr()));
            object.RefreshActivation();
        }
        auto* rect = ScriptOf<OrvixEngine::RectTransform>(object.GetTransformPtr());
        rect->SetAnchorMin(OrvixEngine::Vector2::Make(0.5f, 0.5f));
        rect->SetAnchorMax(OrvixEngine::Vector2::Make(0.5f, 0.5f));
        rect->SetSizeDelta(OrvixEngine::Vector2::Make(width, height));
        rect->SetAnchoredPosition(OrvixEngine::Vector2::Make(x, y));
        return object;
    }

    NavigationWorld& GetNavigationWorld()
    {
        static NavigationWorld s_World;
        if (s_World.origin != nullptr)
            return s_World;
        // Called for what it sets up, a screen and an event system, and its result isn't used. The
        // buttons go on a canvas of their own, apart from the 500 images.
        GetRaycastWorld();
        GameObject& canvasObject = *CreateGameObject("navigation canvas", "RectTransform", nullptr);
        AddComponent(canvasObject, ::UI::Canvas::kClassID, nullptr, nullptr);
        for (int i = 0; i < kSelectables; ++i)
        {
            // Centres the grid on the canvas: the columns run from -380 to 380 in steps of 40, and
            // the rows from -135 to 135 in steps of 30.
            const float x = static_cast<float>(i % kSelectableColumns) * 40.0f - 380.0f;
            const float y = static_cast<float>(i / kSelectableColumns) * 30.0f - 135.0f;
            // The button is four units smaller than its cell in both directions, so neighbours
            // have a gap between them and don't touch.
            GameObject& object = MakeRectObject("button", &canvasObject, x, y, 36.0f, 26.0f);
            auto* behaviour = static_cast<TarmicBehaviour*>(AddComponent(object, TarmicBehaviour::kClassID, ScriptUI::Button::Class(), nullptr));
            auto* button = static_cast<ScriptUI::Button*>(static_cast<TarmicObject*>(behaviour->GetInstance()));
            // Taken after the object has its parent and position, since the result is in world
            // space. The peer works on these stored points and needs no transform calls in its
            // loop.
            s_World.centres.push_back(button->transform()->TransformPoint(OrvixEngine::Vector3::Make(0.0f, 0.0f, 0.0f)));
            // Picks button 100 + 10 = 110, which is column 10 of row 5 at (20, 15). Nine buttons
            // lie to its right in the same row, so a search to the right has something to find.
            if (i == kSelectables / 2 + kSelectableColumns / 2)
                s_World.origin = button;
        }
        return s_World;
    }

    // The automatic search to the right over every enabled selectable.
    void FindNeighbourOverTwoHundredSelectables(benchmark::State& state)
    {
        NavigationWorld& world = GetNavigationWorld();
        ScriptUI::Selectable* found = nullptr;
        for (auto _ : state)
        {
            found = world.origin->FindNeighbourInDirection(OrvixEngine::Vector3::Make(1.0f, 0.0f, 0.0f));
            benchmark::DoNotOptimize(found);
        }
        // The check is made once, after the timing. A null result would mean that the search
        // didn't see the other buttons, and its time would say nothing.
        if (found == nullptr)
            state.SkipWithError("a neighbour lies to the right");
        state.SetItemsProcessed(state.iterations() * kSelectables);
    }
    BENCHMARK(FindNeighbourOverTwoHundredSelectables);

    // The peer: the nearest centre ahead of the origin in a plain loop over the same points.
    void NearestPointLoopOverTheSameCentres(benchmark::State& state)
    {
        NavigationWorld& world = GetNavigationWorld();
        // Computed in the same way as the stored centres, so it equals the origin's own entry
        // there and the difference to that entry is zero.
        const OrvixEngine::Vector3 origin = world.origin->transform()->TransformPoint(OrvixEngine::Vector3::Make(0.0f, 0.0f, 0.0f));
        for (auto _ : state)
        {
            size_t best = 0;
            // Lower than any score the loop can produce, since candidates have a positive x and so
            // a positive score. The first candidate is therefore always taken.
            float bestScore = -1.0f;
            for (size_t i = 0; i < world.centres.size(); ++i)
            {
                const OrvixEngine::Vector3 v = world.centres[i] - origin;
                // Skips what lies behind or straight above and below, and the origin itself, whose
                // zero distance would otherwise lead to a division of zero by zero. Written as a
                // negation, it also skips a value that isn't a number.
                if (!(v.x > 0.0f))
                    continue;
                // The distance ahead divided by the squared distance, which favours points that
                // are near and straight ahead. A button 40 to the right scores 40 / 1600 = 0.025,
                // the one at 80 gets 0.0125, and the diagonal one at (40, 30) gets 40 / 2500 =
                // 0.016.
                const float score = v.x / OrvixEngine::Vector3::Dot(v, v);
                if (score > bestScore)
                {
                    bestScore = score;
                    best = i;
                }
            }
            benchmark::DoNotOptimize(best);
        }
        state.SetItemsProcessed(state.iterations() * kSelectables);
    }
    BENCHMARK(NearestPointLoopOverTheSameCentres);

    // The time in seconds that the scroll world's time manager sees. Only the coasting benchmark
    // moves it forward, so its frames have the same length however long they really take.
    double s_ScrollClock = 0.0;
    double ScrollClock(void*) { return s_ScrollClock; }

    // A 300 x 300 scroll view whose content holds 200 children, coasting without bounds, on a time
    // manager whose clock moves a sixtieth of a second each frame.
    struct ScrollWorld
    {
        // Needed for the same reason as in TouchWorld: the time manager is built with a memory
        // label.
        ScrollWorld() : time(kMemBaseObject) {}

        ScriptUI::ScrollRect* scroll = nullptr;
        TimeManager time;
    };

    // Builds the scroll view once and puts its time manager back into the context on later calls.
    // Both scroll benchmarks use the same view, so the bounds are computed for content that a
    // coasting run may already have moved.
    ScrollWorld& GetScrollWorld()
    {
        static ScrollWorld* s_World = nullptr;
        if (s_World != nullptr)
        {
            // The binary's other benchmarks install time managers of their own and may run between
            // two repetitions of this one: the scroll view's clock goes back in before each.
            SetManagerInContext(kTimeManagerSlot, &s_World->time);
            return *s_World;
        }
        GetRaycastWorld();
        s_World = new ScrollWorld();
        SetManagerInContext(kTimeManagerSlot, &s_World->time);
        // The clock function is set before the reset, so that the manager takes its starting point
        // from the fake clock and not from the machine's.
        s_World->time.SetRealClock(&ScrollClock, nullptr);
        s_World->time.ResetTime(true);
        GameObject& canvasObject = *CreateGameObject("scroll canvas", "RectTransform", nullptr);
        AddComponent(canvasObject, ::UI::Canvas::kClassID, nullptr, nullptr);
        GameObject& view = MakeRectObject("scroll view", &canvasObject, 0.0f, 0.0f, 300.0f, 300.0f);
        // The content is 6000 high, which is 200 rows of 30, and starts at the middle of the view.
        GameObject& content = MakeRectObject("content", &view, 0.0f, 0.0f, 300.0f, 6000.0f);
        // The rows run from -2985 to 2985 around the content's centre. They are 28 high, so the
        // outermost edges are at 2999, just inside the content's 3000.
        for (int i = 0; i < kSelectables; ++i)
            MakeRectObject("row", &content, 0.0f, static_cast<float>(i) * 30.0f - 2985.0f, 300.0f, 28.0f);
        auto* behaviour = static_cast<TarmicBehaviour*>(AddComponent(view, TarmicBehaviour::kClassID, ScriptUI::ScrollRect::Class(), nullptr));
        s_World->scroll = static_cast<ScriptUI::ScrollRect*>(static_cast<TarmicObject*>(behaviour->GetInstance()));
        s_World->scroll->set_content(ScriptOf<OrvixEngine::RectTransform>(content.GetTransformPtr()));
        s_World->scroll->set_boundsMode(ScriptUI::BoundsMode::Unbounded);
        // As after the first layout pass: the frames then force no canvas update.
        s_World->scroll->RebuildForStage(ScriptUI::RebuildStage::AfterLayout);
        return *s_World;
    }

    // One frame of coasting: the frame's time, the bounds, the decay and the move.
    void ScrollRectCoastingFrame(benchmark::State& state)
    {
        // The fake clock and the time manager are moved by the loop itself, so the scroll view
        // sees a steady sixty frames a second.
        ScrollWorld& world = GetScrollWorld();
        for (auto _ : state)
        {
            // The clock goes forward before the manager's update, which turns the difference into
            // this frame's time step. The other way round, the first frame would have a step of
            // zero.
            s_ScrollClock += 1.0 / 60.0;
            world.time.Update();
            // Set again in each frame because the view slows its velocity down. Without this the
            // content would come to rest during a long run, and the later frames would measure a
            // view standing still. At 500 units a second a frame moves about 8.3 units before the
            // decay.
            world.scroll->set_velocity(OrvixEngine::Vector2::Make(0.0f, 500.0f));
            world.scroll->LateUpdate();
        }
        // The content starts at y = 0, so a value of exactly zero after the loop means that the
        // frames never moved it.
        if (world.scroll->get_content()->GetAnchoredPosition().y == 0.0f)
            state.SkipWithError("the content should have moved");
    }
    BENCHMARK(ScrollRectCoastingFrame);

    // The peer: the bounds computation alone.
    void ScrollRectComputeBoundsAlone(benchmark::State& state)
    {
        ScrollWorld& world = GetScrollWorld();
        for (auto _ : state)
        {
            // The part of the coasting frame that has to look at the content. Comparing the two
            // benchmarks shows how much of a frame is left for the time, the decay and the move.
            world.scroll->ComputeBounds();
            benchmark::DoNotOptimize(world.scroll->ContentBounds());
        }
    }
    BENCHMARK(ScrollRectComputeBoundsAlone);

    // ---- a label whose string changes every frame, and a three-level layout ----------------------

    constexpr int kLabelStrings = 16;

    // A bitmap font over the printable ASCII characters, 10 pixels wide and 16 high.
    OrvixEngine::Font* BenchFont()
    {
        // Made once and shared, since the label keeps using it for as long as the process runs.
        static OrvixEngine::Font* s_Font = nullptr;
        if (s_Font == nullptr)
        {
            s_Font = OrvixEngine::Font::New(Tarmic::StringNewUTF8("Bench Font"));
            // The metrics are written to the native font behind the script object. The font size
            // of 20 is also the size set on the label.
            auto* native = static_cast<TextRenderingPrivate::Font*>(s_Font->m_CachedPtr);
            native->m_FontSize = 20;
            native->m_LineSpacing = 20.0f;
            native->m_Ascent = 16.0f;
            // 95 entries, one for each code from 32 to 126. Entry c - 32 describes code c, so the
            // letter A with code 65 is at index 33.
            Tarmic::Array<OrvixEngine::CharacterInfo>* infos = Tarmic::Array<OrvixEngine::CharacterInfo>::New(95);
            for (int32_t c = 32; c < 127; ++c)
            {
                OrvixEngine::CharacterInfo& info = infos->Data()[c - 32];
                // Starts from an entry with default values, so the fields not named below have a
                // known content.
                info = OrvixEngine::CharacterInfo{};
                info.index = c;
                info.width = 10.0f;
                // All characters share one sixteenth-sized square of the texture. Which part of it
                // a glyph shows has no effect on the work of laying it out.
                info.uv = OrvixEngine::Rect::Make(0.0f, 0.0f, 1.0f / 16.0f, 1.0f / 16.0f);
                // The height is negative: the glyph's box starts at 0 and reaches down to -16.
                info.vert = OrvixEngine::Rect::Make(0.0f, 0.0f, 10.0f, -16.0f);
            }
            s_Font->set_characterInfo(infos);
        }
        return s_Font;
    }

    // The score read-outs a HUD label cycles through.
    std::vector<TarmicString*>& LabelStrings()
    {
        // Made once, before the timed loops, so creating strings isn't part of either text
        // benchmark.
        static std::vector<TarmicString*> s_Strings;
        // The collector does not scan this vector: a strong handle keeps each string alive.
        if (s_Strings.empty())
            for (int i = 0; i < kLabelStrings; ++i)
            {
                // Runs from "Score 1000  Time 0:10" to "Score 1555  Time 0:25". Each string has 21
                // characters, so the frames differ in their content and not in the amount of text.
                s_Strings.push_back(Tarmic::StringNewUTF8(("Score " + std::to_string(1000 + 37 * i) + "  Time 0:" + std::to_string(10 + i)).c_str()));
                // The handle isn't stored, because it is never meant to be freed: the strings stay
                // for the whole process.
                Tarmic::GCHandleNew(s_Strings.back(), Tarmic::kGCHandleStrong);
            }
        return s_Strings;
    }

    // One label for both text benchmarks: the first rebuilds it, and the second takes its
    // generation settings from it, so the font, size and style can't drift apart between the two.
    ScriptUI::Text* BenchLabel()
    {
        static ScriptUI::Text* s_Label = nullptr;
        if (s_Label == nullptr)
        {
            EnsureWorld();
            GameObject* object = CreateGameObject("label", "RectTransform", "CanvasRenderer", nullptr);
            auto* behaviour = static_cast<TarmicBehaviour*>(AddComponent(*object, TarmicBehaviour::kClassID, ScriptUI::Text::Class(), nullptr));
            s_Label = static_cast<ScriptUI::Text*>(static_cast<TarmicObject*>(behaviour->GetInstance()));
            // Wide enough for the text on a single line, as 21 characters of 10 pixels take 210 of
            // the 400. GeneratorPopulateOnTheSameStrings passes the same 400 x 40 and has to
            // follow a change made here.
            s_Label->get_rectTransform()->SetSizeDelta(Vector2::Make(400.0f, 40.0f));
            s_Label->set_font(BenchFont());
            s_Label->set_fontSize(20);
        }
        return s_Label;
    }

    // Set, laid out, turned into quads and handed to the renderer's mesh, as the graphic pass does.
    void LabelTextChangedEveryFrame(benchmark::State& state)
    {
        ScriptUI::Text* label = BenchLabel();
        std::vector<TarmicString*>& strings = LabelStrings();
        size_t next = 0;
        for (auto _ : state)
        {
            // Goes round the 16 strings, so two frames in a row never set the same text and the
            // setter sees a real change each time.
            label->set_text(strings[next++ % strings.size()]);
            ScriptUI::Graphic::CallRebuildForStage(label, ScriptUI::RebuildStage::BeforeRender);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(LabelTextChangedEveryFrame)->Unit(benchmark::kMicrosecond);

    // The generator alone on the same strings and settings.
    void GeneratorPopulateOnTheSameStrings(benchmark::State& state)
    {
        // Used for its settings only; the label itself isn't rebuilt in this benchmark.
        ScriptUI::Text* label = BenchLabel();
        const OrvixEngine::TextLayoutSettings settings = label->GetGenerationSettings(Vector2::Make(400.0f, 40.0f));
        // One generator for the whole run, as a label would keep its own. The string changes at
        // each call, so a result kept from the call before can't simply be handed out again.
        OrvixEngine::TextGenerator* generator = OrvixEngine::TextGenerator::New();
        std::vector<TarmicString*>& strings = LabelStrings();
        size_t next = 0;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(generator->Populate(strings[next++ % strings.size()], settings));
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(GeneratorPopulateOnTheSameStrings)->Unit(benchmark::kMicrosecond);

    // Ten rows of ten cells of five elements make 500 elements, the number that both layout
    // benchmarks count as items per iteration.
    constexpr int kLayoutRows = 10;
    constexpr int kLayoutCells = 10;
    constexpr int kLayoutElements = 5;

    // Element j of every cell: its minimum and preferred height and its preferred width.
    float ElementMin(int j) { return 10.0f + float(j); }
    // Both the layout tree and the hand-written peer take their numbers from these functions. The
    // last element, j = 4, has a minimum height of 14, a preferred height of 28 and a preferred
    // width of 34.
    float ElementPreferred(int j) { return 20.0f + 2.0f * float(j); }
    float ElementWidth(int j) { return 30.0f + float(j); }

    // Adds a script behaviour of class T and returns its instance. The class handed to the
    // component and the type of the cast are both T, so the unchecked casts agree with the object
    // that was made.
    template<class T>
    T* AddScriptComponent(GameObject& object)
    {
        auto* behaviour = static_cast<TarmicBehaviour*>(AddComponent(object, TarmicBehaviour::kClassID, T::Class(), nullptr));
        return static_cast<T*>(static_cast<TarmicObject*>(behaviour->GetInstance()));
    }

    // Makes an object with a RectTransform and no renderer, since the layout benchmarks only place
    // rectangles. A null parent leaves it at the root.
    GameObject* MakeLayoutRect(const char* name, GameObject* parent)
    {
        GameObject* object = CreateGameObject(name, "RectTransform", nullptr);
        if (parent != nullptr)
            static_cast<Transform*>(object->GetTransformPtr())->SetParent(static_cast<Transform*>(parent->GetTransformPtr()));
        return object;
    }

    // A column of 10 rows, each of 10 cells, each a column of 5 layout elements.
    OrvixEngine::RectTransform* LayoutRoot()
    {
        static OrvixEngine::RectTransform* s_Root = nullptr;
        if (s_Root != nullptr)
            return s_Root;
        EnsureWorld();
        GameObject* root = MakeLayoutRect("layout root", nullptr);
        // The spacings are 4 between rows, 2 between cells and 1 between elements.
        // HandWrittenTwoPassLayout repeats them as plain numbers, so the two have to be changed
        // together.
        auto* column = AddScriptComponent<ScriptUI::VerticalLayoutGroup>(*root);
        column->set_spacing(4.0f);
        for (int r = 0; r < kLayoutRows; ++r)
        {
            GameObject* row = MakeLayoutRect("row", root);
            AddScriptComponent<ScriptUI::HorizontalLayoutGroup>(*row)->set_spacing(2.0f);
            for (int c = 0; c < kLayoutCells; ++c)
            {
                GameObject* cell = MakeLayoutRect("cell", row);
                AddScriptComponent<ScriptUI::VerticalLayoutGroup>(*cell)->set_spacing(1.0f);
                for (int e = 0; e < kLayoutElements; ++e)
                {
                    GameObject* leaf = MakeLayoutRect("element", cell);
                    auto* element = AddScriptComponent<ScriptUI::LayoutElement>(*leaf);
                    element->set_minHeight(ElementMin(e));
                    element->set_preferredHeight(ElementPreferred(e));
                    element->set_preferredWidth(ElementWidth(e));
                }
            }
        }
        s_Root = ScriptOf<OrvixEngine::RectTransform>(root->GetTransformPtr());
        // At the preferred heights the column would need 10 * 124 + 9 * 4 = 1276, and at the
        // minimum heights 10 * 64 + 9 * 4 = 676. A height of 900 lies between the two, so the
        // layout has to share out the space above the minimum and can't just use one set of sizes.
        s_Root->SetSizeDelta(Vector2::Make(1200.0f, 900.0f));
        return s_Root;
    }

    // Times a complete rebuild from the root. RebuildNow does it on the spot, without waiting for
    // a canvas pass, so the registry's queues aren't part of the result.
    void ThreeLevelLayoutRebuilt(benchmark::State& state)
    {
        OrvixEngine::RectTransform* root = LayoutRoot();
        for (auto _ : state)
        {
            ScriptUI::LayoutRebuildTask::RebuildNow(root);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kLayoutRows * kLayoutCells * kLayoutElements);
    }
    BENCHMARK(ThreeLevelLayoutRebuilt)->Unit(benchmark::kMicrosecond);

    // The same hierarchy by hand: totals from the elements up, then each level's positions and sizes
    // down, written into the same rect transforms as the layout writes them (each row in the
    // column, each cell in its row, each element in its cell placed against its parent's left and
    // top edges, two writes per rect transform). Its sizes are the preferred ones, without the
    // layout's queries of each element's components or the share of the surplus: the same writes
    // with less arithmetic, a floor for the layout's own passes.
    void HandWrittenTwoPassLayout(benchmark::State& state)
    {
        constexpr int32_t kLeftEdge = 0;
        constexpr int32_t kTopEdge = 2;
        ::Transform& root = *static_cast<::Transform*>(LayoutRoot()->GetCachedPtr());
        // Filled depth first in the order of the children, so the cells of row r start at 10 * r
        // and the elements of a cell start at five times the cell's number. The loops below find
        // their rect transforms by that arithmetic.
        std::vector<OrvixEngine::RectTransform*> rows, cells, elements;
        for (int32_t r = 0; r < root.GetChildrenCount(); ++r)
        {
            ::Transform& row = root.GetChild(r);
            rows.push_back(ScriptOf<OrvixEngine::RectTransform>(&row));
            for (int32_t c = 0; c < row.GetChildrenCount(); ++c)
            {
                ::Transform& cell = row.GetChild(c);
                cells.push_back(ScriptOf<OrvixEngine::RectTransform>(&cell));
                for (int32_t e = 0; e < cell.GetChildrenCount(); ++e)
                    elements.push_back(ScriptOf<OrvixEngine::RectTransform>(&cell.GetChild(e)));
            }
        }
        // The loops below index these vectors with the constants and not with their sizes, so a
        // tree of another shape would be read out of range. In that case the benchmark reports an
        // error and leaves before the loop.
        if (rows.size() != size_t(kLayoutRows) || cells.size() != size_t(kLayoutRows * kLayoutCells) ||
            elements.size() != size_t(kLayoutRows * kLayoutCells * kLayoutElements))
        {
            state.SkipWithError("the layout's hierarchy is not the expected one");
            return;
        }
        std::vector<float> cellPreferred(kLayoutRows * kLayoutCells);
        std::vector<float> cellWidth(kLayoutRows * kLayoutCells);
        std::vector<float> rowPreferred(kLayoutRows), rowWidth(kLayoutRows);
        for (auto _ : state)
        {
            for (int r = 0; r < kLayoutRows; ++r)
            {
                rowPreferred[r] = 0.0f;
                // Starts one gap below zero because each cell adds its width and a gap. Ten cells
                // of 34 give -2 + 10 * 36 = 358, which holds only the nine gaps that lie between
                // cells.
                rowWidth[r] = -2.0f;
                for (int c = 0; c < kLayoutCells; ++c)
                {
                    // The same device with the element spacing of 1: -1 + 21 + 23 + 25 + 27 + 29
                    // gives a cell height of 124.
                    float height = -1.0f;
                    float width = 0.0f;
                    for (int e = 0; e < kLayoutElements; ++e)
                    {
                        height += ElementPreferred(e) + 1.0f;
                        width = std::max(width, ElementWidth(e));
                    }
                    cellPreferred[r * kLayoutCells + c] = height;
                    cellWidth[r * kLayoutCells + c] = width;
                    // A row is as high as its highest cell, while its width is the sum over its
                    // cells. The cells here are all alike, so each row comes out 124 high.
                    rowPreferred[r] = std::max(rowPreferred[r], height);
                    rowWidth[r] += width + 2.0f;
                }
            }
            float y = 0.0f;
            for (int r = 0; r < kLayoutRows; ++r)
            {
                // One call places and sizes a rect transform in one direction, so each needs two.
                // With 10 rows, 100 cells and 500 elements that makes 1220 calls in an iteration.
                rows[size_t(r)]->PlaceAgainstParentEdge(kLeftEdge, 0.0f, rowWidth[r]);
                rows[size_t(r)]->PlaceAgainstParentEdge(kTopEdge, y, rowPreferred[r]);
                float x = 0.0f;
                for (int c = 0; c < kLayoutCells; ++c)
                {
                    const int cell = r * kLayoutCells + c;
                    cells[size_t(cell)]->PlaceAgainstParentEdge(kLeftEdge, x, cellWidth[cell]);
                    cells[size_t(cell)]->PlaceAgainstParentEdge(kTopEdge, 0.0f, cellPreferred[cell]);
                    float top = 0.0f;
                    for (int e = 0; e < kLayoutElements; ++e)
                    {
                        OrvixEngine::RectTransform* element = elements[size_t(cell * kLayoutElements + e)];
                        // An element gets the full width of its cell, 34, and not its own
                        // preferred width, as in a column whose children fill it.
                        element->PlaceAgainstParentEdge(kLeftEdge, 0.0f, cellWidth[cell]);
                        element->PlaceAgainstParentEdge(kTopEdge, top, ElementPreferred(e));
                        // The tops of a cell's elements come out at 0, 21, 44, 69 and 96. The last
                        // is 28 high and ends at 124, the height found in the first pass.
                        top += ElementPreferred(e) + 1.0f;
                    }
                    x += cellWidth[cell] + 2.0f;
                }
                // The height of the row and the column's spacing of 4, so the rows start at 0,
                // 128, 256 and so on.
                y += rowPreferred[r] + 4.0f;
            }
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kLayoutRows * kLayoutCells * kLayoutElements);
    }
    BENCHMARK(HandWrittenTwoPassLayout)->Unit(benchmark::kMicrosecond);

    constexpr int kPasteLength = 10000;

    // Builds the text once for both paste benchmarks, so they work on the same characters.
    TarmicString* PasteText()
    {
        static TarmicString* s_Text = nullptr;
        if (s_Text == nullptr)
        {
            std::string text;
            // The alphabet has 26 letters and one space, so the remainder by 27 reaches each of
            // them and never the terminating zero. The characters are plain ASCII, so the script
            // string has as many units as the text has bytes, 10,000.
            for (int i = 0; i < kPasteLength; ++i)
                text.push_back("abcdefghij klmnopqrstuvwxyz"[i % 27]);
            s_Text = Tarmic::StringNewUTF8(text.c_str());
        }
        return s_Text;
    }

    // A 10,000-character clipboard text pasted into an empty field: each character validated
    // against the value built so far, one insertion, one value event.
    void PasteTenThousandCharacters(benchmark::State& state)
    {
        EnsureWorld();
        // The field is made on the first call and reused. It has no text component or canvas, so
        // the benchmark times the handling of the value and not its display.
        static ScriptUI::InputField* s_Field = nullptr;
        if (s_Field == nullptr)
            s_Field = AddScriptComponent<UIBench::DesktopInputField>(*CreateGameObject("field", "RectTransform", nullptr));
        TarmicString* text = PasteText();
        for (auto _ : state)
        {
            // Empties the field before each paste, because AppendText adds to what is there.
            // Otherwise the value would grow by 10,000 characters with each iteration.
            s_Field->SetText(Tarmic::StringEmpty());
            s_Field->AppendText(text);
            benchmark::DoNotOptimize(s_Field->GetText());
        }
        // Shows how much of the paste arrived. A character limit or a rejected character would
        // make the number smaller than 10,000.
        state.SetLabel(std::to_string(s_Field->GetText()->Length()) + " characters");
        state.SetItemsProcessed(state.iterations() * kPasteLength);
    }
    BENCHMARK(PasteTenThousandCharacters)->Unit(benchmark::kMicrosecond);

    // The same string built with a plain append loop and made a script string.
    void AppendLoopOfTheSameCharacters(benchmark::State& state)
    {
        EnsureWorld();
        TarmicString* text = PasteText();
        // Reads the script string's own UTF-16 units. The pointer is taken once, so the loop below
        // copies from memory without going through the string object.
        const char16_t* units = reinterpret_cast<const char16_t*>(text->Chars());
        for (auto _ : state)
        {
            // A new string in each iteration without a reserve, so the cost of growing it belongs
            // to the plain loop's time.
            std::u16string value;
            for (int i = 0; i < text->Length(); ++i)
                value.push_back(units[i]);
            // The result is turned into a script string too, since that is the form in which the
            // field hands out its value.
            benchmark::DoNotOptimize(Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(value.data()), static_cast<int32_t>(value.size())));
        }
        state.SetItemsProcessed(state.iterations() * kPasteLength);
    }
    BENCHMARK(AppendLoopOfTheSameCharacters)->Unit(benchmark::kMicrosecond);

    // The number of options in the list and also the number of copies in the peer, so both
    // benchmarks make the same number of items.
    constexpr int kDropdownOptions = 50;

    // The factory's dropdown with 50 options on a canvas.
    ScriptUI::Dropdown* BenchDropdown()
    {
        // Made once: the dropdown stays on its canvas, and each benchmark leaves it closed again
        // when it is done.
        static ScriptUI::Dropdown* s_Dropdown = nullptr;
        if (s_Dropdown != nullptr)
            return s_Dropdown;
        EnsureWorld();
        // The list's fade reads the unscaled time.
        if (GetManagerFromContext(kTimeManagerSlot) == nullptr)
            SetManagerInContext(kTimeManagerSlot, new TimeManager(kMemBaseObject));
        // Show selects the chosen item.
        if (ScriptUI::EventSystem::get_activeSystem() == nullptr)
            AddScriptComponent<ScriptUI::EventSystem>(*CreateGameObject("events", "Transform", nullptr));
        GameObject* canvas = CreateGameObject("canvas", "RectTransform", "Canvas", nullptr);
        OrvixEngine::GameObject* root = ScriptUI::DefaultControlFactory::CreateDropdown(ScriptUI::ControlSprites{});
        root->GetTransform()->SetParent(ScriptOf<OrvixEngine::Transform>(canvas->GetTransformPtr()), false);
        // The factory puts the Dropdown component on the root object that it returns, so it can be
        // fetched from there without a search through the children.
        s_Dropdown = root->GetComponent<ScriptUI::Dropdown>();
        // The list is completed first and then handed over in one call, so the dropdown takes in
        // the 50 options as one change and not one by one.
        ScriptUI::Dropdown::OptionList* options = ScriptUI::Dropdown::OptionList::New();
        for (int i = 0; i < kDropdownOptions; ++i)
            options->Add(ScriptUI::DropdownOption::New(Tarmic::StringNewUTF8(("Option " + std::to_string(i)).c_str()), nullptr));
        s_Dropdown->set_options(options);
        return s_Dropdown;
    }

    // Show: the template copied, 50 items made and placed, the blocker made; the list and the
    // blocker are removed at once after each run, outside the timing.
    void DropdownShowWithFiftyOptions(benchmark::State& state)
    {
        ScriptUI::Dropdown* dropdown = BenchDropdown();
        int32_t items = 0;
        for (auto _ : state)
        {
            // The only timed statement of the loop. Everything after the pause puts the dropdown
            // back into the state it had before.
            dropdown->Show();
            state.PauseTiming();
            // Read before the list is torn down, as the items go away with it. The label then
            // tells how many items the last Show made.
            items = dropdown->get_items()->get_Count();
            OrvixEngine::Object::DestroyImmediate(dropdown->get_blocker());
            OrvixEngine::Object::DestroyImmediate(dropdown->get_listObject());
            // Called after the blocker and the list object are gone, so that the dropdown drops
            // its own record of them. The next Show then starts from a closed dropdown and makes
            // everything anew.
            dropdown->DestroyListNow();
            state.ResumeTiming();
        }
        state.SetLabel(std::to_string(items) + " items");
    }
    BENCHMARK(DropdownShowWithFiftyOptions)->Unit(benchmark::kMicrosecond);

    // The list's item, as Show makes it, instantiated 50 times.
    void InstantiateTheItemFiftyTimes(benchmark::State& state)
    {
        ScriptUI::Dropdown* dropdown = BenchDropdown();
        // Opens the list once to get a real item: what the peer copies has then been set up by the
        // dropdown in the same way as the items in the other benchmark.
        dropdown->Show();
        // A copy of the first item is taken before the list is destroyed, because the item itself
        // goes with the list. All timed copies are made from this one.
        OrvixEngine::GameObject* item = OrvixEngine::Object::Instantiate<OrvixEngine::GameObject>(dropdown->get_items()->get_Item(0)->gameObject());
        OrvixEngine::Object::DestroyImmediate(dropdown->get_blocker());
        OrvixEngine::Object::DestroyImmediate(dropdown->get_listObject());
        dropdown->DestroyListNow();
        // Sized before the loop, so the entries are assigned by index and the vector doesn't
        // allocate while the clock runs.
        std::vector<OrvixEngine::GameObject*> copies(kDropdownOptions);
        for (auto _ : state)
        {
            for (int i = 0; i < kDropdownOptions; ++i)
                copies[i] = OrvixEngine::Object::Instantiate<OrvixEngine::GameObject>(item);
            state.PauseTiming();
            // The copies are destroyed with the clock stopped, in each iteration. Left alone they
            // would pile up by 50 at a time and slow the later iterations down.
            for (OrvixEngine::GameObject* copy : copies)
                OrvixEngine::Object::DestroyImmediate(copy);
            state.ResumeTiming();
        }
        // The source copy belongs to this call of the function. The next call opens the dropdown
        // again and takes a new one.
        OrvixEngine::Object::DestroyImmediate(item);
    }
    BENCHMARK(InstantiateTheItemFiftyTimes)->Unit(benchmark::kMicrosecond);
}

// These registrations come after those written next to their functions, so the benchmarks listed
// here run later in the default order. They name no unit and are reported in nanoseconds, the
// library's default.
BENCHMARK(SendToThreeHandlers);
BENCHMARK(CallThreeHandlersDirectly);
BENCHMARK(SendUpTenLevels);
BENCHMARK(WalkTenLevelsByHand);
BENCHMARK(ListPoolGetAndRelease);
BENCHMARK(NewListEachTime);
BENCHMARK(SetColorThroughItsCall);
BENCHMARK(SetColorNatively);
BENCHMARK(RebuildPassOverDirtyElements);
BENCHMARK(PlainLoopOverDirtyElements);
BENCHMARK(QuadsThroughTheBuilder);
BENCHMARK(QuadsIntoListsAndTheMeshCalls);
BENCHMARK(RaycastAllOverFiveHundredGraphics);
BENCHMARK(TouchModuleFrameWithThreeTouches);
BENCHMARK(ThreeTouchesReadAndRaycastDirectly);
BENCHMARK(PlainLoopOverFiveHundredRectangles);
