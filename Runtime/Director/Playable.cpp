// Playables: connections, weights, broadcasts, script callbacks and the graph walk.
#include "Runtime/Director/Playable.h"

#include <cstring>

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableNodePool.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingObjects.h"

namespace
{
    // The script FrameData: 4-byte packing, fields at 0, 4, 12 and 20.
#pragma pack(push, 4)
    struct ScriptFrameData
    {
        int32_t updateID;
        // Without the packing, time would move to offset 8 and the size would grow from 24 to 32,
        // and the script would read wrong fields.
        double time;
        double lastTime;
        float timeScale;
    };
#pragma pack(pop)
    static_assert(offsetof(ScriptFrameData, time) == 4 && offsetof(ScriptFrameData, lastTime) == 12
        && offsetof(ScriptFrameData, timeScale) == 20 && sizeof(ScriptFrameData) == 24, "the script FrameData layout");

    // Scripts see a copy of four fields; the ticks, flags and worker byte stay native, and
    // whatever a script writes into the struct never reaches the player's data.
    ScriptFrameData ToScript(const FrameData& data)
    {
        return ScriptFrameData{ data.m_UpdateID, data.m_Time, data.m_LastTime, data.m_TimeScale };
    }

    void LogPlayableError(const std::string& message)
    {
        LogMessage(message, 0, "", 0, kError, 0);
    }

    void Call(const ScriptingMethodRef& method, ScriptingObjectPtr target, ScriptingArguments* arguments)
    {
        ScriptingInvocation invocation(method);
        invocation.m_Object = target;
        if (arguments != nullptr)
            invocation.m_Arguments = *arguments;
        invocation.Invoke(nullptr);
    }

    constexpr uint64_t kTopologyMultiplier = 0x106689D45497FDB5ull;

    // A count of 0 is handled apart because shifting a 64-bit value right by 64 is undefined.
    // Counts wrap, so port 65 rotates like port 1.
    uint64_t RotateLeft(uint64_t value, uint32_t count)
    {
        count &= 63;
        return count == 0 ? value : (value << count) | (value >> (64 - count));
    }

    // Weights multiply on the way down: an input at 0.5 below another at 0.5 is tested with 0.25.
    // A product that is not positive skips only the visitor, not the inputs, which are still
    // examined for the hash and the worker flag.
    void Walk(PlayableTraversal& traversal, FrameData& data, Playable* playable, Playable* parent, float weight,
        void* argument1, int32_t argument2, void* argument3)
    {
        if (playable == nullptr)
            return;
        // Only the root has no parent, so the results are reset once per walk and a traversal can
        // be reused.
        if (parent == nullptr)
        {
            traversal.topologyHash = 0;
            traversal.workerSafe = 1;
        }
        // One unsuitable node settles the answer for the whole graph; after that the virtual call
        // is skipped.
        if (traversal.workerSafe == 1 && !playable->CanPrepareOnWorkerThread())
            traversal.workerSafe = 0;
        if (weight > 0.0f)
            traversal.visitor(data, playable, parent, argument1, argument2, argument3);
        const int32_t count = playable->GetInputCount();
        for (int32_t i = 0; i < count; ++i)
        {
            Playable* source = playable->GetInput(i);
            // Taken before the connection test, so a port that is not followed still enters the
            // hash. An empty port contributes 0, as its address is 0. XOR makes the result
            // independent of visiting order, while the rotation by port number tells sources in
            // swapped ports apart.
            traversal.topologyHash ^= PlayableTopologyTerm(source, uint32_t(i + 1));
            if (!IsPlayableConnection(source))
                continue;
            const float portWeight = playable->GetInputWeight(i);
            if (traversal.visitPlayingInputs != 0 && source->GetPlayState() == Playable::kPlayStatePlaying)
            {
                Walk(traversal, data, source, playable, weight * portWeight, argument1, argument2, argument3);
                continue;
            }
            // Negative zero, zero and negative weights are skipped: the bits read as a signed integer.
            int32_t bits;
            // Copying the bytes avoids an aliasing violation. 0.0f reads as 0, 1.0f as 1065353216,
            // and a set sign bit makes the integer negative, so the test for at least 1 passes
            // just positive weights.
            std::memcpy(&bits, &portWeight, sizeof(bits));
            if (bits >= 1)
                Walk(traversal, data, source, playable, weight * portWeight, argument1, argument2, argument3);
        }
    }
}

Playable::Playable(ScriptingClassPtr scriptClass)
    : m_ScriptObject(nullptr)
    , m_Node(nullptr)
    , m_PlayState(kPlayStatePlaying)
    , m_CallbackIndex(-1)
    , m_ScriptHandle(0)
{
    // The node starts without inputs and with one free output; SetInputConnection adds input ports
    // on demand.
    m_Node = GetPlayableNodePool().Acquire(0);
    m_Node->outputs[0] = PlayableOutputPort{ 0, nullptr };
    m_Node->outputCount = 1;
    if (scriptClass == nullptr)
        return;
    DirectorManager& manager = GetDirectorManager();
    m_ScriptObject = ScriptingObjectNew(scriptClass);
    if (m_ScriptObject == nullptr)
        return;
    const int32_t offset = manager.GetScriptNativePointerOffset();
    // The offset is negative when the script class is missing; writing then would land outside the
    // object.
    if (offset >= 0)
    {
        Playable* self = this;
        std::memcpy(reinterpret_cast<char*>(m_ScriptObject) + offset, &self, sizeof(self));
    }
    m_ScriptHandle = ScriptingGCHandleNew(m_ScriptObject);
    manager.QueuePlayableAdd(this);
    m_CallbackIndex = manager.GetScriptCallbacksIndex(scriptClass);
}

// Gives back only the node. Ports of neighbours that name this playable are not cleared here; for
// script playables the manager's DetachPlayable does that before deletion.
Playable::~Playable()
{
    GetPlayableNodePool().Release(m_Node);
    m_Node = nullptr;
}

bool Playable::CanPrepareOnWorkerThread() const
{
    // An index of 0 also keeps the playable on the main thread, since the pending lookup may still
    // find script methods.
    return m_CallbackIndex == -1;
}

const ScriptCallbacks* Playable::Callbacks() const
{
    // Covers both -1 and 0, so callers need just one null test for "none" and "not looked up yet".
    // An entry may still lack single methods, which is why each caller tests its own method too.
    if (m_CallbackIndex < 1)
        return nullptr;
    DirectorManager* manager = GetDirectorManagerPtr();
    return manager != nullptr ? manager->GetScriptCallbacks(m_CallbackIndex) : nullptr;
}

void Playable::PrepareFrame(const FrameData& data)
{
    const ScriptCallbacks* callbacks = Callbacks();
    if (callbacks == nullptr || callbacks->prepareFrame.method == nullptr)
        return;
    ScriptFrameData scriptData = ToScript(data);
    ScriptingArguments arguments;
    // The argument is the address of a local, valid only until the call returns.
    arguments.AddStructPointer(&scriptData);
    Call(callbacks->prepareFrame, m_ScriptObject, &arguments);
}

void Playable::SetTime(double seconds)
{
    if (m_CallbackIndex >= 1)
    {
        const ScriptCallbacks* callbacks = Callbacks();
        if (callbacks == nullptr || callbacks->onSetTime.method == nullptr)
            return;
        ScriptingArguments arguments;
        // The script gets a float while the inputs below get the full double: 16777217.0 reaches
        // the script as 16777216.
        arguments.AddFloat(float(seconds));
        Call(callbacks->onSetTime, m_ScriptObject, &arguments);
    }
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        Playable* source = GetInput(i);
        if (IsPlayableConnection(source))
            source->SetTime(seconds);
    }
}

double Playable::GetTime() const
{
    return 0.0;
}

void Playable::SetPlayState(int32_t state)
{
    // Stored before the script call, so a callback that asks for the state already sees the new
    // one.
    m_PlayState = state;
    if (m_CallbackIndex >= 1)
    {
        const ScriptCallbacks* callbacks = Callbacks();
        if (callbacks == nullptr || callbacks->onSetPlayState.method == nullptr)
            return;
        ScriptingArguments arguments;
        arguments.AddEnum(state);
        Call(callbacks->onSetPlayState, m_ScriptObject, &arguments);
    }
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        Playable* source = GetInput(i);
        if (IsPlayableConnection(source))
            source->SetPlayState(state);
    }
}

int32_t Playable::GetPlayState() const
{
    return m_PlayState;
}

// Does nothing with the values itself; it hands them unchanged down the graph, where an override
// can act on them.
void Playable::ForwardToInputs(int32_t a, int32_t b, int32_t c)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        Playable* source = GetInput(i);
        if (IsPlayableConnection(source))
            source->ForwardToInputs(a, b, c);
    }
}

void Playable::ProcessFrame(int32_t, const FrameData& data, DirectorPlayer*, void*)
{
    // Index 0 is resolved here, on first processing, and the result replaces it, so the lookup is
    // not repeated. PrepareFrame does not resolve it and stays silent until then.
    if (m_CallbackIndex == 0 && m_ScriptObject != nullptr)
    {
        DirectorManager* manager = GetDirectorManagerPtr();
        if (manager != nullptr)
            m_CallbackIndex = manager->GetScriptCallbacksIndex(ScriptingObjectGetClass(m_ScriptObject));
    }
    const ScriptCallbacks* callbacks = Callbacks();
    if (callbacks == nullptr || callbacks->processFrame.method == nullptr)
        return;
    ScriptFrameData scriptData = ToScript(data);
    ScriptingArguments arguments;
    arguments.AddStructPointer(&scriptData);
    arguments.AddObject(data.m_UserData);
    Call(callbacks->processFrame, m_ScriptObject, &arguments);
}

void Playable::ReleaseScriptHandle()
{
    if (m_ScriptHandle != 0)
        ScriptingGCHandleFree(m_ScriptHandle);
    // Zeroed so that a second call does not free the handle again.
    m_ScriptHandle = 0;
}

// Changes nothing, which lets Connect test both ends before touching either. The order matters:
// the index is proved in range before inputs[index] is read.
bool Playable::CanSetInputConnection(const Playable* source, int32_t index) const
{
    if (index < -1)
        return false;
    if (index >= 0)
    {
        if (uint32_t(index) >= m_Node->inputCount)
            return false;
        if (m_Node->inputs[index].source == PlayerOutputMarker())
            return false;
    }
    // If A feeds B, connecting B into A finds A among the inputs of B and is refused; so is
    // connecting A to itself. Walk and the broadcasts recurse without a visited set, so a cycle
    // would never end.
    if (IsPlayableConnection(source) && PlayableReaches(source, this))
    {
        LogPlayableError("Cannot connect a playable to one of its own inputs: the graph would have a cycle");
        return false;
    }
    return true;
}

bool Playable::SetInputConnection(Playable* source, int32_t index)
{
    if (!CanSetInputConnection(source, index))
        return false;
    if (index == -1)
    {
        // Grows one port early: with capacity 4, the append at count 3 already grows. Grow returns
        // the node to use from now on, so pointers taken from m_Node before the append must not be
        // kept.
        if (m_Node->inputCount + 1 >= m_Node->inputCapacity)
            m_Node = GetPlayableNodePool().Grow(m_Node);
        m_Node->inputs[m_Node->inputCount++] = PlayableInputPort{ 1.0f, source };
        return true;
    }
    m_Node->inputs[index].source = source;
    return true;
}

bool Playable::CanSetOutputConnection(int32_t index) const
{
    // Just -1 is mapped to 0; -2 and below fail the range test.
    if (index == -1)
        index = 0;
    if (index < 0 || uint32_t(index) >= m_Node->outputCount)
    {
        LogPlayableError("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    // The player marker counts as free, so a root bound to a player can still be connected to a
    // playable.
    if (IsPlayableConnection(m_Node->outputs[index].target))
    {
        LogPlayableError(Format("Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first", index));
        return false;
    }
    return true;
}

bool Playable::SetOutputConnection(Playable* target, int32_t index)
{
    if (!CanSetOutputConnection(index))
        return false;
    m_Node->outputs[index == -1 ? 0 : index].target = target;
    return true;
}

bool Playable::Connect(Playable* source, Playable* target, int32_t sourceOutputIndex, int32_t targetInputIndex)
{
    const bool targetSide = IsPlayableConnection(target);
    // Both checks precede both writes; otherwise a busy output would be noticed after the target
    // had already stored the source. BindPlayable passes the player marker as target, so just the
    // source side runs there.
    if (targetSide && !target->CanSetInputConnection(source, targetInputIndex))
        return false;
    if (source != nullptr && !source->CanSetOutputConnection(sourceOutputIndex))
        return false;
    if (targetSide && !target->SetInputConnection(source, targetInputIndex))
        return false;
    if (source != nullptr && !source->SetOutputConnection(target, sourceOutputIndex))
        return false;
    return true;
}

void Playable::DisconnectInput(Playable* playable, int32_t index)
{
    if (playable == nullptr)
        return;
    PlayableNode* node = playable->m_Node;
    // The cast turns a negative index into a huge value, so one comparison rejects both ends: -1
    // becomes 4294967295.
    if (uint32_t(index) >= node->inputCount)
    {
        LogPlayableError(Format("Attempt to disconnect invalid input (%d)", index));
        return;
    }
    Playable* source = node->inputs[index].source;
    // The player marker is not an address, so it must be filtered out before m_Node is read
    // through it.
    if (IsPlayableConnection(source) && source->m_Node->outputCount > 0)
        source->m_Node->outputs[0].target = nullptr;
    node->inputs[index].source = nullptr;
}

void Playable::SetInputWeight(int32_t index, float weight)
{
    // The weight is used as given, with no upper limit: 2.0 is stored and doubles the product
    // passed down by Walk.
    if (weight < 0.0f || uint32_t(index) >= m_Node->inputCount)
        return;
    m_Node->inputs[index].weight = weight;
}

float Playable::GetInputWeight(int32_t index) const
{
    if (uint32_t(index) >= m_Node->inputCount)
        return -1.0f;
    return m_Node->inputs[index].weight;
}

int32_t Playable::GetInputCount() const
{
    return int32_t(m_Node->inputCount);
}

Playable* Playable::GetInput(int32_t index) const
{
    return uint32_t(index) < m_Node->inputCount ? m_Node->inputs[index].source : nullptr;
}

int32_t Playable::GetOutputCount() const
{
    return int32_t(m_Node->outputCount);
}

Playable* Playable::GetOutput(int32_t index) const
{
    return uint32_t(index) < m_Node->outputCount ? m_Node->outputs[index].target : nullptr;
}

// Searches depth first through the inputs and stops at the first hit. It relies on the existing
// graph having no cycle, which the check in CanSetInputConnection maintains.
bool PlayableReaches(const Playable* source, const Playable* target)
{
    if (source == target)
        return true;
    for (int32_t i = 0; i < source->GetInputCount(); ++i)
    {
        const Playable* input = source->GetInput(i);
        if (IsPlayableConnection(input) && PlayableReaches(input, target))
            return true;
    }
    return false;
}

// The term depends on the address, so it identifies a graph only within the running process and
// must not be saved.
uint64_t PlayableTopologyTerm(const Playable* source, uint32_t portNumber)
{
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(source));
    return RotateLeft(address * kTopologyMultiplier, portNumber);
}

void TraversePlayables(PlayableTraversal& traversal, FrameData& data, Playable* root, void* argument1, int32_t argument2, void* argument3)
{
    // The null parent marks the root for Walk, and the weight of 1.0 means the root is visited
    // unless it is null.
    Walk(traversal, data, root, nullptr, 1.0f, argument1, argument2, argument3);
}

void PrepareFrameVisitor(FrameData& data, Playable* playable, Playable*, void*, int32_t, void*)
{
    playable->PrepareFrame(data);
}

void ProcessFrameVisitor(FrameData& data, Playable* playable, Playable*, void* argument1, int32_t argument2, void* argument3)
{
    // argument1 must be a DirectorPlayer or null, as the cast is unchecked; ProcessGraphs passes
    // the record's player.
    playable->ProcessFrame(argument2, data, static_cast<DirectorPlayer*>(argument1), argument3);
}
