// Resources by path, text assets' text and scriptable-object creation from script.
#include "Runtime/Player/ScriptCalls/ResourcesBindings.h"

#include <string_view>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ComponentQueries.h"
#include "Runtime/Tarmic/ScriptableObjects.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/TextAsset.h"

namespace
{
    char LowerASCII(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    // Runs the table's dependency step for the stored object, then loads it: the step loads the
    // scripts first, so a prefab's behaviours find theirs when they are read. Then the object itself
    // when its script class derives from the requested one, else for a game object its component
    // of the type. Null when it cannot be loaded, has no script object or matches neither way.
    Object* PrepareResource(int32_t instanceID, ScriptingClassPtr klass, ScriptingObjectPtr type)
    {
        if (ResourceManager* resources = GetResourceManagerPtr())
            resources->CollectDependencies(instanceID);
        if (static_cast<Object*>(PPtr<Object>(instanceID)) == nullptr)
            return nullptr;
        // The dependency step may run script code that takes the object.
        Object* object = Object::IDToPointer(instanceID);
        ScriptingObjectPtr scriptObject = object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
        if (scriptObject == nullptr)
            return nullptr;
        if (ScriptingClassIsSubclassOf(ScriptingObjectGetClass(scriptObject), klass))
            return object;
        GameObject* gameObject = dynamic_cast<GameObject*>(object);
        if (gameObject == nullptr)
            return nullptr;
        ScriptingObjectPtr component = GetComponentByType(*gameObject, type);
        return component != nullptr ? static_cast<Object*>(GetCachedNativePtr(component)) : nullptr;
    }

    void WaitForProceduralTextures()
    {
        if (ProceduralSystem* system = GetProceduralSystem())
            system->WaitForCompletion(nullptr);
    }
}

std::string LowerResourcePath(std::string path)
{
    for (char& c : path)
        c = LowerASCII(c);
    return path;
}

bool ResourcePathInFolder(const std::string& entryPath, const std::string& folder)
{
    if (entryPath.size() < folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
        if (LowerASCII(entryPath[i]) != folder[i])
            return false;
    return entryPath.size() == folder.size() || folder.empty() || entryPath[folder.size()] == '/' || folder.back() == '/';
}

namespace ResourcesBindings
{
    OrvixEngine::Object* Load(TarmicString* path, System::Type* type)
    {
        ScriptingObjectPtr systemType = ScriptingCheckNotNull(ToScriptingObject(type));
        ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
        std::vector<int32_t> instanceIDs;
        if (ResourceManager* resources = GetResourceManagerPtr())
            for (auto [it, end] = resources->GetPathRange(LowerResourcePath(ScriptStringArgument(path))); it != end; ++it)
                instanceIDs.push_back(it->second.GetInstanceID());
        Object* result = nullptr;
        for (int32_t instanceID : instanceIDs)
            if ((result = PrepareResource(instanceID, klass, systemType)) != nullptr)
                break;
        WaitForProceduralTextures();
        return result != nullptr ? AsScript<OrvixEngine::Object>(GetOrCreateScriptingObject(result)) : nullptr;
    }

    Tarmic::Array<OrvixEngine::Object*>* LoadAll(TarmicString* path, System::Type* type)
    {
        if (path == nullptr)
            RaiseArgumentException("Input path is null.");
        ScriptingObjectPtr systemType = ScriptingCheckNotNull(ToScriptingObject(type));
        ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
        const std::string folder = LowerResourcePath(ScriptStringArgument(path));
        std::vector<std::pair<std::string, int32_t>> entries;
        if (ResourceManager* resources = GetResourceManagerPtr())
            for (const auto& [entryPath, object] : resources->GetContainer())
                entries.emplace_back(std::string(entryPath.begin(), entryPath.end()), object.GetInstanceID());
        std::vector<int32_t> collected;
        for (const auto& [entryPath, instanceID] : entries)
            if (ResourcePathInFolder(entryPath, folder))
                if (Object* found = PrepareResource(instanceID, klass, systemType))
                    collected.push_back(found->GetInstanceID());
        WaitForProceduralTextures();
        ScriptingArrayPtr array = ScriptingArrayNew(OrvixEngine::Object::Class(), static_cast<int32_t>(Tarmic::kReferenceSize), static_cast<int32_t>(collected.size()));
        for (size_t i = 0; array != nullptr && i < collected.size(); ++i)
        {
            Object* object = Object::IDToPointer(collected[i]);
            ScriptingArraySetObject(array, static_cast<int32_t>(i), object != nullptr ? GetOrCreateScriptingObject(object) : nullptr);
        }
        return AsScript<Tarmic::Array<OrvixEngine::Object*>>(array);
    }

    TarmicString* GetText(OrvixEngine::TextAsset* self)
    {
        const std::string& text = ScriptingObjectToNative<::TextAsset>(self)->GetScriptText();
        return ScriptStringResult(std::string_view(text.c_str()));
    }

    void CreateNativeForScript(OrvixEngine::ScriptableObject* self)
    {
        CreateNativeForScriptableObject(ToScriptingObject(self));
    }

    OrvixEngine::ScriptableObject* CreateInstance(TarmicString* className)
    {
        return AsScript<OrvixEngine::ScriptableObject>(CreateScriptableObjectByName(ScriptStringArgument(className).c_str()));
    }

    OrvixEngine::ScriptableObject* CreateInstanceFromType(System::Type* type)
    {
        return AsScript<OrvixEngine::ScriptableObject>(CreateScriptableObjectFromType(ToScriptingObject(type)));
    }
}
