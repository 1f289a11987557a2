// The notification state and the reading of a push payload.
#include "Runtime/Platform/iOS/RemoteNotifications.h"

#include <cstdlib>
#include <cstring>

namespace
{
    // Owns the received records through raw pointers and deletes those still held at process exit.
    struct NotificationState
    {
        std::vector<RemoteNotification*> received;
        std::string deviceToken;
        bool hasToken = false;
        std::string registrationError;

        ~NotificationState()
        {
            for (RemoteNotification* record : received)
                delete record;
        }
    };

    // Created on first use, so a callback that arrives early finds it constructed.
    NotificationState& State()
    {
        static NotificationState s_State;
        return s_State;
    }

    // Only the pointer is kept, so the registrar must outlive its use here or be replaced by null
    // first.
    const RemoteNotificationRegistrar* s_Registrar = nullptr;

    // Copied field by field, with a fresh userInfo, because the unique_ptr member rules out plain
    // copying. A field added to RemoteNotification must be added here too, or callers will see its
    // default.
    RemoteNotification* Copy(const RemoteNotification& record)
    {
        RemoteNotification* copy = new RemoteNotification();
        copy->alertBody = record.alertBody;
        copy->hasAction = record.hasAction;
        copy->badgeNumber = record.badgeNumber;
        copy->soundName = record.soundName;
        if (record.userInfo != nullptr)
            copy->userInfo = std::make_unique<PlatformValue>(*record.userInfo);
        return copy;
    }

    // The kind is tested as well as the text, because a data value keeps its bytes in the same
    // text member.
    bool IsStringKey(const PlatformValue& key, const char* text)
    {
        return key.kind == PlatformValue::kString && key.text == text;
    }
}

PlatformValue PlatformValue::String(std::string text)
{
    PlatformValue value;
    value.kind = kString;
    value.text = std::move(text);
    return value;
}

// Fills both number and integer, so that a reader may use either one.
PlatformValue PlatformValue::Integer(int64_t integer, char type)
{
    PlatformValue value;
    value.kind = kNumber;
    value.numberType = type;
    value.integer = integer;
    value.number = double(integer);
    return value;
}

PlatformValue PlatformValue::Real(double number, char type)
{
    PlatformValue value;
    value.kind = kNumber;
    value.numberType = type;
    value.number = number;
    // The conversion drops the fraction, so 2.9 is stored with the integer 2 and IntValue answers
    // 2.
    value.integer = int64_t(number);
    return value;
}

PlatformValue PlatformValue::Boolean(bool flag)
{
    return Integer(flag ? 1 : 0, 'c');
}

PlatformValue PlatformValue::Date(double seconds)
{
    PlatformValue value;
    value.kind = kDate;
    value.secondsSinceReferenceDate = seconds;
    return value;
}

PlatformValue PlatformValue::Data(std::string bytes)
{
    PlatformValue value;
    value.kind = kData;
    value.text = std::move(bytes);
    return value;
}

PlatformValue PlatformValue::Array(std::vector<PlatformValue> items)
{
    PlatformValue value;
    value.kind = kArray;
    value.items = std::move(items);
    return value;
}

PlatformValue PlatformValue::Dictionary(std::vector<PlatformValueEntry> entries)
{
    PlatformValue value;
    value.kind = kDictionary;
    value.entries = std::move(entries);
    return value;
}

// Answers null on anything but a dictionary, so lookups can be chained without checking the kind
// first. With duplicate keys the first entry wins. The pointer leads into this value and holds
// only while its entries are unchanged.
const PlatformValue* PlatformValue::Find(const char* key) const
{
    if (kind != kDictionary)
        return nullptr;
    for (const auto& entry : entries)
    {
        if (IsStringKey(entry.first, key))
            return &entry.second;
    }
    return nullptr;
}

int32_t PlatformValue::IntValue() const
{
    if (kind == kNumber)
        return int32_t(integer);
    // A string answers its leading decimal number, as the platform's string accessor does.
    if (kind == kString)
        return int32_t(std::strtol(text.c_str(), nullptr, 10));
    return 0;
}

bool PlatformValue::BoolValue() const
{
    if (kind == kNumber)
        return numberType == 'f' || numberType == 'd' ? number != 0.0 : integer != 0;
    if (kind == kString)
    {
        // Only the first character decides, so "yes" and "1" are true, while "no", "0" and an
        // empty string are false.
        const char c = text.empty() ? '\0' : text[0];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

// Turns a payload into one stored record. Missing parts, or a text part of the wrong kind, leave
// the record's defaults, and a record is added even for a payload without "aps".
void OnRemoteNotificationReceived(const PlatformValue& payload)
{
    RemoteNotification* record = new RemoteNotification();
    if (const PlatformValue* aps = payload.Find("aps"))
    {
        if (const PlatformValue* alert = aps->Find("alert"))
        {
            // An alert is either the text itself or a dictionary with the text under "body".
            if (alert->kind == PlatformValue::kString)
                record->alertBody = alert->text;
            else if (alert->kind == PlatformValue::kDictionary)
            {
                if (const PlatformValue* body = alert->Find("body"); body != nullptr && body->kind == PlatformValue::kString)
                    record->alertBody = body->text;
                // Without this key hasAction stays true, its default.
                if (const PlatformValue* showView = alert->Find("show-view"))
                    record->hasAction = showView->BoolValue();
            }
        }
        if (const PlatformValue* badge = aps->Find("badge"))
            record->badgeNumber = badge->IntValue();
        if (const PlatformValue* sound = aps->Find("sound"); sound != nullptr && sound->kind == PlatformValue::kString)
            record->soundName = sound->text;
    }
    // Copies the sender's own entries, including those whose key is not a string. A payload with
    // "aps" and "id" gives userInfo with "id" alone; with only "aps", userInfo stays null.
    if (payload.kind == PlatformValue::kDictionary)
    {
        PlatformValue userInfo = PlatformValue::Dictionary({});
        for (const auto& entry : payload.entries)
        {
            if (!IsStringKey(entry.first, "aps"))
                userInfo.entries.push_back(entry);
        }
        if (!userInfo.entries.empty())
            record->userInfo = std::make_unique<PlatformValue>(std::move(userInfo));
    }
    State().received.push_back(record);
}

void OnRegisteredForRemoteNotifications(const std::string& deviceToken)
{
    State().deviceToken = deviceToken;
    // A separate flag, so that having a token does not depend on its text being non-empty.
    State().hasToken = true;
}

void OnFailedToRegisterForRemoteNotifications(const char* description)
{
    State().registrationError = description != nullptr && description[0] != '\0' ? description : "unknown error";
}

int32_t GetRemoteNotificationCount()
{
    return int32_t(State().received.size());
}

// Handing out a copy keeps the caller's record valid after ClearRemoteNotifications deletes the
// stored ones.
RemoteNotification* GetRemoteNotification(int32_t index)
{
    const std::vector<RemoteNotification*>& received = State().received;
    if (index < 0 || size_t(index) >= received.size())
        return nullptr;
    return Copy(*received[size_t(index)]);
}

void ClearRemoteNotifications()
{
    // The vector holds plain pointers, so clearing it alone would not free the records.
    for (RemoteNotification* record : State().received)
        delete record;
    State().received.clear();
}

void DestroyRemoteNotification(RemoteNotification* record)
{
    delete record;
}

// The pointer leads into the stored token and goes stale when a new token arrives or a remote
// registration starts. Its bytes are binary and may include zeros, so use GetDeviceTokenLength for
// the size.
const uint8_t* GetDeviceTokenBytes()
{
    return State().hasToken ? reinterpret_cast<const uint8_t*>(State().deviceToken.data()) : nullptr;
}

int32_t GetDeviceTokenLength()
{
    return State().hasToken ? int32_t(State().deviceToken.size()) : 0;
}

// The text belongs to the state; copy it if it must outlast the next registration attempt.
const char* GetRegistrationError()
{
    return State().registrationError.empty() ? nullptr : State().registrationError.c_str();
}

void SetRemoteNotificationRegistrar(const RemoteNotificationRegistrar* registrar)
{
    s_Registrar = registrar;
}

void RegisterForNotifications(int32_t types, bool registerForRemote)
{
    if (s_Registrar != nullptr && s_Registrar->registerUserSettings != nullptr)
        s_Registrar->registerUserSettings(types);
    // A request for user settings alone leaves the earlier token and error as they were.
    if (!registerForRemote)
        return;
    // The old outcome is cleared before the registrar is called, because it may answer through the
    // On... functions before returning; clearing afterwards would wipe that answer.
    State().registrationError.clear();
    State().deviceToken.clear();
    State().hasToken = false;
    if (s_Registrar != nullptr && s_Registrar->registerForRemote != nullptr)
        s_Registrar->registerForRemote(types);
    else
        OnFailedToRegisterForRemoteNotifications("Remote notifications are not available: this device has no push service.");
}
