// Localization keys of the lines a menu screen draws at random.
#pragma once

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    struct RandomLineTable : TarmicObject
    {
        TARMIC_CLASS(RandomLineTable, TarmicObject, "Game", "RandomLineTable", Tarmic::kTypeSealed)
        TARMIC_FIELD(System::Collections::ArrayList*, lines, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(RandomLineTable*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD(Load)
        TARMIC_METHOD(LoadText)
        TARMIC_METHOD(Reload)
        TARMIC_METHOD(RandomLine)
        TARMIC_METHOD(Lines)

        static RandomLineTable* Instance();
        // Lines = the table's array; a missing or unreadable table logs one error and leaves none.
        void Load();
        void LoadText(TarmicString* json);
        void Reload() { Load(); }
        // The localized text of a key drawn at random; IndexOutOfRange with no lines.
        TarmicString* RandomLine();
        System::Collections::ArrayList* Lines() { return lines; }
    };
}

TARMIC_EXTERN_TABLE(Game::RandomLineTable)
