// The binary read of the humanoid avatar constant and of the player controller constant beside a
// memcpy of the same bytes; FindValueIndex over 8, 32 and 128 parameters, through the table a
// controller's lookups by name use and by the plain scan, beside a hash map lookup.
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

namespace
{
    // Times how fast serialized animation constants can be read back, and how fast a parameter is
    // found by its hashed name. WriteStream turns a built constant into one contiguous byte
    // vector, and GetStreams keeps the avatar's and the controller's bytes together with the blob
    // sizes their builders report. BM_ReadConstant and BM_Memcpy then go over those same bytes,
    // one rebuilding the object and the other only copying. The lookup benchmarks share one list
    // of ids, in which an id's position is the index it should be found at. Registration enters
    // all of them during static initialization.
    template<class T>
    std::vector<uint8_t> WriteStream(T& record)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
        writer.InitWrite(sink);
        transfer.TransferRoot(record, T::GetTypeString());
        // Writing has to be completed before the sink is asked for its length and blocks.
        writer.CompleteWriting();
        std::vector<uint8_t> bytes(static_cast<size_t>(sink.GetLength()));
        // The sink holds its data in separate blocks, which are joined here. The min cuts the last
        // copy short: a stream of two and a half blocks is copied as one, one and a half.
        for (size_t at = 0; at < bytes.size(); at += BlockMemoryCacheWriter::kBlockSize)
            std::memcpy(bytes.data() + at, sink.GetBlocks()[at / BlockMemoryCacheWriter::kBlockSize], std::min<size_t>(BlockMemoryCacheWriter::kBlockSize, bytes.size() - at));
        return bytes;
    }

    struct Streams
    {
        std::vector<uint8_t> avatar;
        std::vector<uint8_t> controller;
        uint32_t avatarSize = 0;
        uint32_t controllerSize = 0;
    };

    // The streams are built on the first call and then shared, so the references handed to the
    // benchmarks stay valid until the program ends.
    const Streams& GetStreams()
    {
        static const Streams s_Streams = [] {
            Streams streams;
            // Needed only while the constants are written out; the returned vectors hold their own
            // bytes.
            kinetra::memory::ChainedAllocator allocator(4096);
            kinetra::AvatarConstant* avatar = kinetra::builder::BuildAvatarConstant(kinetra::builder::MakeHumanoidAvatarDescription(), allocator, &streams.avatarSize);
            kinetra::ControllerConstant* controller = kinetra::builder::BuildControllerConstant(kinetra::builder::MakePlayerControllerDescription(), allocator, &streams.controllerSize);
            streams.avatar = WriteStream(*avatar);
            streams.controller = WriteStream(*controller);
            return streams;
        }();
        return s_Streams;
    }

    // As an asset reads its constant: one reserved block, the root allocated in it, then the fields.
    template<class T>
    void BM_ReadConstant(benchmark::State& state, const std::vector<uint8_t>& bytes, uint32_t blobSize)
    {
        const uint8_t* block = bytes.data();
        // The cacher takes an array of block pointers. Here that is the single pointer block, with
        // the block size set to the whole length, so the read never crosses from one block to
        // another.
        MemoryCacherReadBlocks cacher(&block, bytes.size(), bytes.size());
        for (auto _ : state)
        {
            // A new allocator for each iteration means that reserving and releasing the memory is
            // timed along with the read.
            kinetra::memory::ChainedAllocator allocator(4096);
            allocator.Reserve(blobSize);
            // Placement new, so there is no matching delete and no destructor call; the memory
            // goes when the allocator does, at the end of the iteration.
            T* root = new (allocator.Allocate(sizeof(T), alignof(T))) T();
            BinaryReadTransfer transfer;
            CachedReader& reader = transfer.SetupRead(0, kMemAnimation);
            reader.InitRead(cacher, 0, bytes.size());
            // Must be set before TransferRoot, which is where the constant's data is read.
            transfer.SetBlobAllocator(&allocator);
            transfer.TransferRoot(*root, T::GetTypeString());
            reader.End();
            benchmark::DoNotOptimize(root);
        }
        // Reporting bytes lets the read be compared with BM_Memcpy as a rate over the same stream.
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    }

    void BM_Memcpy(benchmark::State& state, const std::vector<uint8_t>& bytes)
    {
        // Allocated once outside the loop, so only the copying is timed.
        std::vector<uint8_t> copy(bytes.size());
        for (auto _ : state)
        {
            std::memcpy(copy.data(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    }

    // Hashes the names Parameter0, Parameter1 and so on, in order; the callers rely on ids[i]
    // belonging to index i.
    std::vector<uint32_t> ParameterIDs(size_t count)
    {
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < count; ++i)
            ids.push_back(kinetra::builder::HashName("Parameter" + std::to_string(i)));
        return ids;
    }

    // Looks up every parameter once per iteration: through the table built once (as the
    // controller's workspace does), or by scanning the entries.
    template<bool kTable>
    void BM_FindValueIndexOrvix(benchmark::State& state)
    {
        const std::vector<uint32_t> ids = ParameterIDs(static_cast<size_t>(state.range(0)));
        kinetra::memory::KinetraAllocator allocator(kMemAnimation);
        kinetra::ValueArrayConstant* constant = kinetra::CreateValueArrayConstant(kinetra::kValueTypeFloat, static_cast<uint32_t>(ids.size()), allocator);
        for (size_t i = 0; i < ids.size(); ++i)
            constant->m_ValueArray[i].m_ID = ids[i];
        kinetra::ValueIndexTable table;
        // There is no early return: after the error the timed loop runs no iterations, and the two
        // destroy calls at the end are still reached.
        if (kTable && !kinetra::BuildValueIndexTable(table, constant, allocator))
            state.SkipWithError("the table was not allocated");
        // Declared outside the loop so that the last iteration's total can be checked afterwards.
        int64_t sum = 0;
        for (auto _ : state)
        {
            sum = 0;
            for (uint32_t id : ids)
                sum += kTable ? kinetra::FindValueIndex(table, id) : kinetra::FindValueIndex(constant, id);
            benchmark::DoNotOptimize(sum);
        }
        const int64_t count = state.range(0);
        // Finding every id at its own position adds up 0 to count - 1: 28 for 8 parameters, 496
        // for 32 and 8128 for 128.
        if (sum != count * (count - 1) / 2)
            state.SkipWithError("a parameter was not found at its position");
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
        // Also called by the scan variant, where the table was never built and is still in its
        // default state.
        kinetra::DestroyValueIndexTable(table, allocator);
        kinetra::DestroyValueArrayConstant(constant, allocator);
    }

    void BM_FindValueIndexUnorderedMap(benchmark::State& state)
    {
        const std::vector<uint32_t> ids = ParameterIDs(static_cast<size_t>(state.range(0)));
        std::unordered_map<uint32_t, int> map;
        for (size_t i = 0; i < ids.size(); ++i)
            map.emplace(ids[i], static_cast<int>(i));
        for (auto _ : state)
        {
            int64_t sum = 0;
            // The result is used without a check against end(), which holds because the map was
            // filled from this same list.
            for (uint32_t id : ids)
                sum += map.find(id)->second;
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    }

    struct Registration
    {
        Registration()
        {
            // The lambda calls GetStreams only when the benchmark runs, so registering builds no
            // constants. The call comes before the timed loop, which keeps the build out of the
            // result.
            benchmark::RegisterBenchmark("BM_ReadAvatarConstant/Orvix", [](benchmark::State& state) { BM_ReadConstant<kinetra::AvatarConstant>(state, GetStreams().avatar, GetStreams().avatarSize); });
            benchmark::RegisterBenchmark("BM_ReadAvatarConstant/Memcpy", [](benchmark::State& state) { BM_Memcpy(state, GetStreams().avatar); });
            benchmark::RegisterBenchmark("BM_ReadControllerConstant/Orvix", [](benchmark::State& state) { BM_ReadConstant<kinetra::ControllerConstant>(state, GetStreams().controller, GetStreams().controllerSize); });
            benchmark::RegisterBenchmark("BM_ReadControllerConstant/Memcpy", [](benchmark::State& state) { BM_Memcpy(state, GetStreams().controller); });
            // Registering the three variants together for each count places their results side by
            // side; Arg adds the count to the name.
            for (int64_t count : { 8, 32, 128 })
            {
                benchmark::RegisterBenchmark("BM_FindValueIndex/Orvix", BM_FindValueIndexOrvix<true>)->Arg(count);
                benchmark::RegisterBenchmark("BM_FindValueIndex/Scan", BM_FindValueIndexOrvix<false>)->Arg(count);
                benchmark::RegisterBenchmark("BM_FindValueIndex/UnorderedMap", BM_FindValueIndexUnorderedMap)->Arg(count);
            }
        }
    };

    // Exists only for its constructor, which registers the benchmarks before the run starts.
    const Registration s_Registration;
}
