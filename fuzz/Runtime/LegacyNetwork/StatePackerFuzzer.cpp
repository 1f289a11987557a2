// Fuzz target: the state packer reading state from arbitrary bytes, in plain mode and in delta
// mode against an arbitrary previous record; the parameters of a remote call decoded for the
// fixture script methods; and view IDs in their compact form. Byte 0: bits 0 and 1 the mode (0
// plain, 1 delta, 2 remote-call parameters, 3 view IDs); bits 2 to 7 the length of the previous
// record, taken from the bytes after byte 1. Byte 1: the number of values (each value kind cycles
// through float, int, byte, bool, view ID, a 5-byte block, vector, quaternion), or the method.
// The rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyNetwork/InvokeRPCMethod.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"
#include "Runtime/LegacyNetwork/StatePacker.h"
#include "Runtime/Tarmic/ScriptingArguments.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "tests/Runtime/LegacyNetwork/NetworkScriptFixtures.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    enum Mode
    {
        kPlain = 0,
        kDelta = 1,
        kRPCParameters = 2,
        kViewIDs = 3,
    };

    // One method of the fixture receiver per parameter type, and two of several parameters.
    const char* const kMethods[] = { "TakeBool", "TakeInt", "TakeFloat", "TakeString", "TakePlayer", "TakeViewID", "TakeVector3", "TakeQuaternion",
        "TakeInfo", "TakeBools", "TakeBytes", "TakeInts", "TakeFloats", "TakePlayers", "TakeViewIDs", "TakeVector3s", "TakeQuaternions", "TakeStrings",
        "TakeMixed", "TakeDouble" };
    constexpr size_t kMethodCount = sizeof(kMethods) / sizeof(kMethods[0]);

    void DecodeParameters(const char* name, NetKit::BitStream& stream)
    {
        const ScriptingMethodRef method = FindMethodInHierarchy(NetworkFixtures::RPCReceiver::Class(), name, 0);
        if (method.method == nullptr)
            std::abort();
        NetworkMessageInfoRecord info;
        RPCScratchArena arena;
        ScriptingArguments arguments;
        if (UnpackRPCParameters(method.method, stream, info, arena, arguments) && arguments.Count() != ScriptingMethodGetParamCount(method.method))
            std::abort();
        if (stream.GetReadOffset() > stream.GetNumberOfBitsUsed())
            std::abort();
    }

    // Every ID read writes back to the same ID.
    void ReadViewIDs(NetKit::BitStream& stream)
    {
        NetworkViewID id;
        while (NetworkViewID::Read(stream, id))
        {
            NetKit::BitStream copy;
            NetworkViewID again;
            if (NetworkViewID::Write(id, copy) && (!NetworkViewID::Read(copy, again) || again != id))
                std::abort();
        }
    }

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

    void WriteStatePackerSeeds(FuzzSeedWriter& writer)
    {
        for (bool delta : { false, true })
        {
            NetKit::BitStream stream;
            std::vector<uint8_t> record;
            StatePacker packer = delta ? StatePacker(stream, &record, nullptr, 0, false) : StatePacker(stream, false);
            PackValues(packer, 16);
            std::vector<uint8_t> seed{ uint8_t(delta ? kDelta : kPlain), 16 };
            seed.insert(seed.end(), stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
            writer.Add(delta ? "delta" : "plain", seed);
        }
        // Three ints for "TakeInts", and the mixed call's five values.
        writer.Add("rpc-ints", { kRPCParameters, 11, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3 });
        NetKit::BitStream mixed;
        StatePacker packer(mixed, false);
        int32_t number = 5;
        float scale = 0.5f;
        Vector3f position{ 1.0f, 2.0f, 3.0f };
        Quaternionf rotation{ 0.0f, 0.0f, 0.0f, 1.0f };
        uint8_t name[] = { 0, 4, 'p', 'u', 'c', 'k' };
        packer.PackInt(number);
        packer.PackFloat(scale);
        packer.PackVector3(position);
        packer.PackQuaternion(rotation);
        packer.PackBytes(name, sizeof(name));
        std::vector<uint8_t> seed{ kRPCParameters, 18 };
        seed.insert(seed.end(), mixed.GetData(), mixed.GetData() + mixed.GetNumberOfBytesUsed());
        writer.Add("rpc-mixed", seed);
        NetKit::BitStream ids;
        for (const NetworkViewID& id : { NetworkViewID::Scene(5, 1), NetworkViewID::Scene(5000, 20), NetworkViewID::Allocated(300), NetworkViewID::Allocated(1u << 20) })
            NetworkViewID::Write(id, ids);
        std::vector<uint8_t> idSeed{ kViewIDs, 0 };
        idSeed.insert(idSeed.end(), ids.GetData(), ids.GetData() + ids.GetNumberOfBytesUsed());
        writer.Add("view-ids", idSeed);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzingCore();
    NetworkFixtures::EnsureNetworkScripting();
    WriteFuzzSeedsIfAsked(argc, argv, WriteStatePackerSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int mode = data[0] & 3;
    const uint8_t* rest = data + 2;
    size_t restSize = size - 2;
    if (mode == kRPCParameters || mode == kViewIDs)
    {
        NetKit::BitStream stream(rest, restSize);
        if (mode == kRPCParameters)
            DecodeParameters(kMethods[data[1] % kMethodCount], stream);
        else
            ReadViewIDs(stream);
        return 0;
    }
    const bool delta = mode == kDelta;
    size_t previousSize = data[0] >> 2;
    const int count = data[1] % 64;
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
