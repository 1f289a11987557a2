// The animator's recorder: per frame a one-block copy of its avatar memory and of its controller
// memory with the recording time, kept as an appended list or a ring, and the lookup of the frame
// that a playback time falls on.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Kinetra/Memory/KinetraAllocator.h"

namespace kinetra
{
    struct AvatarMemory;
    struct ControllerMemory;
}

class AvatarPlayback
{
public:
    struct Frame
    {
        kinetra::AvatarMemory* m_AvatarMemory = nullptr;
        kinetra::ControllerMemory* m_ControllerMemory = nullptr;
        float m_Time = 0.0f;
    };

    explicit AvatarPlayback(MemLabelId label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // -1: no storage (recording logs and records nothing); 0: frames are appended; n > 0: a ring of
    // n slots, made here.
    void SetFrameCount(int32_t count);
    int32_t GetFrameCount() const { return m_FrameCount; }

    void RecordFrame(float deltaTime, const kinetra::AvatarMemory& avatarMemory, const kinetra::ControllerMemory* controllerMemory);
    // The time of the frame chosen for time (the last not after it; the first or the newest at the
    // ends), which becomes the cursor; 0 and no copies without frames.
    float FindFrame(float time, const kinetra::AvatarMemory*& outAvatar, const kinetra::ControllerMemory*& outController);
    float GetCursorTime() const;
    float GetStopTime() const;
    void Clear();

    int32_t GetStartIndex() const { return m_StartIndex; }
    int32_t GetStopIndex() const { return m_StopIndex; }
    int32_t GetCursorIndex() const { return m_CursorIndex; }
    const std::vector<Frame>& GetFrames() const { return m_Frames; }

private:
    void FreeFrame(Frame& frame);

    std::vector<Frame> m_Frames;
    int32_t m_FrameCount;
    int32_t m_StartIndex;
    int32_t m_StopIndex;
    int32_t m_CursorIndex;
    kinetra::memory::KinetraAllocator m_Allocator;
};
