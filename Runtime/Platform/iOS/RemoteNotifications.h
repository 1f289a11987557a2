// What the platform told the application about push notifications: the notifications received so
// far, the device token of a successful registration and the error text of a failed one. The shell
// feeds it from its delegate callbacks; the notification internal calls read it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PlatformValueEntry;

// A value of a platform payload (a property-list value): what a notification's dictionary holds.
struct PlatformValue
{
    enum Kind
    {
        kString,
        kNumber,
        kDate,
        kData,
        kArray,
        kDictionary,
        // A class the conversion to script values does not know.
        kOther,
    };
    // The number's encoding: 'c' boolean, 'i' 32-bit, 'q' 64-bit, 'f' float, 'd' double; any other
    // encoding converts to nothing.
    Kind kind = kString;
    std::string text;
    char numberType = 'i';
    double number = 0.0;
    int64_t integer = 0;
    double secondsSinceReferenceDate = 0.0;
    std::vector<PlatformValue> items;
    // Keys are values too: a payload may hold a key that is not a string.
    std::vector<PlatformValueEntry> entries;

    static PlatformValue String(std::string text);
    static PlatformValue Integer(int64_t value, char type = 'i');
    static PlatformValue Real(double value, char type = 'd');
    static PlatformValue Boolean(bool value);
    static PlatformValue Date(double secondsSinceReferenceDate);
    static PlatformValue Data(std::string bytes);
    static PlatformValue Array(std::vector<PlatformValue> items);
    static PlatformValue Dictionary(std::vector<PlatformValueEntry> entries);

    // The entry under a string key, or null.
    const PlatformValue* Find(const char* key) const;
    // A number's integer value and truth, read the way the platform's accessors read them.
    int32_t IntValue() const;
    bool BoolValue() const;
};

// One key and its value.
struct PlatformValueEntry
{
    PlatformValue first;
    PlatformValue second;
};

struct RemoteNotification
{
    std::string alertBody;
    bool hasAction = true;
    int32_t badgeNumber = 0;
    std::string soundName;
    // Every top-level entry but "aps"; null when there is none.
    std::unique_ptr<PlatformValue> userInfo;
};

// From the application delegate; also at launch with the launch options' notification.
void OnRemoteNotificationReceived(const PlatformValue& payload);
void OnRegisteredForRemoteNotifications(const std::string& deviceToken);
// A null or empty description stores "unknown error".
void OnFailedToRegisterForRemoteNotifications(const char* description);

int32_t GetRemoteNotificationCount();
// A new copy of record index (the caller checks the index; out of range gives null); the caller
// frees it with DestroyRemoteNotification.
RemoteNotification* GetRemoteNotification(int32_t index);
void ClearRemoteNotifications();
void DestroyRemoteNotification(RemoteNotification* record);
// Null and 0 without a token.
const uint8_t* GetDeviceTokenBytes();
int32_t GetDeviceTokenLength();
// Null when there is no error.
const char* GetRegistrationError();

// What the platform offers for registering: the user-notification settings call, and the remote
// registration whose answer comes back through the On... functions above.
// Not an upward call: the slot a host's push service would fill; no host of ours has one.
struct RemoteNotificationRegistrar
{
    void (*registerUserSettings)(int32_t types) = nullptr;
    void (*registerForRemote)(int32_t types) = nullptr;
};
// Null: the host has no push service, and a remote registration fails at once with an error text.
void SetRemoteNotificationRegistrar(const RemoteNotificationRegistrar* registrar);
void RegisterForNotifications(int32_t types, bool registerForRemote);
