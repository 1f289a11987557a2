// Parameters of arriving remote calls, decoded by the method's runtime types.
#include "Runtime/LegacyNetwork/InvokeRPCMethod.h"

#include <atomic>
#include <cstring>
#include <string>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/StringCompressor.h"
#include "Platform/Tarmic/TarmicTypeCodes.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/LegacyNetwork/NetworkManager.h"
#include "Runtime/LegacyNetwork/StatePacker.h"
#include "Runtime/Tarmic/CommonScriptingClasses.h"
#include "Runtime/Tarmic/Coroutine.h"
#include "Runtime/Tarmic/ScriptingArguments.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    // The size of a whole block with its header, so the room left for values is smaller by the
    // header.
    constexpr size_t kMinimumBlockSize = 1024;
    constexpr size_t kValueAlignment = 16;
    // Strings are decoded into a buffer of this many bytes, the terminator included.
    constexpr size_t kStringBufferSize = 4096;
    // A string on the wire is at least its 16-bit length.
    constexpr size_t kMinimumStringBits = 16;

    // Grows with each block and is not lowered when an arena frees its blocks. It is a plain
    // counter that orders no other memory, so relaxed access is enough.
    std::atomic<size_t> s_TotalReserved{0};

    // What a parameter of a given type is read as.
    enum ParameterKind
    {
        // The default kind of a Parameter: a type that no case recognises stays here and makes the
        // whole unpacking fail.
        kParameterUnsupported,
        kParameterBool,
        kParameterInt,
        kParameterFloat,
        kParameterString,
        kParameterPlayer,
        kParameterViewID,
        kParameterVector3,
        kParameterQuaternion,
        kParameterMessageInfo,
        kParameterValueArray,
        kParameterStringArray,
    };

    // The element class is filled in for array types alone, and also for an array whose elements
    // turn out to be unsupported, so the kind has to be checked first.
    struct Parameter
    {
        ParameterKind kind = kParameterUnsupported;
        ScriptingClassPtr elementClass = nullptr;
    };

    ParameterKind KindOfValueClass(ScriptingClassPtr klass, const CommonScriptingClasses& common)
    {
        // Tested first because a common class that is itself null would otherwise compare equal to
        // a null class.
        if (klass == nullptr)
            return kParameterUnsupported;
        if (klass == common.networkPlayer)
            return kParameterPlayer;
        if (klass == common.networkViewID)
            return kParameterViewID;
        if (klass == common.vector3)
            return kParameterVector3;
        if (klass == common.quaternion)
            return kParameterQuaternion;
        if (klass == common.networkMessageInfo)
            return kParameterMessageInfo;
        return kParameterUnsupported;
    }

    // Arrays carry their elements as the bytes of their memory form.
    bool IsArrayElementClass(ScriptingClassPtr klass, const CommonScriptingClasses& common)
    {
        if (klass == nullptr)
            return false;
        if (klass == common.boolean || klass == common.systemByte || klass == common.int32 || klass == common.single)
            return true;
        // Message info is filled in by the receiver instead of being read from the stream, so an
        // array of it cannot be decoded.
        const ParameterKind kind = KindOfValueClass(klass, common);
        return kind != kParameterUnsupported && kind != kParameterMessageInfo;
    }

    Parameter ClassifyParameter(ScriptingTypePtr type, const CommonScriptingClasses& common)
    {
        Parameter parameter;
        if (type == nullptr)
            return parameter;
        switch (ScriptingTypeGetTypeEnum(type))
        {
            case kTarmicTypeBoolean: parameter.kind = kParameterBool; break;
            case kTarmicTypeI4: parameter.kind = kParameterInt; break;
            case kTarmicTypeR4: parameter.kind = kParameterFloat; break;
            case kTarmicTypeString: parameter.kind = kParameterString; break;
            case kTarmicTypeValueType: parameter.kind = KindOfValueClass(ScriptingClassFromType(type), common); break;
            case kTarmicTypeSZArray:
            {
                // Strings are tested apart from the other elements: each has its own length on the
                // wire, so they are decoded one by one, while value elements are read as one run
                // of bytes.
                ScriptingClassPtr element = ScriptingTypeGetClassOrElementClass(type);
                if (element != nullptr && element == common.systemString)
                    parameter.kind = kParameterStringArray;
                else if (IsArrayElementClass(element, common))
                    parameter.kind = kParameterValueArray;
                parameter.elementClass = element;
                break;
            }
            default: break;
        }
        return parameter;
    }

    // The element count of an array parameter; the packer fails when that many elements of at
    // least minimumBits each cannot be in what is left of the stream.
    int32_t ReadArrayCount(StatePacker& packer, size_t minimumBits)
    {
        int32_t count = 0;
        packer.PackInt(count);
        if (!packer.IsOk())
            return 0;
        // Measured after the count has been read, so the count's own bits are not included.
        // Dividing the unread bits instead of multiplying the count avoids an overflow with a huge
        // count. With 100 unread bits and elements of 32 bits, a count of 3 passes and 4 fails the
        // packer.
        const size_t unread = packer.GetStream().GetNumberOfUnreadBits();
        if (count < 0 || (minimumBits > 0 && size_t(count) > unread / minimumBits))
        {
            packer.Fail();
            return 0;
        }
        return count;
    }

    ScriptingStringPtr ReadString(NetKit::BitStream& stream)
    {
        std::string text;
        if (!NetKit::StringCompressor::Instance().DecodeString(text, kStringBufferSize, stream))
            return nullptr;
        return ScriptingStringNewWithLength(text.data(), text.size());
    }

    // Writes 12 bytes to out: level prefix, ID, then the scene flag as 0 or 1. Prefix 2 with scene
    // ID 7 becomes 2, 7, 1. NetworkMessageInfoRecord::GetViewID reads the words in the same order,
    // so the two must change together.
    void ToScriptViewID(const NetworkViewID& id, void* out)
    {
        const uint32_t words[3] = { id.m_LevelPrefix, id.m_ID, id.m_IsSceneID ? 1u : 0u };
        std::memcpy(out, words, sizeof(words));
    }

    struct ScriptViewID
    {
        uint32_t words[3];
    };

    // One value in the arena, filled by the packer, passed by its address.
    template<class T, class Fill>
    void UnpackValue(RPCScratchArena& arena, ScriptingArguments& arguments, Fill fill)
    {
        // The arguments keep this address, not a copy made here. Arena blocks are neither moved
        // nor freed before the arena dies, so the arena has to outlive the call that uses the
        // arguments.
        T* value = static_cast<T*>(arena.Allocate(sizeof(T)));
        fill(*value);
        arguments.AddStructPointer(value);
    }
}

// Header at the front of each allocation, with the values behind it. The size is the room for
// values, without the header.
struct RPCScratchArena::Block
{
    Block* next;
    size_t size;
};

RPCScratchArena::RPCScratchArena(MemLabelId label)
    : m_Label(label)
    , m_Blocks(nullptr)
    , m_Used(0)
    , m_Reserved(0)
{
}

RPCScratchArena::~RPCScratchArena()
{
    while (m_Blocks != nullptr)
    {
        // The link lies inside the block, so it has to be read before the block is freed.
        Block* next = m_Blocks->next;
        ORVIX_FREE(m_Label, m_Blocks);
        m_Blocks = next;
    }
}

// Hands out memory from the newest block by moving m_Used forward; sizes are rounded up to 16, so
// 12 bytes take 16 and 24 take 32. When the value does not fit, a new block goes to the front of
// the list and the rest of the old one stays unused. With a 16-byte header a block normally holds
// 1008 bytes of values, and a request of 2000 gets a block of exactly 2000.
void* RPCScratchArena::Allocate(size_t size)
{
    // The header is rounded up to the alignment as well, so that the first value behind it is
    // aligned like the block.
    constexpr size_t header = (sizeof(Block) + kValueAlignment - 1) / kValueAlignment * kValueAlignment;
    size = (size + kValueAlignment - 1) / kValueAlignment * kValueAlignment;
    if (m_Blocks == nullptr || m_Used + size > m_Blocks->size)
    {
        const size_t capacity = size > kMinimumBlockSize - header ? size : kMinimumBlockSize - header;
        Block* block = static_cast<Block*>(ORVIX_MALLOC_ALIGNED(m_Label, header + capacity, kValueAlignment));
        block->next = m_Blocks;
        block->size = capacity;
        m_Blocks = block;
        // m_Used describes the front block alone, so it restarts with each new block.
        m_Used = 0;
        m_Reserved += header + capacity;
        s_TotalReserved.fetch_add(header + capacity, std::memory_order_relaxed);
    }
    uint8_t* value = reinterpret_cast<uint8_t*>(m_Blocks) + header + m_Used;
    m_Used += size;
    std::memset(value, 0, size);
    return value;
}

size_t RPCScratchArena::GetTotalReservedBytes()
{
    return s_TotalReserved.load(std::memory_order_relaxed);
}

void NetworkMessageInfoRecord::SetViewID(const NetworkViewID& id)
{
    ToScriptViewID(id, viewIDWords);
}

NetworkViewID NetworkMessageInfoRecord::GetViewID() const
{
    NetworkViewID id;
    id.m_LevelPrefix = viewIDWords[0];
    id.m_ID = viewIDWords[1];
    id.m_IsSceneID = viewIDWords[2] != 0;
    return id;
}

// Walks the parameters in the order of their declaration. No type tags are read from the stream,
// so sender and receiver must agree on the types: one parameter read with the wrong width shifts
// all that follow. On false the arguments may hold the parameters read so far and must not be used
// for a call.
bool UnpackRPCParameters(ScriptingMethodPtr method, NetKit::BitStream& stream, const NetworkMessageInfoRecord& info, RPCScratchArena& arena,
    ScriptingArguments& arguments)
{
    const TarmicManager* manager = GetScriptingManagerPtr();
    if (method == nullptr || manager == nullptr)
        return false;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    const int32_t count = ScriptingMethodGetParamCount(method);
    if (count > ScriptingArguments::kMaxArguments)
        return false;
    arguments.Clear();
    StatePacker packer(stream, true);
    // The packer's state is part of the loop condition, so nothing more is decoded after the first
    // failed read.
    for (int32_t i = 0; i < count && packer.IsOk(); ++i)
    {
        const Parameter parameter = ClassifyParameter(ScriptingMethodGetParamType(method, i), common);
        switch (parameter.kind)
        {
            case kParameterUnsupported: return false;
            case kParameterBool: UnpackValue<bool>(arena, arguments, [&](bool& v) { packer.PackBool(v); }); break;
            case kParameterInt:
            // A player is carried as its 32-bit index, which lets it share the integer's path.
            case kParameterPlayer: UnpackValue<int32_t>(arena, arguments, [&](int32_t& v) { packer.PackInt(v); }); break;
            case kParameterFloat: UnpackValue<float>(arena, arguments, [&](float& v) { packer.PackFloat(v); }); break;
            // Strings are read straight from the stream that the packer wraps, at the position the
            // previous parameter left.
            case kParameterString: arguments.AddObject(ReadString(stream)); break;
            case kParameterViewID:
                UnpackValue<ScriptViewID>(arena, arguments, [&](ScriptViewID& v) {
                    NetworkViewID id;
                    packer.PackViewID(id);
                    ToScriptViewID(id, v.words);
                });
                break;
            case kParameterVector3: UnpackValue<Vector3f>(arena, arguments, [&](Vector3f& v) { packer.PackVector3(v); }); break;
            case kParameterQuaternion: UnpackValue<Quaternionf>(arena, arguments, [&](Quaternionf& v) { packer.PackQuaternion(v); }); break;
            // Takes no bits from the stream. For a method with an int and a message info the call
            // carries the int alone, and the info is the record the caller prepared.
            case kParameterMessageInfo:
                UnpackValue<NetworkMessageInfoRecord>(arena, arguments, [&](NetworkMessageInfoRecord& v) { v = info; });
                break;
            case kParameterValueArray:
            {
                const int32_t elementSize = ScriptingClassArrayElementSize(parameter.elementClass);
                // A size of 0 or less would make the count check below meaningless, since the size
                // is turned into an unsigned bit count there.
                if (elementSize <= 0)
                    return false;
                const int32_t length = ReadArrayCount(packer, size_t(elementSize) * 8);
                // This break leaves the switch; the loop condition then sees the failed packer,
                // and the function returns false.
                if (!packer.IsOk())
                    break;
                ScriptingArrayPtr array = ScriptingArrayNew(parameter.elementClass, elementSize, length);
                // An empty array has no element 0 whose address could be taken. For others the
                // byte count was already bounded by ReadArrayCount: with 80 unread bits, at most
                // two 4-byte elements get this far.
                if (length > 0)
                    packer.PackBytes(static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 0, elementSize)), uint32_t(length) * uint32_t(elementSize));
                arguments.AddArray(array);
                break;
            }
            case kParameterStringArray:
            {
                // Bounds the allocation before any string is decoded: 64 unread bits allow at most
                // 4 strings, as even an empty one takes its 16-bit length.
                const int32_t length = ReadArrayCount(packer, kMinimumStringBits);
                if (!packer.IsOk())
                    break;
                const int32_t elementSize = ScriptingClassArrayElementSize(common.systemString);
                ScriptingArrayPtr array = ScriptingArrayNew(common.systemString, elementSize, length);
                for (int32_t element = 0; element < length; ++element)
                    ScriptingArraySetObject(array, element, ReadString(stream));
                arguments.AddArray(array);
                break;
            }
        }
    }
    return packer.IsOk();
}

// Builds the message info, unpacks the parameters into the invocation, then runs the method and
// hands a result to the coroutine start. The script method is not entered unless all parameters
// were unpacked.
bool InvokeRPCMethod(TarmicBehaviour& behaviour, const ScriptingMethodRef& method, NetKit::BitStream& parameters, const NetKit::SystemAddress& sender,
    const NetworkViewID& viewID, NetKit::Time timestamp)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (method.method == nullptr || instance == nullptr)
        return false;
    NetworkMessageInfoRecord info;
    // Milliseconds on the network side, seconds for scripts: 1500 becomes 1.5.
    info.timestamp = double(timestamp) / 1000.0;
    const NetworkManager* manager = GetNetworkManagerPtr();
    info.sender = manager != nullptr ? manager->GetPlayerIndexOfAddress(sender) : -1;
    info.SetViewID(viewID);

    // Declared before the invocation so that it is destroyed after it: the invocation's arguments
    // point into the arena's blocks.
    RPCScratchArena arena;
    ScriptingInvocation invocation(method);
    if (!UnpackRPCParameters(method.method, parameters, info, arena, invocation.m_Arguments))
    {
        ScriptingClassPtr klass = ScriptingMethodGetClass(method.method);
        ErrorStringObject(Format("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' of '%s'.",
                              ScriptingMethodGetName(method.method), klass != nullptr ? ScriptingClassGetName(klass) : ""),
            behaviour.GetInstanceID());
        return false;
    }
    invocation.m_Object = instance;
    invocation.m_LogContextInstanceID = behaviour.GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception, false);
    if (exception != nullptr)
        return false;
    // A null result, such as that of a method returning nothing, leaves no coroutine to start.
    if (result != nullptr)
        TryStartCoroutineFromResult(behaviour, method, result);
    return true;
}
