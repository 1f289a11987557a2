/*
 * Gives script code the native interstitial calls and turns the service's messages into script
 * events. Has, Cache and Show first make sure that the listener object exists and is named to the
 * kit, then call their entry with the location as UTF-8. InterstitialListener pumps the kit from
 * Update. Messages come in through Receive or ReceiveNamed, which check the JSON table and invoke
 * the handlers subscribed for that event. A message that cannot be used is logged and dropped
 * without reaching a handler.
 */
#include "Scripts/Game/Services/Interstitials.h"

#include <cstring>
#include <string>

#include "Platform/Services/Interstitial/InterstitialKit.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Services/ServiceEntries.h"
#include "Scripts/Game/Services/ServiceListeners.h"

namespace Game
{
    using System::Collections::Hashtable;

    namespace
    {
        void (*s_InterstitialSetListener)(const char*) = nullptr;
        bool (*s_InterstitialHas)(const char*) = nullptr;
        void (*s_InterstitialCache)(const char*) = nullptr;
        void (*s_InterstitialShow)(const char*) = nullptr;
        void (*s_InterstitialPump)() = nullptr;
        // Set once the kit has the listener's name; a listener made again later keeps that name,
        // so it is not sent twice.
        bool s_InterstitialNamed = false;

        template<class F>
        F* InterstitialEntry(F*& slot, const char* name)
        {
            return ServiceEntry(slot, &InterstitialKit::FindEntry, name);
        }

        // The table must not be null. A missing key and a value of another class both give null,
        // so the cast is made only on a real string.
        TarmicString* InterstitialTextAt(Hashtable* table, const char* key)
        {
            TarmicObject* value = table->get_Item(Tarmic::StringNewUTF8(key));
            return value != nullptr && value->m_Class == Tarmic::ClassOf<TarmicString>() ? static_cast<TarmicString*>(value) : nullptr;
        }

        void DropInterstitialMessage(const char* method, const char* why)
        {
            OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8((std::string("Interstitials: the ") + method + " message is dropped: " + why).c_str()), nullptr);
        }
    }

    bool Interstitials::Has(TarmicString* location)
    {
        // Even a query sets up the listener, so whichever of the three calls comes first prepares
        // the event path.
        EnsureListener();
        return InterstitialEntry(s_InterstitialHas, "OrvixInterstitial_Has")(ServiceUtf8(location).c_str());
    }

    void Interstitials::Cache(TarmicString* location)
    {
        EnsureListener();
        InterstitialEntry(s_InterstitialCache, "OrvixInterstitial_Cache")(ServiceUtf8(location).c_str());
    }

    void Interstitials::Show(TarmicString* location)
    {
        EnsureListener();
        InterstitialEntry(s_InterstitialShow, "OrvixInterstitial_Show")(ServiceUtf8(location).c_str());
    }

    void Interstitials::EnsureListener()
    {
        ServiceListeners::Ensure(s_Listener, kListenerName, InterstitialListener::Class());
        if (!s_InterstitialNamed)
        {
            s_InterstitialNamed = true;
            InterstitialEntry(s_InterstitialSetListener, "OrvixInterstitial_SetListener")(kListenerName);
        }
    }

    void Interstitials::Receive(TarmicString* method, TarmicString* message)
    {
        // The local string keeps the name alive while ReceiveNamed works with the bare pointer.
        const std::string name = ServiceUtf8(method);
        ReceiveNamed(name.c_str(), message);
    }

    void Interstitials::ReceiveNamed(const char* method, TarmicString* message)
    {
        bool ok = false;
        // Success comes back in ok, apart from the value, so a null value can still be a message
        // that was read.
        TarmicObject* value = ServiceListeners::ReadMessage("interstitial", method, message, ok);
        if (!ok)
            return;
        // A value that is no table is handled like a table without a location, and both give the
        // same warning. This check precedes the event name, so an unknown event without a location
        // is reported for the location.
        Hashtable* table = value != nullptr && Tarmic::ObjectIsInstanceOf(value, Hashtable::Class()) ? static_cast<Hashtable*>(value) : nullptr;
        TarmicString* location = table != nullptr ? InterstitialTextAt(table, "location") : nullptr;
        if (location == nullptr)
            return DropInterstitialMessage(method, "it names no location");
        auto is = [method](const char* name) { return std::strcmp(method, name) == 0; };
        ServiceTextEvent* handlers = nullptr;
        // Handled apart from the others because its handlers take two texts, location and error.
        // The error is required even when nobody is subscribed.
        if (is(InterstitialKit::kFailed))
        {
            TarmicString* error = InterstitialTextAt(table, "error");
            if (error == nullptr)
                return DropInterstitialMessage(method, "it names no error");
            if (onFailed != nullptr)
                onFailed->Invoke(location, error);
            return;
        }
        // The remaining events share one delegate type, so this step just picks the handlers. A
        // dismissed message with location "menu" invokes onDismissed with "menu".
        if (is(InterstitialKit::kDismissed))
            handlers = onDismissed;
        else if (is(InterstitialKit::kClosed))
            handlers = onClosed;
        else if (is(InterstitialKit::kClicked))
            handlers = onClicked;
        else
            return DropInterstitialMessage(method, "the service has no such event");
        // Null here means a known event without subscribers, which passes silently, unlike an
        // unknown event name.
        if (handlers != nullptr)
            handlers->Invoke(location);
    }

    void InterstitialListener::Awake()
    {
        // Takes the name that was given to the kit, so messages sent to that name find this
        // object.
        ServiceListeners::Adopt(this, Interstitials::kListenerName);
    }

    void InterstitialListener::Update()
    {
        // The kit is pumped from the object that receives its events, so Interstitials needs no
        // update of its own.
        InterstitialEntry(s_InterstitialPump, "OrvixInterstitial_Pump")();
    }
}

TARMIC_DEFINE_TABLE(Game::Interstitials)
TARMIC_DEFINE_TABLE(Game::InterstitialListener)
