/*
 * Forwards text reading, resource loading and scriptable object creation to the engine's internal
 * calls and keeps no state; the header's typed templates end in the Load and LoadAll here and cast
 * the results.
 */
#include "Scripts/Engine/Resources.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    TarmicString* TextAsset::GetText()
    {
        return CallInternal<InternalCalls::TextAsset_get_text>(this);
    }

    Object* Resources::Load(TarmicString* path, System::Type* type)
    {
        return CallInternal<InternalCalls::Resources_Load>(path, type);
    }

    Tarmic::Array<Object*>* Resources::LoadAll(TarmicString* path, System::Type* type)
    {
        return CallInternal<InternalCalls::Resources_LoadAll>(path, type);
    }

    void ScriptableObject::Construct()
    {
        // Hands the engine an object that already exists, whereas both CreateInstance overloads
        // return one.
        CallInternal<InternalCalls::ScriptableObject_Internal_CreateScriptableObject>(this);
    }

    ScriptableObject* ScriptableObject::CreateInstance(TarmicString* className)
    {
        return CallInternal<InternalCalls::ScriptableObject_CreateInstance>(className);
    }

    ScriptableObject* ScriptableObject::CreateInstance(System::Type* type)
    {
        return CallInternal<InternalCalls::ScriptableObject_CreateInstanceFromType>(type);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::TextAsset)
TARMIC_DEFINE_TABLE(OrvixEngine::Resources)
