// The game's tween requests: moves (whole position or single axes, world or local, along paths),
// rotations to local Euler angles, scales, value tweens with a per-step message, and stopping.
// Named arguments come as a table from Args; typed overloads cover the common moves.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Tween/TweenPath.h"

namespace Game
{

    struct Tweener : TarmicObject
    {
        TARMIC_CLASS(Tweener, TarmicObject, "Game", "Tweener", Tarmic::kTypeSealed)
        TARMIC_METHOD(Args)
        TARMIC_METHOD_OVERLOAD(MoveTo, Tarmic::kMethodPublic, void (*)(OrvixEngine::GameObject*, System::Collections::Hashtable*))
        TARMIC_METHOD_OVERLOAD(MoveTo, Tarmic::kMethodPublic, void (*)(OrvixEngine::GameObject*, OrvixEngine::Vector3, float))
        TARMIC_METHOD(MoveToLocal)
        TARMIC_METHOD(MoveAlong)
        TARMIC_METHOD_OVERLOAD(RotateTo, Tarmic::kMethodPublic, void (*)(OrvixEngine::GameObject*, System::Collections::Hashtable*))
        TARMIC_METHOD_OVERLOAD(RotateTo, Tarmic::kMethodPublic, void (*)(OrvixEngine::GameObject*, OrvixEngine::Vector3, float))
        TARMIC_METHOD_OVERLOAD(ScaleTo, Tarmic::kMethodPublic, void (*)(OrvixEngine::GameObject*, System::Collections::Hashtable*))
        TARMIC_METHOD_OVERLOAD(ScaleTo, Tarmic::kMethodPublic, void (*)(OrvixEngine::GameObject*, OrvixEngine::Vector3, float))
        TARMIC_METHOD(ValueTo)
        TARMIC_METHOD(Stop)
        TARMIC_METHOD(Step)

        // Alternating names and values: ("duration", 0.5, "y", 2.0f, ...).
        static System::Collections::Hashtable* Args(Tarmic::Array<TarmicObject*>* namesAndValues);

        // "position" or any of "x", "y", "z" (world unless "local"), or "path" (a TweenPath or an
        // array of transforms) at a "speed"; a path of fewer than two nodes is refused with an error.
        static void MoveTo(OrvixEngine::GameObject* target, System::Collections::Hashtable* args);
        static void MoveTo(OrvixEngine::GameObject* target, OrvixEngine::Vector3 position, float duration);
        static void MoveToLocal(OrvixEngine::GameObject* target, OrvixEngine::Vector3 position, float duration);
        static void MoveAlong(OrvixEngine::GameObject* target, TweenPath* path, float speed, int32_t loop);
        // "angles": local Euler angles in degrees.
        static void RotateTo(OrvixEngine::GameObject* target, System::Collections::Hashtable* args);
        static void RotateTo(OrvixEngine::GameObject* target, OrvixEngine::Vector3 angles, float duration);
        // "scale": the local scale.
        static void ScaleTo(OrvixEngine::GameObject* target, System::Collections::Hashtable* args);
        static void ScaleTo(OrvixEngine::GameObject* target, OrvixEngine::Vector3 scale, float duration);
        // "from" and "to" (floats or Vector2s), reported by "onStep" to "onStepTarget".
        static void ValueTo(OrvixEngine::GameObject* target, System::Collections::Hashtable* args);
        // Ends every tween of the object (and of its descendants) without completing them.
        static void Stop(OrvixEngine::GameObject* target, bool withChildren);

        // One frame of the timeline. The runner calls it after the Update behaviours; a host without
        // a player loop (a test) calls it itself after ManualStepping.
        static void Step(float scaledDelta, float unscaledDelta);
        static void ManualStepping(bool manual);
        // Tweens that have not ended.
        static int32_t ActiveCount();
    };
}

TARMIC_EXTERN_TABLE(Game::Tweener)
