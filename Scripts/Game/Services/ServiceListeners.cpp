#include "Scripts/Game/Services/ServiceListeners.h"

#include <set>
#include <string>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Data/JsonCodec.h"

namespace Game::ServiceListeners
{
    namespace
    {
        bool s_Manual = false;
    }

    void ManualDelivery(bool manual)
    {
        s_Manual = manual;
    }

    bool IsManualDelivery()
    {
        return s_Manual;
    }

    bool Ensure(uint32_t& handle, const char* objectName, TarmicClass* listenerClass)
    {
        if (s_Manual)
            return false;
        TarmicObject* listener = handle != 0 ? Tarmic::GCHandleGetTarget(handle) : nullptr;
        if (listener != nullptr && OrvixEngine::Object::IsNativeObjectAlive(static_cast<OrvixEngine::Object*>(listener)))
            return true;
        if (handle != 0)
            Tarmic::GCHandleFree(handle);
        OrvixEngine::GameObject* host = static_cast<OrvixEngine::GameObject*>(Tarmic::ObjectNew(OrvixEngine::GameObject::Class()));
        host->ConstructNamed(Tarmic::StringNewUTF8(objectName));
        OrvixEngine::Object::DontDestroyOnLoad(host);
        OrvixEngine::Component* component = host->AddComponent(static_cast<System::Type*>(Tarmic::ClassGetSystemType(listenerClass)));
        // The engine logged why it made none; the empty object goes.
        if (component == nullptr)
            OrvixEngine::Object::Destroy(host);
        handle = component != nullptr ? Tarmic::GCHandleNew(component, Tarmic::kGCHandleStrong) : 0;
        return component != nullptr;
    }

    void Adopt(TarmicObject* listener, const char* objectName)
    {
        OrvixEngine::GameObject* host = static_cast<OrvixEngine::Component*>(listener)->gameObject();
        host->SetName(Tarmic::StringNewUTF8(objectName));
        OrvixEngine::Object::DontDestroyOnLoad(host);
    }

    bool SplitReply(TarmicString* message, int32_t& id, std::string& text)
    {
        const std::string whole = message != nullptr ? Tarmic::StringToUTF8(message) : std::string();
        const size_t colon = whole.find(':');
        if (colon == std::string::npos || colon == 0 || colon > 9)
            return false;
        int32_t value = 0;
        for (size_t i = 0; i < colon; ++i)
        {
            if (whole[i] < '0' || whole[i] > '9')
                return false;
            value = value * 10 + (whole[i] - '0');
        }
        id = value;
        text = whole.substr(colon + 1);
        return true;
    }

    System::Collections::Hashtable* AsTable(TarmicObject* value)
    {
        using System::Collections::Hashtable;
        return value != nullptr && Tarmic::ObjectIsInstanceOf(value, Hashtable::Class()) ? static_cast<Hashtable*>(value) : nullptr;
    }

    TarmicString* AsText(TarmicObject* value)
    {
        return value != nullptr && value->m_Class == Tarmic::ClassOf<TarmicString>() ? static_cast<TarmicString*>(value) : nullptr;
    }

    TarmicObject* Member(System::Collections::Hashtable* table, const char* key)
    {
        return table != nullptr ? table->get_Item(Tarmic::StringNewUTF8(key)) : nullptr;
    }

    System::Collections::Hashtable* TableMember(System::Collections::Hashtable* table, const char* key)
    {
        return AsTable(Member(table, key));
    }

    TarmicString* TextMember(System::Collections::Hashtable* table, const char* key)
    {
        return AsText(Member(table, key));
    }

    TarmicObject* ReadMessage(const char* service, const char* method, TarmicString* message, bool& ok)
    {
        TarmicObject* value = message != nullptr ? JsonCodec::Deserialize(message) : nullptr;
        ok = message != nullptr && (value != nullptr || JsonCodec::LastParseSucceeded());
        if (!ok)
        {
            static std::set<std::string> s_Reported;
            const std::string key = std::string(service) + "." + method;
            if (s_Reported.insert(key).second)
                OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8((std::string("The ") + service + " service's " + method +
                                                                         " message is no JSON value; it and any like it are dropped")
                                                                         .c_str()),
                    nullptr);
        }
        return value;
    }
}
