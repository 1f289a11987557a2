// The shot encounter's swipe: the goalie's intro and corners at activation, the side picked by the
// first long enough move, the miss when none comes in time.
#include "Scripts/Game/Menus/SwipeInput.h"

#include <cmath>

#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/GameEvents.h"

namespace Game
{
    namespace
    {
        OrvixEngine::Vector2 PointerPosition()
        {
            const OrvixEngine::Vector3 position = OrvixEngine::Input::get_mousePosition();
            return OrvixEngine::Vector2{ position.x, position.y };
        }

        bool IsLive(OrvixEngine::Object* object)
        {
            return object != nullptr && OrvixEngine::Object::IsNativeObjectAlive(object);
        }
    }

    void SwipeInput::OnEnable()
    {
        if (IsLive(target))
            Begin();
    }

    void SwipeInput::SetTarget(GoalieController* goalie)
    {
        target = goalie;
        if (IsLive(target) && GetIsActiveAndEnabled())
            Begin();
    }

    void SwipeInput::Begin()
    {
        elapsed = 0.0f;
        touching = false;
        shot = false;
        target->StartIntro();
        target->CloseCorners();
        target->OpenRandomCorner();
    }

    bool SwipeInput::IsSideA(OrvixEngine::Vector2 swipe)
    {
        const float degrees = std::atan2(swipe.y, swipe.x) * 180.0f / 3.14159265f;
        return std::fabs(degrees) >= 90.0f;
    }

    void SwipeInput::Update()
    {
        if (shot || !IsLive(target))
            return;
        elapsed += OrvixEngine::Time::get_deltaTime();
        if (!OrvixEngine::Input::GetMouseButton(0))
            touching = false;
        else if (!touching)
        {
            touching = true;
            touchStart = PointerPosition();
        }
        else
        {
            const OrvixEngine::Vector2 now = PointerPosition();
            const OrvixEngine::Vector2 swipe{ now.x - touchStart.x, now.y - touchStart.y };
            const float reach = kSwipeShare * static_cast<float>(OrvixEngine::Screen::get_width());
            if (std::sqrt(swipe.x * swipe.x + swipe.y * swipe.y) > reach)
            {
                // A missed shot flies to the side it was aimed at, and the goalie dives there.
                OrvixEngine::Transform* aimed = IsSideA(swipe) ? target->aimA : target->aimB;
                const bool scored = aimed == target->GetChosenAim();
                if (!scored)
                    target->SetDecoyAim(aimed);
                Finish(scored);
                return;
            }
        }
        if (elapsed >= kTimeLimit)
            Finish(false);
    }

    void SwipeInput::Finish(bool scored)
    {
        shot = true;
        target->CloseCorners();
        if (onShot != nullptr)
            onShot->Invoke(scored);
    }

    void SwipeInput::add_Shot(ShotEvent* handler) { onShot = CombinedEvent(onShot, handler); }
    void SwipeInput::remove_Shot(ShotEvent* handler) { onShot = RemovedEvent(onShot, handler); }
}
