// The parameters of one remote call (int, float, Vector3, Quaternion, string) decoded by the
// method's parameter types into the scratch arena, without the call, beside the same fields read
// from the bit stream by hand.
#include <benchmark/benchmark.h>

#include <string>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/StringCompressor.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/LegacyNetwork/InvokeRPCMethod.h"
#include "Runtime/Tarmic/ScriptingArguments.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "tests/Runtime/LegacyNetwork/NetworkScriptFixtures.h"

namespace
{
    // Writes one call's parameters into a bit stream, then decodes that stream over and over in
    // two ways: UnpackRPCParameters led by the parameters of TakeMixed, and a fixed chain of
    // reads. The write order is a contract with both: an int32, eight floats (0.5, then 1 2 3,
    // then 0 0 0 1 for x, y, z, w), then the string. Each iteration rewinds the read position
    // first, because the previous decode left it past the data.
    NetKit::BitStream MakeCall()
    {
        NetKit::BitStream stream;
        stream.Write(int32_t(12));
        for (float value : { 0.5f, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f })
            stream.Write(value);
        NetKit::StringCompressor::Instance().EncodeString("puck", 0, stream);
        return stream;
    }

    void BM_RPCUnpack_Orvix(benchmark::State& state)
    {
        // Comes before the lookup, which searches a class of these fixtures.
        NetworkFixtures::EnsureNetworkScripting();
        const ScriptingMethodRef method = FindMethodInHierarchy(NetworkFixtures::RPCReceiver::Class(), "TakeMixed", 0);
        NetKit::BitStream stream = MakeCall();
        NetworkMessageInfoRecord info;
        for (auto _ : state)
        {
            stream.ResetReadPointer();
            // New in each iteration, so decoded values do not pile up. The arena is declared
            // before the arguments and therefore outlives them.
            RPCScratchArena arena;
            ScriptingArguments arguments;
            const bool ok = UnpackRPCParameters(method.method, stream, info, arena, arguments);
            benchmark::DoNotOptimize(ok);
            // Index 4 is the last of the five parameters, the string.
            benchmark::DoNotOptimize(arguments.m_Arguments[4]);
        }
    }
    BENCHMARK(BM_RPCUnpack_Orvix);

    void BM_RPCUnpack_HandWritten(benchmark::State& state)
    {
        NetKit::BitStream stream = MakeCall();
        for (auto _ : state)
        {
            stream.ResetReadPointer();
            int32_t number = 0;
            float scale = 0.0f;
            Vector3f position;
            Quaternionf rotation;
            std::string name;
            // The chain stops at the first read that fails, leaving ok false and the later fields
            // unread.
            bool ok = stream.Read(number) && stream.Read(scale) && stream.Read(position.x) && stream.Read(position.y) && stream.Read(position.z)
                      && stream.Read(rotation.x) && stream.Read(rotation.y) && stream.Read(rotation.z) && stream.Read(rotation.w)
                      && NetKit::StringCompressor::Instance().DecodeString(name, 4096, stream);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(name.data());
        }
    }
    BENCHMARK(BM_RPCUnpack_HandWritten);
}
