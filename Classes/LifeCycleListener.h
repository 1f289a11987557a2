// Application-event listeners and render-plugin delegates: an object registered here is subscribed
// in the default notification centre to every lifecycle event whose handler it implements, and a
// render-plugin array delegate fans display and frame events out to several delegates.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Host/HostObject.h"

// The engine's own notification names, posted by the application controller.
extern const char* const kOrvixDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kOrvixDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kOrvixDidReceiveRemoteNotification;
extern const char* const kOrvixDidReceiveLocalNotification;
extern const char* const kOrvixOnOpenURL;

// "didFinishLaunching:", "didBecomeActive:", "willResignActive:", "didEnterBackground:",
// "willEnterForeground:", "willTerminate:" for the application's notifications.
void RegisterLifeCycleListener(HostObject* listener);
// The life cycle, then the push-notification, open-URL, memory-warning, time-change and status-bar
// handlers.
void RegisterAppDelegateListener(HostObject* listener);

// A render plug-in's delegate: it keeps the main display's surface (not owned) from
// "mainDisplayInited:" on, and registers itself as a life-cycle listener then.
class RenderPluginDelegate : public HostObject
{
public:
    RenderPluginDelegate();
    const void* GetMainDisplaySurface() const { return m_MainDisplaySurface; }

protected:
    virtual void MainDisplayInited(const void* surface);

private:
    const void* m_MainDisplaySurface;
};

// Forwards each of its selectors to every delegate of its array that responds to it, in array
// order. The walk goes over a copy of the array taken when the call begins, so a delegate that
// changes the array meanwhile changes only later calls.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    typedef std::vector<std::shared_ptr<HostObject>> DelegateArray;

    RenderPluginArrayDelegate();
    void SetDelegateArray(DelegateArray delegates) { m_Delegates = std::move(delegates); }
    const DelegateArray& GetDelegateArray() const { return m_Delegates; }

    // The selectors forwarded: "onBeforeMainDisplaySurfaceRecreate:", "onAfterMainDisplaySurfaceRecreate",
    // "onFrameResolved" and the five life-cycle handlers; "mainDisplayInited:" after its own work.
    static const char* const kForwardedSelectors[8];

protected:
    void MainDisplayInited(const void* surface) override;

private:
    void Forward(const char* selector, const void* argument) const;

    DelegateArray m_Delegates;
};
