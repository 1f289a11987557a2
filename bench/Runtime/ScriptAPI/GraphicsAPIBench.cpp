// The graphics script API's bulk calls beside what they cost natively: Mesh.SetVertices and
// Mesh.vertices of 65,000 vertices beside a memcpy of the same bytes, Texture2D.SetPixels of
// 1024 x 1024 beside the texture's own pixel write, and Camera.WorldToScreenPoint through its
// internal call beside Camera::WorldToScreenPoint.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstring>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Texture.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace
{
    // A vertex here is three floats, or 12 bytes, so one pass over the mesh data moves 65000 * 12
    // = 780,000 bytes.
    const int kVertices = 65000;
    const int kSide = 1024;

    // Swallows console output while the world is being built, so that setup messages do not mix
    // with the benchmark report. The constructor removes it again with a null hook.
    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // Reports a fixed 1024 x 768 size with no window behind it, so the reported size is the same
    // on every machine.
    class BenchScreen : public ScreenManager
    {
    public:
        int32_t GetWidth() override { return 1024; }
        int32_t GetHeight() override { return 768; }
    };

    struct GraphicsWorld
    {
        // Its address is handed to SetScreenManager, so the world must not move or be destroyed
        // while the engine may still ask for the screen.
        BenchScreen screen;
        ::Camera* camera = nullptr;
        // The script object of the same native camera, so both WorldToScreenPoint benchmarks
        // project through one camera and differ only in the route they take.
        OrvixEngine::Camera* scriptCamera = nullptr;

        GraphicsWorld()
        {
            SetConsolePrintHook(&SilentConsole);
            RegisterEngineClassesForTools();
            // The script runtime is started only when no scripting manager exists yet. The device,
            // the screen and the camera below are set up either way.
            if (GetScriptingManagerPtr() == nullptr)
            {
                InitializeScriptRuntime(nullptr, "", 0, nullptr);
                RegisterScriptAPIInternalCalls();
                TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
                manager->GetAssemblyNames() = { "OrvixEngine.dll" };
                // The assembly list is filled and the manager placed in its slot before
                // AwakeFromLoad, so both are in place for whatever the awake step does.
                SetManagerInContext(kTarmicManagerSlot, manager);
                manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            }
            CreateTextureIDMap();
            SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
            SetScreenManager(&screen);
            GameObject* owner = CreateGameObject("camera", "Transform", nullptr);
            camera = static_cast<::Camera*>(AddComponent(*owner, ::Camera::kClassID, nullptr, nullptr));
            // The two casts are unchecked. They hold because the native object was added as a
            // Camera just above, so its script object is taken to be the script Camera.
            scriptCamera = static_cast<OrvixEngine::Camera*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(camera)));
            SetConsolePrintHook(nullptr);
        }
    };

    // The world is built on the first call and never deleted. That keeps the address of its screen
    // member valid to the end of the process and avoids teardown at exit.
    GraphicsWorld& GetGraphicsWorld()
    {
        static GraphicsWorld* s_World = new GraphicsWorld();
        return *s_World;
    }

    // Fills the list so that x counts up, y cycles from 0 to 6 and z stays 1. Index 10, for
    // example, gives (10, 3, 1).
    System::Collections::Generic::List<OrvixEngine::Vector3>* VertexList()
    {
        auto* list = System::Collections::Generic::List<OrvixEngine::Vector3>::New();
        // Room for the whole list is reserved first, so the 65,000 Add calls need not regrow the
        // storage.
        list->set_Capacity(kVertices);
        for (int i = 0; i < kVertices; ++i)
            list->Add(OrvixEngine::Vector3::Make(float(i), float(i % 7), 1.0f));
        return list;
    }

    // The list and the mesh are made once, outside the timed loop. After the first pass each call
    // therefore replaces vertices on a mesh that already holds the same number of them.
    void MeshSetVerticesScript(benchmark::State& state)
    {
        GetGraphicsWorld();
        OrvixEngine::Mesh* mesh = OrvixEngine::Mesh::New();
        auto* list = VertexList();
        for (auto _ : state)
            mesh->SetVertices(list);
        state.SetBytesProcessed(int64_t(state.iterations()) * kVertices * 12);
    }

    // The mesh is filled once before timing, so the loop measures reading the vertices back and
    // not uploading them.
    void MeshGetVerticesScript(benchmark::State& state)
    {
        GetGraphicsWorld();
        OrvixEngine::Mesh* mesh = OrvixEngine::Mesh::New();
        mesh->SetVertices(VertexList());
        for (auto _ : state)
            benchmark::DoNotOptimize(mesh->get_vertices());
        state.SetBytesProcessed(int64_t(state.iterations()) * kVertices * 12);
    }

    // Needs no engine world, since it copies plain floats. It serves as the baseline for both the
    // setter and the getter, and is registered once for each.
    void VerticesMemcpy(benchmark::State& state)
    {
        // Declarators are initialised from left to right, so source.size() is already 65000 * 3 =
        // 195,000 when destination takes its size from it.
        std::vector<float> source(size_t(kVertices) * 3, 1.0f), destination(source.size());
        for (auto _ : state)
        {
            std::memcpy(destination.data(), source.data(), source.size() * sizeof(float));
            // Letting the pointer escape and then clobbering memory makes the compiler assume the
            // copied bytes are read. Without the pair it could drop the memcpy as dead work.
            benchmark::DoNotOptimize(destination.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * kVertices * 12);
    }

    // Red ramps from 0 to 1 over each run of 256 pixels and the other channels stay constant.
    // Pixel 51 gets 51 / 255 = 0.2, and pixel 256 starts again at 0.
    Tarmic::Array<OrvixEngine::Color>* Pixels()
    {
        auto* colors = Tarmic::Array<OrvixEngine::Color>::New(uint32_t(kSide * kSide));
        for (uint32_t i = 0; i < colors->m_Length; ++i)
            (*colors)[i] = OrvixEngine::Color::Make(float(i & 255) / 255.0f, 0.5f, 0.25f, 1.0f);
        return colors;
    }

    void SetPixelsScript(benchmark::State& state)
    {
        GetGraphicsWorld();
        OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(kSide, kSide, OrvixEngine::TextureFormat::RGBA32, false);
        auto* colors = Pixels();
        for (auto _ : state)
            texture->SetPixels(colors);
        state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    }

    // Uses a texture of the same size and format and the same colours as SetPixelsScript, but
    // calls the native object behind m_CachedPtr directly. The gap between the two is what the
    // script layer adds.
    void SetPixelsEngine(benchmark::State& state)
    {
        GetGraphicsWorld();
        OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(kSide, kSide, OrvixEngine::TextureFormat::RGBA32, false);
        ::Texture2D* native = static_cast<::Texture2D*>(texture->m_CachedPtr);
        auto* colors = Pixels();
        // The cast reads the script colours in place as ColorRGBAf, which relies on the two types
        // having the same layout. The block starts at 0, 0 and covers the whole texture, so the
        // array length must be 1024 * 1024 = 1,048,576.
        for (auto _ : state)
            native->SetPixels(0, 0, kSide, kSide, reinterpret_cast<const ColorRGBAf*>(colors->Data()), int32_t(colors->m_Length), 0, 0);
        state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    }

    void WorldToScreenPointScript(benchmark::State& state)
    {
        OrvixEngine::Camera* camera = GetGraphicsWorld().scriptCamera;
        OrvixEngine::Vector3 point = OrvixEngine::Vector3::Make(1.0f, 2.0f, 10.0f);
        for (auto _ : state)
        {
            OrvixEngine::Vector3 screen = camera->WorldToScreenPoint(point);
            benchmark::DoNotOptimize(screen);
            // Moving the point makes every early pass project a different input, so a result
            // cannot simply be reused. Near 1.0 neighbouring floats are about 1.2e-7 apart, so a
            // step of 1e-6 does change x.
            point.x += 1e-6f;
        }
    }

    // Starts from the same point and takes the same step as the script benchmark, so the two do
    // equal arithmetic.
    void WorldToScreenPointNative(benchmark::State& state)
    {
        ::Camera* camera = GetGraphicsWorld().camera;
        Vector3f point(1.0f, 2.0f, 10.0f);
        for (auto _ : state)
        {
            Vector3f screen = camera->WorldToScreenPoint(point);
            benchmark::DoNotOptimize(screen);
            point.x += 1e-6f;
        }
    }
}

// The part of a name before the slash groups a script benchmark with its baseline, so the two can
// be read side by side in the report.
BENCHMARK(MeshSetVerticesScript)->Name("BM_MeshSetVertices65000/Orvix");
BENCHMARK(VerticesMemcpy)->Name("BM_MeshSetVertices65000/Memcpy");
BENCHMARK(MeshGetVerticesScript)->Name("BM_MeshVertices65000/Orvix");
BENCHMARK(VerticesMemcpy)->Name("BM_MeshVertices65000/Memcpy");
BENCHMARK(SetPixelsScript)->Name("BM_Texture2DSetPixels1024/Orvix");
BENCHMARK(SetPixelsEngine)->Name("BM_Texture2DSetPixels1024/EnginePixelWrite");
BENCHMARK(WorldToScreenPointScript)->Name("BM_WorldToScreenPoint/Orvix");
BENCHMARK(WorldToScreenPointNative)->Name("BM_WorldToScreenPoint/Native");
