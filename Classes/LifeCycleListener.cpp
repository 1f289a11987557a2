// Listener registration by implemented handler, and the render delegates' forwarding.
#include "Classes/LifeCycleListener.h"

#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostNotificationCenter.h"

// Turns the handlers an object implements into notification-centre subscriptions, so a listener
// opts in to an event just by answering its selector. Tables pair each selector with a
// notification name, and one shared helper walks them. A render delegate registers itself while
// handling "mainDisplayInited:", so the main display's surface reaches it before any life-cycle
// event does. The array delegate installs one forwarding handler per selector and passes each call
// on to its delegates.
const char* const kOrvixDidRegisterForRemoteNotificationsWithDeviceToken = "kOrvixDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kOrvixDidFailToRegisterForRemoteNotificationsWithError = "kOrvixDidFailToRegisterForRemoteNotificationsWithError";
const char* const kOrvixDidReceiveRemoteNotification = "kOrvixDidReceiveRemoteNotification";
const char* const kOrvixDidReceiveLocalNotification = "kOrvixDidReceiveLocalNotification";
const char* const kOrvixOnOpenURL = "kOrvixOnOpenURL";

namespace
{
    // Rows hold bare pointers to string literals and global name constants. Those outlive the
    // local tables below, so nothing handed to the notification centre points into a table that
    // has gone out of scope.
    struct Subscription
    {
        const char* selector;
        const char* name;
    };

    // A null listener is ignored. Nothing here remembers earlier registrations, so a second call
    // hands the same rows to the centre again.
    void Subscribe(HostObject* listener, const Subscription* rows, size_t count)
    {
        if (listener == nullptr)
            return;
        for (size_t i = 0; i < count; ++i)
        {
            // Tested once, at registration: a handler the object implements later is not
            // subscribed.
            if (listener->RespondsTo(rows[i].selector))
                HostNotificationCenter::Default().AddObserver(listener, rows[i].selector, rows[i].name);
        }
    }
}

void RegisterLifeCycleListener(HostObject* listener)
{
    // Filled on each call, so the name constants are read at that time and not during static
    // initialization.
    const Subscription rows[] = {
        { "didFinishLaunching:", kHostApplicationDidFinishLaunchingNotification },
        { "didBecomeActive:", kHostApplicationDidBecomeActiveNotification },
        { "willResignActive:", kHostApplicationWillResignActiveNotification },
        { "didEnterBackground:", kHostApplicationDidEnterBackgroundNotification },
        { "willEnterForeground:", kHostApplicationWillEnterForegroundNotification },
        { "willTerminate:", kHostApplicationWillTerminateNotification },
    };
    Subscribe(listener, rows, sizeof(rows) / sizeof(rows[0]));
}

void RegisterAppDelegateListener(HostObject* listener)
{
    RegisterLifeCycleListener(listener);
    const Subscription rows[] = {
        { "didRegisterForRemoteNotificationsWithDeviceToken:", kOrvixDidRegisterForRemoteNotificationsWithDeviceToken },
        { "didFailToRegisterForRemoteNotificationsWithError:", kOrvixDidFailToRegisterForRemoteNotificationsWithError },
        { "didReceiveRemoteNotification:", kOrvixDidReceiveRemoteNotification },
        { "didReceiveLocalNotification:", kOrvixDidReceiveLocalNotification },
        { "onOpenURL:", kOrvixOnOpenURL },
        { "applicationDidReceiveMemoryWarning:", kHostApplicationDidReceiveMemoryWarningNotification },
        { "applicationSignificantTimeChange:", kHostApplicationSignificantTimeChangeNotification },
        { "applicationWillChangeStatusBarFrame:", kHostApplicationWillChangeStatusBarFrameNotification },
        { "applicationWillChangeStatusBarOrientation:", kHostApplicationWillChangeStatusBarOrientationNotification },
    };
    Subscribe(listener, rows, sizeof(rows) / sizeof(rows[0]));
}

RenderPluginDelegate::RenderPluginDelegate()
    : m_MainDisplaySurface(nullptr)
{
    // The lambda makes a virtual call when the event arrives, so an override runs even though the
    // base constructor installed the handler.
    Implement("mainDisplayInited:", [this](const void* surface) { MainDisplayInited(surface); });
}

void RenderPluginDelegate::MainDisplayInited(const void* surface)
{
    // Stored before registering, so a life-cycle handler already finds the surface.
    m_MainDisplaySurface = surface;
    RegisterLifeCycleListener(this);
}

// "mainDisplayInited:" is left out because the base constructor installs its handler and the
// override forwards it. Without "didFinishLaunching:" here, the array delegate does not forward
// that event.
const char* const RenderPluginArrayDelegate::kForwardedSelectors[8] = {
    "onBeforeMainDisplaySurfaceRecreate:",
    "onAfterMainDisplaySurfaceRecreate",
    "onFrameResolved",
    "didBecomeActive:",
    "willResignActive:",
    "didEnterBackground:",
    "willEnterForeground:",
    "willTerminate:",
};

RenderPluginArrayDelegate::RenderPluginArrayDelegate()
{
    // The selector is captured by value, so each handler keeps its own literal after the loop
    // ends.
    for (const char* selector : kForwardedSelectors)
        Implement(selector, [this, selector](const void* argument) { Forward(selector, argument); });
}

void RenderPluginArrayDelegate::MainDisplayInited(const void* surface)
{
    RenderPluginDelegate::MainDisplayInited(surface);
    Forward("mainDisplayInited:", surface);
}

void RenderPluginArrayDelegate::Forward(const char* selector, const void* argument) const
{
    // The copy keeps every delegate of the walk alive and the walk itself intact.
    const DelegateArray snapshot = m_Delegates;
    for (const std::shared_ptr<HostObject>& element : snapshot)
    {
        if (element != nullptr)
            element->Perform(selector, argument);
    }
}
