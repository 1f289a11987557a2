// The procedural-texture system: the kit's render context, a request queue to one worker thread
// and a completion queue back, the kit's memory budget, and the per-frame upload of generated
// pixels into procedural textures.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/ProceduralTextures/ProceduralTypes.h"

class ProceduralMaterial;
class Texture2D;

// One block of linked data and its kit handle, shared by the records linked together.
struct ProceduralHandleHolder
{
    std::vector<uint8_t> ownLinkedData;
    const uint8_t* linkedData = nullptr;
    size_t linkedSize = 0;
    ProceduralKit::Handle* handle = nullptr;
    std::atomic<int32_t> refCount{ 0 };
    std::atomic<int32_t> inUse{ 0 };
    bool linkedDataBelongsToPackage = false;
    int32_t activeBudgetLevel = 0;
    int32_t idleBudgetLevel = 4;

    void AddRef();
    void Release();
};

enum ProceduralCommandType : uint32_t
{
    kCommandAddImageInputUser = 0,
    kCommandReleaseIdle = 1,
    kCommandReportError = 2,
    kCommandLinkPending = 3,
    kCommandMarkRenderReady = 5,
    kCommandCompute = 6,
    kCommandReleaseAfterLink = 7,
    kCommandQueueLink = 8,
    kCommandIntegrateAndCompute = 9,
    kCommandReleaseHandle = 10,
    kCommandIntegrate = 11,
    kCommandOutputReady = 12,
    kCommandWaitGpuFence = 13,
    kCommandComputeFinished = 14,
};

struct ProceduralCommand
{
    uint32_t type = 0;
    // A record, a handle, an error text or a material's instance ID, by command.
    void* pointer = nullptr;
    int32_t instanceID = 0;
    // A texture's result, a fence, or an error's code.
    int32_t textureID = 0;
    ProceduralKit::GeneratedTexture result;
    uint32_t word = 0;
};

struct ProceduralProgress
{
    float* output = nullptr;
    float weight = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
};

class ProceduralSystem
{
public:
    // Memory budgets by level; the highest level is no limit.
    static constexpr int32_t kHighestBudgetLevel = 3;
    // Materials whose results one Update uploads.
    static constexpr size_t kUploadsPerFrame = 40;

    ProceduralSystem();
    ~ProceduralSystem();
    ProceduralSystem(const ProceduralSystem&) = delete;
    ProceduralSystem& operator=(const ProceduralSystem&) = delete;

    // The kit context, the worker and the render-ready mark; false (logged) when the kit refuses.
    bool Initialize();
    // Waits for the queued work, stops the worker and releases the context.
    void Shutdown();

    void Update(bool skipAnimation);
    void WaitForCompletion(ProceduralProgress* progress);
    bool IsBusy() const;
    void IncrementLoadGeneration() { m_LoadGeneration.fetch_add(1); }
    int32_t GetLoadGeneration() const { return m_LoadGeneration.load(); }

    void PostRequest(const ProceduralCommand& command);
    void PostCompletion(const ProceduralCommand& command, bool lock);
    void AcquireCompletionLock();
    void ReleaseCompletionLock();

    void RequestComputation(ProceduralMaterial* material, bool releaseIdle);
    void QueueLink(ProceduralMaterial* material);
    void ReportError(const char* text, int32_t materialInstanceID, uint32_t code);
    void SetMemoryBudget(ProceduralHandleHolder* holder, bool active, bool escalate);
    void ActivateHolder(ProceduralHandleHolder* holder);
    void ReleaseHandle(ProceduralKit::Handle* handle);
    void AddAnimatedMaterial(ProceduralMaterial* material);
    void RemoveImageInputUser(ProceduralKit::Handle* handle, int32_t materialInstanceID);
    void ForgetHolder(ProceduralHandleHolder* holder);

    // 1 one core, 2 half of them, anything else all (the default).
    void SetProcessorUsage(int32_t usage) { m_ProcessorUsage = usage; }
    // The record that the kit's hardware resources get for a core count.
    ProceduralKit::HardwareResources BuildHardwareResources(int32_t processorCount, uint32_t budget) const;
    static uint32_t GetBudgetOfLevel(int32_t level);

    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* memory);

    ProceduralKit::RenderContext* GetContext() const { return m_Context; }
    std::map<uint32_t, ProceduralOutputDesc>& GetOutputsByUID() { return m_OutputsByUID; }
    std::map<int32_t, ProceduralKit::GeneratedTexture>& GetJobOutputs() { return m_JobOutputs; }
    ProceduralMaterialData* GetCurrentJob() const { return m_CurrentJob; }
    size_t GetQueuedRequestCount() const { return m_Requests.size(); }
    int32_t GetPendingResults() const { return m_PendingResults.load(); }
    bool IsWorkerBusy() const { return m_WorkerBusy.load() != 0; }
    // Receives the kit's log lines (one per computation and per refused call), on the kit's thread.
    void SetKitLogObserver(void (*observer)(const char* line));

private:
    static void* WorkerMain(void* self);
    static void KitOutput(ProceduralKit::Handle* handle, uint32_t outputId, const ProceduralKit::GeneratedTexture& texture, void* user);
    static void KitInputImage(ProceduralKit::Handle* handle, uint32_t inputIndex, ProceduralKit::InputImageDesc* image, void* user);
    static void KitLog(const char* line, void* user);

    void ProcessCommands(std::vector<ProceduralCommand>& commands);
    void ProcessCommand(const ProceduralCommand& command);
    void LinkPending();
    void ComputeJob(ProceduralMaterialData* record);
    void UploadResults();
    void ServiceImageRequest();
    bool HasQueued(uint32_t type, const void* pointer, int32_t instanceID) const;

    ProceduralKit::RenderContext* m_Context = nullptr;
    std::atomic<int32_t> m_LoadGeneration{ 0 };
    std::map<uint32_t, ProceduralOutputDesc> m_OutputsByUID;
    Semaphore m_WorkerWake;
    // Two wakes, so that a wake meant for a completion-lock waiter is never taken by the image
    // requester or the other way round; each waiter re-checks its own condition.
    Semaphore m_LockWake;
    Semaphore m_ImageWake;
    std::atomic<int32_t> m_PendingCommands{ 0 };
    std::atomic<int32_t> m_WorkerBusy{ 0 };
    std::vector<ProceduralCommand> m_Requests;
    std::vector<ProceduralCommand> m_WorkerBatch;
    std::vector<ProceduralCommand> m_Completions;
    std::atomic<int32_t> m_CompletionLock{ 0 };
    std::atomic<int32_t> m_CompletionWaiter{ 0 };
    std::atomic<int32_t> m_PendingLinks{ 0 };
    std::vector<ProceduralMaterialData*> m_LinkList;
    // Its size, for the main thread's progress while the worker owns the list.
    std::atomic<int32_t> m_LinkListSize{ 0 };
    ProceduralMaterialData* m_CurrentJob = nullptr;
    std::map<int32_t, ProceduralKit::GeneratedTexture> m_JobOutputs;
    std::map<int32_t, std::vector<std::pair<int32_t, ProceduralKit::GeneratedTexture>>> m_ResultsByMaterial;
    std::atomic<int32_t> m_PendingResults{ 0 };
    std::atomic<int32_t> m_PendingFences{ 0 };
    std::atomic<int32_t> m_RenderReady{ 0 };
    int32_t m_ImageRequestMaterial = 0;
    PPtr<Texture2D> m_ImageRequestTexture;
    ProceduralKit::InputImageDesc* m_ImageRequestTarget = nullptr;
    std::atomic<int32_t> m_ImageRequestPending{ 0 };
    std::atomic<int32_t> m_ImageRequestDone{ 0 };
    std::vector<PPtr<ProceduralMaterial>> m_AnimatedMaterials;
    std::atomic<ProceduralHandleHolder*> m_ActiveHolder{ nullptr };
    int32_t m_ProcessorUsage = 0;
    bool m_InWait = false;
    std::map<ProceduralKit::Handle*, std::set<int32_t>> m_ImageInputUsers;
    Thread m_Worker;
    std::atomic<int32_t> m_StopWorker{ 0 };
    pthread_t m_MainThread;
    void (*m_KitLogObserver)(const char* line) = nullptr;
};

ProceduralSystem* GetProceduralSystem();
// Made at graphics start-up (false when the kit refuses) and torn down before the device.
bool CreateProceduralSystem();
void DestroyProceduralSystem();

// Linking and the output cache, on the worker.
void LinkProceduralMaterials(ProceduralSystem& system, std::vector<ProceduralMaterialData*>& records);
// The computation of one record: true when it ran (or the cache answered everything).
bool ComputeProceduralMaterial(ProceduralSystem& system, ProceduralMaterialData& record);
