// OrvixEngine.iOS.NotificationServices and RemoteNotification: registration for user and remote
// notifications, the device token, and the remote notifications the application received.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    namespace iOS
    {
        // One received notification; m_Ptr is its own copy of the native record, freed by Destroy.
        struct RemoteNotification : TarmicObject
        {
            TARMIC_CLASS(RemoteNotification, TarmicObject, "OrvixEngine.iOS", "RemoteNotification", Tarmic::kTypeSealed)
            TARMIC_FIELD(Tarmic::IntPtr, m_Ptr, Tarmic::kFieldPrivate)
            TARMIC_METHOD(get_userInfo)
            TARMIC_METHOD(Destroy, Tarmic::kMethodPrivate)
            TARMIC_FINALIZER(Finalize)

            // Null when the payload had nothing beside "aps"; raises OrvixException for a key that
            // is not a string.
            System::Collections::Hashtable* get_userInfo();
            void Destroy();
            void Finalize() { Destroy(); }
        };

        struct NotificationServices : TarmicObject
        {
            TARMIC_CLASS(NotificationServices, TarmicObject, "OrvixEngine.iOS", "NotificationServices", Tarmic::kTypeSealed)
            TARMIC_METHOD(get_remoteNotificationCount)
            TARMIC_METHOD(GetRemoteNotification)
            TARMIC_METHOD(get_remoteNotifications)
            TARMIC_METHOD(ClearRemoteNotifications)
            TARMIC_METHOD(RegisterForNotifications)
            TARMIC_METHOD(get_deviceToken)
            TARMIC_METHOD(get_registrationError)

            static int32_t get_remoteNotificationCount();
            // An index outside 0..count-1 raises OrvixException "Index out of bounds.".
            static RemoteNotification* GetRemoteNotification(int32_t index);
            static Tarmic::Array<RemoteNotification*>* get_remoteNotifications();
            static void ClearRemoteNotifications();
            // types: the platform's notification-type bits, passed through.
            static void RegisterForNotifications(int32_t types, bool registerForRemote);
            // Null before a registration delivered one.
            static Tarmic::Array<uint8_t>* get_deviceToken();
            // Null without an error.
            static TarmicString* get_registrationError();
        };
    }
}

TARMIC_EXTERN_TABLE(OrvixEngine::iOS::RemoteNotification)
TARMIC_EXTERN_TABLE(OrvixEngine::iOS::NotificationServices)
