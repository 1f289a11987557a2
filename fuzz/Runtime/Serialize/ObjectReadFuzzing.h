// One object class's stream under every read the stored form meets, for the fuzz targets that read
// a class from arbitrary bytes. Input layout: a control byte, then the stream. The control's low six
// bits pick a block size from 1 to 64 bytes (odd ones included, so values straddle block ends at every
// offset); bit 0x40 makes the converting read swap bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

template<class T>
class ObjectReadFuzzing
{
public:
    // The class's own type tree, which the converting read compares against.
    ObjectReadFuzzing()
    {
        T object(kMemBaseObject);
        TypeTreeTransfer transfer(m_Tree, 0, &object, sizeof(object));
        object.VirtualRedirectTransfer(transfer);
    }

    // What a target does with each object it read, with the read's transfer options.
    typedef void (*AfterRead)(T& object, uint32_t options);

    // The native, the byte-swapped and the converting read of one input.
    void Read(const uint8_t* data, size_t size, AfterRead after = nullptr)
    {
        if (size < 1)
            return;
        const uint8_t control = data[0];
        FuzzCachedBlocks blocks(data + 1, size - 1, 1 + (control & 0x3F));
        ReadStreamed<BinaryReadTransfer>(blocks, after);
        ReadStreamed<SwappedBinaryReadTransfer>(blocks, after);

        T object(kMemBaseObject);
        ConvertingReadTransfer transfer;
        const uint32_t options = (control & 0x40) != 0 ? kSwapEndianess : 0u;
        CachedReader& reader = transfer.SetupRead(m_Tree.Root(), 0, blocks.GetLength(), options, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        object.VirtualRedirectTransfer(transfer);
        reader.End();
        if (after != nullptr)
            after(object, options);
    }

    // The object's stream at a few block sizes, in each byte order.
    static void AddSeeds(FuzzSeedWriter& writer, T& object)
    {
        const uint8_t controls[] = { 0, 15, 35, 0x40 | 7 };
        for (uint8_t control : controls)
        {
            std::vector<uint8_t> bytes = { control };
            const std::vector<uint8_t> stream = WriteObjectStream(object, (control & 0x40) != 0);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            writer.Add("seed-" + std::to_string(control), bytes);
        }
    }

private:
    template<class Kind>
    static void ReadStreamed(FuzzCachedBlocks& blocks, AfterRead after)
    {
        T object(kMemBaseObject);
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        object.VirtualRedirectTransfer(transfer);
        reader.End();
        if (after != nullptr)
            after(object, 0);
    }

    TypeTree m_Tree;
};

// A seed of a target that picks its class by a first byte (as TwoObjectReadFuzzing does): the class
// byte, then the object's stream at a few block sizes in each byte order, named "<prefix><control>".
template<class T>
void AddClassSeeds(FuzzSeedWriter& writer, T& object, uint8_t classByte, const char* prefix)
{
    const uint8_t controls[] = { 0, 15, 35, 0x40 | 7 };
    for (uint8_t control : controls)
    {
        std::vector<uint8_t> bytes = { classByte, control };
        const std::vector<uint8_t> stream = WriteObjectStream(object, (control & 0x40) != 0);
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        writer.Add(std::string(prefix) + std::to_string(control), bytes);
    }
}

// Two classes' streams in one target: the first byte's low bit picks the class, the rest is that
// class's input. Made once the fuzzing environment is up, as each reader builds its class's tree.
template<class First, class Second>
class TwoObjectReadFuzzing
{
public:
    TwoObjectReadFuzzing(typename ObjectReadFuzzing<First>::AfterRead afterFirst, typename ObjectReadFuzzing<Second>::AfterRead afterSecond)
        : m_AfterFirst(afterFirst), m_AfterSecond(afterSecond)
    {
    }

    void Read(const uint8_t* data, size_t size)
    {
        if (size < 2)
            return;
        if ((data[0] & 1) == 0)
            m_First.Read(data + 1, size - 1, m_AfterFirst);
        else
            m_Second.Read(data + 1, size - 1, m_AfterSecond);
    }

private:
    ObjectReadFuzzing<First> m_First;
    ObjectReadFuzzing<Second> m_Second;
    typename ObjectReadFuzzing<First>::AfterRead m_AfterFirst;
    typename ObjectReadFuzzing<Second>::AfterRead m_AfterSecond;
};
