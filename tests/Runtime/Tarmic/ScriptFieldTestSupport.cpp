// Script assets and behaviours for the field serialization tests; the real script behaviour class
// takes class ID 114 before the game-object support would put its stand-in there.
#include "tests/Runtime/Tarmic/ScriptFieldTestSupport.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"

namespace
{
    // Runs during static initialization, so the class ID is taken before a test builds a
    // behaviour. MakeBehaviour mentions the flag, which has no other use.
    const bool s_BehaviourRegistered = [] {
        ClassRegistry::Get().RegisterClassCallback(TarmicBehaviour::kClassID, &RegisterObjectClass<TarmicBehaviour>, nullptr, nullptr, nullptr);
        return true;
    }();
}

TarmicScript* MakeScript(const char* className)
{
    TarmicScript* script = static_cast<TarmicScript*>(Object::Produce(TarmicScript::kClassID, 0, kMemBaseObject, kCreateNormal));
    script->SetName(className);
    // The namespace and assembly are fixed, so className has to name a class registered under Game
    // in Game.dll; Rebuild comes after Init because it works from these names.
    script->Init("", className, "Game", "Game.dll", false);
    script->Rebuild();
    return script;
}

TarmicBehaviour* MakeBehaviour(TarmicScript* script)
{
    (void)s_BehaviourRegistered;
    TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
    behaviour->SetScript(script);
    return behaviour;
}

void ScriptFieldTest::TearDown()
{
    // Newest first: Behaviour stores the script ahead of the behaviour using it, so the behaviour
    // is destroyed while its script still exists. The base tear-down waits until the objects are
    // gone.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyObjectImmediately(*it);
    m_Objects.clear();
    ScriptBindingTest::TearDown();
}

TarmicScript* ScriptFieldTest::Script(const char* className)
{
    TarmicScript* script = MakeScript(className);
    m_Objects.push_back(script);
    return script;
}

TarmicBehaviour* ScriptFieldTest::Behaviour(const char* className)
{
    TarmicBehaviour* behaviour = MakeBehaviour(Script(className));
    m_Objects.push_back(behaviour);
    return behaviour;
}
