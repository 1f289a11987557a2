// The named game objects the services answer to: one listener behaviour per service, made on first
// use and kept across level loads. Each listener pumps its kit once a frame and turns the delivered
// messages into the service's events.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    namespace ServiceListeners
    {
        // Tests that deliver the kits' messages themselves make no listener objects.
        void ManualDelivery(bool manual);
        bool IsManualDelivery();
        // Makes a game object of that name carrying a new component of the class, unless the one
        // made before still lives. False in manual delivery (nothing is made) and when the engine
        // could make no such component.
        bool Ensure(uint32_t& handle, const char* objectName, TarmicClass* listenerClass);
        // The listener's object: named, kept across loads.
        void Adopt(TarmicObject* listener, const char* objectName);
        // Outside data: a message text that is no JSON value is logged once per service and message
        // name and dropped. Null for such a text.
        // "<request id>:<text>": the id's decimal digits (at most nine), a colon, then the text.
        // False for a message that names no id.
        bool SplitReply(TarmicString* message, int32_t& id, std::string& text);
        // Reading the services' JSON tables: null for a missing member or one of another kind.
        System::Collections::Hashtable* AsTable(TarmicObject* value);
        TarmicString* AsText(TarmicObject* value);
        TarmicObject* Member(System::Collections::Hashtable* table, const char* key);
        System::Collections::Hashtable* TableMember(System::Collections::Hashtable* table, const char* key);
        TarmicString* TextMember(System::Collections::Hashtable* table, const char* key);

        TarmicObject* ReadMessage(const char* service, const char* method, TarmicString* message, bool& ok);
    }
}
