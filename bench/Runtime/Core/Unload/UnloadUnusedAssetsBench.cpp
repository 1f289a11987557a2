// Unloading unused assets with 50,000 loaded objects beside a plain walk over the same live
// objects in the instance map. The scene keeps every asset, so each pass does the same work.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Unload/UnloadUnusedAssets.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Support/TestObjectClass.h"

namespace
{
    // 10,000 scene game objects with a transform and a holder each, 10,000 assets the holders
    // reference and 10,000 textures the assets reference: 50,000 objects.
    const int kSceneObjects = 10000;

    // Stands in for a texture: it adds no fields and no Transfer of its own, so a texture refers
    // to nothing else and each chain of references in the scene ends here.
    class BenchTexture : public NamedObject
    {
    public:
        ORVIX_TEST_OBJECT_CLASS(BenchTexture, NamedObject, 28, "Texture2D")
    };

    class BenchAsset : public NamedObject
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(BenchAsset, NamedObject, 319, "BenchAsset")
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Hands over the asset's one reference. Any code that finds references by transferring
            // an object sees the texture through this call.
            transfer.Transfer(m_Texture, "m_Texture");
        }
        // The only PPtr to the texture in the scene. Scene::assets also lists the texture, but as
        // a plain pointer that no transfer visits.
        PPtr<BenchTexture> m_Texture;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BenchAsset)

    class BenchHolder : public Component
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(BenchHolder, Component, 318, "BenchHolder")
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The base class transfers first, so Component's own data keeps its place ahead of
            // m_Asset.
            Super::Transfer(transfer);
            transfer.Transfer(m_Asset, "m_Asset");
        }
        // First link of the chain from holder to asset to texture. Left unset, it would cut both
        // the asset and its texture off from the game object.
        PPtr<BenchAsset> m_Asset;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BenchHolder)

    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // Holds plain pointers and owns nothing: letting a Scene go out of scope destroys no object,
    // so each BuildScene needs a matching DestroyScene.
    struct Scene
    {
        std::vector<GameObject*> gameObjects;
        // Two entries for each step of the build, the asset and then its texture, 20,000 in all.
        std::vector<Object*> assets;
    };

    // Runs at the start of each BuildScene, and the library may call a benchmark function several
    // times while it settles the iteration count. The static flag limits registration to once per
    // process; it has no lock, so scenes are to be built from one thread.
    void EnsureSetUp()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        // The bench classes are added after the engine's own and before BuildClassTables, so the
        // tables are built with them present. BuildScene later produces them by the same kClassID
        // values.
        registry.RegisterClassCallback(BenchTexture::kClassID, &RegisterObjectClass<BenchTexture>, nullptr, nullptr, nullptr);
        registry.RegisterClassCallback(BenchAsset::kClassID, &RegisterObjectClass<BenchAsset>, nullptr, nullptr, nullptr);
        registry.RegisterClassCallback(BenchHolder::kClassID, &RegisterObjectClass<BenchHolder>, nullptr, nullptr, nullptr);
        registry.BuildClassTables();
        // Messages are numbered before the class hooks run: the rect transform registers a handler.
        InitializeMessageHandlers();
        registry.CallClassPostRegistration();
        // Comes last, once the class hooks have had their chance to register handlers.
        SetupMessageHandlerTables();
    }

    // Each step makes five objects: texture, asset, game object, its transform and the holder.
    // 10,000 steps give the 50,000 objects.
    Scene BuildScene()
    {
        EnsureSetUp();
        Scene scene;
        for (int i = 0; i < kSceneObjects; ++i)
        {
            BenchTexture* texture = static_cast<BenchTexture*>(Object::Produce(BenchTexture::kClassID, 0, kMemBaseObject, kCreateNormal));
            BenchAsset* asset = static_cast<BenchAsset*>(Object::Produce(BenchAsset::kClassID, 0, kMemBaseObject, kCreateNormal));
            // Only the texture and the asset are marked persistent; the game object and its
            // components stay as they were created.
            texture->SetIsPersistent(true);
            asset->SetIsPersistent(true);
            asset->m_Texture = texture;
            GameObject* gameObject = CreateGameObject("bench", "Transform", nullptr);
            BenchHolder* holder = static_cast<BenchHolder*>(AddComponentUnchecked(*gameObject, BenchHolder::kClassID, nullptr, nullptr, nullptr));
            holder->m_Asset = asset;
            scene.gameObjects.push_back(gameObject);
            scene.assets.push_back(asset);
            scene.assets.push_back(texture);
        }
        return scene;
    }

    // Works from the referencing side down: game objects first, then each asset ahead of its
    // texture. Transforms and holders are not listed in Scene and are reached only through their
    // game object. The pointers dangle afterwards, so the scene cannot be used again.
    void DestroyScene(Scene& scene)
    {
        for (GameObject* gameObject : scene.gameObjects)
            DestroyObjectImmediately(gameObject);
        for (Object* asset : scene.assets)
            DestroySingleObject(asset);
    }

    void BM_Unload_Orvix(benchmark::State& state)
    {
        Scene scene = BuildScene();
        // The hook covers just the timed passes: it goes in after the scene is built and comes out
        // before the scene is destroyed, so log output from either still reaches the console.
        SetConsolePrintHook(&SilentConsole);
        for (auto _ : state)
            UnloadUnusedAssets(true);
        SetConsolePrintHook(nullptr);
        // The size is read before DestroyScene, while the scene still counts. It covers every
        // object in the map, so with exactly 50,000 live objects 10 iterations report 500,000
        // items.
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(InstanceIDMap::Get().Size()));
        DestroyScene(scene);
    }
    BENCHMARK(BM_Unload_Orvix)->Name("BM_Unload50000/UnloadUnusedAssets")->Unit(benchmark::kMillisecond);

    // Adds the low bit of the instance ID, which makes the walk read every object at almost no
    // cost. IDs 7, 8 and 12 add 1, 0 and 0.
    void CountObject(Object* object, void* userData)
    {
        *static_cast<int64_t*>(userData) += object->GetInstanceID() & 1;
    }

    void BM_Unload_PlainWalk(benchmark::State& state)
    {
        Scene scene = BuildScene();
        for (auto _ : state)
        {
            // Starts from zero in each pass; handing the sum to DoNotOptimize keeps the walk from
            // being dropped as unused.
            int64_t odd = 0;
            InstanceIDMap::Get().ForEach(&CountObject, &odd);
            benchmark::DoNotOptimize(odd);
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(InstanceIDMap::Get().Size()));
        DestroyScene(scene);
    }
    BENCHMARK(BM_Unload_PlainWalk)->Name("BM_Unload50000/WalkLiveObjects")->Unit(benchmark::kMillisecond);
}
