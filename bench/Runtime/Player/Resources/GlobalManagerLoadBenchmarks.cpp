// Preloading the six settings managers from a "mainData" the data writer made, beside reading the
// file's bytes with pread: what opening, producing and reading the managers costs over the I/O.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Input/RegisterInputClasses.h"
#include "Runtime/Player/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Player/Settings/RegisterSettingsClasses.h"
#include "Runtime/Serialize/GlobalManagerLoading.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Tarmic/RuntimeInitializeOnLoadManager.h"
#include "tools/DataWriter/SerializedFileWriter.h"

namespace
{
    // The classes, the file system and one "mainData" holding the six managers, made once.
    class MainDataFixture
    {
    public:
        // Registers classes, builds their tables and starts the file services, then writes the
        // file. A failure in the writing part leaves m_Path empty, which is the only sign the
        // benchmarks get and the first thing they test.
        MainDataFixture()
        {
            ClassRegistry& registry = ClassRegistry::Get();
            RegisterAllClasses(registry);
            RegisterSettingsClasses(registry);
            RegisterGraphicsClasses(registry);
            RegisterInputClasses(registry);
            registry.RegisterClassCallback(RuntimeInitializeOnLoadManager::kClassID, &RegisterObjectClass<RuntimeInitializeOnLoadManager>, nullptr, nullptr, nullptr);
            // Follows the last registration and precedes Object::Produce below, which looks
            // classes up by ID.
            registry.BuildClassTables();
            // The message identifiers get their numbers before the classes register handlers for them.
            InitializeMessageHandlers();
            registry.CallClassPostRegistration();
            // Must come before the loop below, which takes the class ID of each slot from the
            // context.
            GetManagerContext().Initialize();
            CreateFileSystem();
            CreateAsyncReadManager();

            // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
            // characters in place.
            char folder[] = "/tmp/orvix-bench-XXXXXX";
            if (mkdtemp(folder) == nullptr)
                return;
            m_Folder = folder;
            SerializedFileWriter writer;
            std::vector<Object*> managers;
            for (int32_t slot : kPreloadManagerSlots)
            {
                Object* manager = Object::Produce(GetManagerContext().m_ManagerClassIDs[slot], 0, kMemBaseObject, kCreateNormal);
                // A class that cannot be produced is passed over here, but the count then falls
                // short of six and no file is written.
                if (manager == nullptr)
                    continue;
                manager->Reset();
                managers.push_back(manager);
                writer.AddObject(manager);
            }
            const std::string path = m_Folder + "/mainData";
            // The path is stored only once all six managers are in the writer and the write has
            // succeeded, so a partial set is never timed.
            if (managers.size() == 6 && writer.WriteToFile(path.c_str()))
                m_Path = path;
            // Only now, since the writer was handed pointers to these objects and needs them until
            // the file is written. They also must not be alive beside the managers that the
            // benchmark loads.
            for (Object* manager : managers)
                DestroySingleObject(manager);
        }
        ~MainDataFixture()
        {
            // The file goes first, because rmdir removes only an empty directory. An empty string
            // means that step was never reached in the constructor.
            if (!m_Path.empty())
                unlink(m_Path.c_str());
            if (!m_Folder.empty())
                rmdir(m_Folder.c_str());
            // Shut down in the reverse of the order in which they were created.
            DestroyAsyncReadManager();
            DestroyFileSystem();
        }

        const std::string& Path() const { return m_Path; }

    private:
        std::string m_Folder;
        std::string m_Path;
    };

    // Built on the first call and shared by both benchmarks, so they read the same file; the
    // static's destructor removes it at exit.
    MainDataFixture& Fixture()
    {
        static MainDataFixture s_Fixture;
        return s_Fixture;
    }

    void DestroyManagers()
    {
        // The objects are gathered into a list first, so that destroying them does not disturb the
        // search that finds them.
        std::vector<Object*> managers;
        Object::FindObjectsOfType(GameManager::kClassID, managers, false);
        for (Object* manager : managers)
            DestroySingleObject(manager);
        // Clears the whole slot table, so that no slot keeps a pointer to a manager destroyed
        // above.
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInContext(slot, nullptr);
    }

    // A fresh persistent manager each time, so the file is opened and every manager read again.
    void BM_PreloadSettingsManagers_Orvix(benchmark::State& state)
    {
        const std::string& path = Fixture().Path();
        if (path.empty())
        {
            state.SkipWithError("mainData could not be written");
            return;
        }
        for (auto _ : state)
        {
            InitPersistentManager();
            std::string error;
            PreloadGlobalSettingsManagers(error, path);
            // Preloading reports failure through this string, and text in it ends the run with
            // that message.
            if (!error.empty())
            {
                state.SkipWithError(error.c_str());
                break;
            }
            // Teardown is left out of the timing. The managers go before the persistent manager
            // that loaded them, and the next pass starts with neither.
            state.PauseTiming();
            DestroyManagers();
            CleanupPersistentManager();
            state.ResumeTiming();
        }
        // Needed when the loop was left by the break above, which skips the teardown and leaves
        // this pass's managers alive.
        if (GetPersistentManagerPtr() != nullptr)
        {
            DestroyManagers();
            CleanupPersistentManager();
        }
    }

    // The same bytes: open, size, one pread of the whole file, close.
    void BM_PreloadSettingsManagers_Pread(benchmark::State& state)
    {
        const std::string& path = Fixture().Path();
        if (path.empty())
        {
            state.SkipWithError("mainData could not be written");
            return;
        }
        std::vector<char> buffer;
        for (auto _ : state)
        {
            const int file = open(path.c_str(), O_RDONLY);
            // Seeking to the end returns the file's size. A failed open gives -1 without a seek,
            // so the one test below covers a failed open, a failed seek and an empty file.
            const off_t size = file >= 0 ? lseek(file, 0, SEEK_END) : -1;
            if (size <= 0)
            {
                if (file >= 0)
                    close(file);
                state.SkipWithError("mainData could not be read");
                break;
            }
            // The size is the same on each pass, so only the first one allocates.
            buffer.resize(static_cast<size_t>(size));
            // The seek left the file position at the end, where a plain read would return nothing;
            // pread takes its own offset, 0.
            benchmark::DoNotOptimize(pread(file, buffer.data(), buffer.size(), 0));
            benchmark::ClobberMemory();
            close(file);
        }
    }
}

BENCHMARK(BM_PreloadSettingsManagers_Orvix);
BENCHMARK(BM_PreloadSettingsManagers_Pread);
