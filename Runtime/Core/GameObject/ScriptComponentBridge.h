// What the component rules and searches need of script behaviours and the script runtime. The
// script bridge installs the hooks at start-up; until then no component has a script class and
// no script asset exists.
#pragma once

#include <cstdint>
#include <vector>

class Component;
class Object;
struct ScriptingObject;
struct TarmicClass;
typedef ScriptingObject* ScriptingObjectPtr;
typedef TarmicClass* ScriptingClassPtr;

// The class ID of script behaviours, which the core tells apart from other components.
constexpr int32_t kTarmicBehaviourClassID = 114;

// Any entry may be null.
// A table because the script bridge sits above the component rules: OrvixTarmic links OrvixCore,
// and adding, finding and requiring components is the core's.
struct ScriptComponentHooks
{
    // The class of a script behaviour's script instance; null for other components.
    ScriptingClassPtr (*getComponentScriptClass)(Component& component);
    // The script class the script API uses for a native class ID, or null.
    ScriptingClassPtr (*getScriptClassForNativeClass)(int32_t classID);
    // True when klass equals base or derives from it.
    bool (*isSubclassOf)(ScriptingClassPtr klass, ScriptingClassPtr base);
    const char* (*getClassName)(ScriptingClassPtr klass);
    const char* (*getClassNamespace)(ScriptingClassPtr klass);

    // The script asset of a script class, or null.
    Object* (*findScriptForClass)(ScriptingClassPtr klass);
    // The script asset whose class has this name, or null.
    Object* (*findScriptByClassName)(const char* className);
    ScriptingClassPtr (*getScriptAssetClass)(Object& script);
    // 0 valid; -1 not compiled, -3 file name mismatch, -4 abstract, -5 interface, -6 generic, other
    // values: not derived from the script behaviour class.
    int32_t (*getScriptStatus)(Object& script);
    bool (*isEditorScript)(Object& script);
    int32_t (*getExecutionOrder)(Object& script);

    // The base of klass that forbids more than one instance per game object, or null.
    ScriptingClassPtr (*getDisallowMultipleBase)(ScriptingClassPtr klass);
    // The types klass declares as required, in declaration order.
    void (*getRequiredTypes)(ScriptingClassPtr klass, std::vector<ScriptingClassPtr>& out);

    // Gives a new script behaviour its script: from the asset when there is one, else from klass.
    void (*setBehaviourScript)(Component& behaviour, Object* script, ScriptingClassPtr klass);
    // The script asset a script behaviour's script reference resolves to, or null.
    Object* (*getBehaviourScript)(Component& behaviour);

    // The script API's side: a System.Type's class, the script behaviour base class, a run-time
    // script asset for a class, and an object's script object.
    ScriptingClassPtr (*classFromSystemType)(ScriptingObjectPtr systemType);
    ScriptingClassPtr (*getBehaviourBaseClass)();
    Object* (*createRuntimeScript)(ScriptingClassPtr klass);
    ScriptingObjectPtr (*getOrCreateScriptingObject)(Object& object);
};

void SetScriptComponentHooks(const ScriptComponentHooks& hooks);
const ScriptComponentHooks& GetScriptComponentHooks();

// Null-safe forms of the hooks the engine calls most.
ScriptingClassPtr GetComponentScriptClass(Component& component);
bool ScriptClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
const char* GetScriptClassName(ScriptingClassPtr klass);
