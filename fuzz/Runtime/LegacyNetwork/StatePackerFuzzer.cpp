// Fuzz target: the state packer reading state from arbitrary bytes, in plain mode and in delta
// mode against an arbitrary previous record. Byte 0: bit 0 delta mode; bits 1 to 7 the length of
// the previous record, taken from the bytes after byte 1. Byte 1: the number of values (each value
// kind cycles through float, int, byte, bool, view ID, a 5-byte block, vector, quaternion). The
// rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"
#include "Runtime/LegacyNetwork/StatePacker.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    // Packs `count` values of the cycling kinds with the packer.
    void PackValues(StatePacker& packer, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            float f = 1.5f;
            int32_t n = 3;
            uint8_t b = 4;
            bool flag = true;
            NetworkViewID id = NetworkViewID::Scene(5, 1);
            uint8_t block[5] = { 1, 2, 3, 4, 5 };
            Vector3f v{ 1.0f, 2.0f, 3.0f };
            Quaternionf q{ 0.0f, 0.0f, 0.0f, 1.0f };
            switch (i % 8)
            {
                case 0: packer.PackFloat(f, 0.01f); break;
                case 1: packer.PackInt(n); break;
                case 2: packer.PackByte(b); break;
                case 3: packer.PackBool(flag); break;
                case 4: packer.PackViewID(id); break;
                case 5: packer.PackBytes(block, sizeof(block)); break;
                case 6: packer.PackVector3(v, 0.001f); break;
                default: packer.PackQuaternion(q, 0.001f); break;
            }
        }
    }

    void WriteSeeds(FuzzSeedWriter& writer)
    {
        for (bool delta : { false, true })
        {
            NetKit::BitStream stream;
            std::vector<uint8_t> record;
            StatePacker packer = delta ? StatePacker(stream, &record, nullptr, 0, false) : StatePacker(stream, false);
            PackValues(packer, 16);
            std::vector<uint8_t> seed{ uint8_t(delta ? 1 : 0), 16 };
            seed.insert(seed.end(), stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
            writer.Add(delta ? "delta" : "plain", seed);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    WriteFuzzSeedsIfAsked(argc, argv, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool delta = (data[0] & 1) != 0;
    size_t previousSize = data[0] >> 1;
    const int count = data[1] % 64;
    const uint8_t* rest = data + 2;
    size_t restSize = size - 2;
    if (previousSize > restSize)
        previousSize = restSize;
    const std::vector<uint8_t> previous(rest, rest + previousSize);
    NetKit::BitStream stream(rest + previousSize, restSize - previousSize);
    std::vector<uint8_t> record;
    StatePacker packer = delta ? StatePacker(stream, &record, previous.data(), previous.size(), true) : StatePacker(stream, true);
    PackValues(packer, count);
    if (stream.GetReadOffset() > stream.GetNumberOfBitsUsed())
        std::abort();
    return 0;
}
