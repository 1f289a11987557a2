// Push notifications from payload to script: the record a payload makes, the registration state,
// the notification calls' bounds and ownership, the payload's conversion into script collections,
// and the built-in ads calls' answers.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Platform/iOS/RemoteNotifications.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Scripts/Engine/OrvixAdsInternal.h"

namespace
{
    using OrvixEngine::iOS::NotificationServices;
    typedef PlatformValue V;

    std::string Text(TarmicString* string)
    {
        return Tarmic::StringToUTF8(string);
    }

    // Hashtable keys are plain objects, hence the cast. Each call makes a new string, so a lookup
    // has to find its entry by the text and not by the object's identity.
    TarmicObject* Key(const char* text)
    {
        return reinterpret_cast<TarmicObject*>(Tarmic::StringNewUTF8(text));
    }

    template<class F>
    std::string Raised(F&& call)
    {
        TarmicObject* raised = Tarmic::CatchAtBoundary(call);
        return raised == nullptr ? "<none>" : Text(Tarmic::ExceptionGetMessage(raised));
    }

    // The cast is unchecked, so T has to be the type that was boxed: reading an int32_t box as
    // int64_t would run past its value.
    template<class T>
    T Unboxed(TarmicObject* boxed)
    {
        return *static_cast<T*>(Tarmic::ObjectUnbox(boxed));
    }

    // The notification list and the registrar are global. Clearing the list on both sides of a
    // test and resetting the registrar afterwards keeps one test's notifications and callbacks out
    // of the next.
    class NotificationTest : public testing::Test
    {
    protected:
        void SetUp() override { ClearRemoteNotifications(); }
        void TearDown() override
        {
            ClearRemoteNotifications();
            SetRemoteNotificationRegistrar(nullptr);
        }

        // Delivers the payload and gives back the newest record, found at count - 1. The caller
        // owns the result and has to destroy it; the list keeps its own entry, which is why the
        // count is still 4 after the first test has destroyed four results.
        static RemoteNotification* Receive(const V& payload)
        {
            OnRemoteNotificationReceived(payload);
            return ::GetRemoteNotification(GetRemoteNotificationCount() - 1);
        }
    };
}

TEST_F(NotificationTest, PayloadFieldsFillTheRecord)
{
    // One payload with the record it should give. A userInfoEntries of 0 stands for a record
    // without any userInfo, a null pointer and not an empty dictionary.
    struct Case
    {
        const char* name;
        V payload;
        const char* body;
        bool hasAction;
        int32_t badge;
        const char* sound;
        size_t userInfoEntries;
    };
    // The keys inside aps fill the record's own fields, and the keys beside it go to userInfo: an
    // empty aps next to "level" gives one entry. Without aps the fields keep their defaults, which
    // are an empty body, an action, badge 0 and no sound, and both keys land in userInfo.
    const Case cases[] = {
        { "plain alert", V::Dictionary({ { V::String("aps"), V::Dictionary({ { V::String("alert"), V::String("Goal!") } }) } }), "Goal!", true, 0,
            "", 0 },
        { "alert dictionary", V::Dictionary({ { V::String("aps"),
                                  V::Dictionary({ { V::String("alert"),
                                                      V::Dictionary({ { V::String("body"), V::String("Save") }, { V::String("show-view"), V::Boolean(false) } }) },
                                      { V::String("badge"), V::Integer(5) }, { V::String("sound"), V::String("horn.caf") } }) } }),
            "Save", false, 5, "horn.caf", 0 },
        { "one more key", V::Dictionary({ { V::String("aps"), V::Dictionary({}) }, { V::String("level"), V::Integer(3) } }), "", true, 0, "", 1 },
        { "no aps", V::Dictionary({ { V::String("a"), V::String("1") }, { V::String("b"), V::String("2") } }), "", true, 0, "", 2 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RemoteNotification* record = Receive(c.payload);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->alertBody, c.body);
        EXPECT_EQ(record->hasAction, c.hasAction);
        EXPECT_EQ(record->badgeNumber, c.badge);
        EXPECT_EQ(record->soundName, c.sound);
        if (c.userInfoEntries == 0)
            EXPECT_EQ(record->userInfo, nullptr);
        else
        {
            ASSERT_NE(record->userInfo, nullptr);
            EXPECT_EQ(record->userInfo->entries.size(), c.userInfoEntries);
            // aps is used up by the record's fields and must not appear among the custom entries.
            EXPECT_EQ(record->userInfo->Find("aps"), nullptr);
        }
        DestroyRemoteNotification(record);
    }
    // The four records destroyed in the loop were the caller's, so the list still counts one entry
    // per payload.
    EXPECT_EQ(NotificationServices::get_remoteNotificationCount(), 4);
    NotificationServices::ClearRemoteNotifications();
    // An empty list reads as an empty array, not as null.
    EXPECT_EQ(NotificationServices::get_remoteNotifications()->m_Length, 0u);
}

// The On... functions play the platform's part, and the script getters then read the state they
// left. That state carries over from step to step, so the order of the calls matters.
TEST_F(NotificationTest, RegistrationKeepsTokenAndErrorForScripts)
{
    // A failure without a text still gives scripts a string to show.
    OnFailedToRegisterForRemoteNotifications(nullptr);
    EXPECT_EQ(Text(NotificationServices::get_registrationError()), "unknown error");
    OnFailedToRegisterForRemoteNotifications("The network is down.");
    EXPECT_EQ(Text(NotificationServices::get_registrationError()), "The network is down.");
    // The explicit length is needed because the second byte is zero, which would otherwise end the
    // string after one byte. A successful registration does not clear the earlier error, as the
    // check after the next call shows.
    OnRegisteredForRemoteNotifications(std::string("\x01\x00\xff", 3));
    Tarmic::Array<uint8_t>* token = NotificationServices::get_deviceToken();
    ASSERT_NE(token, nullptr);
    ASSERT_EQ(token->m_Length, 3u);
    EXPECT_EQ(token->Data()[1], 0);
    EXPECT_EQ(token->Data()[2], 0xff);

    // User settings only: token and error stay.
    NotificationServices::RegisterForNotifications(7, false);
    EXPECT_NE(NotificationServices::get_deviceToken(), nullptr);
    EXPECT_EQ(Text(NotificationServices::get_registrationError()), "The network is down.");
    // Without a push service the remote registration fails with a text and no token.
    NotificationServices::RegisterForNotifications(7, true);
    EXPECT_EQ(NotificationServices::get_deviceToken(), nullptr);
    EXPECT_NE(NotificationServices::get_registrationError(), nullptr);

    // These are static so that the lambdas below can write to them without capturing, since only
    // lambdas without captures convert to the registrar's function pointers.
    static int s_Settings = 0;
    static int s_Remote = 0;
    // Static storage keeps the registrar valid after the test body has ended, until TearDown
    // resets it.
    static const RemoteNotificationRegistrar kRegistrar = { [](int32_t types) { s_Settings = types; }, [](int32_t types) { s_Remote = types; } };
    SetRemoteNotificationRegistrar(&kRegistrar);
    NotificationServices::RegisterForNotifications(6, true);
    // Both variables started at 0, so the two values of 6 show that both callbacks ran and got the
    // types unchanged.
    EXPECT_EQ(s_Settings, 6);
    EXPECT_EQ(s_Remote, 6);
    EXPECT_EQ(NotificationServices::get_registrationError(), nullptr) << "a new registration clears the old error";
}

TEST_F(NotificationTest, NotificationsByIndexAndTheirOwnership)
{
    // On an empty list even index 0 is out of bounds and raises.
    EXPECT_EQ(Raised([]() { NotificationServices::GetRemoteNotification(0); }), "Index out of bounds.");
    OnRemoteNotificationReceived(V::Dictionary({ { V::String("team"), V::String("blue") } }));
    // With one notification the valid range is just 0, and the indices tried here lie directly on
    // either side of it.
    EXPECT_EQ(Raised([]() { NotificationServices::GetRemoteNotification(1); }), "Index out of bounds.");
    EXPECT_EQ(Raised([]() { NotificationServices::GetRemoteNotification(-1); }), "Index out of bounds.");
    Tarmic::Array<OrvixEngine::iOS::RemoteNotification*>* all = NotificationServices::get_remoteNotifications();
    ASSERT_EQ(all->m_Length, 1u);
    OrvixEngine::iOS::RemoteNotification* notification = all->Data()[0];
    System::Collections::Hashtable* info = notification->get_userInfo();
    ASSERT_NE(info, nullptr);
    // The table hands its values out as plain objects, so the string has to be cast back before
    // its text can be read.
    EXPECT_EQ(Text(reinterpret_cast<TarmicString*>(info->get_Item(Key("team")))), "blue");
    // Each script object owns its own copy: clearing the list leaves it readable.
    NotificationServices::ClearRemoteNotifications();
    EXPECT_NE(notification->get_userInfo(), nullptr);
    notification->Destroy();
    // Destroy sets the pointer to null, so the second call finds nothing to release instead of
    // freeing the copy twice.
    EXPECT_EQ(notification->m_Ptr, nullptr);
    notification->Destroy();
    // Without its native copy the object answers null for the user info instead of reading
    // released memory.
    EXPECT_EQ(notification->get_userInfo(), nullptr);
}

TEST_F(NotificationTest, PayloadValuesBecomeScriptValues)
{
    // The letter after a number is its encoding and picks the boxed type: i gives int32, q int64,
    // f float and d double. An integer without a letter becomes int32, as the second list element
    // shows. 1LL << 40 does not fit 32 bits, so a narrowing conversion would be noticed.
    const V payload = V::Dictionary({
        { V::String("name"), V::String("Rink") },
        { V::String("flag"), V::Boolean(true) },
        { V::String("int"), V::Integer(-7, 'i') },
        { V::String("long"), V::Integer(1LL << 40, 'q') },
        { V::String("float"), V::Real(0.5, 'f') },
        { V::String("double"), V::Real(2.25, 'd') },
        { V::String("short"), V::Integer(3, 's') },
        { V::String("date"), V::Date(0.0) },
        { V::String("later"), V::Date(1.00000005) },
        { V::String("data"), V::Data(std::string("\x00\x7f\xff", 3)) },
        { V::String("list"), V::Array({ V::String("a"), V::Integer(1) }) },
        { V::String("nested"), V::Dictionary({ { V::String("deep"), V::String("yes") } }) },
    });
    OnRemoteNotificationReceived(payload);
    OrvixEngine::iOS::RemoteNotification* notification = NotificationServices::GetRemoteNotification(0);
    // The table is a finished conversion into script objects. All the checks below read it after
    // the notification's native copy is gone, so nothing in it may refer back to that copy.
    System::Collections::Hashtable* info = notification->get_userInfo();
    // The collector runs no finalisers at exit: the script object's copy goes here.
    notification->Destroy();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Text(reinterpret_cast<TarmicString*>(info->get_Item(Key("name")))), "Rink");
    EXPECT_EQ(Unboxed<bool>(info->get_Item(Key("flag"))), true);
    EXPECT_EQ(Unboxed<int32_t>(info->get_Item(Key("int"))), -7);
    EXPECT_EQ(Unboxed<int64_t>(info->get_Item(Key("long"))), 1LL << 40);
    EXPECT_EQ(Unboxed<float>(info->get_Item(Key("float"))), 0.5f);
    EXPECT_EQ(Unboxed<double>(info->get_Item(Key("double"))), 2.25);
    EXPECT_EQ(info->get_Item(Key("short")), nullptr) << "an encoding outside the five is skipped";
    // Dates count seconds from the start of 2001. That day is 730485 days after the first day of
    // year 1, and at 864000000000 ticks a day this gives 631139040000000000.
    EXPECT_EQ(Unboxed<System::DateTime>(info->get_Item(Key("date"))).get_Ticks(), 631139040000000000LL);
    // A tick is 100 ns, so 1.00000005 seconds is about 10000000.5 ticks; the half tick must not
    // show in the result.
    EXPECT_EQ(Unboxed<System::DateTime>(info->get_Item(Key("later"))).get_Ticks(), 631139040000000000LL + 10000000LL);
    // Binary data becomes a list with one boxed byte per element. Its first byte is zero, so the
    // payload gives the length explicitly.
    auto* data = static_cast<System::Collections::ArrayList*>(info->get_Item(Key("data")));
    ASSERT_EQ(data->get_Count(), 3);
    EXPECT_EQ(Unboxed<uint8_t>(data->get_Item(2)), 0xff);
    auto* list = static_cast<System::Collections::ArrayList*>(info->get_Item(Key("list")));
    ASSERT_EQ(list->get_Count(), 2);
    EXPECT_EQ(Unboxed<int32_t>(list->get_Item(1)), 1);
    auto* nested = static_cast<System::Collections::Hashtable*>(info->get_Item(Key("nested")));
    EXPECT_EQ(Text(reinterpret_cast<TarmicString*>(nested->get_Item(Key("deep")))), "yes");
    // Twelve entries went in and "short" was skipped. The count shows that its key is missing
    // altogether and not stored with a null value.
    EXPECT_EQ(info->get_Count(), 11);
}

TEST_F(NotificationTest, KeysThatAreNotStringsAndUnknownValuesRaise)
{
    // A value of this kind has no script counterpart, so the conversion has to raise when it meets
    // it.
    V other;
    other.kind = V::kOther;
    // The bad key appears once at the top and once in a nested dictionary, and the bad value once
    // in a dictionary and once in an array, so the checks have to hold at each level of the
    // conversion.
    const V payloads[] = {
        V::Dictionary({ { V::Integer(1), V::String("x") } }),
        V::Dictionary({ { V::String("nested"), V::Dictionary({ { V::Data("k"), V::String("x") } }) } }),
        V::Dictionary({ { V::String("odd"), other } }),
        V::Dictionary({ { V::String("list"), V::Array({ other }) } }),
    };
    for (const V& payload : payloads)
    {
        // Clearing first makes index 0 the current payload in every pass.
        ClearRemoteNotifications();
        OnRemoteNotificationReceived(payload);
        OrvixEngine::iOS::RemoteNotification* notification = NotificationServices::GetRemoteNotification(0);
        // Receiving and fetching the notification succeed; the conversion runs in get_userInfo, so
        // that is where the exception appears.
        EXPECT_EQ(Raised([&]() { notification->get_userInfo(); }), "Invalid key/value type.");
        notification->Destroy();
    }
    // A payload nested beyond any push service's is refused, not followed to the end of the stack.
    V deep = V::String("bottom");
    // Each pass wraps the value built so far, so the string ends 100 dictionaries down, plus the
    // one the payload adds around them.
    for (int i = 0; i < 100; ++i)
        deep = V::Dictionary({ { V::String("d"), deep } });
    ClearRemoteNotifications();
    OnRemoteNotificationReceived(V::Dictionary({ { V::String("deep"), deep } }));
    OrvixEngine::iOS::RemoteNotification* nested = NotificationServices::GetRemoteNotification(0);
    // Too deep a payload raises the same text as a wrong type, so scripts cannot tell the two
    // apart by the message.
    EXPECT_EQ(Raised([&]() { nested->get_userInfo(); }), "Invalid key/value type.");
    nested->Destroy();
}

// The set-up calls return nothing to check, so the test asks only that they come back. The answers
// follow: no advert can be shown for a named placement or for null, and Show reports false.
TEST(OrvixAdsInternalTest, TheBuiltInServiceOffersNoAds)
{
    using OrvixEngine::Advertisements::OrvixAdsInternal;
    OrvixAdsInternal::RegisterNative();
    OrvixAdsInternal::Init(Tarmic::StringNewUTF8("game"), true, true, Tarmic::StringNewUTF8("7.2.3p3"));
    OrvixAdsInternal::SetLogLevel(3);
    OrvixAdsInternal::SetCampaignDataURL(Tarmic::StringNewUTF8("https://ads.example/"));
    EXPECT_FALSE(OrvixAdsInternal::CanShowAds(Tarmic::StringNewUTF8("video")));
    EXPECT_FALSE(OrvixAdsInternal::CanShowAds(nullptr));
    EXPECT_FALSE(OrvixAdsInternal::Show(Tarmic::StringNewUTF8("video"), nullptr, Tarmic::StringNewUTF8("")));
    // With no handlers the raise methods do nothing.
    OrvixAdsInternal::RemoveAllEventHandlers();
    OrvixAdsInternal::CallOnShow();
    OrvixAdsInternal::CallOnVideoCompleted(nullptr, false);
}
