// Notification and built-in ads internal calls: the shell's notification state for scripts, and a
// notification's payload converted into script collections.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"

struct PlatformValue;
struct TarmicObject;
struct TarmicString;
namespace OrvixEngine::iOS
{
    struct RemoteNotification;
}
namespace System::Collections
{
    struct Hashtable;
}

namespace NotificationBindings
{
    int32_t GetRemoteNotificationCount();
    OrvixEngine::iOS::RemoteNotification* GetRemoteNotification(int32_t index);
    void ClearRemoteNotifications();
    void RegisterForNotifications(int32_t types, bool registerForRemote);
    Tarmic::Array<uint8_t>* GetDeviceToken();
    TarmicString* GetRegistrationError();
    // Null for a notification whose record was destroyed, or one without user info.
    System::Collections::Hashtable* GetUserInfo(OrvixEngine::iOS::RemoteNotification* self);
    void DestroyNotification(OrvixEngine::iOS::RemoteNotification* self);

    // A platform dictionary as a script hash table: strings, numbers of the five known encodings,
    // dates, data as byte lists, arrays and dictionaries, to a bounded depth. A key that is not a
    // string or a value of another class raises OrvixException "Invalid key/value type.".
    System::Collections::Hashtable* DictionaryToScript(const PlatformValue& dictionary);

    void AdsRegisterNative();
    void AdsInit(TarmicString* gameId, bool testMode, bool debugLogs, TarmicString* engineVersion);
    bool AdsShow(TarmicString* zoneId, TarmicString* rewardItemKey, TarmicString* options);
    bool AdsCanShowAds(TarmicString* zoneId);
    void AdsSetLogLevel(int32_t level);
    void AdsSetCampaignDataURL(TarmicString* url);
}
