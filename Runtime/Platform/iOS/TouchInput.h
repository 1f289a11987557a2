// Touch tracking: a fixed pool of 128 touch slots that the view's touch handlers update as events
// arrive, and the per-frame snapshot with settled phases that the input API reads. The acceleration
// and motion stores the sensor handlers fill live here too.
#pragma once

#include <cstddef>
#include <cstdint>

enum TouchPhase : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4,
};

enum : uint32_t
{
    kTouchPoolSize = 128,
    kMaxAccelerationEvents = 120,
};

// The script-visible touch value: 68 bytes, all fields 32-bit.
struct TouchValue
{
    int32_t fingerId;
    // Pixels, origin bottom-left.
    float position[2];
    // Points in the reference view, origin top-left.
    float viewLocation[2];
    float positionDelta[2];
    float timeDelta;
    int32_t tapCount;
    int32_t phase;
    int32_t touchType;
    float force;
    float maximumPossibleForce;
    float majorRadius;
    float majorRadiusTolerance;
    float altitudeAngle;
    float azimuthAngle;
};
static_assert(sizeof(TouchValue) == 68, "the script layer reads 68 bytes per touch");

// A view that touches arrive on, as the shell describes it: its origin in window points and its size.
struct TouchView
{
    float originX;
    float originY;
    float width;
    float height;
};

// One platform touch event as the shell hands it over. `identity` is stable for the finger's whole
// life (the platform touch object) and never 0.
struct PlatformTouch
{
    uintptr_t identity;
    const TouchView* view;
    int32_t phase;
    // Window points, origin top-left.
    float locationX;
    float locationY;
    float previousLocationX;
    float previousLocationY;
    int32_t tapCount;
    double timestamp;
    int32_t touchType;
    float force;
    float maximumPossibleForce;
    float majorRadius;
    float majorRadiusTolerance;
    // Radians; read only while the stylus-angle feature byte is set.
    float altitudeAngle;
    float azimuthAngle;
};

struct TouchRecord
{
    TouchValue value;
    // The platform touch that owns the slot; 0 when free.
    uintptr_t touch;
    // Frame number of the slot's last update.
    uint32_t frame;
    float timestamp;
    // Ended or Cancelled when the touch finished in the frame it began; else 0.
    int32_t pendingPhase;
};

// Applies one event's changed touches; `allTouches` is every touch the event still lists.
void UpdateTouches(const PlatformTouch* touches, size_t count, const PlatformTouch* allTouches, size_t allCount);
// Once per frame before the player loop: settles phases, fills the snapshot, frees finished slots.
void SnapshotTouches();
uint32_t GetTouchCount();
// Copies snapshot entry `index`; false (nothing copied) when index is not below the count.
bool GetTouchRecord(uint32_t index, TouchValue& out);
// Snapshot entries still down (neither Ended nor Cancelled).
int32_t CountActiveTouches();
bool IsMousePresent();

// The engine view: touches on pass-through views are measured in its coordinates.
void SetEngineTouchView(const TouchView* view);
// Mode 1: pass-through, mode 0: ignored; any other mode only removes the view from both sets.
void UpdateObjectListMode(const TouchView* view, int32_t mode);
void RemoveFromTouchViewLists(const TouchView* view);
// Points in `view` to screen pixels (origin bottom-left) with the screen manager's size; (0, 0) for a
// missing view, one without size, or before the screen manager exists.
void TouchPointToScreen(float x, float y, const TouchView* view, float out[2]);
// Whether force values are taken from the touches (the device reports force touch); false by default.
void SetForceTouchAvailable(bool available);
// The feature byte that lets the touch update take the stylus's altitude and azimuth angles (0 by
// default; the entry point clears it again).
uint8_t* GetStylusAnglesFeatureByte();

// Runs after each snapshot: the touch-to-mouse emulation and the game-controller polling belong
// there. Empty by default.
typedef void (*TouchSnapshotFollowUp)();
void SetTouchSnapshotFollowUp(TouchSnapshotFollowUp function);

void ResetTouchPool();
// Frame counter 1, empty pool, no acceleration events; when graphics start.
void ResetInputOnGraphicsStart();
// Empty pool, no acceleration events, device-orientation notices stopped; at shut-down.
void ResetInputState();
// Called on focus changes, after scene loads and on pause changes; they have no effect.
int32_t NoOpTouchHook(int32_t value);
int32_t NoOpTouchHookTwin(int32_t value);

// Read-only views of the state, for the input API and tests. An index outside the pool answers an
// empty record.
const TouchRecord& GetTouchSlot(uint32_t index);
uint32_t GetTouchUsedCount();
uint32_t GetTouchFrameCounter();

// Acceleration samples from the motion queue (any thread).
struct AccelerationEvent
{
    float x;
    float y;
    float z;
    // Seconds since the previous sample; 0 for the first.
    float deltaTime;
};
void AddAccelerationSample(const float acceleration[3], double timestamp);
void ClearAccelerationEvents();
// Copies up to `capacity` events; answers how many there are.
uint32_t GetAccelerationEvents(AccelerationEvent* out, uint32_t capacity);
void GetLastAcceleration(float out[3]);

// The latest motion samples; each setter stores its sample and answers the store's address.
float* SetGyroRotationRate(const float value[3]);
float* SetGyroRotationRateUnbiased(const float value[3]);
float* SetGravity(const float value[3]);
float* SetUserAcceleration(const float value[3]);
// x, y, z, w; initially (0, 0, 0, 1).
float* SetAttitude(const float value[4]);
const float* GetAttitude();

// Whether the shell generates device-orientation notices; ResetInputState stops them.
void SetDeviceOrientationNotificationsActive(bool active);
bool GetDeviceOrientationNotificationsActive();
