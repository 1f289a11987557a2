// The recorder's frames, and the animator's recording step and playback.
#include "Runtime/Animation/AvatarPlayback.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Memory/InPlaceAllocator.h"
#include "Runtime/Kinetra/MemoryBlob.h"
#include "Runtime/Core/Logging/LogAssert.h"

// Keeps copies of the animator's state per frame and puts them back during playback. RecordStep
// hands the animator's current memories to RecordFrame, which stores block copies in a list or
// ring; SetPlaybackTime asks FindFrame for a frame and copies it over the animator's own memory.
// Start, stop and cursor indices describe the recorded range and the current position, and stay at
// -1 until a first frame is recorded. SetFrameCount must choose a storage mode before recording
// can store anything.
AvatarPlayback::AvatarPlayback(MemLabelId label)
    : m_FrameCount(-1)
    , m_StartIndex(-1)
    , m_StopIndex(-1)
    , m_CursorIndex(-1)
    , m_Allocator(label)
{
}

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

// Changing the count drops the whole recording, even if the value is unchanged. Counts below -1
// are treated as -1.
void AvatarPlayback::SetFrameCount(int32_t count)
{
    Clear();
    m_FrameCount = count < -1 ? -1 : count;
    m_StartIndex = m_StopIndex = m_CursorIndex = -1;
    // A ring holds its slots from the start, so recording only ever overwrites.
    if (m_FrameCount > 0)
        m_Frames.resize(static_cast<size_t>(m_FrameCount));
}

void AvatarPlayback::FreeFrame(Frame& frame)
{
    if (frame.m_AvatarMemory != nullptr)
        m_Allocator.Deallocate(frame.m_AvatarMemory);
    if (frame.m_ControllerMemory != nullptr)
        m_Allocator.Deallocate(frame.m_ControllerMemory);
    // Nulling both pointers lets a ring slot be freed again or refilled without a double
    // deallocation.
    frame.m_AvatarMemory = nullptr;
    frame.m_ControllerMemory = nullptr;
}

void AvatarPlayback::Clear()
{
    for (Frame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.clear();
}

void AvatarPlayback::RecordFrame(float deltaTime, const kinetra::AvatarMemory& avatarMemory, const kinetra::ControllerMemory* controllerMemory)
{
    if (m_FrameCount == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    const bool none = m_CursorIndex == -1;
    Frame frame;
    // The first frame has time 0 and ignores deltaTime; later ones add it to the cursor frame's
    // time. This read must precede FreeFrame and the overwrite below, because in a ring of one
    // slot the cursor frame is the slot being replaced.
    frame.m_Time = none ? 0.0f : m_Frames[static_cast<size_t>(m_CursorIndex)].m_Time + deltaTime;
    frame.m_AvatarMemory = kinetra::CopyAvatarMemoryToBlock(avatarMemory, m_Allocator);
    if (controllerMemory != nullptr)
        frame.m_ControllerMemory = kinetra::CopyControllerMemoryToBlock(*controllerMemory, m_Allocator);

    int32_t index = m_CursorIndex + 1;
    if (m_FrameCount > 0)
        index %= m_FrameCount;
    // Moves the start past the oldest frame once the ring is full. With 3 slots holding frames 0
    // to 2, the fourth frame gets index 3 % 3 = 0, which equals the start, so the start becomes 1.
    // For the very first frame this moves the start from -1 to 0.
    if (index == m_StartIndex || none)
    {
        m_StartIndex += 1;
        if (m_FrameCount > 0)
            m_StartIndex %= m_FrameCount;
    }
    m_StopIndex = m_CursorIndex = index;
    if (m_FrameCount == 0)
    {
        m_Frames.push_back(frame);
        return;
    }
    Frame& slot = m_Frames[static_cast<size_t>(index)];
    // The slot may still own the copies of an overwritten frame, which would leak if it were
    // simply assigned.
    FreeFrame(slot);
    slot = frame;
}

float AvatarPlayback::FindFrame(float time, const kinetra::AvatarMemory*& outAvatar, const kinetra::ControllerMemory*& outController)
{
    outAvatar = nullptr;
    outController = nullptr;
    if (m_StartIndex == -1 || m_Frames.empty())
        return 0.0f;
    int32_t chosen = m_StartIndex;
    int32_t index = m_StartIndex;
    const int32_t count = static_cast<int32_t>(m_Frames.size());
    // Walks in recording order from start to stop, wrapping in a ring, so unfilled slots are not
    // considered. With times 0, 0.5 and 1, a request for 0.7 chooses 0.5; a request before the
    // first time keeps the start frame.
    for (int32_t visited = 0; visited < count; ++visited)
    {
        if (m_Frames[static_cast<size_t>(index)].m_Time <= time)
            chosen = index;
        if (index == m_StopIndex)
            break;
        index = m_FrameCount > 0 ? (index + 1) % m_FrameCount : index + 1;
    }
    m_CursorIndex = chosen;
    const Frame& frame = m_Frames[static_cast<size_t>(chosen)];
    outAvatar = frame.m_AvatarMemory;
    outController = frame.m_ControllerMemory;
    return frame.m_Time;
}

float AvatarPlayback::GetCursorTime() const
{
    return m_CursorIndex == -1 ? -1.0f : m_Frames[static_cast<size_t>(m_CursorIndex)].m_Time;
}

float AvatarPlayback::GetStopTime() const
{
    // The stop index is set together with the cursor in RecordFrame, so a cursor of -1 also means
    // there is no stop frame.
    return m_CursorIndex == -1 ? -1.0f : m_Frames[static_cast<size_t>(m_StopIndex)].m_Time;
}

void Animator::RecordStep(float deltaTime)
{
    if (m_Controller.GetInstanceID() == 0 || m_ControllerPlayable == nullptr || m_RecorderMode != kAnimatorRecorderRecord || m_Speed < 0.0f)
        return;
    if (m_AvatarBindings.m_AvatarMemory == nullptr)
        return;
    // The controller memory may be null; the frame then holds only avatar memory.
    m_Recorder.RecordFrame(deltaTime, *m_AvatarBindings.m_AvatarMemory, m_ControllerPlayable->GetMemory().m_Memory);
}

void Animator::SetPlaybackTime(float time)
{
    const kinetra::AvatarMemory* avatar = nullptr;
    const kinetra::ControllerMemory* controller = nullptr;
    const float frameTime = m_Recorder.FindFrame(time, avatar, controller);
    if (avatar == nullptr)
    {
        m_PlaybackDeltaTime = 0.0f;
        m_RecorderTime = 0.0f;
        return;
    }
    kinetra::AvatarMemory* current = m_AvatarBindings.m_AvatarMemory;
    if (m_Controller.GetInstanceID() != 0 && m_ControllerPlayable != nullptr && current != nullptr)
    {
        // A size of 0 marks memory that belongs to the bindings' allocator and is released by
        // DestroyAvatarMemory. A nonzero size marks a single block from the playback allocator,
        // which later seeks can overwrite in place. The old memory is destroyed only after its
        // copy succeeded.
        if (m_AvatarBindings.m_AvatarMemorySize == 0)
        {
            size_t size = 0;
            if (kinetra::AvatarMemory* block = kinetra::CopyAvatarMemoryToBlock(*current, *m_PlaybackAllocator, &size))
            {
                kinetra::DestroyAvatarMemory(current, m_AvatarBindings.m_Allocator);
                m_AvatarBindings.m_AvatarMemory = current = block;
                m_AvatarBindings.m_AvatarMemorySize = static_cast<uint32_t>(size);
            }
        }
        m_ControllerPlayable->MakeMemoryImage();
    }

    m_RecorderTime = time;
    kinetra::AvatarMemory* copy = nullptr;
    size_t size = 0;
    if (current != nullptr && m_AvatarBindings.m_AvatarMemorySize != 0)
    {
        kinetra::memory::InPlaceAllocator inPlace(current, m_AvatarBindings.m_AvatarMemorySize);
        copy = kinetra::CopyAvatarMemoryToBlock(*avatar, inPlace, &size);
        if (copy != nullptr)
            size = m_AvatarBindings.m_AvatarMemorySize;
    }
    if (copy == nullptr)
    {
        // The new block first: the frame update reads the avatar memory of every bound animator, so
        // a refused allocation keeps the old one rather than leaving none.
        copy = kinetra::CopyAvatarMemoryToBlock(*avatar, *m_PlaybackAllocator, &size);
        if (copy == nullptr)
        {
            m_PlaybackDeltaTime = 0.0f;
            m_RecorderTime = 0.0f;
            return;
        }
        if (current != nullptr)
        {
            // The release has to match the allocator that made the memory, which the size tells.
            if (m_AvatarBindings.m_AvatarMemorySize != 0)
                m_PlaybackAllocator->Deallocate(current);
            else
                kinetra::DestroyAvatarMemory(current, m_AvatarBindings.m_Allocator);
        }
    }
    m_AvatarBindings.m_AvatarMemory = copy;
    m_AvatarBindings.m_AvatarMemorySize = static_cast<uint32_t>(size);
    // What remains between the chosen frame and the requested time: for 0.7 with a frame at 0.5 it
    // is 0.2.
    m_PlaybackDeltaTime = time - frameTime;
    if (m_ControllerPlayable != nullptr && controller != nullptr)
        m_ControllerPlayable->SetMemoryImage(*controller);
}
