// The built-in resource table and its lookups.
#include "Runtime/Player/Resources/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Serialize/PersistentManager.h"

// Keeps an index by name and class over a fixed table of engine resources and loads their objects
// on request. RegisterBuiltinResources turns the rows into entries whose instance IDs come from
// the persistent manager, then sorts them; a lookup searches that sorted list and loads the object
// behind the ID it finds. One heap instance, s_BuiltinResourceManager, serves all callers and is
// created by the start-up callback or by the first caller, whichever comes first. The persistent
// manager has to exist before registration, since an entry made without it holds instance ID 0 and
// gives null.
const char* const kBuiltinResourcePathName = "Library/orvix default resources";
const char* const kBuiltinResourceFileName = "orvix default resources";

namespace
{
    enum
    {
        // These numbers are compared with the class IDs callers pass to FindInstanceID, so each
        // must equal the ID its class is registered under; a differing value would make the rows
        // of that class impossible to find.
        kMaterialClassID = 21,
        kTexture2DClassID = 28,
        kMeshClassID = 43,
        kShaderClassID = 48,
        kTarmicBehaviourClassID = 114,
        kTarmicScriptClassID = 115,
        kFontClassID = 128,
    };

    // The order of the rows does not matter to lookups, because the sort works on the entries in
    // m_Resources and leaves this array as it is. A name may repeat as long as the class differs,
    // since the pair is the search key.
    const BuiltinResourceRow kBuiltinResourceRows[] = {
        { 17, kShaderClassID, "Internal-ErrorShader.shader" },
        { 62, kShaderClassID, "Camera-DepthNormalTexture.shader" },
        { 64, kShaderClassID, "Internal-PrePassCollectShadows.shader" },
        { 65, kShaderClassID, "Internal-CombineDepthNormals.shader" },
        { 70, kShaderClassID, "Internal-DeferredShading.shader" },
        { 71, kShaderClassID, "Internal-DeferredReflections.shader" },
        { 72, kShaderClassID, "Internal-PrePassLighting.shader" },
        { 66, kShaderClassID, "Internal-BlitCopy.shader" },
        { 68, kShaderClassID, "Internal-Clear.shader" },
        { 69, kShaderClassID, "Internal-Colored.shader" },
        { 102, kShaderClassID, "Internal-Flare.shader" },
        { 105, kShaderClassID, "Internal-Halo.shader" },
        { 111, kShaderClassID, "Internal-BlitScaleCopy.shader" },
        { 10001, kTexture2DClassID, "Soft.psd" },
        { 9000, kShaderClassID, "Internal-GUITextureClip.shader" },
        { 9001, kShaderClassID, "Internal-GUITextureClipText.shader" },
        { 9002, kShaderClassID, "Internal-GUITexture.shader" },
        { 9003, kShaderClassID, "Internal-GUITextureBlit.shader" },
        // One name, three objects: the font's material, the font and its texture.
        { 10100, kMaterialClassID, "Arial.ttf" },
        { 10101, kShaderClassID, "Font.shader" },
        { 10102, kFontClassID, "Arial.ttf" },
        { 10103, kTexture2DClassID, "Arial.ttf" },
        { 10202, kMeshClassID, "Cube.fbx" },
        { 10206, kMeshClassID, "New-Cylinder.fbx" },
        { 10207, kMeshClassID, "New-Sphere.fbx" },
        { 10208, kMeshClassID, "New-Capsule.fbx" },
        { 10209, kMeshClassID, "New-Plane.fbx" },
        { 10210, kMeshClassID, "Quad.fbx" },
        { 10211, kMeshClassID, "icosphere.fbx" },
        { 10212, kMeshClassID, "icosahedron.fbx" },
        { 10213, kMeshClassID, "pyramid.fbx" },
        { 10200, kMeshClassID, "Sphere.fbx" },
        { 10203, kMeshClassID, "Cylinder.fbx" },
        { 10204, kMeshClassID, "Plane.fbx" },
        { 10205, kMeshClassID, "Capsule.fbx" },
        { 10401, kTexture2DClassID, "EscToExit_back.png" },
        { 10402, kTexture2DClassID, "EscToExit_text.png" },
        { 10411, kTexture2DClassID, "WarningSign.psd" },
        { 10753, kShaderClassID, "Sprites-Default.shader" },
        { 10754, kMaterialClassID, "Sprites-Default.mat" },
        { 10770, kShaderClassID, "UI/UI-Default.shader" },
        { 11000, kTarmicBehaviourClassID, "GameSkin/GameSkin.guiskin" },
        { 11001, kTexture2DClassID, "GameSkin/box.png" },
        { 11002, kTexture2DClassID, "GameSkin/button active.png" },
        { 11003, kTexture2DClassID, "GameSkin/button hover.png" },
        { 11004, kTexture2DClassID, "GameSkin/button on hover.png" },
        { 11005, kTexture2DClassID, "GameSkin/button on.png" },
        { 11006, kTexture2DClassID, "GameSkin/button.png" },
        { 11007, kTexture2DClassID, "GameSkin/horizontal scrollbar thumb.png" },
        { 11008, kTexture2DClassID, "GameSkin/horizontal scrollbar.png" },
        { 11009, kTexture2DClassID, "GameSkin/horizontalslider.png" },
        { 11010, kTexture2DClassID, "GameSkin/slider thumb active.png" },
        { 11011, kTexture2DClassID, "GameSkin/slider thumb.png" },
        { 11012, kTexture2DClassID, "GameSkin/slidert humb hover.png" },
        { 11013, kTexture2DClassID, "GameSkin/toggle active.png" },
        { 11014, kTexture2DClassID, "GameSkin/toggle hover.png" },
        { 11015, kTexture2DClassID, "GameSkin/toggle on hover.png" },
        { 11016, kTexture2DClassID, "GameSkin/toggle on.png" },
        { 11017, kTexture2DClassID, "GameSkin/toggle on active.png" },
        { 11018, kTexture2DClassID, "GameSkin/toggle.png" },
        { 11019, kTexture2DClassID, "GameSkin/vertical scrollbar thumb.png" },
        { 11020, kTexture2DClassID, "GameSkin/vertical scrollbar.png" },
        { 11021, kTexture2DClassID, "GameSkin/verticalslider.png" },
        { 11022, kTexture2DClassID, "GameSkin/window on.png" },
        { 11023, kTexture2DClassID, "GameSkin/window.png" },
        { 11024, kTexture2DClassID, "GameSkin/textfield.png" },
        { 11025, kTexture2DClassID, "GameSkin/textfield on.png" },
        { 11026, kTexture2DClassID, "GameSkin/textfield hover.png" },
        { 11998, kTarmicScriptClassID, "DeveloperConsole" },
        { 11999, kTarmicScriptClassID, "UserAuthorizationDialog" },
        { 12001, kTarmicScriptClassID, "GUISkin" },
    };

    // What graphics start-up fetches before the table is registered.
    const char* const kEarlyResourceNames[] = {
        "Internal-Halo.shader",
        "Internal-GUITexture.shader",
        "Soft.psd",
        "UI/UI-Default.shader",
        "UI/UI-DefaultFont.shader",
        "Normal-Diffuse.shader",
    };

    // Compares whole names, case included, and ignores the class, so an early name passes the gate
    // for whichever class is asked for.
    bool IsEarlyResourceName(const char* name)
    {
        for (const char* early : kEarlyResourceNames)
            if (std::strcmp(early, name) == 0)
                return true;
        return false;
    }

    // (name, class ID): names bytewise, then class IDs ascending.
    bool ResourceLess(const char* nameA, int32_t classA, const char* nameB, int32_t classB)
    {
        // The sort and the binary search both go through this order and must keep sharing it. For
        // example, "Internal-GUITexture.shader" comes before "Internal-GUITextureBlit.shader",
        // because '.' is 46 and 'B' is 66; the three "Arial.ttf" rows tie on the name and fall in
        // the order 21, 28, 128.
        const int order = std::strcmp(nameA, nameB);
        return order != 0 ? order < 0 : classA < classB;
    }

    // Set to null by constant initialisation, before any static constructor runs, so an early
    // GetBuiltinResourceManager call sees null and creates the table.
    BuiltinResourceManager* s_BuiltinResourceManager = nullptr;

    void CreateBuiltinResourceManager(void*)
    {
        // An instance made by an early caller is kept; replacing it here would leak it and strand
        // references already handed out.
        if (s_BuiltinResourceManager == nullptr)
            s_BuiltinResourceManager = ORVIX_NEW(BuiltinResourceManager, kMemResource)();
    }

    // Frees the table but not the resource objects, which go through DestroyAllResources. The
    // pointer is reset so that a later GetBuiltinResourceManager call builds a new, unregistered
    // table instead of returning a dangling one.
    void DestroyBuiltinResourceManager(void*)
    {
        ORVIX_DELETE(s_BuiltinResourceManager, kMemResource);
        s_BuiltinResourceManager = nullptr;
    }

    InitCleanupRegistration s_BuiltinResourceManagerRegistration(&CreateBuiltinResourceManager, &DestroyBuiltinResourceManager, 0);
}

const BuiltinResourceRow* GetBuiltinResourceRows()
{
    return kBuiltinResourceRows;
}

size_t GetBuiltinResourceRowCount()
{
    return sizeof(kBuiltinResourceRows) / sizeof(kBuiltinResourceRows[0]);
}

BuiltinResourceManager::BuiltinResourceManager()
    : m_Registered(false)
{
}

// Meant to run once per table: the list is not emptied first, so a second call would append all
// the rows again.
void BuiltinResourceManager::RegisterBuiltinResources()
{
    // Set before the loop, because RegisterResource pairs this path with each local file ID.
    m_ResourcePath = kBuiltinResourcePathName;
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
        RegisterResource(row.localFileID, row.name, row.classID);
    m_Registered = true;
    // RegisterResource appends in table order, which the binary search cannot use, so the list is
    // sorted once after the last row.
    std::sort(m_Resources.begin(), m_Resources.end(),
        [](const Resource& a, const Resource& b) { return ResourceLess(a.name, a.classID, b.name, b.classID); });
}

// Stores the name pointer without copying the text, so the text must outlive the entry. The entry
// goes to the end of the list; whoever calls this directly after the sort breaks the order
// FindInstanceID relies on.
void BuiltinResourceManager::RegisterResource(int64_t localFileID, const char* name, int32_t classID)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    Resource resource;
    resource.name = name;
    resource.classID = classID;
    resource.localFileID = localFileID;
    // Without a persistent manager nothing can be loaded; the entry stays, naming no object.
    resource.instanceID = manager != nullptr ? manager->SerializedObjectIdentifierToInstanceID(m_ResourcePath, localFileID) : 0;
    m_Resources.push_back(resource);
}

// Finds the first entry not less than (name, classID) and then checks that it really matches,
// since a missing key lands on its neighbour. Asking for "Arial.ttf" with class 28 skips the entry
// of class 21 and stops at the texture; asking with class 43 stops at the font, class 128, and the
// class check turns that into 0.
int32_t BuiltinResourceManager::FindInstanceID(int32_t classID, const char* name) const
{
    // The 0 is a placeholder the comparator ignores; the real key is captured by the lambda.
    ResourceArray::const_iterator found = std::lower_bound(m_Resources.begin(), m_Resources.end(), 0,
        [classID, name](const Resource& entry, int) { return ResourceLess(entry.name, entry.classID, name, classID); });
    if (found == m_Resources.end() || found->classID != classID || std::strcmp(found->name, name) != 0)
        return 0;
    return found->instanceID;
}

Object* BuiltinResourceManager::GetResource(int32_t classID, const std::string& name)
{
    // FindResource makes the same test, but its null would be logged as a failed load here;
    // leaving first keeps a request made too early silent.
    if (!m_Registered && !IsEarlyResourceName(name.c_str()))
        return nullptr;
    Object* object = FindResource(classID, name);
    if (object == nullptr)
        ErrorString("The resource " + name + " could not be loaded from the resource file!");
    return object;
}

Object* BuiltinResourceManager::FindResource(int32_t classID, const std::string& name)
{
    if (!m_Registered && !IsEarlyResourceName(name.c_str()))
        return nullptr;
    // An instance ID of 0 covers both a name that is not in the list and an entry registered
    // without a persistent manager, and neither reaches the loader.
    const int32_t instanceID = FindInstanceID(classID, name.c_str());
    Object* object = instanceID != 0 ? Object::IDToPointerOrLoad(instanceID) : nullptr;
    // The row states what class the file should hold; this checks the object that was loaded, so a
    // caller can cast the result to the class it asked for.
    return object != nullptr && object->IsDerivedFromClassID(classID) ? object : nullptr;
}

// The list ends up empty while m_Registered stays true, so a later GetResource finds nothing and
// logs an error for whatever name it is given.
void BuiltinResourceManager::DestroyAllResources()
{
    for (const Resource& resource : m_Resources)
    {
        if (Object* object = Object::IDToPointer(resource.instanceID))
            DestroySingleObject(object);
    }
    m_Resources.clear();
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Code that runs before the start-up initialisers still finds the one table.
    CreateBuiltinResourceManager(nullptr);
    return *s_BuiltinResourceManager;
}

void InitializeBuiltinResources()
{
    GetBuiltinResourceManager().RegisterBuiltinResources();
}
