/*
 * The began and moved handlers first overwrite the stored copies of known touches, then enter
 * unknown ones while tracking is on; the ended and cancelled handlers drop entries. An export
 * walks the resulting table once and packs it into fixed-size records in script screen space.
 * Separately, a trait change is turned into a capability code and queued as text for the
 * registered script object. The handlers are static and reach this state through the single
 * instance.
 */
#include "Plugins/ForceTouch/AlternativeInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Classes/OrvixViewInput.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/QueuedSendMessages.h"

namespace
{
    // The trait collection's force-touch values as the platform numbers them.
    constexpr int32_t kPlatformUnknown = kHostForceTouchUnknown;
    constexpr int32_t kPlatformUnavailable = kHostForceTouchUnavailable;
    constexpr int32_t kPlatformAvailable = kHostForceTouchAvailable;
    // This host always has trait collections.
    constexpr bool kHostHasTraitCollections = true;

    // Shifting fixes the byte order whatever the host's own is: 0x01020304 is written as 04 03 02
    // 01.
    void PutLittleEndian32(uint8_t* out, uint32_t value)
    {
        out[0] = uint8_t(value);
        out[1] = uint8_t(value >> 8);
        out[2] = uint8_t(value >> 16);
        out[3] = uint8_t(value >> 24);
    }

    // The bit pattern is taken with memcpy because reading a float through an integer pointer
    // would break the aliasing rules; 1.0f goes out as 00 00 80 3F.
    void PutFloat(uint8_t* out, float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        PutLittleEndian32(out, bits);
    }

    // Guards the instance pointer only; the touch table and the callback names rely on the
    // main-thread rule.
    std::mutex s_InstanceLock;
    AlternativeInput* s_Instance = nullptr;
    bool s_Installed = false;
}

int32_t ForceTouchCodeForTraits(const HostTraitCollection& traits)
{
    // The capability value is not read unless the collection answers the query. A number the
    // switch does not know gets the same code, so the result stays within 1 to 4.
    if (!kHostHasTraitCollections || !traits.answersForceTouchCapability)
        return kForceTouchCodeUnsupported;
    switch (traits.forceTouchCapability)
    {
        case kPlatformAvailable:
            return kForceTouchCodeAvailable;
        case kPlatformUnavailable:
            return kForceTouchCodeUnavailable;
        case kPlatformUnknown:
            return kForceTouchCodeUndetermined;
        default:
            return kForceTouchCodeUnsupported;
    }
}

AlternativeInput& AlternativeInput::Instance()
{
    std::lock_guard<std::mutex> lock(s_InstanceLock);
    if (s_Instance == nullptr)
        s_Instance = new AlternativeInput();
    return *s_Instance;
}

void AlternativeInput::ReplaceMethods()
{
    if (s_Installed)
        return;
    s_Installed = true;
    AddEngineViewTouchHooks(ViewTouchHooks());
    if (kHostHasTraitCollections)
        SetEngineViewTraitChangeHook(&TraitCollectionDidChange);
}

EngineViewTouchHooks AlternativeInput::ViewTouchHooks()
{
    EngineViewTouchHooks hooks;
    hooks.began = &TouchesBegan;
    hooks.moved = &TouchesMoved;
    hooks.ended = &TouchesEnded;
    hooks.cancelled = &TouchesCancelled;
    return hooks;
}

// Matches on the platform identity and replaces only the map value, so a touch keeps its id for as
// long as it is stored. It does not look at trackingEnabled: entries made earlier stay current
// after tracking is switched off.
void AlternativeInput::Refresh(const HostTouch* touches, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        for (TouchTable::value_type& entry : m_Touches)
            if (entry.second.identity == touches[i].identity)
                entry.second = touches[i];
}

void AlternativeInput::AddTouches(const HostTouch* touches, size_t count)
{
    if (!trackingEnabled)
        return;
    for (size_t i = 0; i < count; ++i)
        if (GuidForTouch(touches[i].identity) == nullptr)
            m_Touches.emplace(NewGuid(), touches[i]);
}

void AlternativeInput::UpdateTouches(const HostTouch* touches, size_t count)
{
    AddTouches(touches, count);
}

void AlternativeInput::RemoveTouches(const HostTouch* touches, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // The pointer refers to the key inside the map and is dead once erase returns.
        const std::string* id = GuidForTouch(touches[i].identity);
        if (id != nullptr)
            m_Touches.erase(*id);
        else
            PrintConsole("Touch Not Found!\n");
    }
}

int32_t AlternativeInput::GetForceTouchState() const
{
    return ForceTouchCodeForTraits(GetEngineViewTraitCollection());
}

// A null argument is stored as an empty string, which still counts as registered; only
// RemoveCallbackMethod leaves the two without a value.
void AlternativeInput::SetCallbackMethod(const char* method, const char* gameObject)
{
    m_CallbackMethod = std::string(method != nullptr ? method : "");
    m_CallbackGameObject = std::string(gameObject != nullptr ? gameObject : "");
}

void AlternativeInput::RemoveCallbackMethod()
{
    m_CallbackMethod.reset();
    m_CallbackGameObject.reset();
}

std::string AlternativeInput::NewGuid() const
{
    char text[16];
    // Draws again until the text is free. The longest, "65534", needs six bytes with its
    // terminator.
    do
    {
        std::snprintf(text, sizeof(text), "%i", int(arc4random_uniform(0xffff)));
    } while (m_Touches.count(text) != 0);
    return text;
}

// The table is ordered by id text, so finding an identity takes a scan. The returned pointer stays
// valid until that entry is erased, since a map does not move its nodes.
const std::string* AlternativeInput::GuidForTouch(uintptr_t identity) const
{
    for (const TouchTable::value_type& entry : m_Touches)
        if (entry.second.identity == identity)
            return &entry.first;
    return nullptr;
}

float ForceTouchPointScale(float screenSize, float boundsWidth, float boundsHeight)
{
    // Taking the larger side gives the same scale in portrait and landscape: a screen size of 1334
    // over 375 x 667 or 667 x 375 is 2.
    const float bound = std::max(boundsWidth, boundsHeight);
    // Before the view has a size there is nothing to scale to; dividing would give NaN positions.
    return bound > 0.0f ? screenSize / bound : 0.0f;
}

size_t ExportForceTouchRecords(const AlternativeInput::TouchTable& touches, float boundsWidth, float boundsHeight, float screenSize,
    uint8_t** out)
{
    const float height = boundsHeight;
    const float scale = ForceTouchPointScale(screenSize, boundsWidth, boundsHeight);
    const size_t length = touches.size() * kForceTouchRecordSize;
    // An empty table ends here, before malloc is asked for zero bytes. A failed allocation below
    // looks the same to the caller.
    if (length < 1)
        return 0;
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(length));
    if (buffer == nullptr)
        return 0;
    uint8_t* record = buffer;
    // The keys are text, so "10" comes before "9".
    for (const AlternativeInput::TouchTable::value_type& entry : touches)
    {
        const HostTouch& touch = entry.second;
        PutLittleEndian32(record + 0, uint32_t(int32_t(std::strtol(entry.first.c_str(), nullptr, 10))));
        PutFloat(record + 4, touch.locationX * scale);
        // Turns a y measured from the top edge into one from the bottom: with height 667 and scale
        // 2, y 100 becomes 1134.
        PutFloat(record + 8, (height - touch.locationY) * scale);
        PutFloat(record + 12, (touch.locationX - touch.previousLocationX) * scale);
        // The operands are swapped against the x line for the same flip: from y 100 to y 90 is a
        // move up, +20 at scale 2.
        PutFloat(record + 16, (touch.previousLocationY - touch.locationY) * scale);
        // A reading counts only with a positive maximum. Otherwise the record says force 1 with
        // maximum -1, and the negative maximum marks the pressure as absent.
        const bool pressure = touch.answersForce && touch.maximumPossibleForce > 0.0f;
        PutFloat(record + 20, pressure ? touch.force : 1.0f);
        PutFloat(record + 24, pressure ? touch.maximumPossibleForce : -1.0f);
        PutFloat(record + 28, touch.answersMajorRadius ? touch.majorRadius : -1.0f);
        PutFloat(record + 32, touch.answersMajorRadius ? touch.majorRadiusTolerance : 0.0f);
        record += kForceTouchRecordSize;
    }
    *out = buffer;
    return length;
}

float AlternativeInput::GetTouchPointScale(float screenSize) const
{
    return ForceTouchPointScale(screenSize, GetEngineViewBoundsWidth(), GetEngineViewBoundsHeight());
}

size_t AlternativeInput::GetTrackedTouches(uint8_t** out) const
{
    return ExportForceTouchRecords(m_Touches, GetEngineViewBoundsWidth(), GetEngineViewBoundsHeight(), orvixScreenSize, out);
}

void AlternativeInput::TouchesBegan(const HostTouch* touches, size_t count)
{
    AlternativeInput& plugin = Instance();
    // AddTouches passes over a touch that already has an entry, so Refresh is what brings its
    // stored copy up to date.
    plugin.Refresh(touches, count);
    plugin.AddTouches(touches, count);
}

void AlternativeInput::TouchesMoved(const HostTouch* touches, size_t count)
{
    AlternativeInput& plugin = Instance();
    plugin.Refresh(touches, count);
    plugin.UpdateTouches(touches, count);
}

void AlternativeInput::TouchesEnded(const HostTouch* touches, size_t count)
{
    // The entry goes at once and no record ever carries the end; the script side infers it from
    // the missing id.
    Instance().RemoveTouches(touches, count);
}

void AlternativeInput::TouchesCancelled(const HostTouch* touches, size_t count)
{
    Instance().RemoveTouches(touches, count);
}

void AlternativeInput::TraitCollectionDidChange(const HostTraitCollection* previous)
{
    const HostTraitCollection& current = GetEngineViewTraitCollection();
    if (!current.answersForceTouchCapability)
        return;
    // A missing previous collection counts as unknown, so a first report of unknown is silent and
    // a first report of available is sent.
    const int32_t before = previous != nullptr && previous->answersForceTouchCapability ? previous->forceTouchCapability : kPlatformUnknown;
    if (before == current.forceTouchCapability)
        return;
    AlternativeInput& plugin = Instance();
    if (!plugin.m_CallbackGameObject || !plugin.m_CallbackMethod)
        return;
    // The code is asked again rather than taken from the two collections.
    char message[16];
    std::snprintf(message, sizeof(message), "%d", int(plugin.GetForceTouchState()));
    OrvixSendMessage(plugin.m_CallbackGameObject->c_str(), plugin.m_CallbackMethod->c_str(), message);
}
