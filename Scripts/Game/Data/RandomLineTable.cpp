// Loading the line table and drawing from it.
#include "Scripts/Game/Data/RandomLineTable.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Data/JsonPath.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Localization/Localization.h"

namespace Game
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    namespace
    {
        // Takes a std::string so that callers can join text with keys and paths; the text becomes
        // a runtime string only here.
        void LogLineError(const std::string& text)
        {
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(text.c_str()), nullptr);
        }
    }

    // Creates the table on first use with an empty list and loads nothing: until Load or LoadText
    // has run, Lines answers an empty list and RandomLine raises.
    RandomLineTable* RandomLineTable::Instance()
    {
        if (s_Instance == nullptr)
        {
            s_Instance = static_cast<RandomLineTable*>(Tarmic::ObjectNew(Class()));
            s_Instance->lines = ArrayList::New();
        }
        return s_Instance;
    }

    void RandomLineTable::Load()
    {
        OrvixEngine::TextAsset* asset = OrvixEngine::Resources::Load<OrvixEngine::TextAsset>(Tarmic::StringNewUTF8(GameTexts::kLineTablePath));
        if (asset == nullptr)
        {
            LogLineError(std::string("The line table \"") + GameTexts::kLineTablePath + "\" is not among the resources");
            // A failed load also drops the lines of an earlier one, so Reload never leaves old
            // lines behind.
            lines = ArrayList::New();
            return;
        }
        LoadText(asset->GetText());
    }

    void RandomLineTable::LoadText(TarmicString* json)
    {
        TarmicObject* root = JsonCodec::Deserialize(json);
        TarmicString* key = Tarmic::StringNewUTF8(GameTexts::kLinesKey);
        // The class is compared before the cast because static_cast checks nothing at run time. A
        // null root, a root of another kind and an absent key all end in the one error branch
        // below.
        TarmicObject* found = root != nullptr && root->m_Class == Hashtable::Class() ? static_cast<Hashtable*>(root)->get_Item(key) : nullptr;
        if (found == nullptr || found->m_Class != ArrayList::Class())
        {
            LogLineError("The line table holds no \"" + std::string(GameTexts::kLinesKey) + "\" list");
            lines = ArrayList::New();
            return;
        }
        // Elements are not checked here; RandomLine tests the one it draws.
        lines = static_cast<ArrayList*>(found);
    }

    TarmicString* RandomLineTable::RandomLine()
    {
        const int32_t count = lines != nullptr ? lines->get_Count() : 0;
        const int32_t index = OrvixEngine::Random::Range(0, count);
        // With no lines, or a null list, count is 0 and an index of 0 meets this test, so the
        // raise comes before lines is used.
        if (index >= count)
            Tarmic::RaiseIndexOutOfRange();
        TarmicObject* line = lines->get_Item(index);
        // An element that is null or not a string is handed on as a null key.
        TarmicString* key = line != nullptr && line->m_Class == Tarmic::ClassOf<TarmicString>() ? static_cast<TarmicString*>(line) : nullptr;
        return Localization::GetLocalizedString(key);
    }
}

TARMIC_DEFINE_TABLE(Game::RandomLineTable)
