// Arriving remote calls to script methods: each parameter of the method is read from the call's
// bit stream by its runtime type, the values live in a scratch arena for the call, and the
// method runs on the behaviour's script object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/NetKit/NetKitTypes.h"
#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class TarmicBehaviour;
struct ScriptingArguments;
namespace NetKit
{
    class BitStream;
}

// Blocks of at least 1024 bytes, each value 16-byte aligned; everything is freed with the arena.
class RPCScratchArena
{
public:
    explicit RPCScratchArena(MemLabelId label = kMemNetwork);
    ~RPCScratchArena();
    RPCScratchArena(const RPCScratchArena&) = delete;
    RPCScratchArena& operator=(const RPCScratchArena&) = delete;

    // Zeroed memory for one value.
    void* Allocate(size_t size);
    // Bytes of the blocks this arena holds.
    size_t GetReservedBytes() const { return m_Reserved; }
    // Bytes every arena of the process has taken so far.
    static size_t GetTotalReservedBytes();

private:
    struct Block;
    MemLabelId m_Label;
    Block* m_Blocks;
    size_t m_Used;
    size_t m_Reserved;
};

// The memory form of the script NetworkMessageInfo: the time in seconds, the sender's player
// index and the view ID as three 32-bit words.
struct NetworkMessageInfoRecord
{
    double timestamp = -1.0;
    int32_t sender = -1;
    uint32_t viewIDWords[3] = { 0, 0, 0 };

    void SetViewID(const NetworkViewID& id);
    NetworkViewID GetViewID() const;
};
static_assert(sizeof(NetworkMessageInfoRecord) == 24, "a double and four 32-bit words");

// Reads the method's parameters from the stream into arguments, values in the arena. False when
// a parameter type is not one a call can carry, the method takes more arguments than a call can
// pass, or the stream ran short (an array count that cannot fit in the unread bits counts as
// short, before anything is allocated for it).
bool UnpackRPCParameters(ScriptingMethodPtr method, NetKit::BitStream& stream, const NetworkMessageInfoRecord& info, RPCScratchArena& arena,
    ScriptingArguments& arguments);

// Calls the method of the behaviour's script object with the parameters of the stream; a
// returned enumerator runs as a coroutine. False, with an error naming the method and its class,
// when the parameters do not match; false too without a script object or when the script raised.
bool InvokeRPCMethod(TarmicBehaviour& behaviour, const ScriptingMethodRef& method, NetKit::BitStream& parameters, const NetKit::SystemAddress& sender,
    const NetworkViewID& viewID, NetKit::Time timestamp);
