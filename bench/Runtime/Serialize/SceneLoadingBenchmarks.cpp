// Scene loading: the main thread's cost per frame while a 10,000-object level loads on the preload
// thread (the longest frame and the 99th percentile, beside the frame budget), next to loading the
// same level synchronously; and the loaded-object queue beside boost::lockfree::spsc_queue with one
// producer thread and one consumer.
#include <benchmark/benchmark.h>

#include <boost/lockfree/spsc_queue.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeSinceStartup.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/LoadedObjectQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/SceneManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tools/DataWriter/SerializedFileWriter.h"

namespace
{
    // Must stay even, because LevelData creates the objects in pairs of one mesh and one scene
    // object.
    const int kLevelObjectCount = 10000;

    // Half of the level: assets the main thread integrates while the level is still being read.
    class BenchMesh : public NamedObject
    {
    public:
        typedef NamedObject Super;
        // Registration, Object::Produce and the search in DestroyLoadedLevel all use this ID, and
        // GetClassIDVirtual has to return the same one.
        static constexpr int32_t kClassID = 43;
        static constexpr const char* kClassName = "Mesh";
        static constexpr bool kIsAbstract = false;
        explicit BenchMesh(MemLabelId label) : NamedObject(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        ORVIX_DECLARE_OBJECT_TRANSFERS()
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // One template describes the fields for every kind of transfer. Their order is part of
            // the file layout, so a change here applies to writing and reading alike.
            transfer.Transfer(m_Vertices, "m_Vertices");
            transfer.Transfer(m_Other, "m_Other");
        }
        // Twelve floats give each mesh 48 bytes of array contents to load.
        std::vector<float> m_Vertices = std::vector<float>(12, 1.0f);
        PPtr<Object> m_Other;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BenchMesh)

    // The other half: scene objects, woken when the level is activated.
    class BenchSceneObject : public Object
    {
    public:
        typedef Object Super;
        static constexpr int32_t kClassID = 318;
        static constexpr const char* kClassName = "BenchSceneObject";
        static constexpr bool kIsAbstract = false;
        explicit BenchSceneObject(MemLabelId label) : Object(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        ORVIX_DECLARE_OBJECT_TRANSFERS()
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Position, "m_Position");
            transfer.Transfer(m_Mesh, "m_Mesh");
        }
        // Set to the index of the pair, so the scene objects in the level differ from one another.
        int32_t m_Position = 0;
        // Refers to the mesh made in the same pair, so loading the level also has to deal with
        // 5,000 references between objects.
        PPtr<Object> m_Mesh;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BenchSceneObject)

    struct LevelData
    {
        // Brings up the engine parts a load needs and writes the level file. If the folder or the
        // file can't be created, path stays empty, and the level benchmarks check for that before
        // they start.
        LevelData()
        {
            // mkdtemp overwrites the trailing X characters in place, so this has to be a writable
            // array and not a pointer to a literal.
            char pattern[] = "/tmp/orvix-scene-bench-XXXXXX";
            if (::mkdtemp(pattern) == nullptr)
                return;
            folder = pattern;
            ClassRegistry& registry = ClassRegistry::Get();
            RegisterAllClasses(registry);
            // The two benchmark classes join after the engine's own and before BuildClassTables,
            // so the tables include them when the first object is produced.
            registry.RegisterClassCallback(BenchMesh::kClassID, &RegisterObjectClass<BenchMesh>, nullptr, nullptr, nullptr);
            registry.RegisterClassCallback(BenchSceneObject::kClassID, &RegisterObjectClass<BenchSceneObject>, nullptr, nullptr, nullptr);
            registry.BuildClassTables();
            GetManagerContext().Initialize();
            CreateFileSystem();
            CreateAsyncReadManager();
            InitPersistentManager();

            std::vector<Object*> objects;
            SerializedFileWriter writer;
            // Runs 5,000 times and adds two objects per pass, which makes the 10,000 that the item
            // counts assume.
            for (int i = 0; i < kLevelObjectCount / 2; ++i)
            {
                BenchMesh* mesh = static_cast<BenchMesh*>(Object::Produce(BenchMesh::kClassID, 0, kMemBaseObject, kCreateNormal));
                BenchSceneObject* sceneObject = static_cast<BenchSceneObject*>(Object::Produce(BenchSceneObject::kClassID, 0, kMemBaseObject, kCreateNormal));
                sceneObject->m_Position = i;
                // The mesh is produced first because the reference is built from its pointer.
                sceneObject->m_Mesh = PPtr<Object>(mesh);
                objects.push_back(mesh);
                objects.push_back(sceneObject);
                writer.AddObject(mesh);
                writer.AddObject(sceneObject);
            }
            path = folder + "/level";
            if (!writer.WriteToFile(path.c_str()))
                path.clear();
            // The source objects are destroyed only after WriteToFile, since the writer was given
            // pointers to them. Once they are gone, the objects found after a load are the ones
            // the load made.
            for (Object* object : objects)
                DestroySingleObject(object);
        }
        ~LevelData()
        {
            // Loading is shut down before the level file is deleted, so no load is still working
            // on it.
            StopAndDeletePreloadManager();
            if (!path.empty())
                std::remove(path.c_str());
            // A directory can be removed only when it is empty, so the level file has to go first.
            if (!folder.empty())
                std::remove(folder.c_str());
        }
        std::string folder;
        std::string path;
    };

    // The level is written on the first call and reused afterwards. The static is destroyed at
    // normal process exit, which is when the temporary files are deleted.
    const std::string& LevelPath()
    {
        static LevelData s_Data;
        return s_Data.path;
    }

    // Every object the loads made goes, so each iteration loads the level afresh.
    void DestroyLoadedLevel()
    {
        // Scene objects go first, then the meshes they refer to. The search fills a separate list
        // for each class, so nothing is destroyed while the search itself is running.
        for (int32_t classID : { BenchSceneObject::kClassID, BenchMesh::kClassID })
        {
            std::vector<Object*> objects;
            Object::FindObjectsOfType(classID, objects, false);
            for (Object* object : objects)
                DestroySingleObject(object);
        }
        GetSceneManager().RemoveLoadedScenes();
    }

    // Plays the part of a main loop that calls UpdatePreloading once per frame until the load is
    // done. The benchmark's own time covers the whole load including the sleeps, while the frame
    // counters cover only the UpdatePreloading calls.
    void BM_LevelLoad_AsyncFrames(benchmark::State& state)
    {
        const std::string& path = LevelPath();
        if (path.empty())
        {
            state.SkipWithError("the level could not be written");
            return;
        }
        // Fetched after LevelPath, because the first call of that function initialises the
        // managers.
        PreloadManager& preloadManager = GetPreloadManager();
        std::vector<double> frameMs;
        int64_t frames = 0;
        for (auto _ : state)
        {
            LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync(path, "", 1, kSceneLoadAdditive, false);
            while (!operation->IsDone())
            {
                // The clock is read just before and just after the update, so the sleep below
                // isn't counted as frame cost. Nanoseconds are divided by 1e6, so 2,500,000
                // becomes 2.5 ms.
                const uint64_t start = GetMonotonicNanoseconds();
                preloadManager.UpdatePreloading();
                frameMs.push_back(static_cast<double>(GetMonotonicNanoseconds() - start) / 1e6);
                ++frames;
                // The rest of a 60 Hz frame, in which the preload thread reads on.
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            // The caller gives up the operation only after IsDone has returned true, and doesn't
            // touch it again.
            operation->Release();
            // Destroying 10,000 objects is costly in itself, so the clock is stopped while the
            // level is torn down.
            state.PauseTiming();
            DestroyLoadedLevel();
            state.ResumeTiming();
        }
        // The frames of all iterations are pooled and sorted in ascending order, so the last one
        // is the longest and an index can stand for a percentile.
        std::sort(frameMs.begin(), frameMs.end());
        // With no recorded frames, back() and the index below would be out of range, so the two
        // counters are left out.
        if (!frameMs.empty())
        {
            state.counters["frame_max_ms"] = frameMs.back();
            // With 250 frames the index is 250 * 99 / 100 = 247, so two frames are longer than or
            // equal to the reported one.
            state.counters["frame_p99_ms"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
        }
        state.counters["budget_ms"] = PreloadManager::GetIntegrationBudgetMs(preloadManager.GetThreadPriority());
        // kAvgIterations divides the total by the iteration count, so 600 frames over 3 loads are
        // reported as 200.
        state.counters["frames_per_load"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
        state.SetItemsProcessed(state.iterations() * kLevelObjectCount);
    }

    // Loads the same file in the same additive mode and tears it down in the same way, so its time
    // per iteration can be set against the longest frame of the asynchronous run.
    void BM_LevelLoad_Synchronous(benchmark::State& state)
    {
        const std::string& path = LevelPath();
        if (path.empty())
        {
            state.SkipWithError("the level could not be written");
            return;
        }
        for (auto _ : state)
        {
            // The whole load is one frame on the main thread.
            GetSceneManager().LoadScene(path, "", 1, kSceneLoadAdditive);
            state.PauseTiming();
            DestroyLoadedLevel();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * kLevelObjectCount);
    }

    // 1,048,576 values per iteration. They add up to 549,756,338,176, which is why both consumers
    // sum into a 64-bit integer.
    const int32_t kQueueValues = 1 << 20;

    void BM_SingleProducerQueue_Orvix(benchmark::State& state)
    {
        for (auto _ : state)
        {
            // A fresh queue is made in each iteration, so its buffer growth and the start of the
            // producer thread are part of the timed work.
            LoadedObjectQueue queue(kMemTempAlloc);
            std::thread producer([&queue]() {
                for (int32_t i = 1; i <= kQueueValues; ++i)
                    queue.Push(i);
            });
            int64_t sum = 0;
            for (int32_t taken = 0; taken < kQueueValues;)
            {
                int32_t value = 0;
                // A false result means the queue is empty for now, not that the producer has
                // finished. The loop tries again without advancing taken, so it ends only after
                // every value has arrived.
                if (!queue.Front(value))
                    continue;
                sum += value;
                // Front only reads the value, and this call removes it. Leaving it out would count
                // the same value again on the next pass.
                queue.PopFront();
                ++taken;
            }
            // The thread uses the queue by reference, so it has to be joined before the queue is
            // destroyed at the end of the iteration.
            producer.join();
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kQueueValues);
    }

    void BM_SingleProducerQueue_BoostSpsc(benchmark::State& state)
    {
        for (auto _ : state)
        {
            // A fixed ring as large as the chain's first buffer; the producer waits when it is full,
            // where the loaded-object queue grows instead. Both sides give the processor away while
            // they wait: spinning outright, one side could hold a shared core for a whole time slice
            // (a single smoke iteration took 8 s on one core).
            boost::lockfree::spsc_queue<int32_t> queue(1024);
            std::thread producer([&queue]() {
                // The inner loop retries the same value until the ring accepts it, so none is lost
                // or reordered when the 1,024 slots are full.
                for (int32_t i = 1; i <= kQueueValues; ++i)
                    while (!queue.push(i))
                        std::this_thread::yield();
            });
            int64_t sum = 0;
            for (int32_t taken = 0; taken < kQueueValues;)
            {
                int32_t value = 0;
                // pop reads and removes in one step, so there is no counterpart to PopFront here.
                if (!queue.pop(value))
                {
                    std::this_thread::yield();
                    continue;
                }
                sum += value;
                ++taken;
            }
            producer.join();
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kQueueValues);
    }
}

// The iteration count is fixed at 3 for both level benchmarks, so each loads the level equally
// often and the run time stays bounded.
BENCHMARK(BM_LevelLoad_AsyncFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LevelLoad_Synchronous)->Unit(benchmark::kMillisecond)->Iterations(3);
// Real time is used because the work is split between two threads, and the CPU time of the main
// thread would cover only the consumer.
BENCHMARK(BM_SingleProducerQueue_Orvix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SingleProducerQueue_BoostSpsc)->Unit(benchmark::kMillisecond)->UseRealTime();
