// Typed reads out of a parsed JSON tree by dotted paths, and an in-place list shuffle.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    struct JsonPath : TarmicObject
    {
        TARMIC_CLASS(JsonPath, TarmicObject, "Game", "JsonPath", Tarmic::kTypeSealed)
        TARMIC_METHOD(Has)
        TARMIC_METHOD(GetInt)
        TARMIC_METHOD(GetFloat)
        TARMIC_METHOD(GetBoolean)
        TARMIC_METHOD(GetText)
        TARMIC_METHOD(GetList)
        TARMIC_METHOD(GetTable)
        TARMIC_METHOD(Shuffle)

        // Segments that name no member join the next one, so keys holding full stops are found.
        static bool Has(TarmicObject* root, TarmicString* path);
        // Raise an ArgumentException naming the path when it does not resolve, FormatException for
        // a list index that is not a number, ArgumentOutOfRangeException for one outside the list,
        // InvalidCastException for a value of another kind (or null where a value type is asked).
        // Numbers become ints rounded to the nearest, halves to even.
        static int32_t GetInt(TarmicObject* root, TarmicString* path);
        static float GetFloat(TarmicObject* root, TarmicString* path);
        static bool GetBoolean(TarmicObject* root, TarmicString* path);
        static TarmicString* GetText(TarmicObject* root, TarmicString* path);
        static System::Collections::ArrayList* GetList(TarmicObject* root, TarmicString* path);
        static System::Collections::Hashtable* GetTable(TarmicObject* root, TarmicString* path);
        // Swaps each element from the end down with one drawn below it: none stays in place.
        static void Shuffle(System::Collections::ArrayList* list);
    };
}

TARMIC_EXTERN_TABLE(Game::JsonPath)
