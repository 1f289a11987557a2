// Loading a serialized file of 50,000 small objects through SerializedFile (open, metadata, one
// ReadObject per object through the file cacher), beside pread, and fread, of the same file plus a
// memcpy of each object's bytes, in one run: objects per second and bytes per second of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tools/DataWriter/SerializedFileWriter.h"

namespace
{
    // Number of objects written to the file, and so the number of ReadObject calls in each
    // iteration.
    const int kObjectCount = 50000;
    // Used as the cache size when a SerializedFile is opened and as the read size of the floor
    // benchmark, so both read the file in steps of the same size.
    const size_t kCacheSize = 7168;

    // A small object with a string, numbers of several widths and a reference, so reading one goes
    // through several kinds of field and not one block copy.
    class SmallObject : public Object
    {
    public:
        typedef Object Super;
        static constexpr int32_t kClassID = 317;
        static constexpr const char* kClassName = "SmallObject";
        explicit SmallObject(MemLabelId label) : Object(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        ORVIX_DECLARE_OBJECT_TRANSFERS()

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The order of these calls is the order of the fields in the file. The same template
            // serves writing and reading, so the two can't drift apart.
            transfer.Transfer(m_Name, "m_Name");
            transfer.Transfer(m_Position, "m_Position");
            transfer.Transfer(m_Scale, "m_Scale");
            transfer.Transfer(m_Layer, "m_Layer");
            transfer.Transfer(m_Enabled, "m_Enabled");
            // m_Layer and m_Enabled together take three bytes, so the position is aligned again
            // before the reference. Reading must align at the same point as writing, or each later
            // field would be read from the wrong offset.
            transfer.Align();
            transfer.Transfer(m_Other, "m_Other");
        }

        std::string m_Name = "object";
        int32_t m_Position = 0;
        float m_Scale = 1.0f;
        int16_t m_Layer = 3;
        uint8_t m_Enabled = 1;
        PPtr<Object> m_Other;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(SmallObject)

    // The file, written once per process into a temporary folder.
    struct BenchmarkData
    {
        // Starts the file system and the read manager, then builds and writes the objects. path
        // stays empty on failure, and the benchmarks test it before doing any work.
        BenchmarkData()
        {
            char pattern[] = "/tmp/orvix-bench-XXXXXX";
            if (::mkdtemp(pattern) == nullptr)
                return;
            folder = pattern;
            CreateFileSystem();
            CreateAsyncReadManager();
            // A deque doesn't move its elements when it grows at the end. The writer and the
            // references hold addresses of earlier objects, which a growing vector would
            // invalidate.
            std::deque<SmallObject> objects;
            SerializedFileWriter writer;
            for (int i = 0; i < kObjectCount; ++i)
            {
                objects.emplace_back(kMemBaseObject);
                SmallObject& object = objects.back();
                // These objects are constructed in place and not through Object::Produce, so the
                // ID is assigned by hand, before the next object makes a reference to this one.
                object.AllocateAndAssignInstanceID();
                object.m_Position = i;
                // Each object refers to the one before it, so object 5 points at object 4. Object
                // 0 has no predecessor and keeps an empty reference.
                if (i > 0)
                    object.m_Other = PPtr<Object>(&objects[static_cast<size_t>(i - 1)]);
                writer.AddObject(&object);
            }
            path = folder + "/small.assets";
            if (!writer.WriteToFile(path.c_str()))
                path.clear();
            // Reverses the registration made in the loop. It has to come after the file is written
            // and before the deque destroys the objects at the end of the constructor.
            for (SmallObject& object : objects)
                object.UnregisterInstance();
        }
        ~BenchmarkData()
        {
            // The file is removed first, because rmdir works only on an empty directory.
            if (!path.empty())
                ::unlink(path.c_str());
            if (!folder.empty())
                ::rmdir(folder.c_str());
        }
        std::string folder;
        std::string path;
    };

    // The first caller pays for writing the file, before its timed loop begins. Later callers get
    // the same path.
    const std::string& DataPath()
    {
        static BenchmarkData s_Data;
        return s_Data.path;
    }

    // Every iteration opens the file anew, so opening it, parsing its metadata and releasing it
    // are timed along with the object reads.
    void BM_LoadSmallObjects_SerializedFile(benchmark::State& state)
    {
        const std::string& path = DataPath();
        if (path.empty())
        {
            state.SkipWithError("the benchmark file could not be written");
            return;
        }
        int64_t bytes = 0;
        int64_t objects = 0;
        for (auto _ : state)
        {
            SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
            if (file->Open(path.c_str(), ResourceImageGroup(), kCacheSize, 0) != SerializedFile::kOpenSucceeded)
            {
                // The file is given up through Release on this path as well. SkipWithError doesn't
                // leave the loop by itself, so the break is needed.
                file->Release();
                state.SkipWithError("open failed");
                break;
            }
            for (const SerializedFile::ObjectEntry& entry : file->GetObjects())
            {
                // A new object is constructed on the stack for each entry, so its construction and
                // destruction count towards the time per object.
                SmallObject object(kMemBaseObject);
                if (!file->ReadObject(entry.pathID, 1, true, nullptr, nullptr, object))
                    state.SkipWithError("read failed");
                benchmark::DoNotOptimize(object.m_Position);
                ++objects;
            }
            // Has to be read before Release, after which the file must not be used.
            bytes += static_cast<int64_t>(file->GetReadEnd());
            file->Release();
        }
        state.SetItemsProcessed(objects);
        state.SetBytesProcessed(bytes);
    }

    // Selects how the floor benchmark reads the file. The copying of the objects afterwards is the
    // same for both.
    enum FloorRead
    {
        kWithPread,
        kWithFread,
    };

    // The floor: the file's bytes read in the cacher's block size, with pread or through a stdio
    // stream, and each object's bytes copied out of them, with no parsing or transfer.
    void BM_LoadSmallObjects_Floor(benchmark::State& state, FloorRead how)
    {
        const std::string& path = DataPath();
        if (path.empty())
        {
            state.SkipWithError("the benchmark file could not be written");
            return;
        }
        // The object table is read once through SerializedFile and copied, so the file can be
        // released before timing starts and the floor doesn't pay for parsing metadata.
        std::vector<SerializedFile::ObjectEntry> entries;
        {
            SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
            if (file->Open(path.c_str(), ResourceImageGroup(), kCacheSize, 0) == SerializedFile::kOpenSucceeded)
                entries.assign(file->GetObjects().begin(), file->GetObjects().end());
            file->Release();
        }
        int64_t bytes = 0;
        int64_t objects = 0;
        // Declared outside the loop so that its memory is kept. After the first iteration, resize
        // to the same size allocates nothing.
        std::vector<uint8_t> buffer;
        uint8_t destination[256];
        for (auto _ : state)
        {
            size_t size = 0;
            if (how == kWithPread)
            {
                const int descriptor = ::open(path.c_str(), O_RDONLY);
                if (descriptor < 0)
                {
                    state.SkipWithError("open failed");
                    break;
                }
                // Seeking to the end gives the file size. The position needn't be restored,
                // because pread takes an explicit offset.
                size = static_cast<size_t>(::lseek(descriptor, 0, SEEK_END));
                buffer.resize(size);
                for (size_t at = 0; at < size; at += kCacheSize)
                {
                    // The last block may be shorter. A file of 20,000 bytes is read as 7,168,
                    // 7,168 and 5,664.
                    const size_t chunk = std::min(kCacheSize, size - at);
                    // A short read counts as a failure, as does the -1 of an error. The comparison
                    // is made in the signed type so that -1 keeps its meaning.
                    if (::pread(descriptor, buffer.data() + at, chunk, static_cast<off_t>(at)) != static_cast<ssize_t>(chunk))
                        state.SkipWithError("pread failed");
                }
                ::close(descriptor);
            }
            else
            {
                FILE* stream = std::fopen(path.c_str(), "rb");
                if (stream == nullptr)
                {
                    state.SkipWithError("fopen failed");
                    break;
                }
                std::fseek(stream, 0, SEEK_END);
                size = static_cast<size_t>(std::ftell(stream));
                // Unlike pread, fread continues from the stream's position, so the stream has to
                // go back to the start after the size has been measured.
                std::fseek(stream, 0, SEEK_SET);
                buffer.resize(size);
                for (size_t at = 0; at < size; at += kCacheSize)
                {
                    const size_t chunk = std::min(kCacheSize, size - at);
                    if (std::fread(buffer.data() + at, 1, chunk, stream) != chunk)
                        state.SkipWithError("fread failed");
                }
                std::fclose(stream);
            }
            for (const SerializedFile::ObjectEntry& entry : entries)
            {
                // The buffer holds the file from offset 0, so byteStart indexes it directly. The
                // copy is capped at the 256 bytes of the destination, so an entry of 60 bytes is
                // copied whole and one of 300 would be cut to 256.
                std::memcpy(destination, buffer.data() + entry.byteStart, std::min<size_t>(entry.byteSize, sizeof(destination)));
                // Makes the compiler treat the copied bytes as used, so each memcpy is really
                // carried out.
                benchmark::DoNotOptimize(destination);
                ++objects;
            }
            bytes += static_cast<int64_t>(size);
        }
        // The totals are counted as the loop runs, so they reflect the objects actually copied and
        // the bytes of the files actually opened.
        state.SetItemsProcessed(objects);
        state.SetBytesProcessed(bytes);
    }

    // The BENCHMARK macro registers a function that takes only the state, so these two wrappers
    // supply the read method.
    void BM_LoadSmallObjects_PreadMemcpy(benchmark::State& state) { BM_LoadSmallObjects_Floor(state, kWithPread); }
    void BM_LoadSmallObjects_FreadMemcpy(benchmark::State& state) { BM_LoadSmallObjects_Floor(state, kWithFread); }
}

// Wall time: the cacher's block reads run on the read manager's thread.
BENCHMARK(BM_LoadSmallObjects_SerializedFile)->UseRealTime()->Unit(benchmark::kMillisecond);
// Measured in wall time like the SerializedFile run, so the rates of all three can be compared.
BENCHMARK(BM_LoadSmallObjects_PreadMemcpy)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSmallObjects_FreadMemcpy)->UseRealTime()->Unit(benchmark::kMillisecond);
