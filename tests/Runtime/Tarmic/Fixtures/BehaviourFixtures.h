// The fixture script assembly "BehaviourFixtures.dll": script behaviours that write what they
// receive into one trace, compiled ahead of time like every script of the game. Where a script would
// call the script API (destroy, start a coroutine, take an engine object), it calls a function the
// test installs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Physics.h"

namespace Fixtures
{
    constexpr const char* kImageName = "BehaviourFixtures.dll";

    // "<Class> <event>", in the order the engine called.
    std::vector<std::string>& Trace();

    struct Hooks
    {
        // Destroys the behaviour's game object at once.
        void (*destroyGameObject)(TarmicObject* behaviour) = nullptr;
        // Starts the enumerator on the behaviour; the script Coroutine object, or null.
        TarmicObject* (*startCoroutine)(TarmicObject* behaviour, TarmicObject* enumerator) = nullptr;
        // A yieldable script object for the test's background operation (a scene load).
        TarmicObject* (*operation)() = nullptr;
        // The script object of an engine asset nothing else references.
        TarmicObject* (*asset)() = nullptr;
        // While set, NullCaller's Update calls through its null reference.
        bool nullCalls = false;
    };
    Hooks& GetHooks();

    // The lifecycle messages, each recorded; the three execution orders use three classes.
    struct Tracer : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Tracer, OrvixEngine::TarmicBehaviour, "Fixtures", "Tracer")
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnDisable)
        TARMIC_METHOD(OnDestroy)

        void Record(const char* event);
        void Awake() { Record("Awake"); }
        void OnEnable() { Record("OnEnable"); }
        void Start() { Record("Start"); }
        void Update() { Record("Update"); }
        void OnDisable() { Record("OnDisable"); }
        void OnDestroy() { Record("OnDestroy"); }
    };

    struct Early : Tracer
    {
        TARMIC_CLASS(Early, Tracer, "Fixtures", "Early")
    };

    // Its stored speed is seen in Awake.
    struct Middle : Tracer
    {
        TARMIC_CLASS(Middle, Tracer, "Fixtures", "Middle")
        TARMIC_FIELD(int32_t, m_Speed, Tarmic::kFieldPublic)
        TARMIC_METHOD(Awake)

        void Awake();
    };

    struct Late : Tracer
    {
        TARMIC_CLASS(Late, Tracer, "Fixtures", "Late")
    };

    // Stored disabled.
    struct Sleeper : Tracer
    {
        TARMIC_CLASS(Sleeper, Tracer, "Fixtures", "Sleeper")
    };

    // On an inactive game object.
    struct Hidden : Tracer
    {
        TARMIC_CLASS(Hidden, Tracer, "Fixtures", "Hidden")
    };

    struct Thrower : Tracer
    {
        TARMIC_CLASS(Thrower, Tracer, "Fixtures", "Thrower")
        TARMIC_METHOD(Awake)

        void Awake();
    };

    // A reference nobody set, called through in Update while the hooks ask for it.
    struct NullCaller : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(NullCaller, OrvixEngine::TarmicBehaviour, "Fixtures", "NullCaller")
        TARMIC_FIELD(Tracer*, m_Missing, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Calls, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Update)

        void Update();
    };

    struct SelfDestroyer : Tracer
    {
        TARMIC_CLASS(SelfDestroyer, Tracer, "Fixtures", "SelfDestroyer")
        TARMIC_METHOD(Awake)

        void Awake();
    };

    // Start runs as a coroutine through every kind of wait, holding an asset across them.
    struct Waiter : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Waiter, OrvixEngine::TarmicBehaviour, "Fixtures", "Waiter")
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(Loop)
        TARMIC_METHOD(Target)
        TARMIC_METHOD(WaitOn)

        System::Collections::IEnumerator* Start();
        void Update() { Trace().push_back("Waiter Update"); }
        // Yields null forever; started by name twice.
        System::Collections::IEnumerator* Loop(int32_t tag);
        // Waits a frame then ends; two others wait on it.
        System::Collections::IEnumerator* Target();
        System::Collections::IEnumerator* WaitOn(TarmicObject* coroutine);
    };

    // Calls by name.
    struct Receiver : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Receiver, OrvixEngine::TarmicBehaviour, "Fixtures", "Receiver")
        TARMIC_METHOD(TakeInt)
        TARMIC_METHOD(TakeText)
        TARMIC_METHOD(TakeTwo)
        TARMIC_METHOD(OnApplicationPause)
        TARMIC_METHOD(OnLevelWasLoaded)

        void TakeInt(int32_t value) { Trace().push_back("Receiver TakeInt " + std::to_string(value)); }
        void OnApplicationPause(bool paused) { Trace().push_back(std::string("Receiver OnApplicationPause ") + (paused ? "true" : "false")); }
        void OnLevelWasLoaded(int32_t level) { Trace().push_back("Receiver OnLevelWasLoaded " + std::to_string(level)); }
        void TakeText(TarmicString* text);
        void TakeTwo(int32_t, int32_t) { Trace().push_back("Receiver TakeTwo"); }
    };
    // Logs the trigger and collision messages its object receives, naming the other object, and the
    // first contact's normal of a collision.
    struct Faller : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Faller, OrvixEngine::TarmicBehaviour, "Fixtures", "Faller")
        TARMIC_METHOD(OnTriggerEnter)
        TARMIC_METHOD(OnTriggerExit)
        TARMIC_METHOD(OnCollisionEnter)

        void OnTriggerEnter(OrvixEngine::Collider* other);
        void OnTriggerExit(OrvixEngine::Collider* other);
        void OnCollisionEnter(OrvixEngine::Collision* collision);
    };
}
