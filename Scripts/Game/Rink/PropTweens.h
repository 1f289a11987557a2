// The tween requests and random poses the rink's props share: local moves of one axis, turns of
// the local yaw, and the random quarter turn.
#pragma once

#include <cstdint>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/Game/Tween/TweenArguments.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game::PropTweens
{
    // The tween engine's easing codes and its loops.
    constexpr int32_t kInCubic = Tween::kEaseCubicIn;
    constexpr int32_t kOutCubic = Tween::kEaseCubicOut;
    constexpr int32_t kInOutCubic = Tween::kEaseCubicInOut;
    constexpr int32_t kInOutSine = Tween::kEaseSineInOut;
    constexpr int32_t kLinear = Tween::kEaseLinear;
    constexpr int32_t kNoLoop = 0;
    constexpr int32_t kPingPong = 1;
    // Round a closed loop again from its first point.
    constexpr int32_t kRestart = 3;

    // 0, 90, 180 or 270 degrees, drawn from the shared generator.
    inline float QuarterTurn()
    {
        return 90.0f * static_cast<float>(OrvixEngine::Random::Range(0, 4));
    }

    // A local move of one axis ("x", "y" or "z") to the value.
    inline void MoveAxis(OrvixEngine::GameObject* object, const char* axis, float to, float duration, int32_t ease, float delay = 0.0f, int32_t loop = kNoLoop)
    {
        Tweener::MoveTo(object, TweenArgs({ { axis, Boxed(to) }, { "local", Boxed(true) }, { "duration", Boxed(duration) }, { "delay", Boxed(delay) },
                                    { "ease", Boxed(ease) }, { "loop", Boxed(loop) } }));
    }

    // Turns the local yaw to the angle, keeping the other two angles.
    inline void TurnTo(OrvixEngine::GameObject* object, float yaw, float duration, int32_t ease)
    {
        const OrvixEngine::Vector3 angles = object->GetTransform()->GetLocalEulerAngles();
        Tweener::RotateTo(object, TweenArgs({ { "angles", Boxed(OrvixEngine::Vector3{ angles.x, yaw, angles.z }) }, { "local", Boxed(true) },
                                      { "duration", Boxed(duration) }, { "ease", Boxed(ease) } }));
    }

    inline void SetYaw(OrvixEngine::GameObject* object, float yaw)
    {
        OrvixEngine::Transform* pose = object->GetTransform();
        const OrvixEngine::Vector3 angles = pose->GetLocalEulerAngles();
        pose->SetLocalEulerAngles(OrvixEngine::Vector3{ angles.x, yaw, angles.z });
    }

    inline void SetLocalY(OrvixEngine::GameObject* object, float y)
    {
        OrvixEngine::Transform* pose = object->GetTransform();
        OrvixEngine::Vector3 at = pose->GetLocalPosition();
        at.y = y;
        pose->SetLocalPosition(at);
    }

    inline void SetLocalZ(OrvixEngine::GameObject* object, float z)
    {
        OrvixEngine::Transform* pose = object->GetTransform();
        OrvixEngine::Vector3 at = pose->GetLocalPosition();
        at.z = z;
        pose->SetLocalPosition(at);
    }

    // Continues a routine at the step, which starts now.
    inline void GoTo(TimedRoutine* routine, int32_t step)
    {
        routine->step = step - 1;
        routine->Next();
    }
}
