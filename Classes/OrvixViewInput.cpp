// Host fingers to platform touches, host keys to the key tables and the GUI's key events, and the
// other input hooks.
#include "Classes/OrvixViewInput.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "Platform/Host/HostGameControllers.h"
#include "Platform/Host/HostInputHooks.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyboardDelegate.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "Runtime/Platform/iOS/TouchInput.h"

namespace
{
    struct LiveFinger
    {
        int64_t touchID;
        int64_t fingerID;
        uintptr_t identity;
        // View points.
        float x;
        float y;
        double timestamp;
        HostTouch touch;
        // Where it went down, whether it has left that spot, and its place in a run of taps.
        float startX;
        float startY;
        bool wandered;
        int32_t tapCount;
        bool forceKnown;
        float force;
        float maximumPossibleForce;
    };

    // A tap that ended lately: a finger that goes down near it soon after continues its count, as
    // a double tap does.
    struct RecentTap
    {
        float x;
        float y;
        double endTime;
        int32_t count;
    };
    // Seconds between one tap's end and the next one's start, and view points from the last tap.
    constexpr double kTapInterval = 0.35;
    constexpr float kTapDistance = 24.0f;
    constexpr size_t kRecentTapLimit = 8;
    // The GUI's event types of a key going down and up.
    constexpr int32_t kGUIEventKeyDown = 4;
    constexpr int32_t kGUIEventKeyUp = 5;

    std::vector<LiveFinger> s_Live;
    std::vector<RecentTap> s_RecentTaps;
    // Never 0, never reused: the touch tracker tells a finger's lives apart by it.
    uintptr_t s_NextIdentity = 1;
    // The engine view: the whole screen, in points that are pixels on this host.
    TouchView s_EngineView = {};
    // Filled from static initialisers of plug-in libraries, so made on first use.
    std::vector<EngineViewTouchHooks>& TouchHooks()
    {
        static std::vector<EngineViewTouchHooks> hooks;
        return hooks;
    }
    EngineViewTraitChangeHook s_TraitChangeHook = nullptr;
    HostTraitCollection s_Traits;
    bool s_Connected = false;

    bool SameHooks(const EngineViewTouchHooks& a, const EngineViewTouchHooks& b)
    {
        return a.began == b.began && a.moved == b.moved && a.ended == b.ended && a.cancelled == b.cancelled;
    }

    void CallTouchHooks(int32_t phase, const HostTouch& touch)
    {
        // By index, on a copy of each entry: a hook may add or remove hooks while it runs.
        for (size_t i = 0; i < TouchHooks().size(); ++i)
        {
            const EngineViewTouchHooks hook = TouchHooks()[i];
            void (*handler)(const HostTouch*, size_t) =
                phase == kTouchBegan ? hook.began : (phase == kTouchMoved ? hook.moved : (phase == kTouchEnded ? hook.ended : hook.cancelled));
            if (handler != nullptr)
                handler(&touch, 1);
        }
    }

    void ForceTouchCapabilityChanged(int32_t capability)
    {
        HostTraitCollection traits = s_Traits;
        traits.forceTouchCapability = capability;
        SetEngineViewTraitCollection(traits);
    }

    void SizeEngineView()
    {
        ScreenManager* screen = GetScreenManagerPtr();
        s_EngineView.width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
        s_EngineView.height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    }

    PlatformTouch MakeTouch(const LiveFinger& finger, int32_t phase, float previousX, float previousY)
    {
        PlatformTouch touch = {};
        touch.identity = finger.identity;
        touch.view = &s_EngineView;
        touch.phase = phase;
        touch.locationX = finger.x;
        touch.locationY = finger.y;
        touch.previousLocationX = previousX;
        touch.previousLocationY = previousY;
        touch.tapCount = finger.tapCount;
        touch.timestamp = finger.timestamp;
        // 1 where the host measures no force.
        touch.force = finger.forceKnown ? finger.force : 1.0f;
        touch.maximumPossibleForce = finger.forceKnown ? finger.maximumPossibleForce : 1.0f;
        return touch;
    }

    bool Near(float ax, float ay, float bx, float by)
    {
        return std::fabs(ax - bx) <= kTapDistance && std::fabs(ay - by) <= kTapDistance;
    }

    // The count of a finger going down: one more than a recent tap's close by, else 1.
    int32_t TakeTapCount(float x, float y, double time)
    {
        for (size_t i = 0; i < s_RecentTaps.size(); ++i)
        {
            const RecentTap& tap = s_RecentTaps[i];
            const double since = time - tap.endTime;
            if (since >= 0.0 && since <= kTapInterval && Near(tap.x, tap.y, x, y))
            {
                const int32_t count = tap.count + 1;
                s_RecentTaps.erase(s_RecentTaps.begin() + std::ptrdiff_t(i));
                return count;
            }
        }
        return 1;
    }

    void RememberTap(const LiveFinger& finger)
    {
        // Taps too old to continue go first; the list stays short when many fingers tap at once.
        for (size_t i = s_RecentTaps.size(); i-- > 0;)
            if (finger.timestamp - s_RecentTaps[i].endTime > kTapInterval || finger.timestamp < s_RecentTaps[i].endTime)
                s_RecentTaps.erase(s_RecentTaps.begin() + std::ptrdiff_t(i));
        if (s_RecentTaps.size() >= kRecentTapLimit)
            s_RecentTaps.erase(s_RecentTaps.begin());
        s_RecentTaps.push_back(RecentTap{ finger.x, finger.y, finger.timestamp, finger.tapCount });
    }

    // A key reaches the input manager's key tables and the immediate-mode GUI's event queue. While
    // the on-screen keyboard has the keys, as a device's keyboard would, its presses go to the
    // editor alone (its releases still clear what was held).
    void HostKey(const HostKeyEvent& key)
    {
        const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
        const bool editorHasKeys = keyboard != nullptr && keyboard->IsInputFirstResponder();
        if (InputManager* input = GetInputManagerPtr(); input != nullptr && (!key.down || !editorHasKeys))
            input->SetKeyState(key.code, key.down);
        if (editorHasKeys)
            return;
        InputEvent event;
        MakeMouseEventFromInput(event);
        event.type = key.down ? kGUIEventKeyDown : kGUIEventKeyUp;
        event.modifiers = key.modifiers;
        event.keyCode = uint16_t(key.code);
        event.character = 0;
        event.clickCount = 0;
        GetGUIEventManager().QueueEvent(event);
    }

    void ControllerAdded(int32_t controller, bool extended)
    {
        HostControllerConnected(controller, extended);
    }

    void ControllerRemoved(int32_t controller)
    {
        HostControllerDisconnected(controller);
    }

    void ControllerButton(int32_t controller, int32_t button, bool down)
    {
        HostControllerButtonChanged(controller, button, down);
    }

    void ControllerAxis(int32_t controller, int32_t axis, float value)
    {
        HostControllerAxisChanged(controller, axis, value);
    }

    void EditKey(HostEditKey key)
    {
        KeyboardEditKey(int32_t(key));
    }
}

void HandleHostFinger(const HostFingerEvent& event)
{
    SizeEngineView();
    size_t index = 0;
    while (index < s_Live.size() && !(s_Live[index].touchID == event.touchID && s_Live[index].fingerID == event.fingerID))
        ++index;
    const bool known = index < s_Live.size();
    // A move or lift of a finger the engine never saw go down has nothing to continue.
    if (!known && event.phase != HostFingerEvent::kDown)
        return;
    if (!known)
    {
        LiveFinger added = {};
        added.touchID = event.touchID;
        added.fingerID = event.fingerID;
        added.identity = s_NextIdentity++;
        added.startX = event.x * s_EngineView.width;
        added.startY = event.y * s_EngineView.height;
        added.tapCount = TakeTapCount(added.startX, added.startY, double(event.timestamp) / 1000.0);
        s_Live.push_back(added);
    }

    LiveFinger& finger = s_Live[index];
    const float previousX = known ? finger.x : event.x * s_EngineView.width;
    const float previousY = known ? finger.y : event.y * s_EngineView.height;
    finger.x = event.x * s_EngineView.width;
    finger.y = event.y * s_EngineView.height;
    finger.timestamp = double(event.timestamp) / 1000.0;
    finger.touch.identity = finger.identity;
    finger.touch.locationX = finger.x;
    finger.touch.locationY = finger.y;
    finger.touch.previousLocationX = previousX;
    finger.touch.previousLocationY = previousY;
    finger.touch.answersForce = event.forceKnown;
    finger.touch.force = event.force;
    finger.touch.maximumPossibleForce = event.maximumPossibleForce;
    finger.touch.answersMajorRadius = event.radiusKnown;
    finger.touch.majorRadius = event.majorRadius;
    finger.touch.majorRadiusTolerance = event.majorRadiusTolerance;
    finger.forceKnown = event.forceKnown;
    finger.force = event.force;
    finger.maximumPossibleForce = event.maximumPossibleForce;
    if (!Near(finger.startX, finger.startY, finger.x, finger.y))
        finger.wandered = true;

    // A second down of a finger that is already down moves it.
    const int32_t phase = event.phase == HostFingerEvent::kUp
        ? kTouchEnded
        : (event.phase == HostFingerEvent::kCancelled ? kTouchCancelled : (known ? kTouchMoved : kTouchBegan));
    const PlatformTouch changed = MakeTouch(finger, phase, previousX, previousY);
    // Kept between events: a held finger's moves do not allocate.
    static std::vector<PlatformTouch> all;
    all.clear();
    for (const LiveFinger& live : s_Live)
        all.push_back(live.identity == finger.identity ? changed : MakeTouch(live, kTouchStationary, live.x, live.y));

    if (phase == kTouchBegan)
        TouchesBeganHelper(&changed, 1, all.data(), all.size());
    else if (phase == kTouchMoved)
        TouchesMovedHelper(&changed, 1, all.data(), all.size());
    else if (phase == kTouchEnded)
        TouchesEndedHelper(&changed, 1, all.data(), all.size());
    else
        TouchesCancelledHelper(&changed, 1, all.data(), all.size());
    // A copy: a hook that feeds the view again must not see this finger's slot move under it.
    const HostTouch touch = finger.touch;
    if (phase == kTouchEnded && !finger.wandered)
        RememberTap(finger);
    if (phase == kTouchEnded || phase == kTouchCancelled)
        s_Live.erase(s_Live.begin() + std::ptrdiff_t(index));
    CallTouchHooks(phase, touch);
}

void AddEngineViewTouchHooks(const EngineViewTouchHooks& hooks)
{
    TouchHooks().push_back(hooks);
}

void RemoveEngineViewTouchHooks(const EngineViewTouchHooks& hooks)
{
    std::vector<EngineViewTouchHooks>& list = TouchHooks();
    for (size_t i = 0; i < list.size(); ++i)
        if (SameHooks(list[i], hooks))
        {
            list.erase(list.begin() + std::ptrdiff_t(i));
            return;
        }
}

void SetEngineViewTraitChangeHook(EngineViewTraitChangeHook hook)
{
    s_TraitChangeHook = hook;
}

EngineViewTraitChangeHook GetEngineViewTraitChangeHook()
{
    return s_TraitChangeHook;
}

const HostTraitCollection& GetEngineViewTraitCollection()
{
    return s_Traits;
}

void SetEngineViewTraitCollection(const HostTraitCollection& traits)
{
    const HostTraitCollection previous = s_Traits;
    s_Traits = traits;
    if (s_TraitChangeHook != nullptr)
        s_TraitChangeHook(&previous);
}

float GetEngineViewBoundsWidth()
{
    if (!s_Connected)
        return 0.0f;
    SizeEngineView();
    return s_EngineView.width;
}

float GetEngineViewBoundsHeight()
{
    if (!s_Connected)
        return 0.0f;
    SizeEngineView();
    return s_EngineView.height;
}

size_t GetLiveHostFingerCount()
{
    return s_Live.size();
}

void ConnectHostInput()
{
    s_Connected = true;
    SizeEngineView();
    SetEngineTouchView(&s_EngineView);
    HostInputHooks& hooks = GetHostInputHooks();
    hooks.finger = &HandleHostFinger;
    hooks.key = &HostKey;
    hooks.text = &KeyboardInsertText;
    hooks.editKey = &EditKey;
    hooks.controllerAdded = &ControllerAdded;
    hooks.controllerRemoved = &ControllerRemoved;
    hooks.controllerButton = &ControllerButton;
    hooks.controllerAxis = &ControllerAxis;
    hooks.forceTouchCapability = &ForceTouchCapabilityChanged;
    LoadGameControllerFramework();
    // A process that runs the shell twice (tests) keeps its one keyboard.
    if (KeyboardDelegate::Existing() == nullptr)
        KeyboardDelegate::Initialize();
}

void DisconnectHostInput()
{
    GetHostInputHooks() = HostInputHooks();
    s_Live.clear();
    s_RecentTaps.clear();
    // The view's traits go with it; the hooks stay, as they were installed for the process.
    s_Traits = HostTraitCollection();
    s_Connected = false;
}
