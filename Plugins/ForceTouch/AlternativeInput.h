// The force-touch plug-in's native half: its own table of the engine view's live touches, each under
// a random id of its own, with the pressure and contact size the platform measured; and the view's
// force-touch capability, whose changes it reports to a script object through the send-message
// queue. The engine's touch input is untouched: the view's handlers feed the engine first and the
// plug-in after it. Main thread only, apart from the singleton's creation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Classes/OrvixViewInput.h"
#include "Platform/Host/HostTouch.h"

// One exported touch: 36 little-endian bytes, no header.
constexpr size_t kForceTouchRecordSize = 36;

// The capability codes the script side receives.
enum ForceTouchCapabilityCode : int32_t
{
    kForceTouchCodeAvailable = 1,
    kForceTouchCodeUnavailable = 2,
    kForceTouchCodeUndetermined = 3,
    kForceTouchCodeUnsupported = 4,
};

class AlternativeInput
{
public:
    // Keyed by the id text. Each entry keeps the latest state of its platform touch, refreshed by
    // every event of that touch, so the table never points at a touch the host has let go of.
    typedef std::map<std::string, HostTouch> TouchTable;

    // Made on first use, under a lock; never destroyed.
    static AlternativeInput& Instance();
    // Puts the plug-in's handlers on the engine view: its four touch hooks and its trait-change
    // hook. Runs once, from the library's static initialiser; later calls change nothing.
    static void ReplaceMethods();
    // The four touch handlers as the view's hook record.
    static EngineViewTouchHooks ViewTouchHooks();

    TouchTable& Touches() { return m_Touches; }
    // Enter each touch that has no id yet, while tracking is on. Updating is the same as adding, so
    // a touch that began while tracking was off gets its id on its first move.
    void AddTouches(const HostTouch* touches, size_t count);
    void UpdateTouches(const HostTouch* touches, size_t count);
    // Removes each touch's entry whether tracking is on or not; a touch without one logs
    // "Touch Not Found!".
    void RemoveTouches(const HostTouch* touches, size_t count);

    int32_t GetForceTouchState() const;
    void SetCallbackMethod(const char* method, const char* gameObject);
    void RemoveCallbackMethod();
    const std::optional<std::string>& CallbackMethod() const { return m_CallbackMethod; }
    const std::optional<std::string>& CallbackGameObject() const { return m_CallbackGameObject; }

    // An id no entry has: the decimal text of a random number 0..65534.
    std::string NewGuid() const;
    // The id this touch is stored under, or null.
    const std::string* GuidForTouch(uintptr_t identity) const;

    // Script screen pixels per view point: the size over the larger side of the view; 0 while the
    // view has no size.
    float GetTouchPointScale(float screenSize) const;
    // A new malloc'd buffer of one record per entry through `out`, and its length; 0 and `out`
    // untouched when there are none.
    size_t GetTrackedTouches(uint8_t** out) const;

    bool trackingEnabled = false;
    float orvixScreenSize = 0.0f;

    // The view's handlers, as the engine view calls them.
    static void TouchesBegan(const HostTouch* touches, size_t count);
    static void TouchesMoved(const HostTouch* touches, size_t count);
    static void TouchesEnded(const HostTouch* touches, size_t count);
    static void TouchesCancelled(const HostTouch* touches, size_t count);
    static void TraitCollectionDidChange(const HostTraitCollection* previous);

private:
    AlternativeInput() = default;
    // A stored touch follows its platform touch: every event of it refreshes the copy.
    void Refresh(const HostTouch* touches, size_t count);

    TouchTable m_Touches;
    std::optional<std::string> m_CallbackMethod;
    std::optional<std::string> m_CallbackGameObject;
};

// Capability code for a trait collection: 1 available, 2 unavailable, 3 undetermined, 4 otherwise.
int32_t ForceTouchCodeForTraits(const HostTraitCollection& traits);
// The screen size over the larger side of the view's bounds; 0 for bounds without a size.
float ForceTouchPointScale(float screenSize, float boundsWidth, float boundsHeight);
// One record per entry, in the table's order, for a view of these bounds: a new malloc'd buffer
// through `out` and its length; 0 with `out` untouched for an empty table.
size_t ExportForceTouchRecords(const AlternativeInput::TouchTable& touches, float boundsWidth, float boundsHeight, float screenSize,
    uint8_t** out);
