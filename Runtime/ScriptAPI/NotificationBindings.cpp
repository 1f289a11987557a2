// The notification and built-in ads internal calls.
#include "Runtime/ScriptAPI/NotificationBindings.h"

#include <cmath>
#include <cstring>

#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Platform/iOS/PlatformAds.h"
#include "Runtime/Platform/iOS/RemoteNotifications.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Scripts/Engine/NotificationServices.h"

namespace NotificationBindings
{
    namespace
    {
        // Deeper payloads than any push service sends are refused rather than followed.
        const int kMaxDepth = 32;
        // 100-nanosecond ticks from the year 1 to the platform's reference date (2001-01-01).
        const int64_t kReferenceDateTicks = 631139040000000000LL;

        // Marked noreturn so that ValueToScript can end in this call without returning a value.
        [[noreturn]] void RaiseInvalidType()
        {
            RaiseOrvixException("Invalid key/value type.");
        }

        // T alone picks the script class of the box, so the casts at the call sites decide which
        // type a script has to unbox.
        template<class T>
        TarmicObject* Box(T value)
        {
            return Tarmic::ValueBox(Tarmic::ClassOfValue<T>(), &value);
        }

        // Declared ahead because Dictionary and ValueToScript call each other for nested payloads.
        TarmicObject* ValueToScript(const PlatformValue& value, int depth);

        // Depth is that of the dictionary itself; its values are converted one level deeper.
        System::Collections::Hashtable* Dictionary(const PlatformValue& dictionary, int depth)
        {
            System::Collections::Hashtable* table = System::Collections::Hashtable::New();
            for (const auto& entry : dictionary.entries)
            {
                // Checked before the value is converted, so a bad key raises even when its value
                // would have been left out.
                if (entry.first.kind != PlatformValue::kString)
                    RaiseInvalidType();
                TarmicObject* converted = ValueToScript(entry.second, depth + 1);
                // Null comes back for a number of unknown encoding. The entry is dropped, so the
                // script finds the key absent rather than present with a null value.
                if (converted == nullptr)
                    continue;
                table->Add(reinterpret_cast<TarmicObject*>(Tarmic::StringNewUTF8(entry.first.text.data(), entry.first.text.size())), converted);
            }
            return table;
        }

        // Converts one value, recursing for containers. The outermost dictionary has depth 0 and
        // its values depth 1, so a value at depth 32 is still converted and one at 33 raises,
        // scalars included.
        TarmicObject* ValueToScript(const PlatformValue& value, int depth)
        {
            if (depth > kMaxDepth)
                RaiseInvalidType();
            switch (value.kind)
            {
                case PlatformValue::kDictionary:
                    return Dictionary(value, depth);
                case PlatformValue::kArray:
                {
                    System::Collections::ArrayList* list = System::Collections::ArrayList::New();
                    // A null element is kept here, unlike in Dictionary, so the later items hold
                    // their positions in the list.
                    for (const PlatformValue& item : value.items)
                        list->Add(ValueToScript(item, depth + 1));
                    return list;
                }
                case PlatformValue::kString:
                    return reinterpret_cast<TarmicObject*>(Tarmic::StringNewUTF8(value.text.data(), value.text.size()));
                case PlatformValue::kDate:
                {
                    // Truncated toward zero, as the platform's conversion of the interval does.
                    const double ticks = std::trunc(value.secondsSinceReferenceDate * 10000000.0);
                    System::DateTime date;
                    // The offset is added as an integer: at this size neighbouring doubles lie 128
                    // ticks apart, so a sum in floating point would lose precision. For example,
                    // 1.5 seconds gives 15000000 ticks and a total of 631139040015000000.
                    date.Construct(int64_t(ticks) + kReferenceDateTicks);
                    return Tarmic::ValueBox(System::DateTime::Class(), &date);
                }
                case PlatformValue::kData:
                {
                    System::Collections::ArrayList* list = System::Collections::ArrayList::New();
                    // char may be signed, so the cast restores the unsigned byte: 0xFF read as -1
                    // is boxed as 255.
                    for (char c : value.text)
                        list->Add(Box<uint8_t>(static_cast<uint8_t>(c)));
                    return list;
                }
                case PlatformValue::kNumber:
                    // The encoding selects both the source field and the boxed type: 'i' and 'q'
                    // read the integer, 'f' and 'd' the floating-point number. A script must unbox
                    // exactly that type, so a 'q' value is a long even when it is small.
                    switch (value.numberType)
                    {
                        case 'c':
                            return Box<bool>(value.BoolValue());
                        case 'i':
                            return Box<int32_t>(int32_t(value.integer));
                        case 'q':
                            return Box<int64_t>(value.integer);
                        case 'f':
                            return Box<float>(float(value.number));
                        case 'd':
                            return Box<double>(value.number);
                        // An unknown encoding is not an error; the caller decides what the null
                        // means.
                        default:
                            return nullptr;
                    }
                case PlatformValue::kOther:
                    break;
            }
            // Reached by kOther, and by a kind that matches no case.
            RaiseInvalidType();
        }

        // Gives null both for a null script object and for one whose record DestroyNotification
        // has released, so callers need a single check.
        RemoteNotification* Record(OrvixEngine::iOS::RemoteNotification* self)
        {
            return self != nullptr ? static_cast<RemoteNotification*>(self->m_Ptr) : nullptr;
        }

        std::string UTF8(TarmicString* text)
        {
            return Tarmic::StringToUTF8(text);
        }
    }

    System::Collections::Hashtable* DictionaryToScript(const PlatformValue& dictionary)
    {
        // Dictionary walks the entries without looking at the kind, so the outermost value is
        // checked here; nested ones are sorted by the switch in ValueToScript.
        if (dictionary.kind != PlatformValue::kDictionary)
            RaiseInvalidType();
        return Dictionary(dictionary, 0);
    }

    int32_t GetRemoteNotificationCount()
    {
        // The leading :: is needed: the plain name would find this function itself and recurse
        // without end.
        return ::GetRemoteNotificationCount();
    }

    OrvixEngine::iOS::RemoteNotification* GetRemoteNotification(int32_t index)
    {
        // With three notifications, indexes 0 to 2 pass while -1 and 3 raise; with none, every
        // index raises.
        if (index < 0 || index >= ::GetRemoteNotificationCount())
            RaiseOrvixException("Index out of bounds.");
        OrvixEngine::iOS::RemoteNotification* notification =
            static_cast<OrvixEngine::iOS::RemoteNotification*>(Tarmic::ObjectNew(OrvixEngine::iOS::RemoteNotification::Class()));
        // The script object refers to the shell's record itself, not to a copy. The pointer stays
        // set until DestroyNotification clears it.
        notification->m_Ptr = ::GetRemoteNotification(index);
        return notification;
    }

    void ClearRemoteNotifications()
    {
        ::ClearRemoteNotifications();
    }

    void RegisterForNotifications(int32_t types, bool registerForRemote)
    {
        ::RegisterForNotifications(types, registerForRemote);
    }

    // Null means there is no token; a token of length zero would give an empty array instead. The
    // bytes are copied, so the script's array does not depend on the shell's buffer.
    Tarmic::Array<uint8_t>* GetDeviceToken()
    {
        const uint8_t* bytes = GetDeviceTokenBytes();
        if (bytes == nullptr)
            return nullptr;
        const int32_t length = GetDeviceTokenLength();
        Tarmic::Array<uint8_t>* token = Tarmic::Array<uint8_t>::New(uint32_t(length));
        if (length > 0)
            std::memcpy(token->Data(), bytes, size_t(length));
        return token;
    }

    TarmicString* GetRegistrationError()
    {
        const char* error = ::GetRegistrationError();
        return error != nullptr ? Tarmic::StringNewUTF8(error) : nullptr;
    }

    System::Collections::Hashtable* GetUserInfo(OrvixEngine::iOS::RemoteNotification* self)
    {
        const RemoteNotification* record = Record(self);
        if (record == nullptr || record->userInfo == nullptr)
            return nullptr;
        // Converted afresh on each call, so a script that changes the table it received does not
        // affect the next one.
        return DictionaryToScript(*record->userInfo);
    }

    void DestroyNotification(OrvixEngine::iOS::RemoteNotification* self)
    {
        RemoteNotification* record = Record(self);
        if (record == nullptr)
            return;
        // Cleared before the record is destroyed, so a second call returns early and GetUserInfo
        // gives null instead of reading a released record.
        self->m_Ptr = nullptr;
        DestroyRemoteNotification(record);
    }

    void AdsRegisterNative()
    {
        ::AdsRegisterNative();
    }

    void AdsInit(TarmicString* gameId, bool testMode, bool debugLogs, TarmicString* engineVersion)
    {
        ::AdsInit(UTF8(gameId), testMode, debugLogs, UTF8(engineVersion));
    }

    bool AdsShow(TarmicString* zoneId, TarmicString* rewardItemKey, TarmicString* options)
    {
        // The converted strings are temporaries that live until the call returns.
        return ::AdsShow(UTF8(zoneId), UTF8(rewardItemKey), UTF8(options));
    }

    bool AdsCanShowAds(TarmicString* zoneId)
    {
        return ::AdsCanShowAds(UTF8(zoneId));
    }

    // The native side takes only on or off: 0 turns it off, any other level, negative ones too,
    // turns it on.
    void AdsSetLogLevel(int32_t level)
    {
        ::AdsSetLogLevel(level != 0);
    }

    void AdsSetCampaignDataURL(TarmicString* url)
    {
        ::AdsSetCampaignDataURL(UTF8(url), 1);
    }
}
