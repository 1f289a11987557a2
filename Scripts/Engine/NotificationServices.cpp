// The notification wrappers.
#include "Scripts/Engine/NotificationServices.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine::iOS
{
    // Forwards the script-facing notification calls to the engine through CallInternal: methods of
    // a notification pass the object itself, and the static services pass just their arguments.
    // The one method with logic of its own builds the full array from the count and the
    // single-item getter.
    System::Collections::Hashtable* RemoteNotification::get_userInfo()
    {
        return CallInternal<InternalCalls::RemoteNotification_get_userInfo>(this);
    }

    // Finalize calls this too, so the native copy is released even when a script never destroys
    // the notification itself.
    void RemoteNotification::Destroy()
    {
        CallInternal<InternalCalls::RemoteNotification_Destroy>(this);
    }

    int32_t NotificationServices::get_remoteNotificationCount()
    {
        return CallInternal<InternalCalls::NotificationServices_get_remoteNotificationCount>();
    }

    RemoteNotification* NotificationServices::GetRemoteNotification(int32_t index)
    {
        return CallInternal<InternalCalls::NotificationServices_GetRemoteNotification>(index);
    }

    Tarmic::Array<RemoteNotification*>* NotificationServices::get_remoteNotifications()
    {
        // The count is read once and both sizes the array and bounds the loop. A count of 3 fills
        // slots 0, 1 and 2; a count of 0 gives an empty array, not null.
        const int32_t count = get_remoteNotificationCount();
        Tarmic::Array<RemoteNotification*>* notifications = Tarmic::Array<RemoteNotification*>::New(uint32_t(count));
        // Each element is a separate engine call. If one raises, the exception leaves this method
        // and the caller gets no partial array.
        for (int32_t i = 0; i < count; ++i)
            notifications->Data()[i] = GetRemoteNotification(i);
        return notifications;
    }

    void NotificationServices::ClearRemoteNotifications()
    {
        CallInternal<InternalCalls::NotificationServices_ClearRemoteNotifications>();
    }

    void NotificationServices::RegisterForNotifications(int32_t types, bool registerForRemote)
    {
        CallInternal<InternalCalls::NotificationServices_RegisterForNotifications>(types, registerForRemote);
    }

    Tarmic::Array<uint8_t>* NotificationServices::get_deviceToken()
    {
        return CallInternal<InternalCalls::NotificationServices_get_deviceToken>();
    }

    TarmicString* NotificationServices::get_registrationError()
    {
        return CallInternal<InternalCalls::NotificationServices_get_registrationError>();
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::iOS::RemoteNotification)
TARMIC_DEFINE_TABLE(OrvixEngine::iOS::NotificationServices)
