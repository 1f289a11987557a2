// The director player, its player data and the graph binding.
#include "Runtime/Director/DirectorPlayer.h"

#include <algorithm>

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Tarmic/ScriptingGC.h"

// Runs one playable graph per player: Play builds fresh player data, binds the root to it and
// hands it to the director manager, which calls ProcessGraphs with its records in phase 2. Mode
// and phase must be set before StartPlayerData, because SetEvaluationPhase ignores data whose
// m_Registered is set. Stop marks the data destroyed and, once started, passes it to the manager's
// release queue instead of freeing it, so a record still held by a running phase can be recognised
// by the flag and skipped.
void DirectorPlayerData::SetEvaluationPhase(int32_t phase)
{
    if (m_Registered == 0 && phase != m_EvaluationPhase)
        m_EvaluationPhase = phase;
}

void DirectorPlayerData::SetTimeUpdateMode(int32_t mode)
{
    m_TimeUpdateMode = mode;
    if (mode == kDirectorTimeManual && m_Registered != 0)
    {
        if (DirectorManager* manager = GetDirectorManagerPtr())
            manager->UnregisterPlayerData(this);
    }
}

// The player, root, output index and hash vectors are parallel: entry i of each describes the same
// bound root, so a refusal has to return before the first push_back.
void BindPlayable(DirectorPlayerData& data, Playable* root, DirectorPlayer* player, int32_t outputIndex, ScriptingObjectPtr userData)
{
    if (root == nullptr)
    {
        LogMessage("The playable you are trying to bind is null.", 0, "", 0, kError, 0);
        return;
    }
    if (player == nullptr)
    {
        LogMessage("The player you are trying to bind is null.", 0, "", 0, kError, 0);
        return;
    }
    // A root already feeding another playable logs and is bound anyway.
    Playable::Connect(root, PlayerOutputMarker(), -1, -1);
    data.m_Players.push_back(player);
    // -1 picks the last output: a root with 1 output gets index 0.
    data.m_OutputIndices.push_back(outputIndex == -1 ? root->GetOutputCount() - 1 : outputIndex);
    data.m_Roots.push_back(root);
    data.m_FrameData.m_UpdateID = 0;
    if (userData != nullptr)
        data.m_UserDataHandle = ScriptingGCHandleNew(userData);
    PlayableTraversal traversal;
    traversal.visitor = &PrepareFrameVisitor;
    traversal.visitPlayingInputs = 1;
    // Runs the first PrepareFrame, with m_UpdateID 0, and yields the worker flag and hash stored
    // below. Playing inputs are followed even at weight 0, so they count in both although their
    // visitor is not called.
    TraversePlayables(traversal, data.m_FrameData, root, nullptr, 0, nullptr);
    data.m_FrameData.m_WorkerSafe = traversal.workerSafe;
    data.m_TopologyHashes.push_back(traversal.topologyHash);
}

void StartPlayerData(DirectorPlayerData& data)
{
    if (data.m_Registered != 0)
        return;
    data.m_FrameData.m_UserData = data.m_UserDataHandle != 0 ? ScriptingGCHandleGetTarget(data.m_UserDataHandle) : nullptr;
    if (data.m_TimeUpdateMode != kDirectorTimeManual)
        GetDirectorManager().RegisterPlayerData(&data);
    // Set in manual mode too, so ReleasePlayerData queues all started data and frees at once only
    // data that never started.
    data.m_Registered = 1;
}

void FreePlayerData(DirectorPlayerData* data)
{
    // Play constructs the data with placement new in aligned memory, so destruction and freeing
    // are two steps; a plain delete would not match the allocation.
    data->~DirectorPlayerData();
    ORVIX_FREE(kMemDirector, data);
}

void ReleasePlayerData(DirectorPlayerData* data)
{
    if (data == nullptr)
        return;
    // The flag comes first and outlives this call for queued data: ProcessGraphs reads it through
    // records that may still point here.
    data->m_Destroyed = 1;
    if (data->m_UserDataHandle != 0)
        ScriptingGCHandleFree(data->m_UserDataHandle);
    data->m_UserDataHandle = 0;
    data->m_FrameData.m_UserData = nullptr;
    if (data->m_Registered != 0)
    {
        data->m_Registered = 0;
        GetDirectorManager().QueuePlayerDataRelease(data);
        return;
    }
    FreePlayerData(data);
}

DirectorPlayer::DirectorPlayer(MemLabelId label)
    : Behaviour(label)
    , m_PlayerData(nullptr)
{
    m_Enabled = 1;
}

DirectorPlayer::~DirectorPlayer()
{
    ReleasePlayerData(m_PlayerData);
    m_PlayerData = nullptr;
}

void DirectorPlayer::CleanupBeforeDestroy()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
    {
        // Copied: unregistering changes the list.
        std::vector<DirectorPlayerData*> players = manager->GetFrameTimePlayers();
        for (DirectorPlayerData* data : players)
        {
            // Data that also drives other players is left alone here.
            if (data->m_Players.size() == 1 && data->m_Players[0] == this)
                manager->UnregisterPlayerData(data);
        }
    }
    Stop();
    Super::CleanupBeforeDestroy();
}

void DirectorPlayer::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
}

int32_t DirectorPlayer::GetClassIDVirtual() const
{
    return kClassID;
}

void DirectorPlayer::AddToManager()
{
}

void DirectorPlayer::RemoveFromManager()
{
}

void DirectorPlayer::GetFrameCallbacks(std::vector<DirectorFrameCallbackRequest>& requests)
{
    requests.push_back(DirectorFrameCallbackRequest{ &ProcessGraphs, 2 });
}

void DirectorPlayer::OnGraphTopologyChanged(FrameData&, Playable*, int32_t)
{
}

void DirectorPlayer::EmptyHook()
{
}

int32_t DirectorPlayer::GetTimeUpdateMode() const
{
    return kDirectorTimeScaled;
}

void DirectorPlayer::SetTime(double seconds)
{
    if (m_PlayerData == nullptr)
        return;
    m_PlayerData->m_FrameData.m_Time = seconds;
    // The product is truncated to whole ticks: rate 30 and 1.5 seconds give 45. Only the player's
    // clock moves; the playables' own SetTime is not called.
    m_PlayerData->m_FrameData.m_TickCount = uint64_t(double(m_PlayerData->m_FrameData.m_TickRate) * seconds);
}

double DirectorPlayer::GetTime() const
{
    return m_PlayerData != nullptr ? m_PlayerData->m_FrameData.m_Time : 0.0;
}

void DirectorPlayer::Play(Playable* root, ScriptingObjectPtr userData)
{
    Stop();
    m_PlayerData = new (ORVIX_MALLOC_ALIGNED(kMemDirector, sizeof(DirectorPlayerData), 16)) DirectorPlayerData();
    m_PlayerData->SetTimeUpdateMode(GetTimeUpdateMode());
    ApplyEvaluationPhase();
    BindPlayable(*m_PlayerData, root, this, -1, userData);
    StartPlayerData(*m_PlayerData);
}

void DirectorPlayer::Stop()
{
    if (m_PlayerData == nullptr)
        return;
    ReleasePlayerData(m_PlayerData);
    // Play and CleanupBeforeDestroy call this freely, since a second call finds null and returns.
    m_PlayerData = nullptr;
}

void DirectorPlayer::ApplyEvaluationPhase()
{
    if (m_PlayerData != nullptr)
        m_PlayerData->SetEvaluationPhase(2);
}

// The body is visible only in this source file, so a subclass elsewhere links just against the
// kinds instantiated below; a new transfer kind needs its own line there.
template<class TransferFunction>
void DirectorPlayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(DirectorPlayer)

template void DirectorPlayer::Transfer(BinaryWriteTransfer&);
template void DirectorPlayer::Transfer(BinaryReadTransfer&);
template void DirectorPlayer::Transfer(SwappedBinaryReadTransfer&);
template void DirectorPlayer::Transfer(RemapPPtrsTransfer&);
template void DirectorPlayer::Transfer(TypeTreeTransfer&);
template void DirectorPlayer::Transfer(ConvertingReadTransfer&);

void ProcessGraphs(PhaseRecordArray& records)
{
    for (size_t i = 0; i < records.size(); ++i)
    {
        const PhaseRecord& record = records[i];
        // Stopped or destroyed earlier in this phase run: the graph may be gone.
        if (record.playerData->m_Destroyed != 0)
            continue;
        PlayableTraversal traversal;
        traversal.visitor = &ProcessFrameVisitor;
        // Unlike the walk in BindPlayable, an input with zero weight is left out with everything
        // behind it, even while it is playing.
        traversal.visitPlayingInputs = 0;
        TraversePlayables(traversal, record.playerData->m_FrameData, record.root, record.player, record.outputIndex, nullptr);
    }
}

void RegisterDirectorPlayerClass(ClassRegistry& registry)
{
    RegisterObjectClass<DirectorPlayer>(registry);
}
