// The immediate-mode GUI beside its peers, in one run: a nine-slice GUI texture's vertices and
// indices written into the dynamic vertex buffer and drawn once, beside a hand-written fill of the
// same 16 vertices and 54 indices with one draw; and one frame of the dispatcher (one queued mouse
// press, then the repaint) over 50 behaviours with an empty OnGUI and no layout pass, beside
// invoking the same 50 OnGUI methods twice directly through a method found once.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstring>
#include <vector>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/IMGUIModule/DrawGUITexture.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/IMGUIManager.h"
#include "Runtime/IMGUIModule/IMGUIModule.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Scripts/Engine/Object.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace GUIBenchBehaviours
{
    // Grows by one for each OnGUI call and is never reset. Both GUI benchmarks add to it, so only
    // a difference between two readings means anything.
    int64_t s_Calls = 0;

    // The body does nothing but count, so the time measured is the cost of reaching OnGUI, while
    // the count still proves that the calls happened.
    struct EmptyGUI : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(EmptyGUI, OrvixEngine::TarmicBehaviour, "Bench", "EmptyGUI")
        TARMIC_METHOD(OnGUI)

        void OnGUI() { ++s_Calls; }
    };

    // The image name here is the same string that GUIWorld puts in the manager's assembly names,
    // so change the two together.
    TARMIC_REGISTER_CLASS("GUIBench.dll", EmptyGUI)
}

namespace
{
    // The nine-slice's rect, source, texture size and borders.
    const Rectf kSliceRect(10.0f, 20.0f, 200.0f, 100.0f);
    const Rectf kSliceSource(0.0f, 0.0f, 1.0f, 1.0f);
    // With a border of 8 on a texture of 32, the inner cuts fall at 8 / 32 = 0.25 and 0.75 in UV,
    // the values the hand-written tables hold.
    constexpr int32_t kSliceTexture = 32;
    constexpr int32_t kSliceBorder = 8;

    // Both nine-slice benchmarks submit through here, so they differ only in how the vertices and
    // indices are filled in. The counts are those actually written, which may be lower than those
    // asked for in GetChunk.
    void DrawChunkOnce(DynamicVBO& vbo, NullGfxDevice& device, DynamicVBOChunkHandle& chunk, uint32_t vertices, uint32_t indices)
    {
        // The chunk is released before it is drawn, so the caller must have finished writing
        // through its pointers by now.
        vbo.ReleaseChunk(chunk, vertices, indices);
        VertexChannelsLayout layout;
        // Channels not set below stay zero instead of holding stack contents.
        std::memset(&layout, 0, sizeof(layout));
        // The offsets follow the member order of GUITextureVertex: three floats end at byte 12,
        // four colour bytes at 16 and two UV floats at 24. A change to that struct must be carried
        // over here.
        layout.channels[kShaderChannelVertex] = ChannelInfo{ 0, 0, kChannelFormatFloat, 3 };
        layout.channels[kShaderChannelColor] = ChannelInfo{ 0, 12, kChannelFormatColor, 4 };
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{ 0, 16, kChannelFormatFloat, 2 };
        VertexChannelBindings channels;
        vbo.DrawChunk(chunk, channels, device.GetVertexDeclaration(layout), 0, 0, 0, 0, 0);
    }

    void BM_NineSliceDraw_Orvix(benchmark::State& state)
    {
        NullGfxDevice device;
        DynamicVBO& vbo = device.GetDynamicVBO();
        for (auto _ : state)
        {
            DynamicVBOChunkHandle chunk;
            // Room is asked for at the nine-slice maximum, because the real counts are known only
            // after the geometry is built.
            if (!vbo.GetChunk(sizeof(GUITextureVertex), kGUINineSliceVertexCount, kGUINineSliceIndexCount, kPrimitiveTriangles, chunk))
            {
                // SkipWithError does not leave the loop by itself; the break keeps the null chunk
                // from being written to.
                state.SkipWithError("no chunk");
                break;
            }
            int32_t vertexCount = 0;
            int32_t indexCount = 0;
            BuildGUITextureGeometry(kSliceRect, kSliceTexture, kSliceTexture, kSliceSource, kSliceBorder, kSliceBorder, kSliceBorder,
                kSliceBorder, ColorRGBA32(255, 255, 255, 255), static_cast<GUITextureVertex*>(chunk.vertexData),
                static_cast<uint16_t*>(chunk.indexData), vertexCount, indexCount);
            DrawChunkOnce(vbo, device, chunk, uint32_t(vertexCount), uint32_t(indexCount));
            // Recycling sits inside the timed loop in both nine-slice benchmarks, so its cost
            // falls on both sides alike.
            device.RecycleDynamicVBO();
        }
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_NineSliceDraw_Orvix);

    // The same 16 vertices and 54 indices written by hand: positions and UVs from fixed tables.
    void BM_NineSliceDraw_HandWritten(benchmark::State& state)
    {
        NullGfxDevice device;
        DynamicVBO& vbo = device.GetDynamicVBO();
        // Edges of kSliceRect with the 8-pixel border: x runs from 10 to 10 + 200 = 210 with cuts
        // at 18 and 202, y from 20 to 120 with cuts at 28 and 112. V falls from 1 to 0 as y grows.
        // Change these tables whenever the slice constants change.
        const float xs[4] = { 10.0f, 18.0f, 202.0f, 210.0f };
        const float ys[4] = { 20.0f, 28.0f, 112.0f, 120.0f };
        const float us[4] = { 0.0f, 0.25f, 0.75f, 1.0f };
        const float vs[4] = { 1.0f, 0.75f, 0.25f, 0.0f };
        for (auto _ : state)
        {
            DynamicVBOChunkHandle chunk;
            if (!vbo.GetChunk(sizeof(GUITextureVertex), 16, 54, kPrimitiveTriangles, chunk))
            {
                state.SkipWithError("no chunk");
                break;
            }
            auto* vertex = static_cast<GUITextureVertex*>(chunk.vertexData);
            // Row by row, so the vertex at column i of row j has index j * 4 + i, which the index
            // loop below relies on.
            for (int32_t j = 0; j < 4; ++j)
                for (int32_t i = 0; i < 4; ++i)
                    *vertex++ = GUITextureVertex{ xs[i], ys[j], 0.0f, ColorRGBA32(255, 255, 255, 255), us[i], vs[j] };
            auto* index = static_cast<uint16_t*>(chunk.indexData);
            // Nine cells of two triangles each give 9 * 6 = 54 indices.
            for (uint16_t j = 0; j < 3; ++j)
                for (uint16_t i = 0; i < 3; ++i)
                {
                    // The cell's first corner; a + 1 is the next column and a + 4 the next row.
                    // For j = 1, i = 2, a is 6 and the triangles are 6, 7, 10 and 7, 11, 10.
                    const uint16_t a = uint16_t(j * 4 + i);
                    *index++ = a;
                    *index++ = uint16_t(a + 1);
                    *index++ = uint16_t(a + 4);
                    *index++ = uint16_t(a + 1);
                    *index++ = uint16_t(a + 5);
                    *index++ = uint16_t(a + 4);
                }
            DrawChunkOnce(vbo, device, chunk, 16, 54);
            device.RecycleDynamicVBO();
        }
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_NineSliceDraw_HandWritten);

    // Drops the message and returns 0. GUIWorld installs it as the print hook while it sets up.
    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // Sets the number of objects built, the expected call count and the item rate, so all three
    // stay in step.
    constexpr int32_t kGUIBehaviours = 50;

    // The engine's classes, the script runtime with the bench image, the IMGUI module and 50 active
    // game objects with one EmptyGUI each.
    struct GUIWorld
    {
        // Raw pointers in creation order, for the direct benchmark to walk without going through
        // the dispatcher.
        std::vector<TarmicBehaviour*> behaviours;

        // The order matters: classes are registered before Object::Produce makes any of them, and
        // the manager has its assembly names and its context slot before AwakeFromLoad runs.
        GUIWorld()
        {
            SetConsolePrintHook(&SilentConsole);
            RegisterEngineClassesForTools();
            InitializeScriptRuntime(nullptr, "", 0, nullptr);
            // The player's internal calls: without them every OnGUI pass throws on the GUI's first call.
            RegisterScriptAPIInternalCalls();
            TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            manager->GetAssemblyNames() = { "OrvixEngine.dll", "GUIBench.dll" };
            SetManagerInContext(kTarmicManagerSlot, manager);
            manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            CreateIMGUIModule();
            // One script serves all the behaviours, which is why the direct benchmark can look
            // OnGUI up once, on the first of them.
            TarmicScript* script = CreateTarmicScriptForClass(GUIBenchBehaviours::EmptyGUI::Class());
            for (int32_t i = 0; i < kGUIBehaviours; ++i)
            {
                GameObject* gameObject = CreateGameObject("GUI", "Transform", nullptr);
                TarmicBehaviour* behaviour =
                    static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
                // The script is set before the behaviour is attached and awoken, so its class is
                // already known at both steps.
                behaviour->SetScript(script);
                // With layout off, each behaviour gets one OnGUI call for the press and one for
                // the repaint, the factor 2 in the count check.
                behaviour->UseGUILayout() = 0;
                gameObject->AddComponentRaw(behaviour);
                behaviour->AwakeFromLoad(kDefaultAwakeFromLoad);
                behaviours.push_back(behaviour);
            }
            // Clears the hook, so the silence covers just the setup.
            SetConsolePrintHook(nullptr);
        }
    };

    GUIWorld& GetGUIWorld()
    {
        // Built on first use and then shared by both GUI benchmarks. It is held by a pointer that
        // is never deleted, so no teardown runs at exit.
        static GUIWorld* s_World = new GUIWorld();
        return *s_World;
    }

    void BM_GUIFrame_Orvix(benchmark::State& state)
    {
        // Called for its side effect: the world must exist before the timed loop starts.
        GetGUIWorld();
        InputEvent event;
        event.type = kGUIEventMouseDown;
        event.mousePosition = Vector2f(20.0f, 20.0f);
        // The library may run this function several times with different iteration counts, so the
        // check starts from the current count.
        const int64_t before = GUIBenchBehaviours::s_Calls;
        for (auto _ : state)
        {
            GetGUIEventManager().QueueEvent(event);
            GetIMGUIManager().ProcessEvents();
            GetIMGUIManager().Repaint();
            GetGUIEventManager().Clear();
        }
        // For 1000 iterations the count must grow by exactly 1000 * 2 * 50 = 100000; a skipped
        // behaviour or an extra layout call would turn the result into an error.
        if (GUIBenchBehaviours::s_Calls - before != int64_t(state.iterations()) * 2 * kGUIBehaviours)
            state.SkipWithError("the dispatcher did not call every OnGUI once per pass");
        state.SetItemsProcessed(state.iterations() * 2 * kGUIBehaviours);
    }
    BENCHMARK(BM_GUIFrame_Orvix);

    void BM_GUIFrame_DirectInvoke(benchmark::State& state)
    {
        GUIWorld& world = GetGUIWorld();
        const ScriptingMethodRef method = FindMethodInHierarchy(world.behaviours[0]->GetScriptClass(), "OnGUI", kScriptingMethodInstanceOnly);
        for (auto _ : state)
        {
            // Two passes stand for the press and the repaint, so an iteration makes the same 100
            // calls as a dispatcher frame.
            for (int32_t pass = 0; pass < 2; ++pass)
                for (TarmicBehaviour* behaviour : world.behaviours)
                {
                    // Built anew for each call, so the time includes setting up the invocation but
                    // not the method lookup.
                    ScriptingInvocation invocation(method);
                    invocation.m_Object = behaviour->GetInstance();
                    benchmark::DoNotOptimize(invocation.Invoke(nullptr, false));
                }
        }
        state.SetItemsProcessed(state.iterations() * 2 * kGUIBehaviours);
    }
    BENCHMARK(BM_GUIFrame_DirectInvoke);
}
