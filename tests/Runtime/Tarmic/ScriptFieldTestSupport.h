// Running a script object's fields through each transfer kind over in-memory bytes, and script
// behaviours bound to script assets, for the field serialization tests.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TransferScriptFields.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Tarmic/BindingTestFixture.h"

typedef std::vector<uint8_t> Bytes;

// A script object as the root of a transfer: its fields under "Base".
struct ScriptRoot
{
    ScriptingObjectPtr instance = nullptr;
    ScriptingClassPtr klass = nullptr;
    TarmicScriptCache* cache = nullptr;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferScriptFields(transfer, instance, klass, cache);
    }
    static const char* GetTypeString() { return "Script"; }
};

template<class T>
T* NewScriptObject()
{
    ScriptingObjectPtr object = ScriptingObjectNew(T::Class());
    ScriptingRunConstructor(object);
    return static_cast<T*>(static_cast<TarmicObject*>(object));
}

inline ScriptRoot RootOf(void* object, TarmicScriptCache* cache = nullptr)
{
    ScriptRoot root;
    root.instance = static_cast<ScriptingObjectPtr>(static_cast<TarmicObject*>(object));
    root.klass = root.instance != nullptr ? ScriptingObjectGetClass(root.instance) : nullptr;
    root.cache = cache;
    return root;
}

inline Bytes WriteFields(void* object, uint32_t options = 0)
{
    ScriptRoot root = RootOf(object);
    return WriteObjectBytes(root, options);
}

template<class Kind>
ReadOutcome ReadFields(void* object, const Bytes& bytes, uint32_t options = 0)
{
    ScriptRoot root = RootOf(object);
    return ReadObjectBytes<Kind>(root, bytes, 64, options);
}

inline void DescribeFields(void* object, TypeTree& tree)
{
    ScriptRoot root = RootOf(object);
    DescribeObject(root, tree);
}

// A script asset of the game class, with its class bound.
TarmicScript* MakeScript(const char* className);
// A behaviour running the script, with a new script object.
TarmicBehaviour* MakeBehaviour(TarmicScript* script);

// The scripting manager of the binding tests, and the real script behaviour class registered.
class ScriptFieldTest : public ScriptBindingTest
{
protected:
    void TearDown() override;
    // Destroyed at tear-down.
    std::vector<Object*> m_Objects;
    TarmicScript* Script(const char* className);
    TarmicBehaviour* Behaviour(const char* className);
};
