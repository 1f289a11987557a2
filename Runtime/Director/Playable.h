// One node of a playable graph: ordered weighted inputs, one used output, a play state, the time and
// play-state broadcasts, script callbacks by name, and the depth-first walk with its topology hash.
#pragma once

#include <cstdint>

#include "Runtime/Director/FrameData.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class DirectorPlayer;
class Playable;
struct PlayableNode;
struct ScriptCallbacks;

// A reserved non-null value that is never a playable's address: the port is connected to the
// player. Tests for a free entry count it as free.
inline Playable* PlayerOutputMarker()
{
    return reinterpret_cast<Playable*>(uintptr_t(2));
}

// A port's other end is a playable (neither empty nor the player marker).
inline bool IsPlayableConnection(const Playable* other)
{
    return other != nullptr && other != PlayerOutputMarker();
}

class Playable
{
public:
    enum : int32_t
    {
        kPlayStatePlaying = 1,
        kPlayStatePaused = 0,
    };

    // With a script class, a script object of it is made (without its constructor), kept alive by a
    // strong handle and the playable is queued for the director's script playables.
    explicit Playable(ScriptingClassPtr scriptClass = nullptr);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    // True exactly when there are no script callbacks.
    virtual bool CanPrepareOnWorkerThread() const;
    virtual void PrepareFrame(const FrameData& data);
    // Calls "OnSetTime", then passes the time to the inputs; a script class without the method
    // stops the broadcast here.
    virtual void SetTime(double seconds);
    virtual double GetTime() const;
    // Stores the state, calls "OnSetPlayState", then passes the state to the inputs (same stop rule).
    virtual void SetPlayState(int32_t state);
    virtual int32_t GetPlayState() const;
    virtual void ForwardToInputs(int32_t a, int32_t b, int32_t c);
    virtual void ProcessFrame(int32_t outputIndex, const FrameData& data, DirectorPlayer* player, void* reserved);
    virtual void ReleaseScriptHandle();
    // Index -1 appends with weight 1.0 (the node grows when full); an existing index replaces the
    // source and keeps the weight, unless the port holds the player marker. Refuses (with a logged
    // error) a source that would close a cycle.
    virtual bool SetInputConnection(Playable* source, int32_t index);
    // Index -1 means 0. Only a free port (empty or holding the player marker) takes a target.
    virtual bool SetOutputConnection(Playable* target, int32_t index);

    // Connects source's output to target's input. Both sides are checked first, so a refusal leaves
    // both unchanged. A null source, or a target that is null or the player marker, skips its side.
    static bool Connect(Playable* source, Playable* target, int32_t sourceOutputIndex, int32_t targetInputIndex);
    // Clears the input port (keeping its weight) and the source's output 0. Null does nothing.
    static void DisconnectInput(Playable* playable, int32_t index);
    // Negative weights and bad indices are ignored.
    void SetInputWeight(int32_t index, float weight);
    // -1.0 for a bad index.
    float GetInputWeight(int32_t index) const;

    int32_t GetInputCount() const;
    // The port's source (null, the player marker or a playable); null for a bad index.
    Playable* GetInput(int32_t index) const;
    int32_t GetOutputCount() const;
    Playable* GetOutput(int32_t index) const;
    const PlayableNode* GetNode() const { return m_Node; }

    ScriptingObjectPtr GetScriptObject() const { return m_ScriptObject; }
    // -1: no script callbacks; 0: not looked up yet; 1 or more: index into the director's cache.
    int16_t GetCallbackIndex() const { return m_CallbackIndex; }
    ScriptingGCHandle GetScriptHandle() const { return m_ScriptHandle; }

private:
    // Whether SetInputConnection would accept; logs only the cycle refusal.
    bool CanSetInputConnection(const Playable* source, int32_t index) const;
    // Whether SetOutputConnection would accept; logs its refusals.
    bool CanSetOutputConnection(int32_t index) const;
    const ScriptCallbacks* Callbacks() const;

    ScriptingObjectPtr m_ScriptObject;
    PlayableNode* m_Node;
    int32_t m_PlayState;
    int16_t m_CallbackIndex;
    ScriptingGCHandle m_ScriptHandle;
};

// Whether target is source itself or one of its direct or indirect inputs: connecting source into
// target would then close a cycle.
bool PlayableReaches(const Playable* source, const Playable* target);

// The visitor of a walk: (frame data, playable, parent or null, argument 1, argument 2, argument 3).
typedef void (*PlayableVisitor)(FrameData& data, Playable* playable, Playable* parent, void* argument1, int32_t argument2, void* argument3);

struct PlayableTraversal
{
    PlayableVisitor visitor = nullptr;
    uint8_t workerSafe = 1;
    uint64_t topologyHash = 0;
    // Inputs that are playing are walked whatever their weight.
    uint8_t visitPlayingInputs = 0;
};

// Walks root's graph depth first, parents before inputs, inputs in port order, with weight 1.0 at
// the root. The visitor runs for nodes whose weight product is positive. Sets the worker-safe byte
// and the topology hash of the graph.
void TraversePlayables(PlayableTraversal& traversal, FrameData& data, Playable* root, void* argument1, int32_t argument2, void* argument3);

// The topology hash's term for input port i (numbered from 1) holding the given source; the whole
// address enters it.
uint64_t PlayableTopologyTerm(const Playable* source, uint32_t portNumber);

void PrepareFrameVisitor(FrameData& data, Playable* playable, Playable* parent, void* argument1, int32_t argument2, void* argument3);
// argument 1 is the player, argument 2 the output index, argument 3 the reserved word.
void ProcessFrameVisitor(FrameData& data, Playable* playable, Playable* parent, void* argument1, int32_t argument2, void* argument3);
