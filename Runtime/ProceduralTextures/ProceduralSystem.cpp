// The procedural-texture system: command queues between the main thread and its worker, the kit's
// callbacks, memory budgets and the per-frame upload of results.
#include "Runtime/ProceduralTextures/ProceduralSystem.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/ProceduralTextures/ProceduralMaterial.h"
#include "Runtime/ProceduralTextures/ProceduralTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    ProceduralSystem* s_System = nullptr;
    // Command arrays up to this many commands keep their memory between frames.
    const size_t kKeptCommandCapacity = 42;
    const uint32_t kMiB = 1024 * 1024;
    // Guards the image-input users, which a holder's last release may reach from the worker.
    std::mutex s_ImageUsersMutex;

    ProceduralMaterial* FindMaterial(int32_t instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr && object->IsDerivedFromClassID(ProceduralMaterial::kClassID) ? static_cast<ProceduralMaterial*>(object)
                                                                                               : nullptr;
    }

    ProceduralTexture* FindTexture(int32_t instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr && object->IsDerivedFromClassID(ProceduralTexture::kClassID) ? static_cast<ProceduralTexture*>(object)
                                                                                              : nullptr;
    }

    // A burst gives its memory back: after 43 commands the array is swapped with an empty one,
    // because clear() alone would keep the capacity; after 42 or fewer it is only cleared for
    // reuse.
    void ClearCommands(std::vector<ProceduralCommand>& commands)
    {
        if (commands.size() > kKeptCommandCapacity)
            std::vector<ProceduralCommand>().swap(commands);
        else
            commands.clear();
    }
}

void ProceduralHandleHolder::AddRef()
{
    refCount.fetch_add(1);
}

// A count of 1 before the decrement marks the last reference. The holder is forgotten before its
// handle is released, since ForgetHolder uses the handle as a key and clears the active-holder
// pointer that would otherwise dangle. With no system left, the handle goes straight to the kit.
void ProceduralHandleHolder::Release()
{
    if (refCount.fetch_sub(1) != 1)
        return;
    if (ProceduralSystem* system = GetProceduralSystem())
    {
        system->ForgetHolder(this);
        if (handle != nullptr)
            system->ReleaseHandle(handle);
    }
    else if (handle != nullptr)
        ProceduralKit::ReleaseHandle(handle);
    delete this;
}

ProceduralSystem* GetProceduralSystem()
{
    return s_System;
}

bool CreateProceduralSystem()
{
    if (s_System != nullptr)
        return true;
    ProceduralSystem* system = new ProceduralSystem;
    if (!system->Initialize())
    {
        delete system;
        return false;
    }
    s_System = system;
    return true;
}

void DestroyProceduralSystem()
{
    if (s_System == nullptr)
        return;
    // Runs while s_System is still set: deleting queued records may drop a holder's last
    // reference, and ProceduralHandleHolder::Release then needs the system to forget that holder.
    s_System->Shutdown();
    ProceduralSystem* system = s_System;
    s_System = nullptr;
    delete system;
}

ProceduralSystem::ProceduralSystem() = default;

ProceduralSystem::~ProceduralSystem()
{
    if (m_Context != nullptr)
        Shutdown();
}

bool ProceduralSystem::Initialize()
{
    ProceduralKit::RenderCallbacks callbacks;
    callbacks.allocate = [](size_t size, size_t alignment, void*) { return OnMalloc(size, alignment); };
    callbacks.release = [](void* memory, void*) { OnFree(memory); };
    callbacks.output = &KitOutput;
    callbacks.inputImage = &KitInputImage;
    callbacks.log = &KitLog;
    callbacks.user = this;
    if (uint32_t code = ProceduralKit::CreateContext(&m_Context, callbacks))
    {
        ErrorString(Format("Failed to initialize the procedural texture kit (%u)", code));
        m_Context = nullptr;
        return false;
    }
    m_WorkerWake.Create();
    m_LockWake.Create();
    m_ImageWake.Create();
    m_MainThread = Thread::GetCurrentThreadID();
    m_StopWorker.store(0);
    m_Worker.SetName("ProceduralWorker");
    if (!m_Worker.Run(&WorkerMain, this))
    {
        ProceduralKit::ReleaseContext(m_Context);
        m_Context = nullptr;
        return false;
    }
    // As the first request, this reaches the worker ahead of every compute command; ComputeJob
    // drops jobs that come while m_RenderReady is 0.
    ProceduralCommand ready;
    ready.type = kCommandMarkRenderReady;
    PostRequest(ready);
    return true;
}

void ProceduralSystem::Shutdown()
{
    if (m_Context == nullptr)
        return;
    // Work drains only through Update on the main thread, so another thread does not wait here and
    // the loops below free what is still queued.
    if (Thread::EqualsCurrentThreadID(m_MainThread))
        WaitForCompletion(nullptr);
    // The flag is set before the signal, so a sleeping worker sees it on waking and leaves without
    // touching its batch. After WaitForExit the worker no longer uses the queues.
    m_StopWorker.store(1);
    m_WorkerWake.Signal();
    m_Worker.WaitForExit(false);
    for (auto& entry : m_ResultsByMaterial)
        for (auto& result : entry.second)
            OnFree(result.second.pixels);
    m_ResultsByMaterial.clear();
    for (ProceduralMaterialData* record : m_LinkList)
        delete record;
    m_LinkList.clear();
    for (std::vector<ProceduralCommand>* queue : { &m_Requests, &m_WorkerBatch, &m_Completions })
    {
        // What the pointer owns depends on the type: an error report owns a char array, and most
        // others own a record. The release and image-user commands carry a kit handle, which must
        // not be deleted as a record.
        for (const ProceduralCommand& command : *queue)
        {
            if (command.type == kCommandOutputReady)
                OnFree(command.result.pixels);
            else if (command.type == kCommandReportError)
                delete[] static_cast<char*>(command.pointer);
            else if (command.type != kCommandReleaseHandle && command.type != kCommandAddImageInputUser && command.pointer != nullptr)
                delete static_cast<ProceduralMaterialData*>(command.pointer);
        }
        queue->clear();
    }
    m_PendingCommands.store(0);
    ProceduralKit::ReleaseContext(m_Context);
    m_Context = nullptr;
    m_WorkerWake.Destroy();
    m_LockWake.Destroy();
    m_ImageWake.Destroy();
}

void* ProceduralSystem::WorkerMain(void* self)
{
    ProceduralSystem& system = *static_cast<ProceduralSystem*>(self);
    for (;;)
    {
        system.m_WorkerWake.WaitForSignal();
        if (system.m_StopWorker.load() != 0)
            break;
        system.ProcessCommands(system.m_WorkerBatch);
        system.m_WorkerBusy.store(0);
    }
    return nullptr;
}

void* ProceduralSystem::OnMalloc(size_t size, size_t alignment)
{
    void* memory = AllocateLabeled(size != 0 ? size : 1, std::max<size_t>(alignment, 16), kMemProcedural, kAllocateOptionReturnNullIfOutOfMemory,
        __FILE__, __LINE__);
    if (memory == nullptr)
        ErrorString("Could not allocate memory in OnMalloc (ProceduralSystem)");
    return memory;
}

void ProceduralSystem::OnFree(void* memory)
{
    if (memory != nullptr)
        ORVIX_FREE(kMemProcedural, memory);
}

void ProceduralSystem::SetKitLogObserver(void (*observer)(const char* line))
{
    m_KitLogObserver = observer;
}

void ProceduralSystem::KitLog(const char* line, void* user)
{
    ProceduralSystem& system = *static_cast<ProceduralSystem*>(user);
    if (system.m_KitLogObserver != nullptr)
        system.m_KitLogObserver(line);
}

// Takes ownership of texture.pixels. The result waits in m_JobOutputs under its texture's instance
// ID until ComputeJob posts it. An output with no registered texture is freed at once, and a
// second result for the same texture replaces the first, whose pixels are freed.
void ProceduralSystem::KitOutput(ProceduralKit::Handle*, uint32_t outputId, const ProceduralKit::GeneratedTexture& texture, void* user)
{
    ProceduralSystem& system = *static_cast<ProceduralSystem*>(user);
    auto output = system.m_OutputsByUID.find(outputId);
    if (output == system.m_OutputsByUID.end())
    {
        OnFree(texture.pixels);
        return;
    }
    auto [slot, inserted] = system.m_JobOutputs.emplace(output->second.textureInstanceID, texture);
    if (!inserted)
    {
        OnFree(slot->second.pixels);
        slot->second = texture;
    }
}

// Blocks the calling thread until the main thread has filled the image in ServiceImageRequest. The
// caller must therefore not be the main thread, nor hold the completion lock, which is taken here
// to post the command.
void ProceduralSystem::KitInputImage(ProceduralKit::Handle* handle, uint32_t, ProceduralKit::InputImageDesc* image, void* user)
{
    ProceduralSystem& system = *static_cast<ProceduralSystem*>(user);
    int32_t material = system.m_CurrentJob != nullptr ? system.m_CurrentJob->owner : 0;
    ProceduralCommand users;
    users.type = kCommandAddImageInputUser;
    users.pointer = handle;
    users.instanceID = material;
    system.PostCompletion(users, true);
    const ProceduralInputImage* record = static_cast<const ProceduralInputImage*>(image->user);
    system.m_ImageRequestMaterial = material;
    system.m_ImageRequestTexture = PPtr<Texture2D>(record != nullptr ? record->textureInstanceID : 0);
    system.m_ImageRequestTarget = image;
    // Done is cleared before Pending is raised: the other way round, an answer given in between
    // would be wiped and the loop below would wait for ever. The request's fields are written
    // earlier still, because Pending is what publishes them.
    system.m_ImageRequestDone.store(0);
    system.m_ImageRequestPending.store(1);
    while (system.m_ImageRequestDone.load() == 0)
        system.m_ImageWake.WaitForSignal();
}

void ProceduralSystem::ServiceImageRequest()
{
    int32_t expected = 1;
    if (!m_ImageRequestPending.compare_exchange_strong(expected, 0))
        return;
    ProceduralKit::InputImageDesc& target = *m_ImageRequestTarget;
    ProceduralInputImage* record = static_cast<ProceduralInputImage*>(target.user);
    Texture2D* texture = m_ImageRequestTexture.Dereference();
    ProceduralMaterial* material = FindMaterial(m_ImageRequestMaterial);
    const char* materialName = material != nullptr ? material->GetName() : "INVALID";
    // A missing or empty texture becomes 1 by 1, so the kit still gets a usable size. A 256 by 128
    // texture needs 256 * 128 * 4 = 131072 bytes in rows of 1024. The pixels live in the record,
    // so they outlast this call; without a record, target.pixels is null.
    int32_t width = texture != nullptr && texture->GetDataWidth() > 0 ? texture->GetDataWidth() : 1;
    int32_t height = texture != nullptr && texture->GetDataHeight() > 0 ? texture->GetDataHeight() : 1;
    if (record != nullptr)
        record->pixels.assign(size_t(width) * height * 4, 0);
    target.width = uint32_t(width);
    target.height = uint32_t(height);
    target.rowBytes = uint32_t(width) * 4;
    target.format = ProceduralKit::kFormatRGBA8;
    target.pixels = record != nullptr ? record->pixels.data() : nullptr;
    ImageView view(width, height, width * 4, kTexFormatRGBA32, target.pixels);
    bool extracted = false;
    if (texture != nullptr && view.HasData())
    {
        Bitmap bitmap = view.AsBitmap();
        extracted = texture->ExtractImage(bitmap, 0);
        if (extracted)
            FlipImageVertically(view);
        else if (texture->GetTexData() == nullptr)
            ErrorStringObject(Format("ProceduralMaterial(%s): its texture keeps no pixels in memory", materialName), texture->GetInstanceID());
        else
            ErrorStringObject(Format("ProceduralMaterial(%s): its texture is compressed in a format that cannot be read", materialName),
                texture->GetInstanceID());
    }
    // Opaque red stands in for pixels that could not be read, so the job can go on. A null texture
    // ends here too, as one red pixel and without an error message.
    if (!extracted && view.HasData())
        ClearImage(view, ColorRGBA32(255, 0, 0, 255), 3);
    m_ImageRequestDone.store(1);
    m_ImageWake.Signal();
}

// A command is taken off the count only after it has run, and by then the commands or results it
// produced have been counted, so the sum does not touch zero between a job and its results.
bool ProceduralSystem::IsBusy() const
{
    return m_PendingCommands.load() > 0 || m_PendingResults.load() > 0 || m_PendingFences.load() > 0;
}

// For the main thread only: m_Requests has no lock, and Update hands the whole array to the worker
// in one swap.
void ProceduralSystem::PostRequest(const ProceduralCommand& command)
{
    m_PendingCommands.fetch_add(1);
    m_Requests.push_back(command);
}

// Pass false for lock only while holding the completion lock, as ComputeJob does. The lock is not
// recursive: taking it twice on one thread would never return.
void ProceduralSystem::PostCompletion(const ProceduralCommand& command, bool lock)
{
    if (lock)
        AcquireCompletionLock();
    m_PendingCommands.fetch_add(1);
    m_Completions.push_back(command);
    if (lock)
        ReleaseCompletionLock();
}

void ProceduralSystem::AcquireCompletionLock()
{
    for (;;)
    {
        int32_t expected = 0;
        if (m_CompletionLock.compare_exchange_strong(expected, 1))
            return;
        m_CompletionWaiter.store(1);
        // The holder may have released the lock between the two steps above and missed the flag:
        // try once more before sleeping, so that no wake is needed for a free lock.
        expected = 0;
        if (m_CompletionLock.compare_exchange_strong(expected, 1))
            return;
        m_LockWake.WaitForSignal();
    }
}

void ProceduralSystem::ReleaseCompletionLock()
{
    // The lock is freed before the flag is checked. Checking first could miss a waiter that raises
    // the flag in between, fails its second try and then sleeps with nobody left to wake it.
    m_CompletionLock.store(0);
    int32_t waiting = 1;
    if (m_CompletionWaiter.compare_exchange_strong(waiting, 0))
        m_LockWake.Signal();
}

// Copies the text with its terminator, because the command may outlive the caller's buffer;
// ProcessCommand or Shutdown frees the copy. Takes the completion lock, so the caller must not
// hold it.
void ProceduralSystem::ReportError(const char* text, int32_t materialInstanceID, uint32_t code)
{
    size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    ProceduralCommand command;
    command.type = kCommandReportError;
    command.pointer = copy;
    command.instanceID = materialInstanceID;
    command.word = code;
    PostCompletion(command, true);
}

// Works only for types whose pointer is a record, as the cast is unchecked. With a pointer it
// matches the holder, without one the owning material. It sees only requests not yet handed to the
// worker, so another job can be queued while one is running.
bool ProceduralSystem::HasQueued(uint32_t type, const void* pointer, int32_t instanceID) const
{
    for (const ProceduralCommand& command : m_Requests)
    {
        if (command.type != type)
            continue;
        const ProceduralMaterialData* record = static_cast<const ProceduralMaterialData*>(command.pointer);
        if (pointer != nullptr ? record->GetHolder() == pointer : record->owner == instanceID)
            return true;
    }
    return false;
}

void ProceduralSystem::RequestComputation(ProceduralMaterial* material, bool releaseIdle)
{
    if (material == nullptr || material->IsInvalid())
        return;
    ProceduralMaterialData& data = material->GetData();
    ProceduralHandleHolder* holder = data.GetHolder();
    if (holder == nullptr || holder->handle == nullptr)
    {
        int32_t behaviour = data.m_LoadingBehavior;
        // In a playing world LinkPending computes a lazy material only if this flag is set. It
        // reads the flag from the copy that QueueLink makes, so the flag has to be set first.
        if (IsWorldPlaying() && (behaviour == kProceduralDoNothing || behaviour == kProceduralDoNothingAndCache))
            data.m_Flags |= kProceduralGenerationRequested;
        QueueLink(material);
        return;
    }
    ProceduralCommand command;
    if (releaseIdle)
    {
        std::set<int32_t> users;
        {
            std::lock_guard<std::mutex> lock(s_ImageUsersMutex);
            auto found = m_ImageInputUsers.find(holder->handle);
            if (found != m_ImageInputUsers.end())
                users = found->second;
        }
        for (int32_t user : users)
            if (ProceduralMaterial* sharing = FindMaterial(user))
                for (ProceduralInputImage& image : sharing->GetData().inputImages)
                    std::vector<uint8_t>().swap(image.pixels);
        if (HasQueued(kCommandReleaseIdle, holder, 0))
            return;
        command.type = kCommandReleaseIdle;
    }
    else
    {
        if (HasQueued(kCommandCompute, nullptr, material->GetInstanceID()))
        {
            // The job already queued yields one result for both requests, so the generation
            // counted for this one is given back.
            material->DecrementPendingGenerations();
            return;
        }
        command.type = kCommandCompute;
    }
    command.pointer = new ProceduralMaterialData(data);
    PostRequest(command);
}

// Skips a material that already has a handle, a baked one in a playing world and one already
// waiting. Raising m_PendingLinks makes the next Update post one link command for all the links
// queued so far.
void ProceduralSystem::QueueLink(ProceduralMaterial* material)
{
    if (material == nullptr || material->IsInvalid())
        return;
    ProceduralMaterialData& data = material->GetData();
    if (data.GetHolder() != nullptr && data.GetHolder()->handle != nullptr)
        return;
    if (IsWorldPlaying() && data.m_LoadingBehavior == kProceduralBaked)
        return;
    if (HasQueued(kCommandQueueLink, nullptr, material->GetInstanceID()))
        return;
    ProceduralCommand command;
    command.type = kCommandQueueLink;
    command.pointer = new ProceduralMaterialData(data);
    PostRequest(command);
    m_PendingLinks.fetch_add(1);
}

// Levels 0 to 2 give 64, 128 and 256 MiB; level 3 gives 0, which means no limit. Any other level
// gives 1, which SetMemoryBudget passes on for an idle holder but raises to 64 MiB for an active
// one.
uint32_t ProceduralSystem::GetBudgetOfLevel(int32_t level)
{
    switch (level)
    {
        case 0: return 64 * kMiB;
        case 1: return 128 * kMiB;
        case 2: return 256 * kMiB;
        case 3: return 0;
        default: return 1;
    }
}

// Cores from firstIdle up are marked idle. With 8 processors, usage 1 leaves only core 0 in use,
// usage 2 gives 8 / 2 = 4 and so cores 0 to 3, and other values leave all 32 in use. The max keeps
// one core when there is a single processor, where 1 / 2 is 0.
ProceduralKit::HardwareResources ProceduralSystem::BuildHardwareResources(int32_t processorCount, uint32_t budget) const
{
    ProceduralKit::HardwareResources resources;
    int32_t firstIdle = 32;
    if (m_ProcessorUsage == 1)
        firstIdle = 1;
    else if (m_ProcessorUsage == 2)
        firstIdle = std::max(processorCount / 2, 1);
    for (int32_t core = 0; core < 32; ++core)
        resources.cores[core] = core >= firstIdle ? ProceduralKit::kCoreIdle : ProceduralKit::kCoreUse;
    resources.memoryBudget = budget;
    return resources;
}

void ProceduralSystem::SetMemoryBudget(ProceduralHandleHolder* holder, bool active, bool escalate)
{
    if (holder == nullptr || holder->handle == nullptr)
        return;
    // Level 3 is no limit: escalating past it would fall back to a small budget.
    if (escalate && holder->activeBudgetLevel < kHighestBudgetLevel)
        ++holder->activeBudgetLevel;
    uint32_t budget = GetBudgetOfLevel(active ? holder->activeBudgetLevel : holder->idleBudgetLevel);
    if (active && budget == 1)
        budget = 64 * kMiB;
    ProceduralKit::HardwareResources resources = BuildHardwareResources(Thread::GetUsableProcessorCount(), budget);
    if (ProceduralKit::SwitchHardwareResources(holder->handle, 0, &resources) != ProceduralKit::kOK)
        ErrorString("Failed to set procedural memory budget");
    if (!escalate && ProceduralKit::EndComputation(holder->handle) != ProceduralKit::kOK)
        ErrorString("Failed to update procedural memory budget");
}

// The holder must not be null. The previous one drops to its idle budget unless both share a
// handle, which is about to be made active anyway.
void ProceduralSystem::ActivateHolder(ProceduralHandleHolder* holder)
{
    ProceduralHandleHolder* previous = m_ActiveHolder.exchange(nullptr);
    if (previous != nullptr && previous != holder && previous->handle != holder->handle)
        SetMemoryBudget(previous, false, false);
    SetMemoryBudget(holder, true, false);
    m_ActiveHolder.store(holder);
}

void ProceduralSystem::ForgetHolder(ProceduralHandleHolder* holder)
{
    {
        std::lock_guard<std::mutex> lock(s_ImageUsersMutex);
        m_ImageInputUsers.erase(holder->handle);
    }
    ProceduralHandleHolder* expected = holder;
    m_ActiveHolder.compare_exchange_strong(expected, nullptr);
}

void ProceduralSystem::RemoveImageInputUser(ProceduralKit::Handle* handle, int32_t materialInstanceID)
{
    std::lock_guard<std::mutex> lock(s_ImageUsersMutex);
    auto found = m_ImageInputUsers.find(handle);
    if (found != m_ImageInputUsers.end())
        found->second.erase(materialInstanceID);
}

// While the worker has a batch, the main thread queues the release, so that the handle is not
// freed under a running job. With the worker idle it can call the kit directly, because only
// Update on the main thread starts the next batch.
void ProceduralSystem::ReleaseHandle(ProceduralKit::Handle* handle)
{
    if (handle == nullptr)
        return;
    if (Thread::EqualsCurrentThreadID(m_MainThread) && m_WorkerBusy.load() >= 1)
    {
        ProceduralCommand command;
        command.type = kCommandReleaseHandle;
        command.pointer = handle;
        PostRequest(command);
        return;
    }
    ProceduralKit::ReleaseHandle(handle);
}

void ProceduralSystem::AddAnimatedMaterial(ProceduralMaterial* material)
{
    if (material == nullptr || (material->GetData().m_Flags & kProceduralAnimated) == 0)
        return;
    PPtr<ProceduralMaterial> reference(material);
    if (std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), reference) == m_AnimatedMaterials.end())
        m_AnimatedMaterials.push_back(reference);
}

void ProceduralSystem::ProcessCommands(std::vector<ProceduralCommand>& commands)
{
    // By index: processing on the main thread may append to the array it walks.
    for (size_t i = 0; i < commands.size(); ++i)
    {
        // A copy, because an append may move the array while the command is still being processed.
        ProceduralCommand command = commands[i];
        ProcessCommand(command);
        m_PendingCommands.fetch_sub(1);
    }
    ClearCommands(commands);
}

// Runs on both threads: requests on the worker, completions on the main thread with the completion
// lock held. A case reached through the completions must therefore not post a completion that
// takes the lock.
void ProceduralSystem::ProcessCommand(const ProceduralCommand& command)
{
    ProceduralMaterialData* record = static_cast<ProceduralMaterialData*>(command.pointer);
    switch (command.type)
    {
        case kCommandAddImageInputUser:
        {
            std::lock_guard<std::mutex> lock(s_ImageUsersMutex);
            m_ImageInputUsers[static_cast<ProceduralKit::Handle*>(command.pointer)].insert(command.instanceID);
            break;
        }
        case kCommandReleaseIdle:
            SetMemoryBudget(record->GetHolder(), false, false);
            delete record;
            break;
        case kCommandReportError:
        {
            ProceduralMaterial* material = FindMaterial(command.instanceID);
            ErrorStringObject(Format("%s Material(%s) Error Code (%u)", static_cast<const char*>(command.pointer),
                                  material != nullptr ? material->GetName() : "INVALID", command.word),
                command.instanceID);
            delete[] static_cast<char*>(command.pointer);
            break;
        }
        case kCommandLinkPending:
            LinkPending();
            break;
        case kCommandMarkRenderReady:
            m_RenderReady.store(1);
            break;
        case kCommandCompute:
            ComputeJob(record);
            break;
        case kCommandReleaseAfterLink:
            if (ProceduralMaterial* material = FindMaterial(command.instanceID))
                RequestComputation(material, true);
            break;
        case kCommandQueueLink:
            m_LinkList.push_back(record);
            m_LinkListSize.store(int32_t(m_LinkList.size()));
            break;
        case kCommandIntegrateAndCompute:
        case kCommandIntegrate:
        {
            // A material destroyed in the meantime adopts nothing, but its record is deleted all
            // the same. Adoption comes before the new request, which copies the material's data
            // and needs the handle that the link put there.
            ProceduralMaterial* material = FindMaterial(record->owner);
            if (material != nullptr)
                material->AdoptData(*record);
            delete record;
            if (material != nullptr && command.type == kCommandIntegrateAndCompute)
                RequestComputation(material, false);
            break;
        }
        case kCommandReleaseHandle:
            ProceduralKit::ReleaseHandle(static_cast<ProceduralKit::Handle*>(command.pointer));
            break;
        case kCommandOutputReady:
            m_ResultsByMaterial[command.instanceID].push_back({ command.textureID, command.result });
            m_PendingResults.fetch_add(1);
            break;
        case kCommandWaitGpuFence:
            // The wait happens on the worker, so the GPU does not hold up the main thread. The
            // count goes down even without a device, or IsBusy would stay true.
            if (IsGfxDeviceCreated())
                GetGfxDevice().WaitOnCPUFence(command.word);
            m_PendingFences.fetch_sub(1);
            break;
        case kCommandComputeFinished:
            if (ProceduralMaterial* material = FindMaterial(command.instanceID))
                material->DecrementPendingGenerations();
            break;
        default:
            break;
    }
}

// Links the gathered records in one pass, then sends each back in a command that owns it. An
// invalid record is only integrated, and so is a lazy one in a playing world with no generation
// requested; the others go on to a compute.
void ProceduralSystem::LinkPending()
{
    if (m_LinkList.empty())
        return;
    LinkProceduralMaterials(*this, m_LinkList);
    bool releaseAfter = false;
    int32_t lastMaterial = 0;
    bool playing = IsWorldPlaying();
    for (ProceduralMaterialData* record : m_LinkList)
    {
        int32_t behaviour = record->m_LoadingBehavior;
        bool lazy = behaviour == kProceduralDoNothing || behaviour == kProceduralDoNothingAndCache;
        bool requested = (record->m_Flags & kProceduralGenerationRequested) != 0;
        ProceduralCommand command;
        command.pointer = record;
        // What is needed from the record is read before it is posted: once the completion lock is
        // free again, the main thread may process the command and delete the record.
        lastMaterial = record->owner;
        if (record->IsInvalid() || (playing && lazy && !requested))
            command.type = kCommandIntegrate;
        else
        {
            command.type = kCommandIntegrateAndCompute;
            releaseAfter = releaseAfter || !lazy;
        }
        PostCompletion(command, true);
    }
    if (releaseAfter)
    {
        // One release serves the whole batch, made through its last material. Completions run in
        // order, so it is handled after those that request the computes.
        ProceduralCommand release;
        release.type = kCommandReleaseAfterLink;
        release.instanceID = lastMaterial;
        PostCompletion(release, true);
    }
    m_LinkList.clear();
    m_LinkListSize.store(0);
}

void ProceduralSystem::ComputeJob(ProceduralMaterialData* record)
{
    if (m_RenderReady.load() < 1)
    {
        delete record;
        return;
    }
    m_CurrentJob = record;
    m_JobOutputs.clear();
    bool ran = ComputeProceduralMaterial(*this, *record);
    int32_t owner = record->owner;
    // The lock is held over the whole group, so one Update sees the job's record first and then
    // all its outputs. With 3 textures posted under separate locks, UploadResults could run after
    // the first and again after the other two, lowering the material's pending count twice for one
    // generation.
    AcquireCompletionLock();
    ProceduralCommand integrate;
    integrate.type = kCommandIntegrate;
    integrate.pointer = record;
    PostCompletion(integrate, false);
    if (ran)
    {
        for (const auto& [texture, result] : m_JobOutputs)
        {
            ProceduralCommand ready;
            ready.type = kCommandOutputReady;
            ready.instanceID = owner;
            ready.textureID = texture;
            ready.result = result;
            PostCompletion(ready, false);
        }
    }
    else
    {
        // No results will reach UploadResults for this job, so this command lowers the pending
        // count instead.
        ProceduralCommand finished;
        finished.type = kCommandComputeFinished;
        finished.instanceID = owner;
        PostCompletion(finished, false);
    }
    ReleaseCompletionLock();
    m_JobOutputs.clear();
    m_CurrentJob = nullptr;
}

void ProceduralSystem::Update(bool skipAnimation)
{
    // Posted behind the queued links and before the hand-over below, so the worker has gathered
    // the records by the time it links them.
    if (m_PendingLinks.exchange(0) >= 1)
    {
        ProceduralCommand link;
        link.type = kCommandLinkPending;
        PostRequest(link);
    }
    int32_t unlocked = 0;
    // Tried once, without waiting: if the worker holds the lock, the completions stay for the next
    // Update and the frame goes on.
    if (m_CompletionLock.compare_exchange_strong(unlocked, 1))
    {
        ProcessCommands(m_Completions);
        ReleaseCompletionLock();
    }
    int32_t idle = 0;
    // Busy goes from 0 to 1 before the swap, which gives the worker the requests and brings back
    // its emptied array. While the worker is busy, new requests pile up in m_Requests.
    if (!m_Requests.empty() && m_WorkerBusy.compare_exchange_strong(idle, 1))
    {
        std::swap(m_Requests, m_WorkerBatch);
        m_WorkerWake.Signal();
    }
    ServiceImageRequest();
    // Animation is left out during a wait, where Update runs in a loop and new generations could
    // keep the wait from ending.
    if (!m_InWait && !skipAnimation && IsWorldPlaying())
    {
        float time = GetTimeManagerPtr() != nullptr ? float(GetTimeManager().GetCurTime()) : 0.0f;
        for (size_t i = 0; i < m_AnimatedMaterials.size();)
        {
            ProceduralMaterial* material = m_AnimatedMaterials[i];
            if (material == nullptr)
            {
                m_AnimatedMaterials.erase(m_AnimatedMaterials.begin() + i);
                continue;
            }
            material->UpdateAnimation(time);
            ++i;
        }
    }
    UploadResults();
}

void ProceduralSystem::UploadResults()
{
    // Each round takes the first entry and erases it, so i only counts materials; those beyond
    // kUploadsPerFrame stay for later calls.
    size_t count = std::min(kUploadsPerFrame, m_ResultsByMaterial.size());
    for (size_t i = 0; i < count; ++i)
    {
        auto entry = m_ResultsByMaterial.begin();
        std::vector<std::pair<int32_t, ProceduralKit::GeneratedTexture>>& results = entry->second;
        ProceduralMaterial* material = FindMaterial(entry->first);
        if (material != nullptr)
        {
            std::vector<void*> uploaded;
            for (auto& [textureID, result] : results)
            {
                if (ProceduralTexture* texture = FindTexture(textureID))
                {
                    texture->UploadResult(result);
                    uploaded.push_back(result.pixels);
                }
                else
                    OnFree(result.pixels);
                m_PendingResults.fetch_sub(1);
            }
            ProceduralMaterialData& data = material->GetData();
            if ((data.m_Flags & kProceduralHoldsInUse) != 0 && data.GetHolder() != nullptr)
            {
                data.m_Flags &= ~kProceduralHoldsInUse;
                data.GetHolder()->inUse.fetch_sub(1);
            }
            material->DecrementPendingGenerations();
            for (void* pixels : uploaded)
                OnFree(pixels);
        }
        else
        {
            // The material is gone, but its pixels are still owned here, and its results must come
            // off the count or IsBusy would stay true.
            for (auto& result : results)
                OnFree(result.second.pixels);
            m_PendingResults.fetch_sub(int32_t(results.size()));
        }
        m_ResultsByMaterial.erase(entry);
    }
    if (count >= 1 && m_PendingResults.load() == 0)
    {
        // Once the last result is uploaded, a GPU fence is inserted and the worker waits for it.
        // The count is raised before the request is posted, so WaitForCompletion does not return
        // until that wait is over.
        m_PendingFences.fetch_add(1);
        ProceduralCommand fence;
        fence.type = kCommandWaitGpuFence;
        fence.word = IsGfxDeviceCreated() ? GetGfxDevice().InsertCPUFence() : 0;
        PostRequest(fence);
    }
}

// Returns when no command, result or fence is pending. On the main thread it has to drive Update
// itself, since the worker may be blocked in KitInputImage; on another thread it only polls and
// relies on the main thread to keep updating.
void ProceduralSystem::WaitForCompletion(ProceduralProgress* progress)
{
    m_InWait = true;
    size_t pending = size_t(m_LinkListSize.load());
    if (progress != nullptr)
        progress->total += float(pending);
    bool onMain = Thread::EqualsCurrentThreadID(m_MainThread);
    while (IsBusy())
    {
        if (onMain)
            Update(false);
        size_t current = size_t(m_LinkListSize.load());
        if (progress != nullptr)
        {
            // With 4 records waiting at the start and done at 0, total is 4; when the list
            // empties, done becomes 0 + 4 - 0 = 4 and the output is 4 * weight / 4 = weight. A
            // total of 0 reports 1, which avoids dividing by zero.
            progress->done = std::min(progress->done + float(pending) - float(current), progress->total);
            if (progress->output != nullptr)
                *progress->output = progress->total == 0.0f ? 1.0f : progress->done * progress->weight / progress->total;
        }
        pending = current;
        Thread::Sleep(0.001);
    }
    if (progress != nullptr && progress->output != nullptr && progress->total == 0.0f)
        *progress->output = 1.0f;
    m_InWait = false;
}
