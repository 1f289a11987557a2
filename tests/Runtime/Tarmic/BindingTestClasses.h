// Script classes for the binding, invocation and cache tests: the engine's script bases the caches
// test against, and game classes shaped for one rule each.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "tests/Runtime/Tarmic/BridgeTestClasses.h"

namespace BindingTest
{
    struct Component : BridgeTest::Object
    {
        TARMIC_CLASS(Component, BridgeTest::Object, "OrvixEngine", "Component")
    };

    struct TarmicBehaviour : Component
    {
        TARMIC_CLASS(TarmicBehaviour, Component, "OrvixEngine", "TarmicBehaviour")
    };

    struct ScriptableObject : BridgeTest::Object
    {
        TARMIC_CLASS(ScriptableObject, BridgeTest::Object, "OrvixEngine", "ScriptableObject")
    };

    struct GameObject : BridgeTest::Object
    {
        TARMIC_CLASS(GameObject, BridgeTest::Object, "OrvixEngine", "GameObject")
    };

    struct RenderTexture : BridgeTest::Object
    {
        TARMIC_CLASS(RenderTexture, BridgeTest::Object, "OrvixEngine", "RenderTexture")
    };

    // Two native test classes carry this name.
    struct Puck : BridgeTest::Object
    {
        TARMIC_CLASS(Puck, BridgeTest::Object, "OrvixEngine", "Puck")
    };

    // What the calls below did, in order.
    std::vector<std::string>& Calls();

    // A behaviour with a well-formed message of each kind, a coroutine Start and calls that raise.
    struct Skater : TarmicBehaviour
    {
        TARMIC_CLASS(Skater, TarmicBehaviour, "Game", "Skater")
        TARMIC_METHOD(Update)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(OnRenderImage)
        TARMIC_METHOD(Shoot)
        TARMIC_METHOD(Pass)
        TARMIC_METHOD(IsReady)
        TARMIC_METHOD(Static)

        void Update() { Calls().push_back("Update"); }
        System::Collections::IEnumerator* Start() { return nullptr; }
        void OnRenderImage(RenderTexture*, RenderTexture*) {}
        // Raises with the power in the message.
        void Shoot(int32_t power, float angle, TarmicString* target);
        void Pass(int32_t strength) { Calls().push_back("Pass " + std::to_string(strength)); }
        bool IsReady() { return true; }
        static void Static(BridgeTest::Object* object);
    };

    // Broken messages: a coroutine Update, a one-parameter OnRenderImage, an Awake with a parameter.
    struct BadSkater : TarmicBehaviour
    {
        TARMIC_CLASS(BadSkater, TarmicBehaviour, "Game", "BadSkater")
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnRenderImage)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(LateUpdate)

        System::Collections::IEnumerator* Update() { return nullptr; }
        void OnRenderImage(RenderTexture*) {}
        void Awake(int32_t) {}
        void LateUpdate() {}
    };

    struct Settings : ScriptableObject
    {
        TARMIC_CLASS(Settings, ScriptableObject, "Game", "Settings")
    };

    struct NotAScript : TarmicObject
    {
        TARMIC_CLASS(NotAScript, TarmicObject, "Game", "NotAScript")
    };

    struct AbstractScript : TarmicBehaviour
    {
        TARMIC_CLASS(AbstractScript, TarmicBehaviour, "Game", "AbstractScript", Tarmic::kTypeAbstract)
    };

    // A static method whose body depends on its class's static constructor having run.
    struct Rink : TarmicObject
    {
        TARMIC_CLASS(Rink, TarmicObject, "Game", "Rink")
        TARMIC_STATIC_CONSTRUCTOR(Open)
        TARMIC_METHOD(Faceoff)

        static void Open() { s_Open = true; }
        static void Faceoff(int32_t period);

        static inline bool s_Open = false;
    };

    // A value type's method: its body works on the value inside the box it is invoked on.
    struct Score
    {
        TARMIC_STRUCT(Score, "Game", "Score")
        TARMIC_FIELD(int32_t, m_Goals)
        TARMIC_FIELD(int32_t, m_Shots)
        TARMIC_METHOD(Add)

        void Add(int32_t goals, int32_t shots)
        {
            m_Goals += goals;
            m_Shots += shots;
        }
    };
}
