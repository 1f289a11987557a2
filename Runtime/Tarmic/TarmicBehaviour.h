// The script component as serialization needs it: its engine fields, the script it runs, the
// script object bound to it, and the transfer of that object's serialized fields.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Tarmic/ScriptingTypes.h"
#include "Runtime/Tarmic/TarmicScript.h"

class TarmicScriptCache;

class TarmicBehaviour : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 114;
    static constexpr const char* kClassName = "TarmicBehaviour";
    static constexpr bool kIsAbstract = false;

    explicit TarmicBehaviour(MemLabelId label);
    ~TarmicBehaviour() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // Behaviour fields, "m_Script", "m_Name", then the script object's fields. Reads bind the
    // script a changed "m_Script" names before its fields are read.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Binds a new script object of the script's class (its constructor run); none for a null
    // script, a class that is not a valid script or one too small to be bound.
    void SetScript(TarmicScript* script);
    TarmicScript* GetScript() const { return m_Script; }
    int32_t GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    ScriptingObjectPtr GetInstance() const { return GetCachedScriptingObject(); }
    // Null without a bound script.
    ScriptingClassPtr GetScriptClass() const;
    TarmicScriptCache* GetScriptCache() const { return m_ScriptCache; }

    // The persistent manager's step for a behaviour it has just made: the script reference and the
    // script's class are set before the behaviour's data is read.
    static void SetScriptOnLoad(Object& behaviour, int32_t scriptInstanceID, Object* script);
    // "Namespace.Class" of a script behaviour's script; empty for other objects and without one.
    static std::string DescribeScript(Object& object);

    const std::string& GetEditorName() const { return m_EditorName; }
    void SetEditorName(const std::string& name) { m_EditorName = name; }

private:
    void ReleaseScript();

    PPtr<TarmicScript> m_Script;
    std::string m_EditorName;
    TarmicScriptCache* m_ScriptCache;
    // The script reference the bound instance was made for.
    int32_t m_BoundScriptID;
};
