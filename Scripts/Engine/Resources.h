// OrvixEngine.Resources, the loading of the build's resource folders by path, and
// OrvixEngine.TextAsset.
#pragma once

#include "Scripts/Engine/Object.h"

namespace OrvixEngine
{
    struct TextAsset : Object
    {
        TARMIC_CLASS(TextAsset, Object, "OrvixEngine", "TextAsset")
        TARMIC_METHOD_NAMED("get_text", GetText)

        // Up to the text's first zero byte.
        TarmicString* GetText();
    };

    struct Resources : TarmicObject
    {
        TARMIC_CLASS(Resources, TarmicObject, "OrvixEngine", "Resources", Tarmic::kTypeSealed)
        TARMIC_METHOD_OVERLOAD(Load, Tarmic::kMethodPublic, Object* (*)(TarmicString*))
        TARMIC_METHOD_OVERLOAD(Load, Tarmic::kMethodPublic, Object* (*)(TarmicString*, System::Type*))
        TARMIC_METHOD_OVERLOAD(LoadAll, Tarmic::kMethodPublic, Tarmic::Array<Object*>* (*)(TarmicString*, System::Type*))

        // Paths compare ignoring ASCII case. The first object stored under the path that is of the
        // type, or of a game object stored there its component of the type; null when none.
        static Object* Load(TarmicString* path) { return Load(path, TypeOf<Object>()); }
        static Object* Load(TarmicString* path, System::Type* type);
        // Everything of the type under the path as a folder (the path itself, or below it).
        static Tarmic::Array<Object*>* LoadAll(TarmicString* path, System::Type* type);

        template<class T>
        static T* Load(TarmicString* path)
        {
            return CastTo<T>(Load(path, TypeOf<T>()));
        }
        template<class T>
        static Tarmic::Array<T*>* LoadAll(TarmicString* path)
        {
            Tarmic::Array<Object*>* found = LoadAll(path, TypeOf<T>());
            Tarmic::Array<T*>* result = Tarmic::Array<T*>::New(found->Length());
            for (uint32_t i = 0; i < found->Length(); ++i)
                (*result)[i] = CastTo<T>((*found)[i]);
            return result;
        }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::TextAsset)
TARMIC_EXTERN_TABLE(OrvixEngine::Resources)
