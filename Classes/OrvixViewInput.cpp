// Host fingers to platform touches, and the other input hooks.
#include "Classes/OrvixViewInput.h"

#include <cstdint>
#include <vector>

#include "Platform/Host/HostGameControllers.h"
#include "Platform/Host/HostInputHooks.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/KeyboardDelegate.h"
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
    };

    std::vector<LiveFinger> s_Live;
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
        touch.tapCount = 1;
        touch.timestamp = finger.timestamp;
        // The host reports no force.
        touch.force = 1.0f;
        touch.maximumPossibleForce = 1.0f;
        return touch;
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
        s_Live.push_back(LiveFinger{ event.touchID, event.fingerID, s_NextIdentity++, 0.0f, 0.0f, 0.0, HostTouch() });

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

    // A second down of a finger that is already down moves it.
    const int32_t phase = event.phase == HostFingerEvent::kUp ? kTouchEnded : (known ? kTouchMoved : kTouchBegan);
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
    else
        TouchesEndedHelper(&changed, 1, all.data(), all.size());
    // A copy: a hook that feeds the view again must not see this finger's slot move under it.
    const HostTouch touch = finger.touch;
    if (phase == kTouchEnded)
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
    // The view's traits go with it; the hooks stay, as they were installed for the process.
    s_Traits = HostTraitCollection();
    s_Connected = false;
}
