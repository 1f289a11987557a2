// The process-wide director: the playable node pool, the per-script-class callback cache, the
// registered players in their seven evaluation phases, and the three lock-free queues through which
// script playables are added and destroyed and finished player data is released. The player loop
// drives it through nine hook slots.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Director/DirectorIndexStack.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class Playable;
class PlayableNodePool;

// The four script methods a playable class may define, found once per class.
struct ScriptCallbacks
{
    ScriptingMethodRef prepareFrame;
    ScriptingMethodRef processFrame;
    ScriptingMethodRef onSetTime;
    ScriptingMethodRef onSetPlayState;
};

class DirectorManager
{
public:
    enum
    {
        kPhaseCount = 7,
    };

    struct CallbackEntry
    {
        DirectorFrameCallback callback;
        PhaseRecordArray records;
    };

    DirectorManager();
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    // -1 when the class (or its first non-generic base) has none of the four methods; otherwise
    // an index from 1 into the callback cache. Each class is looked up once.
    int16_t GetScriptCallbacksIndex(ScriptingClassPtr scriptClass);
    // The entry of a positive index, null otherwise.
    const ScriptCallbacks* GetScriptCallbacks(int16_t index) const;

    // While a phase runs, both take effect when its callbacks are done: the phase's lists and
    // callback tables are being walked (and the parallel list read by workers) meanwhile.
    void RegisterPlayerData(DirectorPlayerData* data);
    void UnregisterPlayerData(DirectorPlayerData* data);
    // Safe from any thread.
    void QueuePlayableAdd(Playable* playable);
    // Clears the script object's pointer to the playable at once; the playable goes at the next run.
    // Only script playables are deleted this way (once, however often queued): native ones belong
    // to their creators.
    void QueuePlayableDestroy(Playable* playable);
    void QueuePlayerDataRelease(DirectorPlayerData* data);

    void RunPhase(int32_t phase);
    void AdvanceFrameTimes();
    void AdvanceFixedFrameTimes();
    // Drops the callback cache and destroys every script playable.
    void ResetScriptPlayables();

    // The director's work in a frame, called by name from the player loop: the frame time advance
    // before the fixed steps, the fixed time advance at the start of each fixed step, and the seven
    // phases (0 and 1 in each fixed step, 2 to 6 in the frame). Each does nothing without a manager.
    static void BeginFrame();
    static void BeginFixedStep();
    static void UpdatePhase(int32_t phase);

    PlayableNodePool& GetNodePool() { return *m_NodePool; }
    const PhaseRecordArray& GetParallelList(int32_t phase) const { return m_ParallelPhases[phase]; }
    const PhaseRecordArray& GetSerialList(int32_t phase) const { return m_SerialPhases[phase]; }
    const std::vector<CallbackEntry>& GetCallbackTable(int32_t phase) const { return m_CallbackTables[phase]; }
    const std::vector<DirectorPlayerData*>& GetFrameTimePlayers() const { return m_FrameTimePlayers; }
    const std::vector<DirectorPlayerData*>& GetFixedTimePlayers() const { return m_FixedTimePlayers; }
    const std::vector<Playable*>& GetScriptPlayables() const { return m_ScriptPlayables; }
    size_t GetCallbackCacheSize() const { return m_CallbackCache.size(); }

    // The offset of the script Playable's pointer to its native playable, -1 when the class is missing.
    int32_t GetScriptNativePointerOffset();

private:
    struct QueueCell
    {
        std::atomic<uint32_t> next{ 0 };
        void* pointer = nullptr;
    };
    typedef DirectorIndexStack<QueueCell> Queue;

    struct PendingChange
    {
        DirectorPlayerData* data;
        bool registering;
    };

    // Takes a playable about to be deleted out of the graph around it and out of the players bound
    // to it, so no port and no record keeps its address.
    void DetachPlayable(Playable* playable);
    void RegisterNow(DirectorPlayerData* data);
    void UnregisterNow(DirectorPlayerData* data);
    void Enqueue(Queue& queue, void* pointer);
    void* Dequeue(Queue& queue);
    void DrainQueues();
    void AdvanceTimes(std::vector<DirectorPlayerData*>& players, float scaledDelta, float unscaledDelta);
    ScriptingClassPtr ScriptPlayableClass();

    PhaseRecordArray m_ParallelPhases[kPhaseCount];
    PhaseRecordArray m_SerialPhases[kPhaseCount];
    std::vector<CallbackEntry> m_CallbackTables[kPhaseCount];
    std::vector<DirectorPlayerData*> m_FrameTimePlayers;
    std::vector<DirectorPlayerData*> m_FixedTimePlayers;
    std::map<ScriptingClassPtr, int16_t> m_ClassMap;
    std::vector<ScriptCallbacks> m_CallbackCache;
    std::vector<Playable*> m_ScriptPlayables;

    PlayableNodePool* m_NodePool;
    DirectorCellTable<QueueCell> m_Cells;
    Queue m_FreeCells;
    Queue m_ReleaseQueue;
    Queue m_DestroyQueue;
    Queue m_AddQueue;

    ScriptingClassPtr m_ScriptPlayableClass = nullptr;
    int32_t m_NativePointerOffset = -2;
    std::vector<DirectorFrameCallbackRequest> m_Requests;
    bool m_InPhaseRun = false;
    // Per record of the parallel list being checked: a node needs the main thread.
    std::vector<uint8_t> m_NeedsMainThread;
    std::vector<PendingChange> m_PendingChanges;
};

DirectorManager& GetDirectorManager();
DirectorManager* GetDirectorManagerPtr();
// The player's step after it unloaded the previous level: the manager's script playables reset;
// nothing without a manager.
void ResetScriptPlayablesAfterUnload();
