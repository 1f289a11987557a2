// The abstract component that plays a playable graph: it binds a root, keeps the graph's time and
// frame data in its player data, and is driven by the director manager in one evaluation phase.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Director/FrameData.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class ClassRegistry;
class DirectorPlayer;
class Playable;
struct DirectorPlayerData;

// One bound root as a phase list and each requested callback hold it.
struct PhaseRecord
{
    DirectorPlayerData* playerData;
    DirectorPlayer* player;
    int32_t outputIndex;
    Playable* root;
    uint64_t topologyHash;
};

typedef std::vector<PhaseRecord> PhaseRecordArray;
// Called once per run of its phase with the records of every player that asked for it. A record
// whose player data is marked destroyed belongs to a player that let go earlier in the same run
// (its player and graph may be gone): callbacks skip it. Players started or stopped meanwhile
// change the arrays only after the run.
typedef void (*DirectorFrameCallback)(PhaseRecordArray& records);

struct DirectorFrameCallbackRequest
{
    DirectorFrameCallback callback;
    int32_t phase;
};

enum DirectorTimeUpdateMode : int32_t
{
    kDirectorTimeScaled0 = 0,
    kDirectorTimeScaled = 1,
    kDirectorTimeUnscaled = 2,
    // The manager does not drive the player.
    kDirectorTimeManual = 3,
};

// One per playing player; allocated 16-byte aligned.
struct alignas(16) DirectorPlayerData
{
    int32_t m_TimeUpdateMode = 0;
    std::vector<DirectorPlayer*> m_Players;
    std::vector<Playable*> m_Roots;
    std::vector<uint64_t> m_TopologyHashes;
    std::vector<int32_t> m_OutputIndices;
    FrameData m_FrameData;
    // 0 to 6.
    int32_t m_EvaluationPhase = 2;
    uint8_t m_Registered = 0;
    uint8_t m_Destroyed = 0;
    ScriptingGCHandle m_UserDataHandle = 0;

    // Has an effect only while unregistered.
    void SetEvaluationPhase(int32_t phase);
    // Mode 3 unregisters at once; other changes take effect at the next time advance.
    void SetTimeUpdateMode(int32_t mode);
};

// Binds root to the data: marks root's output 0 with the player, appends the tuple and walks the
// graph once with "PrepareFrame". Null root or player logs and binds nothing.
void BindPlayable(DirectorPlayerData& data, Playable* root, DirectorPlayer* player, int32_t outputIndex, ScriptingObjectPtr userData);
// Once per data: publishes the user data to the frame data and registers unless mode 3.
void StartPlayerData(DirectorPlayerData& data);
// Marks the data destroyed and frees its handle; registered data goes through the release queue,
// other data is freed at once.
void ReleasePlayerData(DirectorPlayerData* data);
void FreePlayerData(DirectorPlayerData* data);

class DirectorPlayer : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 320;
    static constexpr const char* kClassName = "DirectorPlayer";
    static constexpr bool kIsAbstract = true;

    explicit DirectorPlayer(MemLabelId label);
    ~DirectorPlayer() override;

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    int32_t GetClassIDVirtual() const override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // A player is in no behaviour update list.
    void AddToManager() override;
    void RemoveFromManager() override;

    // The operations DirectorPlayer adds, in this order.
    virtual void GetFrameCallbacks(std::vector<DirectorFrameCallbackRequest>& requests);
    virtual void OnGraphTopologyChanged(FrameData& data, Playable* root, int32_t outputIndex);
    virtual void EmptyHook();
    virtual int32_t GetTimeUpdateMode() const;
    virtual void SetTime(double seconds);
    virtual double GetTime() const;
    // Replaces any running graph with root.
    virtual void Play(Playable* root, ScriptingObjectPtr userData);
    virtual void Stop();
    virtual void ApplyEvaluationPhase();

    DirectorPlayerData* GetPlayerData() const { return m_PlayerData; }

    // The Behaviour part, then a 4-byte align; instantiated for every transfer kind, so a subclass's
    // own transfer walks it without a root node of its own.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return kClassName; }

protected:
    DirectorPlayerData* m_PlayerData;
};

// The base player's phase-2 callback: walks each record's graph with "ProcessFrame".
void ProcessGraphs(PhaseRecordArray& records);

void RegisterDirectorPlayerClass(ClassRegistry& registry);
