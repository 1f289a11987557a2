// The director manager: registration of players, the phase runs, time advance and the queues.
#include "Runtime/Director/DirectorManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableNodePool.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingMethods.h"

namespace
{
    // The constructor sets this itself and the destructor clears it. The static entry points treat
    // null as nothing to do, while GetDirectorManager creates the instance on demand.
    DirectorManager* s_Manager = nullptr;

    // Up to this many players advance their times on the calling thread (see AdvanceTimes).
    constexpr size_t kCallerAdvanceMaxPlayers = 16;

    // Constant-time removal that does not keep order: the last item lands at index, so a forward
    // loop must look at the same index again. The vector must not be empty.
    template<class T>
    void SwapRemove(std::vector<T>& items, size_t index)
    {
        items[index] = items.back();
        items.pop_back();
    }

    // What one time-advance job reads: the players and the captured deltas.
    struct AdvanceJobData
    {
        // Points straight into the player list's storage, so the list must not be resized until
        // the jobs have been waited for.
        DirectorPlayerData* const* players;
        float scaledDelta;
        float unscaledDelta;
        float timeScale;
    };

    void AdvancePlayerTime(FrameData& frame, float dt, float timeScale)
    {
        // Clearing the flags here ends the life of kTopologyChanged, which CheckTopology sets
        // during a phase run; it stays visible until the player's next time advance.
        frame.m_Flags = 0;
        frame.m_TimeScale = timeScale;
        frame.m_UpdateID += 1;
        frame.m_LastTime = frame.m_Time;
        frame.m_LastTickCount = frame.m_TickCount;
        frame.m_LastTickRate = frame.m_TickRate;
        // Only players without a tick rate move by dt: time 2.0 with dt 0.5 leaves last time 2.0
        // and time 2.5. With a nonzero rate, time and tick count are left alone here, so the last
        // values equal the current ones.
        if (frame.m_TickRate == 0)
        {
            frame.m_Time += dt;
            frame.m_TickCount = 0;
        }
    }

    void AdvanceJob(void* userData, uint32_t index)
    {
        const AdvanceJobData& job = *static_cast<const AdvanceJobData*>(userData);
        DirectorPlayerData& data = *job.players[index];
        // A player in any other update mode gets a zero step, but its update ID and last values
        // still advance.
        float dt = 0.0f;
        if (data.m_TimeUpdateMode == kDirectorTimeScaled0 || data.m_TimeUpdateMode == kDirectorTimeScaled)
            dt = job.scaledDelta;
        else if (data.m_TimeUpdateMode == kDirectorTimeUnscaled)
            dt = job.unscaledDelta;
        AdvancePlayerTime(data.m_FrameData, dt, job.timeScale);
    }

    // One walk does two jobs: it runs the visitor on the nodes and hashes the shape of the graph.
    // The player therefore hears of a changed topology after the visitor has run, and the new hash
    // is stored only after that callback, so an unchanged graph stays silent next time.
    void CheckTopology(PhaseRecord& record, PlayableVisitor visitor, void* argument3)
    {
        FrameData& frame = record.playerData->m_FrameData;
        PlayableTraversal traversal;
        traversal.visitor = visitor;
        traversal.visitPlayingInputs = 1;
        TraversePlayables(traversal, frame, record.root, nullptr, 0, argument3);
        if (traversal.topologyHash == record.topologyHash)
            return;
        frame.m_Flags |= FrameData::kTopologyChanged;
        record.player->OnGraphTopologyChanged(frame, record.root, record.outputIndex);
        record.topologyHash = traversal.topologyHash;
    }

    // A graph is found worker safe when it is bound, but a script playable may be connected into it
    // later: a worker's walk prepares only the nodes that may prepare off the main thread and marks
    // the record (argument 3) for the main thread to prepare the others.
    void PrepareOnWorkerVisitor(FrameData& data, Playable* playable, Playable*, void*, int32_t, void* argument3)
    {
        if (playable->CanPrepareOnWorkerThread())
            playable->PrepareFrame(data);
        else
            *static_cast<uint8_t*>(argument3) = 1;
    }

    // The test is the exact opposite of the one in PrepareOnWorkerVisitor, so a second walk over
    // the same graph prepares just the nodes the worker left out.
    void PrepareLeftForMainThreadVisitor(FrameData& data, Playable* playable, Playable*, void*, int32_t, void*)
    {
        if (!playable->CanPrepareOnWorkerThread())
            playable->PrepareFrame(data);
    }

    struct CheckTopologyJobData
    {
        PhaseRecord* records;
        // One byte per record: each job writes only its own element, so the workers need no lock,
        // and the main thread reads them after the fence.
        uint8_t* needsMainThread;
    };

    void CheckTopologyJob(void* userData, uint32_t index)
    {
        const CheckTopologyJobData& job = *static_cast<const CheckTopologyJobData*>(userData);
        CheckTopology(job.records[index], &PrepareOnWorkerVisitor, &job.needsMainThread[index]);
    }

    void CreateDirectorManager(void*)
    {
        if (s_Manager == nullptr)
            s_Manager = ORVIX_NEW(DirectorManager, kMemDirector)();
    }

    void DestroyDirectorManager(void*)
    {
        if (s_Manager == nullptr)
            return;
        ORVIX_DELETE(s_Manager, kMemDirector);
        s_Manager = nullptr;
    }

    InitCleanupRegistration s_DirectorManagerRegistration(&CreateDirectorManager, &DestroyDirectorManager);
}

DirectorManager& GetDirectorManager()
{
    if (s_Manager == nullptr)
        CreateDirectorManager(nullptr);
    return *s_Manager;
}

DirectorManager* GetDirectorManagerPtr()
{
    return s_Manager;
}

PlayableNodePool& GetPlayableNodePool()
{
    return GetDirectorManager().GetNodePool();
}

DirectorManager::DirectorManager()
    : m_NodePool(nullptr)
    , m_FreeCells(m_Cells)
    , m_ReleaseQueue(m_Cells)
    , m_DestroyQueue(m_Cells)
    , m_AddQueue(m_Cells)
{
    // The manager is reachable while it is being made: the pool comes first.
    s_Manager = this;
    // Whoever asks for the manager from here on gets this instance; with s_Manager still null,
    // GetDirectorManager would construct another one.
    m_NodePool = ORVIX_NEW(PlayableNodePool, kMemDirector)();
    m_NodePool->SetPreGrowthFraction(1.0f);
}

DirectorManager::~DirectorManager()
{
    // Released players leave the lists before their data is freed, because the reset below
    // detaches playables by walking the data of every listed player. The node pool goes last,
    // after the script playables are deleted.
    while (void* pointer = Dequeue(m_ReleaseQueue))
    {
        DirectorPlayerData* data = static_cast<DirectorPlayerData*>(pointer);
        UnregisterPlayerData(data);
        if (data->m_Destroyed != 0)
            FreePlayerData(data);
    }
    ResetScriptPlayables();
    ORVIX_DELETE(m_NodePool, kMemDirector);
    m_NodePool = nullptr;
    if (s_Manager == this)
        s_Manager = nullptr;
}

void DirectorManager::BeginFrame()
{
    if (s_Manager != nullptr)
        s_Manager->AdvanceFrameTimes();
}

void DirectorManager::BeginFixedStep()
{
    if (s_Manager != nullptr)
        s_Manager->AdvanceFixedFrameTimes();
}

void DirectorManager::UpdatePhase(int32_t phase)
{
    if (s_Manager != nullptr)
        s_Manager->RunPhase(phase);
}

ScriptingClassPtr DirectorManager::ScriptPlayableClass()
{
    if (m_ScriptPlayableClass == nullptr)
        m_ScriptPlayableClass = ScriptingFindClass("OrvixEngine.dll", "OrvixEngine.Experimental.Director", "Playable");
    return m_ScriptPlayableClass;
}

int32_t DirectorManager::GetScriptNativePointerOffset()
{
    // -2 means not looked up yet, -1 that the lookup found no class or field, and anything else is
    // the byte offset. A failed lookup is remembered and not repeated.
    if (m_NativePointerOffset == -2)
    {
        ScriptingClassPtr klass = ScriptPlayableClass();
        ScriptingFieldPtr field = klass != nullptr ? ScriptingClassGetFieldFromName(klass, "m_Ptr") : nullptr;
        m_NativePointerOffset = field != nullptr ? ScriptingFieldGetOffset(field) : -1;
    }
    return m_NativePointerOffset;
}

// Returns a 1-based index into m_CallbackCache, or -1 for a class without callbacks; the first
// class that has some gets 1, stored in element 0. Results are filed under the class
// FindFirstNonGenericBase returns, so classes that resolve to the same key share one entry.
int16_t DirectorManager::GetScriptCallbacksIndex(ScriptingClassPtr scriptClass)
{
    auto found = m_ClassMap.find(scriptClass);
    if (found != m_ClassMap.end())
        return found->second;
    ScriptingClassPtr stop = ScriptPlayableClass();
    ScriptingClassPtr key = FindFirstNonGenericBase(scriptClass, stop);
    found = m_ClassMap.find(key);
    if (found != m_ClassMap.end())
        return found->second;
    ScriptCallbacks callbacks;
    callbacks.prepareFrame = FindMethodUpTo("PrepareFrame", key, stop);
    callbacks.processFrame = FindMethodUpTo("ProcessFrame", key, stop);
    callbacks.onSetTime = FindMethodUpTo("OnSetTime", key, stop);
    callbacks.onSetPlayState = FindMethodUpTo("OnSetPlayState", key, stop);
    if (callbacks.prepareFrame.method == nullptr && callbacks.processFrame.method == nullptr
        && callbacks.onSetTime.method == nullptr && callbacks.onSetPlayState.method == nullptr)
    {
        // The negative answer is cached too, so the four method searches are not repeated for this
        // key and no cache element is spent on it.
        m_ClassMap[key] = -1;
        return -1;
    }
    m_CallbackCache.push_back(callbacks);
    const int16_t index = int16_t(m_CallbackCache.size());
    m_ClassMap[key] = index;
    return index;
}

const ScriptCallbacks* DirectorManager::GetScriptCallbacks(int16_t index) const
{
    // Rejects 0 and -1 as well as indices from before a reset that the cache no longer reaches.
    // The returned pointer leads into m_CallbackCache and must not be kept across
    // ResetScriptPlayables.
    if (index < 1 || size_t(index) > m_CallbackCache.size())
        return nullptr;
    return &m_CallbackCache[size_t(index) - 1];
}

void DirectorManager::RegisterPlayerData(DirectorPlayerData* data)
{
    // Starts and stops go into one shared list, so RunPhase can replay them in the order they were
    // made.
    if (m_InPhaseRun)
        m_PendingChanges.push_back(PendingChange{ data, true });
    else
        RegisterNow(data);
}

void DirectorManager::UnregisterPlayerData(DirectorPlayerData* data)
{
    if (m_InPhaseRun)
        m_PendingChanges.push_back(PendingChange{ data, false });
    else
        UnregisterNow(data);
}

void DirectorManager::RegisterNow(DirectorPlayerData* data)
{
    // Phase 0 runs on fixed-step time, every other value on frame time. The clamp below affects
    // only which record lists are used.
    if (data->m_EvaluationPhase == 0)
        m_FixedTimePlayers.push_back(data);
    else
        m_FrameTimePlayers.push_back(data);
    const int32_t phase = std::clamp(data->m_EvaluationPhase, 0, int32_t(kPhaseCount) - 1);
    for (size_t i = 0; i < data->m_Players.size(); ++i)
    {
        // m_Players, m_OutputIndices, m_Roots and m_TopologyHashes are parallel arrays and need
        // equal lengths. The record is copied into a phase list and into callback entries, so a
        // later change of root must reach every copy.
        PhaseRecord record{ data, data->m_Players[i], data->m_OutputIndices[i], data->m_Roots[i], data->m_TopologyHashes[i] };
        if (data->m_FrameData.m_WorkerSafe != 0)
            m_ParallelPhases[phase].push_back(record);
        else
            m_SerialPhases[phase].push_back(record);
        m_Requests.clear();
        record.player->GetFrameCallbacks(m_Requests);
        for (const DirectorFrameCallbackRequest& request : m_Requests)
        {
            if (request.phase < 0 || request.phase >= kPhaseCount)
                continue;
            std::vector<CallbackEntry>& table = m_CallbackTables[request.phase];
            // One entry per callback and phase, shared by all players that request it. Entries are
            // appended, so callbacks run in the order they were first requested.
            auto entry = std::find_if(table.begin(), table.end(), [&](const CallbackEntry& e) { return e.callback == request.callback; });
            if (entry == table.end())
            {
                table.push_back(CallbackEntry{ request.callback, {} });
                entry = table.end() - 1;
            }
            entry->records.push_back(record);
        }
    }
}

void DirectorManager::UnregisterNow(DirectorPlayerData* data)
{
    bool found = false;
    for (std::vector<DirectorPlayerData*>* list : { &m_FrameTimePlayers, &m_FixedTimePlayers })
    {
        auto at = std::find(list->begin(), list->end(), data);
        if (at != list->end())
        {
            SwapRemove(*list, size_t(at - list->begin()));
            found = true;
        }
    }
    // Unregistering a player that is not listed does nothing, so one that was stopped earlier can
    // still pass through the release queue.
    if (!found)
        return;
    auto removeRecords = [data](PhaseRecordArray& records) {
        for (size_t i = 0; i < records.size();)
        {
            if (records[i].playerData == data)
                SwapRemove(records, i);
            else
                ++i;
        }
    };
    // The phase is computed again from the data, so m_EvaluationPhase must not change while the
    // player is registered. Both lists are searched, since RunPhase can move a record from the
    // parallel to the serial one.
    const int32_t phase = std::clamp(data->m_EvaluationPhase, 0, int32_t(kPhaseCount) - 1);
    removeRecords(m_ParallelPhases[phase]);
    removeRecords(m_SerialPhases[phase]);
    for (std::vector<CallbackEntry>& table : m_CallbackTables)
        for (CallbackEntry& entry : table)
            removeRecords(entry.records);
}

void DirectorManager::Enqueue(Queue& queue, void* pointer)
{
    uint32_t cell = m_FreeCells.Pop();
    if (cell == DirectorCellTable<QueueCell>::kNull)
        cell = m_Cells.Allocate();
    // The pointer is written before Push makes the cell reachable; the other way round, a consumer
    // could pop the cell and read its previous pointer.
    m_Cells.Get(cell).pointer = pointer;
    queue.Push(cell);
}

// Takes the most recently queued pointer first, as the queue is a stack: after A then B, B comes
// out. Null means empty, so a queued null would end a drain loop early.
void* DirectorManager::Dequeue(Queue& queue)
{
    uint32_t cell = queue.Pop();
    if (cell == DirectorCellTable<QueueCell>::kNull)
        return nullptr;
    // Read before the cell goes back to the free stack, where another thread may take it and
    // overwrite the pointer.
    void* pointer = m_Cells.Get(cell).pointer;
    m_FreeCells.Push(cell);
    return pointer;
}

void DirectorManager::QueuePlayableAdd(Playable* playable)
{
    Enqueue(m_AddQueue, playable);
}

void DirectorManager::QueuePlayableDestroy(Playable* playable)
{
    ScriptingObjectPtr object = playable->GetScriptObject();
    const int32_t offset = GetScriptNativePointerOffset();
    if (object != nullptr && offset >= 0)
    {
        void* none = nullptr;
        // The script object loses its native pointer right away, while the playable itself lives
        // until DrainQueues deletes it.
        std::memcpy(reinterpret_cast<char*>(object) + offset, &none, sizeof(none));
    }
    Enqueue(m_DestroyQueue, playable);
}

void DirectorManager::QueuePlayerDataRelease(DirectorPlayerData* data)
{
    Enqueue(m_ReleaseQueue, data);
}

void DirectorManager::DetachPlayable(Playable* playable)
{
    for (int32_t output = 0; output < playable->GetOutputCount(); ++output)
    {
        Playable* parent = playable->GetOutput(output);
        if (!IsPlayableConnection(parent))
            continue;
        // All inputs of the parent are tested, because the same playable may be connected to more
        // than one of them.
        for (int32_t i = 0; i < parent->GetInputCount(); ++i)
        {
            if (parent->GetInput(i) == playable)
                Playable::DisconnectInput(parent, i);
        }
    }
    for (int32_t i = 0; i < playable->GetInputCount(); ++i)
    {
        if (IsPlayableConnection(playable->GetInput(i)))
            Playable::DisconnectInput(playable, i);
    }
    // A bound root leaves its players with a null root: the next check of their phase tells them
    // the topology changed (a null root's walk hashes to 0, so the kept hash must differ even when
    // the root had no inputs), and their walks visit nothing.
    auto forget = [playable](PhaseRecordArray& records) {
        for (PhaseRecord& record : records)
        {
            if (record.root != playable)
                continue;
            record.root = nullptr;
            record.topologyHash = ~uint64_t(0);
        }
    };
    for (std::vector<DirectorPlayerData*>* list : { &m_FrameTimePlayers, &m_FixedTimePlayers })
    {
        // RegisterNow builds records from m_Roots, so a root left here would return as a dangling
        // pointer when the player is stopped and started again.
        for (DirectorPlayerData* data : *list)
            std::replace(data->m_Roots.begin(), data->m_Roots.end(), playable, static_cast<Playable*>(nullptr));
    }
    for (int32_t phase = 0; phase < kPhaseCount; ++phase)
    {
        forget(m_ParallelPhases[phase]);
        forget(m_SerialPhases[phase]);
        for (CallbackEntry& entry : m_CallbackTables[phase])
            forget(entry.records);
    }
}

void DirectorManager::DrainQueues()
{
    // Releases come first, so that DetachPlayable below never walks freed player data. This must
    // run outside a phase run: there the removal would only be noted, and the data freed while
    // records still point to it.
    while (void* pointer = Dequeue(m_ReleaseQueue))
    {
        DirectorPlayerData* data = static_cast<DirectorPlayerData*>(pointer);
        UnregisterPlayerData(data);
        if (data->m_Destroyed != 0)
            FreePlayerData(data);
    }
    // Adds are taken before destroys. A playable created and destroyed between two drains sits in
    // both queues, and without its entry in m_ScriptPlayables the destroy loop would skip it and
    // never delete it.
    while (void* pointer = Dequeue(m_AddQueue))
        m_ScriptPlayables.push_back(static_cast<Playable*>(pointer));
    while (void* pointer = Dequeue(m_DestroyQueue))
    {
        Playable* playable = static_cast<Playable*>(pointer);
        // A playable queued twice (by script code, then by a reset) is gone after its first cell.
        auto at = std::find(m_ScriptPlayables.begin(), m_ScriptPlayables.end(), playable);
        if (at == m_ScriptPlayables.end())
            continue;
        SwapRemove(m_ScriptPlayables, size_t(at - m_ScriptPlayables.begin()));
        // Detaching must precede the delete: it removes the playable from its neighbours'
        // connections and from the records and roots of registered players.
        DetachPlayable(playable);
        playable->ReleaseScriptHandle();
        ORVIX_DELETE(playable, kMemDirector);
    }
}

void DirectorManager::RunPhase(int32_t phase)
{
    // An invalid phase returns before the queues are drained, so pending work waits for the next
    // valid call.
    if (phase < 0 || phase >= kPhaseCount)
        return;
    DrainQueues();
    // Players started, stopped or destroyed from here on (by scripts, or by a player rebinding its
    // graph) change the lists only after the callbacks: a swap-with-last removal would skip a
    // record, an append could move the array under a walk or a worker.
    m_InPhaseRun = true;
    // Workers walk the parallel records while this thread walks the serial ones. After the fence
    // come the nodes left for the main thread, then the callbacks, and last the postponed
    // registrations.
    JobFence fence;
    PhaseRecordArray& parallel = m_ParallelPhases[phase];
    m_NeedsMainThread.assign(parallel.size(), 0);
    CheckTopologyJobData job{ parallel.data(), m_NeedsMainThread.data() };
    if (!parallel.empty())
        ScheduleJobParallelFor(fence, &CheckTopologyJob, &job, int32_t(parallel.size()), nullptr);
    PhaseRecordArray& serial = m_SerialPhases[phase];
    const size_t serialCount = serial.size();
    for (size_t i = 0; i < serialCount; ++i)
    {
        // Its player let go of it earlier in this run, and may be gone with its graph.
        if (serial[i].playerData->m_Destroyed == 0)
            CheckTopology(serial[i], &PrepareFrameVisitor, nullptr);
    }
    // The workers read job from this stack frame and write the flags tested below, so nothing
    // after this point may run before they finish.
    if (!fence.IsEmpty())
        SyncFence(fence);
    // Graphs that gained a node the workers may not prepare: the main thread prepares those nodes
    // now, and the graph is checked on the main thread from now on.
    for (size_t i = parallel.size(); i-- > 0;)
    {
        if (m_NeedsMainThread[i] == 0)
            continue;
        // A copy, because SwapRemove overwrites the slot. It carries the topology hash the worker
        // has just stored, so the move does not report a change again.
        PhaseRecord record = parallel[i];
        PlayableTraversal traversal;
        traversal.visitor = &PrepareLeftForMainThreadVisitor;
        traversal.visitPlayingInputs = 1;
        TraversePlayables(traversal, record.playerData->m_FrameData, record.root, nullptr, 0, nullptr);
        // Also steers later registrations: RegisterNow puts all records of this player in the
        // serial list from now on.
        record.playerData->m_FrameData.m_WorkerSafe = 0;
        // Going from the end down keeps flags and records matched. With 1 and 3 of four records
        // flagged, 3 is removed first, then record 2, already examined, fills slot 1, and the loop
        // goes on to 0.
        SwapRemove(parallel, i);
        serial.push_back(record);
    }
    std::vector<CallbackEntry>& table = m_CallbackTables[phase];
    // An entry stays in the table after its last player leaves, so a callback must accept an empty
    // record array.
    for (size_t i = 0; i < table.size(); ++i)
        table[i].callback(table[i].records);
    m_InPhaseRun = false;
    // Applied in order: a player may start, stop and start again within one run.
    for (size_t i = 0; i < m_PendingChanges.size(); ++i)
    {
        // Stop then start leaves the player registered; replayed in reverse, the same pair would
        // leave it out.
        const PendingChange change = m_PendingChanges[i];
        if (change.registering)
            RegisterNow(change.data);
        else
            UnregisterNow(change.data);
    }
    m_PendingChanges.clear();
}

void DirectorManager::AdvanceTimes(std::vector<DirectorPlayerData*>& players, float scaledDelta, float unscaledDelta)
{
    TimeManager* time = GetTimeManagerPtr();
    AdvanceJobData job{ players.data(), scaledDelta, unscaledDelta, time != nullptr ? time->GetTimeScale() : 1.0f };
    // A few players' times advance here, in order: each step is a handful of additions, the wait
    // would take the group back at once, and a worker woken for it would find nothing left to run.
    if (players.size() <= kCallerAdvanceMaxPlayers && JobSchedulerExists())
    {
        // 16 players still run here, 17 go to the jobs. Both paths call AdvanceJob with the same
        // data, so the resulting times are the same.
        for (size_t i = 0; i < players.size(); ++i)
            AdvanceJob(&job, uint32_t(i));
        return;
    }
    JobFence fence;
    ScheduleJobParallelFor(fence, &AdvanceJob, &job, int32_t(players.size()), nullptr);
    // job lives on this stack frame and is read by the workers, so the wait has to come before
    // returning.
    SyncFence(fence);
}

void DirectorManager::AdvanceFrameTimes()
{
    // Done ahead of the early return, so the pool gets its growth step even in frames without
    // players.
    m_NodePool->PreGrow();
    if (m_FrameTimePlayers.empty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the step is zero, yet update IDs and last values still advance.
    const float scaled = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const float unscaled = time != nullptr ? float(time->GetUnscaledDeltaTime()) : 0.0f;
    AdvanceTimes(m_FrameTimePlayers, scaled, unscaled);
}

void DirectorManager::AdvanceFixedFrameTimes()
{
    if (m_FixedTimePlayers.empty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float fixed = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    // The fixed step is passed as both deltas, so scaled and unscaled players advance by the same
    // amount.
    AdvanceTimes(m_FixedTimePlayers, fixed, fixed);
}

void DirectorManager::ResetScriptPlayables()
{
    // Both caches hold classes and methods of the loaded scripts. Emptying them also restarts the
    // callback indices at 1, so an index obtained earlier must not be used again.
    m_ClassMap.clear();
    m_CallbackCache.clear();
    // Playables still waiting to join go too; the copy is taken because draining changes the list.
    while (void* pointer = Dequeue(m_AddQueue))
        m_ScriptPlayables.push_back(static_cast<Playable*>(pointer));
    std::vector<Playable*> playables = m_ScriptPlayables;
    for (Playable* playable : playables)
        QueuePlayableDestroy(playable);
    // The playables were only queued above; this call detaches and deletes them. One that script
    // code had queued already is deleted once, and its second cell is skipped.
    DrainQueues();
}

void ResetScriptPlayablesAfterUnload()
{
    if (s_Manager != nullptr)
        s_Manager->ResetScriptPlayables();
}
