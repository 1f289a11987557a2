// One 15 Hz state tick of 100 transform views for 8 players with a tenth of them moving: the delta
// pack of every view (bits per view as a counter) and the matching unpack, beside copying each
// view's 40 bytes of raw state into a send buffer per player.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyNetwork/StatePacker.h"

namespace
{
    // Times two ways of producing the state of 100 views per tick. The delta benchmark packs each
    // view against its previous bytes and, when something changed, lets a receiving copy read the
    // same stream against its own previous bytes. Sender and receiver must hold equal previous
    // bytes before each pack: the setup loop establishes this and the paired swaps keep it. The
    // copy benchmark writes the raw state once per player instead.
    constexpr int kViews = 100;
    constexpr int kPlayers = 8;
    // 12 bytes of position, 16 of rotation and 12 of scale, which gives the offsets 0, 12 and 28
    // in the copy loop.
    constexpr size_t kRawStateSize = 40;

    // lastState holds the bytes the next pack is compared with, and is empty until the first pack.
    struct ViewState
    {
        Vector3f position;
        Quaternionf rotation{ 0.0f, 0.0f, 0.0f, 1.0f };
        Vector3f scale{ 1.0f, 1.0f, 1.0f };
        std::vector<uint8_t> lastState;
    };

    // Serves both directions, so the field order and the float arguments cannot drift apart
    // between writer and reader. The packer's last constructor argument decides: false writes from
    // the view, true reads into it.
    void Pack(StatePacker& packer, ViewState& view)
    {
        packer.PackVector3(view.position, 0.00001f);
        packer.PackQuaternion(view.rotation, 0.0001f);
        packer.PackVector3(view.scale, 0.00001f);
    }

    void BM_StateSync_Orvix(benchmark::State& state)
    {
        std::vector<ViewState> views(kViews);
        std::vector<ViewState> received(kViews);
        // Both sides start from the initial states.
        for (int i = 0; i < kViews; ++i)
        {
            NetKit::BitStream stream;
            // There is no earlier state to compare with, hence the null and 0. Only the bytes left
            // in lastState matter here; the stream is dropped.
            StatePacker packer(stream, &views[size_t(i)].lastState, nullptr, 0, false);
            Pack(packer, views[size_t(i)]);
            received[size_t(i)].lastState = views[size_t(i)].lastState;
        }
        size_t bits = 0;
        int tick = 0;
        for (auto _ : state)
        {
            ++tick;
            for (int i = 0; i < kViews; ++i)
            {
                ViewState& view = views[size_t(i)];
                // Moves the views whose last index digit equals that of the tick: tick 13 moves
                // views 3, 13, 23 and so on up to 93.
                if (i % 10 == tick % 10)
                    view.position.x += 0.5f;
                NetKit::BitStream stream;
                std::vector<uint8_t> next;
                next.reserve(view.lastState.size());
                StatePacker packer(stream, &next, view.lastState.data(), view.lastState.size(), false);
                Pack(packer, view);
                // Counted ahead of the skip, so anything written for an unchanged view enters the
                // average too.
                bits += stream.GetNumberOfBitsUsed();
                if (!packer.HasChanged())
                    continue;
                // next now owns the old buffer the packer was given, so that memory lives until
                // the end of this pass.
                view.lastState.swap(next);
                // One pack serves every player; the receiving side unpacks it once.
                ViewState& target = received[size_t(i)];
                std::vector<uint8_t> unpacked;
                StatePacker reader(stream, &unpacked, target.lastState.data(), target.lastState.size(), true);
                Pack(reader, target);
                target.lastState.swap(unpacked);
            }
        }
        state.counters["bits_per_view"] = benchmark::Counter(double(bits) / (double(state.iterations()) * kViews));
        state.SetItemsProcessed(int64_t(state.iterations()) * kViews);
    }
    BENCHMARK(BM_StateSync_Orvix);

    void BM_StateSync_Memcpy(benchmark::State& state)
    {
        std::vector<ViewState> views(kViews);
        std::vector<uint8_t> buffer(kViews * kRawStateSize);
        int tick = 0;
        for (auto _ : state)
        {
            ++tick;
            for (int player = 0; player < kPlayers; ++player)
            {
                uint8_t* out = buffer.data();
                for (int i = 0; i < kViews; ++i)
                {
                    ViewState& view = views[size_t(i)];
                    // Moving only during player 0's pass keeps it to one step per tick; players 1
                    // to 7 copy the same positions.
                    if (player == 0 && i % 10 == tick % 10)
                        view.position.x += 0.5f;
                    std::memcpy(out, &view.position, sizeof(Vector3f));
                    std::memcpy(out + 12, &view.rotation, sizeof(Quaternionf));
                    std::memcpy(out + 28, &view.scale, sizeof(Vector3f));
                    out += kRawStateSize;
                }
                benchmark::DoNotOptimize(buffer.data());
            }
        }
        // Counts views per tick, not views times players, to match the delta benchmark.
        state.SetItemsProcessed(int64_t(state.iterations()) * kViews);
    }
    BENCHMARK(BM_StateSync_Memcpy);
}
