// JSON text to a tree of plain values (tables, lists, texts, 64-bit numbers, booleans, null) and back.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/ClassLibrary/StringBuilder.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    enum class JsonToken : int32_t
    {
        None = 0,
        TableOpen = 1,
        TableClose = 2,
        ListOpen = 3,
        ListClose = 4,
        Colon = 5,
        Comma = 6,
        Text = 7,
        Number = 8,
        True = 9,
        False = 10,
        Null = 11,
    };
    TARMIC_ENUM(JsonToken, "Game", "JsonToken", { "None", 0 }, { "TableOpen", 1 }, { "TableClose", 2 }, { "ListOpen", 3 },
        { "ListClose", 4 }, { "Colon", 5 }, { "Comma", 6 }, { "Text", 7 }, { "Number", 8 }, { "True", 9 }, { "False", 10 },
        { "Null", 11 })

    struct JsonCodec : TarmicObject
    {
        TARMIC_CLASS(JsonCodec, TarmicObject, "Game", "JsonCodec", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(TarmicString*, lastInput, Tarmic::kFieldPrivate)
        // -1 while the most recent parse succeeded, which it counts as before the first one.
        static inline int32_t errorPosition = -1;
        TARMIC_MEMBER_ENTRY(b)
        {
            b.AddStaticField("errorPosition", ::Tarmic::TypeOf<int32_t>(), &errorPosition, ::Tarmic::kFieldStatic | ::Tarmic::kFieldPrivate);
        }
        TARMIC_METHOD(Deserialize)
        TARMIC_METHOD(DeserializeTable)
        TARMIC_METHOD(DeserializeList)
        TARMIC_METHOD(LastParseSucceeded)
        TARMIC_METHOD(LastErrorPosition)
        TARMIC_METHOD(LastErrorExcerpt)
        TARMIC_METHOD(Serialize)
        TARMIC_METHOD_NAMED("Encode", Serialize)
        TARMIC_METHOD_NAMED("ToJson", Serialize)
        TARMIC_METHOD_NAMED("Write", Serialize)
        TARMIC_METHOD(SerializeContainer)

        // Nesting deeper than this fails the parse: the reader recurses once per level.
        static constexpr int32_t kMaxDepth = 64;

        // The value of the first complete JSON value of the text (the rest is ignored), or null.
        // Every failure, nested or not, gives null with the error position at the first failure;
        // a null text gives null and keeps the previous error position.
        static TarmicObject* Deserialize(TarmicString* json);
        static System::Collections::Hashtable* DeserializeTable(TarmicString* json);
        static System::Collections::ArrayList* DeserializeList(TarmicString* json);
        static bool LastParseSucceeded();
        static int32_t LastErrorPosition();
        // lastInput from five characters before the error to fifteen after it; "" after a success.
        static TarmicString* LastErrorExcerpt();

        // Null when a value in the tree has a kind the writer cannot write.
        static TarmicString* Serialize(TarmicObject* value);
        // Writes a table or list and returns true; false, writing nothing, for any other value.
        static bool SerializeContainer(TarmicObject* value, System::Text::StringBuilder* builder);
    };
}

TARMIC_EXTERN_TABLE(Game::JsonCodec)
