// The vehicle's gap, its follow, its loudness and its roll after a crush.
#include "Scripts/Game/Rink/MovingSoundSource.h"

#include <algorithm>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Rink/PropTweens.h"

namespace Game
{
    using OrvixEngine::Vector3;

    namespace
    {
        constexpr float kCrushTime = 5.0f;
        constexpr float kCrushRoll = 10.0f;
        // Past this many real seconds of the crush a revived character gets the vehicle behind it.
        constexpr float kCrushHold = 1.0f;
        // The character must have come this far before the vehicle closes in.
        constexpr int32_t kCloseInDistance = 6;
        constexpr int32_t kCrushEase = PropTweens::kLinear;
    }

    void MovingSoundSource::Construct()
    {
        followRate = 3.0f;
        gapRate = 100.0f;
        stopSpeed = 0.01f;
        maxGap = 8.0f;
    }

    void MovingSoundSource::Start()
    {
        gap = maxGap;
        SoundBank* bank = SoundBank::Instance();
        bank->PlayLooping(bank->effectClips->moving, loopSource);
        firstPlay = SaveData::Instance()->GetPlayCount() == 0;
    }

    void MovingSoundSource::Update()
    {
        // A vehicle without its character has nothing to follow; the scene wires it.
        if (player == nullptr || player->IsKnockedDown())
            return;
        const float dt = OrvixEngine::Time::get_deltaTime();
        const bool closeIn = !firstPlay && !player->IsFrozen() && !(player->IsHalted() && !player->IsStumbling()) && player->GetSpeed() < stopSpeed &&
            player->GetDistanceIndex() >= kCloseInDistance && !player->IsRewardActive();
        OrvixEngine::Transform* own = transform();
        const Vector3 at = own->GetPosition();
        const Vector3 character = player->transform()->GetPosition();
        if (!closeIn)
            shownTime = 0.0f;
        else if (shownTime < kWarningSeconds && InView())
        {
            // Seen: it holds where it stands for a second before it closes the rest of the gap.
            shownTime += dt;
            gap = std::clamp(character.x - at.x, 0.0f, maxGap);
        }
        else
            gap = std::max(gap - dt * gapRate, 0.0f);
        if (!closeIn)
            gap = std::min(gap + dt * gapRate, maxGap);
        const Vector3 follow{ character.x - gap, at.y, character.z };
        const float t = std::clamp(followRate * dt, 0.0f, 1.0f);
        own->SetPosition(Vector3{ at.x + (follow.x - at.x) * t, at.y + (follow.y - at.y) * t, at.z + (follow.z - at.z) * t });
        if (loopSource != nullptr && maxGap > 0.0f)
            loopSource->set_volume(1.0f - gap / maxGap);
    }

    bool MovingSoundSource::InView()
    {
        // The run's camera shows the rink the character skates; a scene without the controller
        // falls back on the main camera.
        GameController* controller = SceneLoader::Get<GameController>();
        OrvixEngine::Camera* camera = OrvixEngine::Object::OpImplicit(controller) ? controller->runCamera : nullptr;
        if (!OrvixEngine::Object::OpImplicit(camera))
            camera = OrvixEngine::Camera::get_main();
        if (!OrvixEngine::Object::OpImplicit(camera))
            return false;
        const Vector3 at = transform()->GetPosition();
        const Vector3 front = camera->WorldToViewportPoint(Vector3{ at.x + kFrontReach, at.y + kFrontHeight, at.z });
        // Clear of the frame's edges, not a sliver at its bottom.
        const float margin = kViewMargin;
        return front.z > 0.0f && front.x >= margin && front.x <= 1.0f - margin && front.y >= margin && front.y <= 1.0f - margin;
    }

    void MovingSoundSource::StartCrush()
    {
        VehicleCrushRoutine* routine = static_cast<VehicleCrushRoutine*>(Tarmic::ObjectNew(VehicleCrushRoutine::Class()));
        routine->vehicle = this;
        TimedRoutine::Run(this, routine);
    }

    void MovingSoundSource::ResetBehindPlayer()
    {
        Tweener::Stop(gameObject(), false);
        if (player == nullptr)
            return;
        const Vector3 character = player->transform()->GetPosition();
        transform()->SetPosition(Vector3{ character.x - maxGap, transform()->GetPosition().y, character.z });
    }

    bool VehicleCrushRoutine::MoveNext()
    {
        const float now = OrvixEngine::Time::get_realtimeSinceStartup();
        if (step == 0)
        {
            const float x = vehicle->transform()->GetLocalPosition().x + kCrushRoll;
            Tweener::MoveTo(vehicle->gameObject(),
                TweenArgs({ { "x", Boxed(x) }, { "local", Boxed(true) }, { "duration", Boxed(kCrushTime) }, { "ease", Boxed(kCrushEase) } }));
            startTime = now;
            Next();
            return true;
        }
        if (now >= startTime + kCrushTime)
            return false;
        if (now > startTime + kCrushHold && vehicle->player != nullptr && !vehicle->player->IsKnockedDown())
            vehicle->ResetBehindPlayer();
        return true;
    }
}

TARMIC_DEFINE_TABLE(Game::VehicleCrushRoutine)
TARMIC_DEFINE_TABLE(Game::MovingSoundSource)
