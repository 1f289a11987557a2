/*
 * Passes availability and show requests to the ad kit through entries found by name, and turns the
 * messages that come back into typed events. Both requests first make sure of the listener, so
 * that the answers have somewhere to arrive. A delivered message reaches ReceiveNamed, is read
 * into a value, checked against the shape its event carries, and then raised or dropped with a
 * warning. The listener's Update pumps the kit. The entry slots and the flag that the listener has
 * been named are static, so they are shared by all calls.
 */
#include "Scripts/Game/Services/AdMediation.h"

#include <cstring>
#include <string>

#include "Platform/Services/AdMediation/AdMediationKit.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Data/BoxedNumber.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Services/ServiceEntries.h"
#include "Scripts/Game/Services/ServiceListeners.h"

namespace Game
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    namespace
    {
        // One slot for each kit entry. Entries are looked up by name alone, so the pointer type
        // declared here must match the real signature of the entry.
        void (*s_MediationSetListener)(const char*) = nullptr;
        bool (*s_MediationIsAdAvailable)(const char*) = nullptr;
        void (*s_MediationShowAd)(const char*, const char*) = nullptr;
        void (*s_MediationPump)() = nullptr;
        bool s_MediationNamed = false;

        template<class F>
        F* MediationEntry(F*& slot, const char* name)
        {
            // F is deduced from the slot, so the caller can call the result directly with its
            // arguments checked against the slot's type.
            return ServiceEntry(slot, &AdMediationKit::FindEntry, name);
        }

        bool AdIntegerOf(TarmicObject* value, int32_t& result)
        {
            double number = 0.0;
            // The range is tested before the cast, since converting a double that doesn't fit an
            // int32_t is undefined. The test is written as a negated "inside", so NaN, which fails
            // both comparisons, is refused too. A fraction is cut toward zero: 2.7 becomes 2.
            if (!BoxedNumberOf(value, number) || !(number >= -2147483648.0 && number <= 2147483647.0))
                return false;
            result = int32_t(number);
            return true;
        }

        bool AdFlagOf(TarmicObject* value, bool& result)
        {
            // Only a boxed bool passes; a number such as 1 is not taken for a flag. The result is
            // left untouched on failure.
            if (value == nullptr || value->m_Class != Tarmic::ClassOf<bool>())
                return false;
            result = *static_cast<const bool*>(Tarmic::ObjectUnbox(value));
            return true;
        }

        TarmicString* AdTextOf(TarmicObject* value)
        {
            // Null stands both for a null element and for one of another class, so callers refuse
            // the two alike.
            return value != nullptr && value->m_Class == Tarmic::ClassOf<TarmicString>() ? static_cast<TarmicString*>(value) : nullptr;
        }

        ArrayList* AdListOf(TarmicObject* value, int32_t count)
        {
            if (value == nullptr || !Tarmic::ObjectIsInstanceOf(value, ArrayList::Class()))
                return nullptr;
            ArrayList* list = static_cast<ArrayList*>(value);
            // The count must match exactly, which keeps the fixed indexes the callers read within
            // the list.
            return list->get_Count() == count ? list : nullptr;
        }

        Hashtable* AdTableOf(TarmicObject* value)
        {
            return value != nullptr && Tarmic::ObjectIsInstanceOf(value, Hashtable::Class()) ? static_cast<Hashtable*>(value) : nullptr;
        }

        void DropAdMessage(const char* method, const char* why)
        {
            OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8((std::string("Ad mediation: the ") + method + " message is dropped: " + why).c_str()), nullptr);
        }

        template<class D, class... A>
        void RaiseAdEvent(D* handlers, A... args)
        {
            // The event's handlers are null while nobody has subscribed; the message then passes
            // without effect.
            if (handlers != nullptr)
                handlers->Invoke(args...);
        }

        void RaiseNotification(ServiceNotificationEvent* handlers, const char* method, TarmicObject* value)
        {
            ArrayList* list = AdListOf(value, 3);
            int32_t number = 0;
            // The checks run left to right, so the list is known to hold three items before any is
            // read. All three are checked before the handlers run, so they never see a half-valid
            // notification.
            if (list == nullptr || !AdIntegerOf(list->get_Item(0), number) || AdTextOf(list->get_Item(1)) == nullptr || AdTextOf(list->get_Item(2)) == nullptr)
                return DropAdMessage(method, "it is no list of a number and two texts");
            RaiseAdEvent(handlers, number, AdTextOf(list->get_Item(1)), AdTextOf(list->get_Item(2)));
        }

        void RaiseRecord(ServiceRecordEvent* handlers, const char* method, TarmicObject* value)
        {
            Hashtable* record = AdTableOf(value);
            if (record == nullptr)
                return DropAdMessage(method, "it is no record");
            RaiseAdEvent(handlers, record);
        }
    }

    bool AdMediation::IsAdAvailable(TarmicString* zone)
    {
        EnsureListener();
        // The UTF-8 text is a temporary that lives until the end of this statement, so its pointer
        // is good only for the duration of the call.
        return MediationEntry(s_MediationIsAdAvailable, "OrvixAdMediation_IsAdAvailable")(ServiceUtf8(zone).c_str());
    }

    void AdMediation::ShowAd(TarmicString* zone, Hashtable* options)
    {
        EnsureListener();
        TarmicString* json = options != nullptr ? JsonCodec::Serialize(options) : nullptr;
        // Kept in a named local so that the pointer passed below stays valid through the call.
        // Missing options go to the kit as a null pointer, not as an empty text.
        const std::string optionsText = ServiceUtf8(json);
        MediationEntry(s_MediationShowAd, "OrvixAdMediation_ShowAd")(ServiceUtf8(zone).c_str(), json != nullptr ? optionsText.c_str() : nullptr);
    }

    void AdMediation::EnsureListener()
    {
        // Runs on each request, not just the first, so a listener that no longer lives is made
        // again; the naming below is not repeated.
        ServiceListeners::Ensure(s_Listener, kListenerName, AdMediationListener::Class());
        // Named to the kit once: tests that deliver the messages themselves route by the name too.
        if (!s_MediationNamed)
        {
            // Set before the call, so a call that comes back here while the kit is being told the
            // name doesn't name the listener again.
            s_MediationNamed = true;
            MediationEntry(s_MediationSetListener, "OrvixAdMediation_SetListener")(kListenerName);
        }
    }

    void AdMediation::Receive(TarmicString* method, TarmicString* message)
    {
        const std::string name = ServiceUtf8(method);
        ReceiveNamed(name.c_str(), message);
    }

    void AdMediation::ReceiveNamed(const char* method, TarmicString* message)
    {
        bool ok = false;
        // Success is told by ok and not by the value, so a null value with ok set still goes on to
        // its event. The configuration and game data events pass the value on unchecked, and their
        // handlers must accept whatever it is.
        TarmicObject* value = ServiceListeners::ReadMessage("ad mediation", method, message, ok);
        if (!ok)
            return;
        // Compares the characters, not the pointers. The names must match the listener's message
        // methods exactly, case included, since those pass their own names as text.
        auto is = [method](const char* name) { return std::strcmp(method, name) == 0; };
        int32_t code = 0;
        bool flag = false;
        if (is("OnSessionStarted"))
            RaiseAdEvent(onSessionStarted);
        else if (is("OnSessionError"))
        {
            if (!AdIntegerOf(value, code))
                return DropAdMessage(method, "its error code is no number");
            RaiseAdEvent(onSessionError, code);
        }
        else if (is("OnAdAvailabilityResponse"))
        {
            // The order is fixed, flag first: a list of true and 0 raises the event with flag true
            // and code 0.
            ArrayList* list = AdListOf(value, 2);
            if (list == nullptr || !AdFlagOf(list->get_Item(0), flag) || !AdIntegerOf(list->get_Item(1), code))
                return DropAdMessage(method, "it is no list of a flag and an error code");
            RaiseAdEvent(onAdAvailabilityResponse, flag, code);
        }
        else if (is("OnAdWillClose"))
            RaiseAdEvent(onAdWillClose);
        else if (is("OnRewardedCompleted"))
            RaiseRecord(onRewardedCompleted, method, value);
        else if (is("OnOfferDisplayed"))
            RaiseRecord(onOfferDisplayed, method, value);
        else if (is("OnOfferClosed"))
            RaiseRecord(onOfferClosed, method, value);
        else if (is("OnNotificationReceived"))
            RaiseNotification(onNotificationReceived, method, value);
        else if (is("OnNotificationOpened"))
            RaiseNotification(onNotificationOpened, method, value);
        else if (is("OnConfigurationLoaded"))
            RaiseAdEvent(onConfigurationLoaded, value);
        else if (is("OnGameDataReceived"))
            RaiseAdEvent(onGameDataReceived, value);
        else
            DropAdMessage(method, "the service has no such event");
    }

    void AdMediationListener::Awake()
    {
        // Uses the same constant that EnsureListener gives the kit; the two names have to stay
        // equal for messages to find this object.
        ServiceListeners::Adopt(this, AdMediation::kListenerName);
    }

    void AdMediationListener::Update()
    {
        // Nothing else here pumps the kit, so pumping goes on only while a listener is alive and
        // updating.
        MediationEntry(s_MediationPump, "OrvixAdMediation_Pump")();
    }
}

TARMIC_DEFINE_TABLE(Game::AdMediation)
TARMIC_DEFINE_TABLE(Game::AdMediationListener)
