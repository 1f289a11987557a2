// The engine side of Resources, TextAsset and ScriptableObject.
#pragma once

#include "Scripts/Engine/Resources.h"

namespace ResourcesBindings
{
    // A null type raises NullReferenceException "(null)".
    OrvixEngine::Object* Load(TarmicString* path, System::Type* type);
    // A null path raises ArgumentException, a null type NullReferenceException.
    Tarmic::Array<OrvixEngine::Object*>* LoadAll(TarmicString* path, System::Type* type);
    TarmicString* GetText(OrvixEngine::TextAsset* self);
    void CreateNativeForScript(OrvixEngine::ScriptableObject* self);
    OrvixEngine::ScriptableObject* CreateInstance(TarmicString* className);
    OrvixEngine::ScriptableObject* CreateInstanceFromType(System::Type* type);
}

// The path as the resource table keys it: ASCII letters lowered, nothing else changed.
std::string LowerResourcePath(std::string path);
// Whether a resource-table path lies in the folder load of a lower-cased path: the path itself, or
// below it as a folder; the empty path matches everything.
bool ResourcePathInFolder(const std::string& entryPath, const std::string& folder);
