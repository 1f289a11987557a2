// Listener registration by implemented handler, the render delegates' forwarding over a snapshot of
// the array, the view-controller observers, and the completion hook of a pending operation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/LifeCycleListener.h"
#include "Classes/Orvix/PendingOperation.h"
#include "Classes/Orvix/ViewControllerObservers.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/AsyncOperation.h"

namespace
{
    // The registration functions are given no centre, yet the tests look for their results here:
    // they work on this same default one, so what a test registers outlasts its own calls.
    HostNotificationCenter& Center() { return HostNotificationCenter::Default(); }

    // Each case builds a listener with just the listed selectors, registers it through one of the
    // two functions, then checks the centre both by count and name by name.
    TEST(LifeCycleListener, OnlyTheImplementedHandlersAreObserved)
    {
        // One listener to build: the handlers it implements, which registration function takes it
        // (appDelegate true for the app delegate one), and the notifications it must then observe.
        struct Case
        {
            std::vector<std::string> selectors;
            bool appDelegate;
            std::vector<std::string> names;
        };
        // The second case implements two handlers but expects one name, since plain registration
        // passes over onOpenURL:. The third goes through the app delegate registration, which
        // takes that handler along with willTerminate:, so three selectors give three names. The
        // last implements nothing and must be registered for nothing.
        const Case cases[] = {
            { { "didBecomeActive:" }, false, { kHostApplicationDidBecomeActiveNotification } },
            { { "didBecomeActive:", "onOpenURL:" }, false, { kHostApplicationDidBecomeActiveNotification } },
            { { "onOpenURL:", "willTerminate:", "applicationDidReceiveMemoryWarning:" }, true,
                { kHostApplicationWillTerminateNotification, kOrvixOnOpenURL, kHostApplicationDidReceiveMemoryWarningNotification } },
            { {}, true, {} },
        };
        const char* const allNames[] = {
            kHostApplicationDidFinishLaunchingNotification, kHostApplicationDidBecomeActiveNotification, kHostApplicationWillResignActiveNotification,
            kHostApplicationDidEnterBackgroundNotification, kHostApplicationWillEnterForegroundNotification, kHostApplicationWillTerminateNotification,
            kOrvixDidRegisterForRemoteNotificationsWithDeviceToken, kOrvixDidFailToRegisterForRemoteNotificationsWithError,
            kOrvixDidReceiveRemoteNotification, kOrvixDidReceiveLocalNotification, kOrvixOnOpenURL,
            kHostApplicationDidReceiveMemoryWarningNotification,
        };
        for (const Case& c : cases)
        {
            HostObject listener;
            for (const std::string& selector : c.selectors)
                listener.Implement(selector, [](const void*) {});
            if (c.appDelegate)
                RegisterAppDelegateListener(&listener);
            else
                RegisterLifeCycleListener(&listener);
            // The count catches what the loop below can't: an observed name that is missing from
            // allNames.
            EXPECT_EQ(Center().CountObservers(&listener), c.names.size());
            for (const char* name : allNames)
            {
                // Names the case doesn't list are checked too, and must not be observed.
                const bool expected = std::find(c.names.begin(), c.names.end(), name) != c.names.end();
                EXPECT_EQ(Center().IsObserving(&listener, name), expected) << name;
            }
        }
    }

    // A delegate that records the selectors it gets; it may change the array it is in.
    std::shared_ptr<HostObject> MakeRecorder(std::vector<std::string>& log, const std::string& name, const std::vector<std::string>& selectors)
    {
        auto recorder = std::make_shared<HostObject>();
        // The handler holds log by reference, so the vector must outlive the recorder. The name
        // and selector are copied because the caller's strings may be temporaries. An entry reads
        // like "first onFrameResolved".
        for (const std::string& selector : selectors)
            recorder->Implement(selector, [&log, name, selector](const void*) { log.push_back(name + " " + selector); });
        return recorder;
    }

    TEST(RenderPluginArrayDelegate, ForwardsToTheDelegatesThatRespondOverASnapshot)
    {
        std::vector<std::string> log;
        RenderPluginArrayDelegate array;
        auto first = MakeRecorder(log, "first", { "onFrameResolved", "mainDisplayInited:", "didBecomeActive:" });
        auto second = MakeRecorder(log, "second", { "mainDisplayInited:" });
        // The third, when it hears of a frame, empties the array and drops the last reference to itself.
        auto third = std::make_shared<HostObject>();
        third->Implement("onFrameResolved", [&](const void*) {
            log.push_back("third onFrameResolved");
            array.SetDelegateArray({});
        });
        auto fourth = MakeRecorder(log, "fourth", { "onFrameResolved" });
        array.SetDelegateArray({ first, second, third, fourth });
        // From here the array's references keep these two alive; second must still answer the call
        // below.
        second.reset();
        third.reset();

        int surface = 0;
        // Only the address of surface matters: it is passed as the argument and must come back as
        // the main display surface. The third and fourth don't implement this selector, so the log
        // has two entries, in array order.
        EXPECT_TRUE(array.Perform("mainDisplayInited:", &surface));
        EXPECT_EQ(array.GetMainDisplaySurface(), &surface);
        // The array observes this name because first, one of its delegates, implements
        // didBecomeActive:.
        EXPECT_TRUE(Center().IsObserving(&array, kHostApplicationDidBecomeActiveNotification));
        EXPECT_EQ(log, (std::vector<std::string>{ "first mainDisplayInited:", "second mainDisplayInited:" }));

        // The walk that empties the array still reaches the delegate after it.
        log.clear();
        array.Perform("onFrameResolved", nullptr);
        EXPECT_EQ(log, (std::vector<std::string>{ "first onFrameResolved", "third onFrameResolved", "fourth onFrameResolved" }));
        log.clear();
        // The array was emptied during the previous walk, so this one finds nobody to call.
        array.Perform("onFrameResolved", nullptr);
        EXPECT_TRUE(log.empty());

        // Lifecycle notifications reach the array, which forwards them.
        array.SetDelegateArray({ first });
        // The array has been given first twice by now, yet one post must give one entry.
        Center().Post(kHostApplicationDidBecomeActiveNotification);
        EXPECT_EQ(log, (std::vector<std::string>{ "first didBecomeActive:" }));
        // The array is a local, so its registration is taken out of the centre before it goes out
        // of scope.
        Center().RemoveObserver(&array);
    }

    TEST(ViewControllerObservers, AnObjectIsRegisteredForWhatItImplements)
    {
        std::vector<std::string> log;
        HostObject object;
        // Handlers called by the centre get the notification itself as their argument, which is
        // what makes this cast valid.
        object.Implement("viewWillAppear:", [&](const void* argument) { log.push_back(static_cast<const HostNotification*>(argument)->name); });
        AddViewControllerObservers(&object);
        EXPECT_EQ(Center().CountObservers(&object), 1u);
        EXPECT_TRUE(Center().IsObserving(&object, kOrvixViewWillAppear));
        Center().Post(kOrvixViewWillAppear);
        // The object has no handler for this one, so the log keeps its single entry.
        Center().Post(kOrvixViewDidAppear);
        EXPECT_EQ(log, (std::vector<std::string>{ "kOrvixViewWillAppear" }));

        // Removing takes the six names away and nothing else.
        HostObject other;
        other.Implement("x:", [](const void*) {});
        Center().AddObserver(&object, "x:", "Other");
        RemoveViewControllerObservers(&object);
        // Two registrations stood before the removal, the view one and "Other"; one is left.
        EXPECT_EQ(Center().CountObservers(&object), 1u);
        EXPECT_TRUE(Center().IsObserving(&object, "Other"));
        Center().RemoveObserver(&object);
    }

    // An operation that is finished from the start, so the hook has nothing to wait for.
    class CountingOperation : public AsyncOperation
    {
    public:
        CountingOperation() : AsyncOperation(kMemSerialization) {}
        bool IsDone() override { return true; }
        float GetProgress() override { return 1.0f; }
    };

    TEST(PendingOperation, TheHookSetsTheFlagAndCompletesARecordedOperation)
    {
        // The flag is global and may already be set, so it is cleared first. The hook must then
        // set it even though this test has recorded no operation yet.
        ResetPendingOperationReady();
        CompletePendingOperationHook();
        EXPECT_TRUE(IsPendingOperationReady());

        // The callbacks below capture nothing, so they can reach the log only if it is static. It
        // is cleared because a static keeps its entries when the test is repeated in one process.
        static std::vector<std::string> s_Log;
        s_Log.clear();
        CountingOperation* operation = ORVIX_NEW(CountingOperation, kMemSerialization)();
        // The test's own reference keeps the operation valid for the check made after the hook has
        // let go of it; the Release below gives it back.
        operation->Retain();
        operation->SetCompletionCallback([](Object*, void*) { s_Log.push_back("completed"); }, [](void*, bool) { s_Log.push_back("cleaned"); }, nullptr, 0);
        SetPendingAsyncOperation(operation);
        CompletePendingOperationHook();
        // The completion runs before the cleanup, each once, and afterwards neither the pending
        // slot nor the operation holds on to anything.
        EXPECT_EQ(s_Log, (std::vector<std::string>{ "completed", "cleaned" }));
        EXPECT_EQ(GetPendingAsyncOperation(), nullptr);
        EXPECT_FALSE(operation->HasCompletionCallback());
        operation->Release();

        Mutex::AutoLock lock(GetStartupMutex());
    }
}
