// The peer receivers' classes, out of sight of the benchmarks that call them.
#include "bench/Support/VirtualCallPeer.h"

// Two final receiver kinds keep their state in the base's sum and differ by a constant in each
// method, so the two bodies are never the same. The factory picks the kind by index parity, and
// callers hold them only through the base pointer.
VirtualCallPeer::~VirtualCallPeer() = default;

namespace
{
    class FirstPeer final : public VirtualCallPeer
    {
    public:
        void Receive(int32_t value) override { m_Sum += value; }
        void Update() override { ++m_Sum; }
        // The 64-bit sum is narrowed to 32 bits, and the result depends on the calls made before.
        int32_t Add(int32_t a, int32_t b) override { return a + b + static_cast<int32_t>(m_Sum); }
        void Move(int32_t x, float y, bool z) override { m_Sum += x + static_cast<int32_t>(y) + (z ? 1 : 0); }
    };

    class SecondPeer final : public VirtualCallPeer
    {
    public:
        void Receive(int32_t value) override { m_Sum += value + 1; }
        void Update() override { m_Sum += 2; }
        int32_t Add(int32_t a, int32_t b) override { return a + b + static_cast<int32_t>(m_Sum) + 1; }
        // y is truncated toward zero: Move(2, 1.9f, true) adds 2 + 1 + 2 = 5 here and 4 in
        // FirstPeer.
        void Move(int32_t x, float y, bool z) override { m_Sum += x + static_cast<int32_t>(y) + (z ? 2 : 1); }
    };
}

std::vector<std::unique_ptr<VirtualCallPeer>> MakeVirtualCallPeers(size_t count)
{
    std::vector<std::unique_ptr<VirtualCallPeer>> peers;
    peers.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        // A count of 3 gives FirstPeer, SecondPeer, FirstPeer.
        if (i % 2 == 0)
            peers.push_back(std::make_unique<FirstPeer>());
        else
            peers.push_back(std::make_unique<SecondPeer>());
    }
    return peers;
}
