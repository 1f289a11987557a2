// Touch tracking over a fixed pool, and the acceleration and motion stores.
#include "Runtime/Platform/iOS/TouchInput.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
    // Turns platform touch events into per-frame touch records, and stores acceleration and motion
    // samples. UpdateTouches files events into a fixed pool, finding slots through a hash index
    // that it rebuilds on each call; SnapshotTouches then closes the frame, copying the pool to
    // the snapshot that the getters read, advancing the frame counter and freeing finished slots.
    // Comparing a slot's frame with that counter tells whether it has had an event this frame.
    // ResetTouchPool must run before the first touch, because it numbers the fingers. Acceleration
    // samples are grouped by the same counter but guarded by a mutex.
    uint8_t s_StylusAnglesFeature = 0;

    typedef std::vector<const TouchView*, LabelAllocator<const TouchView*, kMemInput>> ViewSet;

    // Main thread only, no lock: the view's touch handlers and the frame step both run there.
    TouchRecord s_Pool[kTouchPoolSize];
    // One past the highest slot that may be taken, so loops over the pool can stop early; free
    // slots may still lie below it.
    uint32_t s_UsedCount = 0;
    // Also read by the motion queue's thread when it files a sample.
    std::atomic<uint32_t> s_FrameCounter{ 0 };
    // The frame's closed copy, packed without gaps. Events filed after SnapshotTouches change the
    // pool but not what readers see.
    TouchRecord s_Snapshot[kTouchPoolSize];
    uint32_t s_SnapshotCount = 0;
    // Both kept sorted by address.
    ViewSet s_PassThroughViews;
    // Touches that begin in or report these views are skipped entirely, while those of
    // pass-through views are measured against the engine view.
    ViewSet s_IgnoredViews;
    const TouchView* s_EngineView = nullptr;
    bool s_ForceTouchAvailable = false;
    TouchSnapshotFollowUp s_SnapshotFollowUp = nullptr;
    bool s_DeviceOrientationNotifications = false;

    // Samples arrive from the motion queue's thread.
    Mutex s_AccelerationMutex;
    // The events, their count and the last sample's vector, time and frame belong together and are
    // used only under the mutex above.
    AccelerationEvent s_AccelerationEvents[kMaxAccelerationEvents];
    uint32_t s_AccelerationCount = 0;
    float s_LastAcceleration[3] = { 0.0f, 0.0f, 0.0f };
    double s_LastAccelerationTimestamp = 0.0;
    bool s_HasAccelerationTimestamp = false;
    uint32_t s_LastAccelerationFrame = 0;

    float s_GyroRotationRate[3] = { 0.0f, 0.0f, 0.0f };
    float s_GyroRotationRateUnbiased[3] = { 0.0f, 0.0f, 0.0f };
    float s_Gravity[3] = { 0.0f, 0.0f, 0.0f };
    float s_UserAcceleration[3] = { 0.0f, 0.0f, 0.0f };
    float s_Attitude[4] = { 0.0f, 0.0f, 0.0f, 1.0f };

    bool IsFinished(int32_t phase)
    {
        return phase == kTouchEnded || phase == kTouchCancelled;
    }

    bool Contains(const ViewSet& set, const TouchView* view)
    {
        return std::binary_search(set.begin(), set.end(), view);
    }

    void Remove(ViewSet& set, const TouchView* view)
    {
        auto it = std::lower_bound(set.begin(), set.end(), view);
        if (it != set.end() && *it == view)
            set.erase(it);
    }

    // Keeps the order that Contains relies on and never stores a view twice, so a single erase in
    // Remove is enough.
    void Insert(ViewSet& set, const TouchView* view)
    {
        auto it = std::lower_bound(set.begin(), set.end(), view);
        if (it == set.end() || *it != view)
            set.insert(it, view);
    }

    // Clears what belongs to one frame or one life of the touch. The identity, fingerId, position,
    // timestamp and frame stay, and the force of 1 remains when the device reports none.
    void ResetSlot(TouchRecord& slot, int32_t phase)
    {
        TouchValue& value = slot.value;
        value.positionDelta[0] = 0.0f;
        value.positionDelta[1] = 0.0f;
        value.timeDelta = 0.0f;
        value.tapCount = 0;
        value.phase = phase;
        value.force = 1.0f;
        value.maximumPossibleForce = 1.0f;
        value.altitudeAngle = 0.0f;
        value.azimuthAngle = 0.0f;
        slot.pendingPhase = 0;
    }

    // Which pool slots hold which touch, rebuilt at the start of each update so that a frame's
    // touches find their slots, and the platform's list marks the live ones, by hashing instead of a
    // pass over the pool each. A touch's slots are chained in pool order, so a lookup meets them in
    // the order a scan of the pool would.
    struct SlotIndex
    {
        // kNone marks both an empty bucket and the end of a chain. With at least two buckets per
        // slot, some bucket is always empty, which is what ends the probing in BucketOf.
        enum : uint32_t { kBuckets = 256, kNone = 0xFFFFu };
        static_assert(kBuckets >= 2 * kTouchPoolSize, "the slot index has room for every slot twice over");

        // Meaningful only where the matching head is not kNone; Build does not clear the keys.
        uintptr_t keys[kBuckets];
        uint16_t heads[kBuckets];
        uint16_t next[kTouchPoolSize];
        // Slots below it are taken; slots are only taken during an update, never given back.
        uint32_t freeCursor;

        static uint32_t Hash(uintptr_t identity)
        {
            // The multiplication spreads the identity into the top bits, and the shift keeps the
            // highest eight, giving 0 to 255. Identity 1 lands in bucket 0x9E, which is 158.
            return uint32_t((uint64_t(identity) * 0x9E3779B97F4A7C15ull) >> 56) & (kBuckets - 1);
        }

        void Build()
        {
            // Emptying the heads is enough, as old keys and links cannot be reached without one.
            // The cursor starts again from 0 because SnapshotTouches may have freed low slots.
            std::fill(heads, heads + kBuckets, uint16_t(kNone));
            freeCursor = 0;
            for (uint32_t i = 0; i < s_UsedCount; ++i)
            {
                if (s_Pool[i].touch != 0)
                    Add(i);
            }
        }

        // The bucket holding the identity, else the empty one where it would go.
        uint32_t BucketOf(uintptr_t identity) const
        {
            uint32_t bucket = Hash(identity);
            // A bucket taken by another identity sends the search to the next one, wrapping from
            // 255 to 0.
            while (heads[bucket] != kNone && keys[bucket] != identity)
                bucket = (bucket + 1) & (kBuckets - 1);
            return bucket;
        }

        uint32_t First(uintptr_t identity) const
        {
            // An identity that is not in the index ends at an empty bucket, so the answer is
            // kNone.
            return heads[BucketOf(identity)];
        }

        // The slot's touch must be set before this call, as the identity is read from the pool.
        void Add(uint32_t slot)
        {
            const uintptr_t identity = s_Pool[slot].touch;
            const uint32_t bucket = BucketOf(identity);
            if (heads[bucket] == kNone)
            {
                keys[bucket] = identity;
                heads[bucket] = uint16_t(slot);
                next[slot] = uint16_t(kNone);
                return;
            }
            // Walks to the first link that is empty or leads to a higher slot, so the chain stays
            // in pool order. Adding 5 to 2 -> 7 stops at the link of 2, and the chain becomes 2 ->
            // 5 -> 7.
            uint16_t* link = &heads[bucket];
            while (*link != kNone && *link < slot)
                link = &next[*link];
            next[slot] = *link;
            *link = uint16_t(slot);
        }
    };

    SlotIndex s_SlotIndex;

    // The slot that continues this touch's life, else a new free slot; null when the pool is full.
    TouchRecord* FindOrTakeSlot(uintptr_t identity, uint32_t frame)
    {
        for (uint32_t i = s_SlotIndex.First(identity); i != SlotIndex::kNone; i = s_SlotIndex.next[i])
        {
            TouchRecord& slot = s_Pool[i];
            // A touch whose earlier life has just ended gets a new slot.
            if (IsFinished(slot.pendingPhase))
                continue;
            // A life that ended this frame has yet to reach the snapshot, so a new touch with the
            // same identity must not overwrite it.
            if (slot.frame >= frame && IsFinished(slot.value.phase))
                continue;
            return &slot;
        }
        // The cursor is a reference, so progress is kept between calls and the taken slots are
        // passed over once per update. It rests on the slot just taken, which the next call skips.
        for (uint32_t& i = s_SlotIndex.freeCursor; i < kTouchPoolSize; ++i)
        {
            TouchRecord& slot = s_Pool[i];
            if (slot.touch != 0)
                continue;
            slot.touch = identity;
            // Raised before the slot is used, since the loops over the pool stop at this count.
            s_UsedCount = std::max(s_UsedCount, i + 1);
            s_SlotIndex.Add(i);
            return &slot;
        }
        return nullptr;
    }

    void LogTouchError(const char* text)
    {
        LogMessage(text, 0, "", 0, kError, 0);
    }

    // The caller must hold s_AccelerationMutex. The last timestamp stays, so the next sample's
    // deltaTime still counts from the sample before the clear.
    void ClearAccelerationEventsLocked()
    {
        s_AccelerationCount = 0;
        s_LastAcceleration[0] = s_LastAcceleration[1] = s_LastAcceleration[2] = 0.0f;
    }

    float* StoreVector(float* store, const float* value, int count)
    {
        std::memcpy(store, value, sizeof(float) * size_t(count));
        return store;
    }
}

// Files the changed touches first, then cancels live slots missing from the full list. A touch in
// the first list must therefore be in the second too, or it is cancelled in the same call unless
// it is ending.
void UpdateTouches(const PlatformTouch* touches, size_t count, const PlatformTouch* allTouches, size_t allCount)
{
    if (touches == nullptr)
        count = 0;
    if (allTouches == nullptr)
        allCount = 0;

    // SnapshotTouches frees slots without touching the index, so an index from an earlier call
    // could lead to the wrong slots.
    s_SlotIndex.Build();
    for (size_t t = 0; t < count; ++t)
    {
        const PlatformTouch& touch = touches[t];
        const uint32_t frame = s_FrameCounter.load(std::memory_order_relaxed);
        // Identity 0 is what marks a free slot, so a touch carrying it cannot be stored.
        if (touch.identity == 0 || Contains(s_IgnoredViews, touch.view))
            continue;

        TouchRecord* slot = FindOrTakeSlot(touch.identity, frame);
        if (slot == nullptr)
        {
            LogTouchError("Out of free touches!");
            continue;
        }

        const int32_t phase = touch.phase;
        if (phase == kTouchBegan)
        {
            // Set before the time is added up below, so that the slot's previous user does not
            // count towards this touch.
            slot->timestamp = float(touch.timestamp);
            ResetSlot(*slot, kTouchBegan);
        }
        else if (slot->frame < frame)
        {
            // The first event of a new frame drops the deltas of the last one; later events in the
            // same frame add to them.
            ResetSlot(*slot, phase);
        }
        else if (IsFinished(phase))
        {
            // Scripts must still see Began in the frame the touch began.
            if (slot->value.phase == kTouchBegan)
                slot->pendingPhase = phase;
            else
                slot->value.phase = phase;
        }
        else if (phase == kTouchMoved && slot->value.phase == kTouchStationary)
        {
            // Only a stationary touch is raised to moved. One that began this frame keeps Began,
            // though its position and delta still follow the move.
            slot->value.phase = kTouchMoved;
        }

        // A pass-through view only forwards its touches, so origin and size are taken from the
        // engine view when there is one.
        const TouchView* reference = Contains(s_PassThroughViews, touch.view) && s_EngineView != nullptr ? s_EngineView : touch.view;
        const float originX = reference != nullptr ? reference->originX : 0.0f;
        const float originY = reference != nullptr ? reference->originY : 0.0f;
        const float locX = touch.locationX - originX;
        const float locY = touch.locationY - originY;
        float position[2];
        float previous[2];
        TouchPointToScreen(locX, locY, reference, position);
        TouchPointToScreen(touch.previousLocationX - originX, touch.previousLocationY - originY, reference, previous);
        TouchValue& value = slot->value;
        value.position[0] = position[0];
        value.position[1] = position[1];
        value.viewLocation[0] = locX;
        value.viewLocation[1] = locY;
        // The position is replaced but the delta adds up over the frame: moves of 10 and then 5
        // report 15.
        value.positionDelta[0] += position[0] - previous[0];
        value.positionDelta[1] += position[1] - previous[1];
        value.majorRadius = touch.majorRadius;
        value.majorRadiusTolerance = touch.majorRadiusTolerance;
        value.touchType = touch.touchType;
        value.tapCount = touch.tapCount;
        // The stored time was rounded to float and may lie past the new one, so a negative step
        // counts as 0.
        value.timeDelta += float(std::max(0.0, touch.timestamp - double(slot->timestamp)));
        slot->timestamp = float(touch.timestamp);
        // Marks the slot as heard from in this frame, which keeps SnapshotTouches from making it
        // stationary.
        slot->frame = frame;
        if (s_ForceTouchAvailable)
        {
            value.force = touch.force;
            value.maximumPossibleForce = touch.maximumPossibleForce;
        }
        if (s_StylusAnglesFeature != 0)
        {
            value.altitudeAngle = touch.altitudeAngle;
            value.azimuthAngle = touch.azimuthAngle;
        }
        value.timeDelta = std::max(0.0f, value.timeDelta);
        slot->timestamp = std::max(0.0f, slot->timestamp);
    }

    // A live slot whose touch the platform no longer lists will never hear of it again.
    bool listed[kTouchPoolSize] = {};
    for (size_t t = 0; t < allCount; ++t)
    {
        if (allTouches[t].identity == 0)
            continue;
        // A chain is marked whole, so meeting a marked slot means the rest is marked too, and a
        // repeated identity costs one step.
        for (uint32_t i = s_SlotIndex.First(allTouches[t].identity); i != SlotIndex::kNone && !listed[i]; i = s_SlotIndex.next[i])
            listed[i] = true;
    }
    for (uint32_t i = 0; i < s_UsedCount; ++i)
    {
        TouchRecord& slot = s_Pool[i];
        if (slot.touch == 0 || IsFinished(slot.value.phase) || IsFinished(slot.pendingPhase))
            continue;
        if (!listed[i])
        {
            // The slot keeps its place until the next snapshot has shown the cancellation, and is
            // freed there.
            slot.value.phase = kTouchCancelled;
            LogTouchError("Stale touch detected!");
        }
    }
}

// The order is fixed: held-back ends are applied, silent touches become stationary, the copy is
// made, the counter advances, and finished slots are freed. Freeing before the copy would hide the
// final phase from readers.
void SnapshotTouches()
{
    if (s_UsedCount == 0)
    {
        // The counter advances even without touches, because acceleration samples are grouped by
        // it too.
        s_FrameCounter.fetch_add(1, std::memory_order_relaxed);
        s_SnapshotCount = 0;
    }
    else
    {
        const uint32_t frame = s_FrameCounter.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < s_UsedCount; ++i)
        {
            TouchRecord& slot = s_Pool[i];
            if (slot.frame < frame && slot.touch != 0 && !IsFinished(slot.value.phase) && IsFinished(slot.pendingPhase))
            {
                // Delivers an end that was held back behind Began. With both in frame 5, that
                // snapshot shows Began; in frame 6 the slot's 5 is below 6, so Ended is shown and
                // the slot is freed.
                slot.value.phase = slot.pendingPhase;
                slot.pendingPhase = 0;
                slot.value.positionDelta[0] = slot.value.positionDelta[1] = 0.0f;
                slot.frame = frame;
            }
        }
        for (uint32_t i = 0; i < s_UsedCount; ++i)
        {
            TouchRecord& slot = s_Pool[i];
            // No event arrived this frame, so the touch is reported as resting with no movement
            // instead of repeating its last delta.
            if (slot.frame < frame && slot.touch != 0 && !IsFinished(slot.value.phase))
            {
                slot.value.phase = kTouchStationary;
                slot.value.positionDelta[0] = slot.value.positionDelta[1] = 0.0f;
                slot.frame = frame;
            }
        }

        // Packing means that an index into the snapshot is not a slot number; fingerId still tells
        // which slot the touch holds.
        uint32_t copied = 0;
        for (uint32_t i = 0; i < s_UsedCount; ++i)
        {
            const TouchRecord& slot = s_Pool[i];
            if (slot.touch != 0)
                s_Snapshot[copied++] = slot;
        }
        for (uint32_t i = copied; i < s_SnapshotCount; ++i)
            s_Snapshot[i].touch = 0;
        s_SnapshotCount = copied;

        // Advanced after the copy, so events that arrive from here on count as the next frame's.
        s_FrameCounter.fetch_add(1, std::memory_order_relaxed);

        // The used count falls to just past the last live slot. If slot 1 ended while 2 lives it
        // stays 3, and the next update finds the gap at 1.
        uint32_t highest = 0;
        for (uint32_t i = 0; i < s_UsedCount; ++i)
        {
            TouchRecord& slot = s_Pool[i];
            if (slot.touch == 0 || IsFinished(slot.value.phase))
                slot.touch = 0;
            else
                highest = i + 1;
        }
        s_UsedCount = highest;
    }

    // Runs with or without touches, once the snapshot is complete and the counter has moved on.
    if (s_SnapshotFollowUp != nullptr)
        s_SnapshotFollowUp();
}

uint32_t GetTouchCount()
{
    return s_SnapshotCount;
}

bool GetTouchRecord(uint32_t index, TouchValue& out)
{
    if (index >= s_SnapshotCount)
        return false;
    out = s_Snapshot[index].value;
    return true;
}

// Counts within the snapshot, leaving out touches that ended or were cancelled this frame;
// GetTouchCount includes those.
int32_t CountActiveTouches()
{
    int32_t active = 0;
    for (uint32_t i = 0; i < s_SnapshotCount; ++i)
    {
        if (s_Snapshot[i].touch != 0 && !IsFinished(s_Snapshot[i].value.phase))
            ++active;
    }
    return active;
}

bool IsMousePresent()
{
    return false;
}

void SetEngineTouchView(const TouchView* view)
{
    // Only the address is kept, and UpdateTouches reads the view through it, so the view must
    // outlive its use here.
    s_EngineView = view;
}

void UpdateObjectListMode(const TouchView* view, int32_t mode)
{
    // Removed from both lists first, so a view is in one at most; a mode other than 0 or 1 leaves
    // it in neither, and its touches are handled against the view itself.
    Remove(s_PassThroughViews, view);
    Remove(s_IgnoredViews, view);
    if (mode == 1)
        Insert(s_PassThroughViews, view);
    else if (mode == 0)
        Insert(s_IgnoredViews, view);
}

// The lists hold bare addresses, so an entry left behind would also apply to a later view created
// at the same address.
void RemoveFromTouchViewLists(const TouchView* view)
{
    Remove(s_PassThroughViews, view);
    Remove(s_IgnoredViews, view);
}

void TouchPointToScreen(float x, float y, const TouchView* view, float out[2])
{
    ScreenManager* screen = GetScreenManagerPtr();
    // The platform would divide by a zero-sized bounds here and hand scripts non-finite positions.
    if (view == nullptr || !(view->width > 0.0f) || !(view->height > 0.0f) || screen == nullptr)
    {
        out[0] = 0.0f;
        out[1] = 0.0f;
        return;
    }
    // Scales from view to screen and turns y over so that it grows upwards. In a 400 x 800 view on
    // an 800 x 1600 screen, the point 100, 200 becomes 200, 1200.
    out[0] = x / view->width * float(screen->GetWidth());
    out[1] = (1.0f - y / view->height) * float(screen->GetHeight());
}

void SetForceTouchAvailable(bool available)
{
    s_ForceTouchAvailable = available;
}

void SetTouchSnapshotFollowUp(TouchSnapshotFollowUp function)
{
    s_SnapshotFollowUp = function;
}

void ResetTouchPool()
{
    s_UsedCount = 0;
    for (uint32_t i = 0; i < s_SnapshotCount; ++i)
        s_Snapshot[i].touch = 0;
    s_SnapshotCount = 0;
    for (uint32_t i = 0; i < kTouchPoolSize; ++i)
    {
        TouchRecord& slot = s_Pool[i];
        // The finger number is the slot's index. ResetSlot leaves it alone, so it holds for each
        // touch that uses the slot.
        slot.value.fingerId = int32_t(i);
        slot.touch = 0;
        slot.frame = 0;
        slot.value.phase = kTouchCancelled;
        slot.pendingPhase = 0;
    }
}

void ResetInputOnGraphicsStart()
{
    // Starts at 1, above the 0 that the reset gives each slot, so a slot's first event counts as
    // new in its frame.
    s_FrameCounter.store(1, std::memory_order_relaxed);
    ResetTouchPool();
    ClearAccelerationEvents();
}

void ResetInputState()
{
    // Unlike ResetInputOnGraphicsStart this leaves the frame counter running.
    ResetTouchPool();
    ClearAccelerationEvents();
    s_DeviceOrientationNotifications = false;
}

int32_t NoOpTouchHook(int32_t value)
{
    return value;
}

int32_t NoOpTouchHookTwin(int32_t value)
{
    return value;
}

const TouchRecord& GetTouchSlot(uint32_t index)
{
    // An index past the pool gets this empty record. Otherwise the reference is to the live slot,
    // which later updates change.
    static const TouchRecord s_NoSlot = {};
    return index < kTouchPoolSize ? s_Pool[index] : s_NoSlot;
}

uint32_t GetTouchUsedCount()
{
    return s_UsedCount;
}

uint32_t GetTouchFrameCounter()
{
    return s_FrameCounter.load(std::memory_order_relaxed);
}

void AddAccelerationSample(const float acceleration[3], double timestamp)
{
    Mutex::AutoLock lock(s_AccelerationMutex);
    // The list holds the samples of one frame only.
    const uint32_t frame = s_FrameCounter.load(std::memory_order_relaxed);
    // The old frame's samples are dropped only when the first sample of a new frame arrives; until
    // then GetAccelerationEvents still returns them.
    if (s_LastAccelerationFrame != frame)
        s_AccelerationCount = 0;
    const float deltaTime = s_HasAccelerationTimestamp ? float(timestamp - s_LastAccelerationTimestamp) : 0.0f;
    // A full list drops the event, but the last vector and timestamp below still move on, so the
    // next deltaTime is measured from the dropped sample.
    if (s_AccelerationCount < kMaxAccelerationEvents)
    {
        AccelerationEvent& event = s_AccelerationEvents[s_AccelerationCount++];
        event.x = acceleration[0];
        event.y = acceleration[1];
        event.z = acceleration[2];
        event.deltaTime = deltaTime;
    }
    std::memcpy(s_LastAcceleration, acceleration, sizeof(s_LastAcceleration));
    s_LastAccelerationTimestamp = timestamp;
    s_HasAccelerationTimestamp = true;
    s_LastAccelerationFrame = frame;
}

void ClearAccelerationEvents()
{
    Mutex::AutoLock lock(s_AccelerationMutex);
    ClearAccelerationEventsLocked();
}

uint32_t GetAccelerationEvents(AccelerationEvent* out, uint32_t capacity)
{
    Mutex::AutoLock lock(s_AccelerationMutex);
    const uint32_t count = std::min(capacity, s_AccelerationCount);
    if (out != nullptr && count != 0)
        std::memcpy(out, s_AccelerationEvents, sizeof(AccelerationEvent) * count);
    // Returns how many are held, not how many were copied: with 5 held and room for 3, it copies 3
    // and answers 5. A null out just asks for the count.
    return s_AccelerationCount;
}

void GetLastAcceleration(float out[3])
{
    Mutex::AutoLock lock(s_AccelerationMutex);
    std::memcpy(out, s_LastAcceleration, sizeof(s_LastAcceleration));
}

float* SetGyroRotationRate(const float value[3])
{
    return StoreVector(s_GyroRotationRate, value, 3);
}

float* SetGyroRotationRateUnbiased(const float value[3])
{
    return StoreVector(s_GyroRotationRateUnbiased, value, 3);
}

float* SetGravity(const float value[3])
{
    return StoreVector(s_Gravity, value, 3);
}

float* SetUserAcceleration(const float value[3])
{
    return StoreVector(s_UserAcceleration, value, 3);
}

float* SetAttitude(const float value[4])
{
    return StoreVector(s_Attitude, value, 4);
}

const float* GetAttitude()
{
    return s_Attitude;
}

void SetDeviceOrientationNotificationsActive(bool active)
{
    s_DeviceOrientationNotifications = active;
}

bool GetDeviceOrientationNotificationsActive()
{
    return s_DeviceOrientationNotifications;
}

uint8_t* GetStylusAnglesFeatureByte()
{
    // Hands out the address so that the caller can switch the feature; UpdateTouches reads the
    // byte for each touch, and while it is 0 the angles stay at what ResetSlot left.
    return &s_StylusAnglesFeature;
}
