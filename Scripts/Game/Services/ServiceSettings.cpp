#include "Scripts/Game/Services/ServiceSettings.h"

#include <string>

#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    using System::Collections::Hashtable;

    namespace
    {
        void LogSettingsError(const std::string& text)
        {
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(text.c_str()), nullptr);
        }

        Hashtable* Load()
        {
            OrvixEngine::TextAsset* asset = OrvixEngine::Resources::Load<OrvixEngine::TextAsset>(Tarmic::StringNewUTF8(GameTexts::kServiceSettingsPath));
            if (asset == nullptr)
            {
                LogSettingsError(std::string("The service settings \"") + GameTexts::kServiceSettingsPath + "\" are not among the resources: the services run without keys");
                return Hashtable::New();
            }
            Hashtable* table = JsonCodec::DeserializeTable(asset->GetText());
            if (table == nullptr)
            {
                LogSettingsError(std::string("The service settings \"") + GameTexts::kServiceSettingsPath + "\" are no JSON table: the services run without keys");
                return Hashtable::New();
            }
            return table;
        }
    }

    TarmicString* ServiceSettings::Get(TarmicString* name)
    {
        if (s_Values == nullptr)
            s_Values = Load();
        TarmicObject* value = name != nullptr ? s_Values->get_Item(name) : nullptr;
        if (value != nullptr && value->m_Class == Tarmic::ClassOf<TarmicString>())
            return static_cast<TarmicString*>(value);
        return Tarmic::StringNewUTF8("");
    }

    TarmicString* ServiceSettings::GetNamed(const char* name)
    {
        return Get(Tarmic::StringNewUTF8(name));
    }

    void ServiceSettings::UseText(TarmicString* json)
    {
        Hashtable* table = JsonCodec::DeserializeTable(json);
        if (table == nullptr)
            LogSettingsError("The service settings given are no JSON table: the services run without keys");
        s_Values = table != nullptr ? table : Hashtable::New();
    }
}

TARMIC_DEFINE_TABLE(Game::ServiceSettings)
