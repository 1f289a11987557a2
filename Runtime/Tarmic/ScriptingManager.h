// The engine side of the script assemblies that every runtime shares: the script assets of the
// build, the common script classes looked up once by name, and the table from native class ID to
// script class.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class ClassRegistry;
// The script asset class arrives with the script components; until then its references are only
// stored, read back and remapped here, never dereferenced, so its stored type name is given below.
class TarmicScript;

template<>
struct PPtrTypeString<TarmicScript>
{
    static constexpr std::array<char, 19> kText = { 'P', 'P', 't', 'r', '<', 'T', 'a', 'r', 'm', 'i', 'c', 'S', 'c', 'r', 'i', 'p', 't', '>', '\0' };
};

// Looked up once after load (FillCommonScriptClasses); null when missing.
struct CommonScriptingClasses
{
    ScriptingClassPtr tarmicBehaviour = nullptr;
    ScriptingClassPtr scriptableObject = nullptr;
    ScriptingClassPtr systemObject = nullptr;
    ScriptingClassPtr vector2 = nullptr;
    ScriptingClassPtr vector3 = nullptr;
    ScriptingClassPtr vector4 = nullptr;
    ScriptingClassPtr rect = nullptr;
    ScriptingClassPtr rectOffset = nullptr;
    ScriptingClassPtr quaternion = nullptr;
    ScriptingClassPtr matrix4x4 = nullptr;
    ScriptingClassPtr bounds = nullptr;
    ScriptingClassPtr color = nullptr;
    ScriptingClassPtr color32 = nullptr;
    ScriptingClassPtr layerMask = nullptr;
    ScriptingClassPtr animationCurve = nullptr;
    ScriptingClassPtr gradient = nullptr;
    ScriptingClassPtr guiStyle = nullptr;
    // The engine's "OrvixEngine.Object", base of every bound script object.
    ScriptingClassPtr engineObject = nullptr;
    ScriptingClassPtr multicastDelegate = nullptr;
    ScriptingClassPtr serializeFieldAttribute = nullptr;
    ScriptingClassPtr serializePrivateVariablesAttribute = nullptr;
    ScriptingClassPtr serializationCallbackReceiver = nullptr;
    ScriptingMethodPtr onBeforeSerialize = nullptr;
    ScriptingMethodPtr onAfterDeserialize = nullptr;
    ScriptingMethodPtr extractStackTrace = nullptr;
    ScriptingMethodPtr extractStringFromExceptionInternal = nullptr;
    ScriptingMethodPtr postprocessStacktrace = nullptr;
    ScriptingMethodPtr setProjectFolder = nullptr;
};

class ScriptingManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    typedef std::set<PPtr<TarmicScript>, std::less<PPtr<TarmicScript>>, LabelAllocator<PPtr<TarmicScript>, kMemTarmic>> ScriptSet;

    // Stores the manager in context slot 5.
    explicit ScriptingManager(MemLabelId label);
    ~ScriptingManager() override;

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    ScriptSet& GetScripts() { return m_Scripts; }
    const ScriptSet& GetScripts() const { return m_Scripts; }

    // The script class kept for exactly this class ID; null when none or out of the table.
    ScriptingClassPtr GetScriptClassForClassID(int32_t classID) const;

    // Looks the common classes and helper methods up by name. A missing required entry is logged
    // once; optional ones stay null silently.
    void FillCommonScriptClasses();
    // Sizes the table to the largest registered class ID + 1 and gives each class ID the script
    // class of its name in the engine assembly (when that derives from "Object"), else its
    // nearest base's entry; then installs the table as the bridge's class-ID lookup.
    virtual void RebuildClassIDToScriptClass();

    // Lookups of the derived runtime manager.
    virtual ScriptingClassPtr FindScriptClass(const char* assemblyName, const char* nameSpace, const char* name) const = 0;
    virtual ScriptingImagePtr GetEngineAssemblyImage() const = 0;

protected:
    ScriptSet m_Scripts;
    CommonScriptingClasses m_CommonClasses;
    std::vector<ScriptingClassPtr, LabelAllocator<ScriptingClassPtr, kMemTarmic>> m_ClassIDToScriptClass;
};
