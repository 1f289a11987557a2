// Host fingers to platform touches, and the other input hooks.
#include "Classes/OrvixViewInput.h"

#include <cstdint>
#include <vector>

#include "Platform/Host/HostGameControllers.h"
#include "Platform/Host/HostInputHooks.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/KeyboardDelegate.h"
#include "Runtime/Platform/iOS/PlatformBridge.h"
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
    };

    std::vector<LiveFinger> s_Live;
    // Never 0, never reused: the touch tracker tells a finger's lives apart by it.
    uintptr_t s_NextIdentity = 1;
    // The engine view: the whole screen, in points that are pixels on this host.
    TouchView s_EngineView = {};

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
        s_Live.push_back(LiveFinger{ event.touchID, event.fingerID, s_NextIdentity++, 0.0f, 0.0f, 0.0 });

    LiveFinger& finger = s_Live[index];
    const float previousX = known ? finger.x : event.x * s_EngineView.width;
    const float previousY = known ? finger.y : event.y * s_EngineView.height;
    finger.x = event.x * s_EngineView.width;
    finger.y = event.y * s_EngineView.height;
    finger.timestamp = double(event.timestamp) / 1000.0;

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
    if (phase == kTouchEnded)
        s_Live.erase(s_Live.begin() + std::ptrdiff_t(index));
}

size_t GetLiveHostFingerCount()
{
    return s_Live.size();
}

void ConnectHostInput()
{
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
    LoadGameControllerFramework();
    // A process that runs the shell twice (tests) keeps its one keyboard.
    if (KeyboardDelegate::Existing() == nullptr)
        KeyboardDelegate::Initialize();
}

void DisconnectHostInput()
{
    GetHostInputHooks() = HostInputHooks();
    s_Live.clear();
}
