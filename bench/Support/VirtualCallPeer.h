// The "virtual call" peer of dispatch benchmarks: receivers reached through their virtual table.
// Their classes are defined in another translation unit, so where the benchmark calls them the
// compiler sees neither an implementation to inline nor a set of targets to guess from: every
// call stays an indirect call, as an engine's handlers are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class VirtualCallPeer
{
public:
    virtual ~VirtualCallPeer();
    // Adds the value to the sum (one kind adds one more).
    virtual void Receive(int32_t value) = 0;
    // Adds one to the sum (one kind adds two).
    virtual void Update() = 0;
    // a + b, plus the sum.
    virtual int32_t Add(int32_t a, int32_t b) = 0;
    // Adds x, y truncated and z to the sum.
    virtual void Move(int32_t x, float y, bool z) = 0;

    int64_t m_Sum = 0;
};

// `count` receivers, the two kinds alternating, so a loop over them calls two implementations.
std::vector<std::unique_ptr<VirtualCallPeer>> MakeVirtualCallPeers(size_t count);
