// Fixture scripts of "BehaviourFixtures.dll" that use the script API's objects: each step is a
// method the test invokes, which writes what it saw into the fixture trace ("Api <what> <value>").
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"

namespace Fixtures
{
    // Added first by the component rules, for the behaviours that require it.
    struct Needed : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Needed, OrvixEngine::TarmicBehaviour, "Fixtures", "Needed")
    };

    struct Needer : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Needer, OrvixEngine::TarmicBehaviour, "Fixtures", "Needer")
        TARMIC_ATTRIBUTE_INIT(OrvixEngine::RequiredComponentAttribute, &OrvixEngine::RequiredComponentAttribute::Of<Needed>)
    };

    struct Between : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Between, OrvixEngine::TarmicBehaviour, "Fixtures", "Between")
    };

    // Its requirement sits two levels above TarmicBehaviour.
    struct DeepNeeder : Between
    {
        TARMIC_CLASS(DeepNeeder, Between, "Fixtures", "DeepNeeder")
        TARMIC_ATTRIBUTE_INIT(OrvixEngine::RequiredComponentAttribute, &OrvixEngine::RequiredComponentAttribute::Of<Needed>)
    };

    // One per game object.
    struct Solo : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Solo, OrvixEngine::TarmicBehaviour, "Fixtures", "Solo")
        TARMIC_ATTRIBUTE(OrvixEngine::SingleInstanceAttribute)
    };

    // The mouse events' target.
    struct Clickable : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Clickable, OrvixEngine::TarmicBehaviour, "Fixtures", "Clickable")
        TARMIC_METHOD(OnMouseDown)

        void OnMouseDown();
    };

    // A script data object; its constructor chains to the base one, as compiled scripts do.
    struct Settings : OrvixEngine::ScriptableObject
    {
        TARMIC_CLASS(Settings, OrvixEngine::ScriptableObject, "Fixtures", "Settings")
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)

        void Construct() { OrvixEngine::ScriptableObject::Construct(); }
        void Awake();
    };

    // On "Box" in the level.
    struct ApiUser : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ApiUser, OrvixEngine::TarmicBehaviour, "Fixtures", "ApiUser")
        TARMIC_STATIC_FIELD(OrvixEngine::GameObject*, s_Doomed, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(OrvixEngine::Component*, s_DoomedBehaviour, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(OrvixEngine::Coroutine*, s_First, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Cloning)
        TARMIC_METHOD(Queries)
        TARMIC_METHOD(Adding)
        TARMIC_METHOD(Destroying)
        TARMIC_METHOD(AfterDestroying)
        TARMIC_METHOD(Transforms)
        TARMIC_METHOD(RectTransforms)
        TARMIC_METHOD(Coroutines)
        TARMIC_METHOD(StopFirst)
        TARMIC_METHOD(Services)
        TARMIC_METHOD(Graphics)
        TARMIC_METHOD(Ping)

        void Cloning();
        void Queries();
        void Adding();
        void Destroying();
        void AfterDestroying();
        void Transforms();
        void RectTransforms();
        void Coroutines();
        void StopFirst();
        void Services();
        // Camera.main, its ray and screen point, a quad from lists and a painted texture on the
        // renderer's own material.
        void Graphics();
        void Ping();
    };
}
