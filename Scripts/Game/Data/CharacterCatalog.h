// The playable characters, read once from the character table in the resources.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Game/Menus/CharacterRecord.h"

namespace Game
{
    using CharacterRecordList = System::Collections::Generic::List<CharacterRecord*>;

    struct CharacterCatalog : TarmicObject
    {
        TARMIC_CLASS(CharacterCatalog, TarmicObject, "Game", "CharacterCatalog", Tarmic::kTypeSealed)
        TARMIC_FIELD(CharacterRecordList*, records, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(CharacterCatalog*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD(CreateList)
        TARMIC_METHOD(Load)
        TARMIC_METHOD(LoadText)
        TARMIC_METHOD(Records)

        static CharacterCatalog* Instance();
        void CreateList();
        // Appends the table's characters to the records. A missing or unreadable table logs one
        // error; a bad character logs its index and member and is skipped.
        void Load();
        // The same over a table's text.
        void LoadText(TarmicString* json);
        CharacterRecordList* Records() { return records; }
    };
}

TARMIC_EXTERN_TABLE(Game::CharacterCatalog)
