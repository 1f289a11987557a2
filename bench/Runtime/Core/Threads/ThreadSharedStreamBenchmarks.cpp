// Command-stream throughput between two threads beside a mutex-guarded std::deque doing the same
// work in the same run: many small commands, and 40 KB blocks cut into chunks. The producer thread
// runs for the whole benchmark, so thread start-up is not measured.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedStream.h"

namespace
{
    const uint64_t kCommandsPerIteration = 100000;
    // Commands are published in batches, as a command-recording thread does between flushes.
    const uint64_t kBatch = 16;
    const uint64_t kEndOfStream = ~uint64_t(0);
    const size_t kBlockSize = 40000;
    const size_t kChunkSize = 4096;
    const int kBlocksPerIteration = 16;

    // The peer: a deque under one mutex, bounded like the ring (a producer that could run ahead
    // without limit would only measure allocation), each side sleeping on a condition variable.
    template<class T>
    class MutexDeque
    {
    public:
        explicit MutexDeque(size_t capacity) : m_Capacity(capacity) {}

        void Push(const T* values, size_t count)
        {
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Room.wait(lock, [&] { return m_Items.size() + count <= m_Capacity; });
                m_Items.insert(m_Items.end(), values, values + count);
            }
            m_Ready.notify_one();
        }

        // Takes up to count values, waiting until there is at least one.
        size_t Pop(T* out, size_t count)
        {
            size_t taken = 0;
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Ready.wait(lock, [this] { return !m_Items.empty(); });
                while (taken < count && !m_Items.empty())
                {
                    out[taken++] = m_Items.front();
                    m_Items.pop_front();
                }
            }
            m_Room.notify_one();
            return taken;
        }

    private:
        std::mutex m_Mutex;
        std::condition_variable m_Ready;
        std::condition_variable m_Room;
        std::deque<T> m_Items;
        size_t m_Capacity;
    };
}

static void BM_StreamSmallCommands_Orvix(benchmark::State& state)
{
    StreamCommandBuffer stream(StreamCommandBuffer::kModeThreaded, 64 * 1024);
    std::atomic<bool> stop{ false };
    std::thread producer([&] {
        uint64_t i = 0;
        while (!stop.load(std::memory_order_relaxed))
        {
            for (uint64_t j = 0; j < kBatch; ++j)
                stream.WriteValueType(i++);
            stream.WriteSubmitData();
        }
        stream.WriteValueType(kEndOfStream);
        stream.WriteSubmitData();
    });

    uint64_t sum = 0;
    uint64_t value = 0;
    for (auto _ : state)
    {
        for (uint64_t i = 0; i < kCommandsPerIteration; ++i)
        {
            stream.ReadValueType(value);
            sum += value;
            if (i % kBatch == kBatch - 1)
                stream.ReadReleaseData();
        }
    }
    stop.store(true);
    do
    {
        stream.ReadValueType(value);
        stream.ReadReleaseData();
    } while (value != kEndOfStream);
    producer.join();
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations() * kCommandsPerIteration));
}
BENCHMARK(BM_StreamSmallCommands_Orvix)->UseRealTime();

static void BM_StreamSmallCommands_MutexDeque(benchmark::State& state)
{
    // As many commands as the ring holds.
    MutexDeque<uint64_t> queue(64 * 1024 / sizeof(uint64_t));
    std::atomic<bool> stop{ false };
    std::thread producer([&] {
        uint64_t batch[kBatch];
        uint64_t i = 0;
        while (!stop.load(std::memory_order_relaxed))
        {
            for (uint64_t j = 0; j < kBatch; ++j)
                batch[j] = i++;
            queue.Push(batch, kBatch);
        }
        queue.Push(&kEndOfStream, 1);
    });

    uint64_t sum = 0;
    uint64_t batch[kBatch];
    for (auto _ : state)
    {
        uint64_t received = 0;
        while (received < kCommandsPerIteration)
        {
            const size_t taken = queue.Pop(batch, size_t(kCommandsPerIteration - received < kBatch ? kCommandsPerIteration - received : kBatch));
            for (size_t j = 0; j < taken; ++j)
                sum += batch[j];
            received += taken;
        }
    }
    stop.store(true);
    bool ended = false;
    while (!ended)
    {
        const size_t taken = queue.Pop(batch, kBatch);
        for (size_t j = 0; j < taken; ++j)
            ended = ended || batch[j] == kEndOfStream;
    }
    producer.join();
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations() * kCommandsPerIteration));
}
BENCHMARK(BM_StreamSmallCommands_MutexDeque)->UseRealTime();

static void BM_StreamBlocks_Orvix(benchmark::State& state)
{
    // 40 KB blocks through an 8 KB ring, in chunks of half the ring, each after a "more" word.
    StreamCommandBuffer stream(StreamCommandBuffer::kModeThreaded, 8192);
    const std::vector<uint8_t> block(kBlockSize, 0x5A);
    std::vector<uint8_t> received(kBlockSize);
    std::atomic<bool> stop{ false };
    std::thread producer([&] {
        while (!stop.load(std::memory_order_relaxed))
        {
            stream.WriteValueType<uint32_t>(1);
            stream.WriteData(block.data(), block.size(), 4, stream.GetCapacity());
        }
        stream.WriteValueType<uint32_t>(0);
        stream.WriteSubmitData();
    });

    uint32_t more = 0;
    for (auto _ : state)
    {
        for (int b = 0; b < kBlocksPerIteration; ++b)
        {
            stream.ReadValueType(more);
            stream.ReadData(received.data(), received.size(), 4, stream.GetCapacity());
        }
        benchmark::DoNotOptimize(received.data());
    }
    stop.store(true);
    for (;;)
    {
        stream.ReadValueType(more);
        if (more == 0)
            break;
        stream.ReadData(nullptr, kBlockSize, 4, stream.GetCapacity());
    }
    stream.ReadReleaseData();
    producer.join();
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlocksPerIteration * int64_t(kBlockSize));
}
BENCHMARK(BM_StreamBlocks_Orvix)->UseRealTime();

static void BM_StreamBlocks_MutexDeque(benchmark::State& state)
{
    // The same bytes through a byte deque, pushed in the same 4 KB chunks; the first byte of each
    // block says whether more follow.
    MutexDeque<uint8_t> queue(8192);
    const std::vector<uint8_t> block(kBlockSize, 0x5A);
    std::vector<uint8_t> received(kBlockSize + 1);
    std::atomic<bool> stop{ false };
    std::thread producer([&] {
        const uint8_t more = 1;
        while (!stop.load(std::memory_order_relaxed))
        {
            queue.Push(&more, 1);
            for (size_t at = 0; at < kBlockSize; at += kChunkSize)
                queue.Push(block.data() + at, kBlockSize - at < kChunkSize ? kBlockSize - at : kChunkSize);
        }
        const uint8_t end = 0;
        queue.Push(&end, 1);
    });

    auto popBlock = [&]() {
        // The "more" byte, then the block.
        queue.Pop(received.data(), 1);
        if (received[0] == 0)
            return false;
        size_t at = 0;
        while (at < kBlockSize)
            at += queue.Pop(received.data() + 1 + at, kBlockSize - at);
        return true;
    };
    for (auto _ : state)
    {
        for (int b = 0; b < kBlocksPerIteration; ++b)
            popBlock();
        benchmark::DoNotOptimize(received.data());
    }
    stop.store(true);
    while (popBlock())
    {
    }
    producer.join();
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlocksPerIteration * int64_t(kBlockSize));
}
BENCHMARK(BM_StreamBlocks_MutexDeque)->UseRealTime();
