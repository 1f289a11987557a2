// The enemy's patrol loop and the crossing skater's one crossing.
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Rink/EnemyController.h"

#include <cmath>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Play/PlayPeers.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Rink/PropTweens.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    using OrvixEngine::Vector3;
    namespace GT = GameTexts;

    void EnemyController::Construct()
    {
        speed = 5.0f;
        randomStart = true;
    }

    void EnemyController::Start()
    {
        if (animator == nullptr)
            return;
        OrvixEngine::Transform* model = animator->transform();
        model->SetLocalPosition(Vector3{ 0.0f, 0.0f, 0.0f });
        model->SetLocalRotation(OrvixEngine::Quaternion::get_identity());
    }

    void EnemyController::BuildPath()
    {
        if (pathSource == nullptr)
            return;
        Tarmic::Array<OrvixEngine::Transform*>* nodes = pathSource->nodes;
        // Nodes that are gone leave no point.
        uint32_t n = 0;
        for (uint32_t i = 0; nodes != nullptr && i < nodes->Length(); ++i)
            n += nodes->Data()[i] != nullptr && OrvixEngine::Object::IsNativeObjectAlive(nodes->Data()[i]) ? 1 : 0;
        path = Tarmic::Array<Vector3>::New(n);
        const Vector3 at = transform()->GetPosition();
        for (uint32_t i = 0, j = 0; nodes != nullptr && i < nodes->Length(); ++i)
        {
            OrvixEngine::Transform* node = nodes->Data()[i];
            if (node == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(node))
                continue;
            const Vector3 offset = node->GetLocalPosition();
            path->Data()[j++] = Vector3{ at.x + offset.x, at.y + offset.y, at.z + offset.z };
        }
        // A loop of fewer than two points has no other node to start from.
        if (randomStart && n >= 2)
        {
            const uint32_t k = static_cast<uint32_t>(OrvixEngine::Random::Range(0, static_cast<int32_t>(n - 1)));
            Tarmic::Array<Vector3>* turned = Tarmic::Array<Vector3>::New(n);
            for (uint32_t j = 0; j + 1 < n; ++j)
                turned->Data()[j] = j + k < n - 1 ? path->Data()[j + k] : path->Data()[j + k - (n - 1)];
            turned->Data()[n - 1] = turned->Data()[0];
            path = turned;
        }
        if (n > 0)
            transform()->SetPosition(path->Data()[0]);
    }

    void EnemyController::SetMoving(bool moving)
    {
        if (animator == nullptr)
            return;
        animator->SetBool(Tarmic::StringNewUTF8(GT::kIdleParameter), !moving);
        animator->SetBool(Tarmic::StringNewUTF8(GT::kSkatingParameter), moving);
    }

    void EnemyController::MoveOn()
    {
        if (pathSource == nullptr)
            return;
        Tweener::Stop(gameObject(), false);
        // The tween engine refuses a path of fewer than two points: the enemy stays idle.
        if (path == nullptr || path->Length() < 2)
        {
            if (!shortPathWarned)
                OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8(GT::kShortPatrolWarning), gameObject());
            shortPathWarned = true;
            SetMoving(false);
            return;
        }
        Tweener::MoveTo(gameObject(), TweenArgs({ { "path", path }, { "faceAlong", Boxed(true) }, { "loop", Boxed(static_cast<int32_t>(PropTweens::kRestart)) },
                                          { "speed", Boxed(speed) }, { "ease", Boxed(PropTweens::kLinear) } }));
        SetMoving(true);
    }

    void EnemyController::StopMoving()
    {
        Tweener::Stop(gameObject(), false);
        SetMoving(false);
    }

    void AnimatedProp::Construct()
    {
        EnemyController::Construct();
        triggerDistance = 3.0f;
    }

    void AnimatedProp::Start()
    {
        FaceAcross();
        FindPlayer();
    }

    void AnimatedProp::FaceAcross()
    {
        PropTweens::SetYaw(gameObject(), transform()->GetPosition().z > 0.0f ? 180.0f : 0.0f);
    }

    void AnimatedProp::FindPlayer()
    {
        if (GameController* game = SceneLoader::Get<GameController>())
            player = game->player;
        SetMoving(false);
    }

    void AnimatedProp::Update()
    {
        if (triggered || player == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(player))
            return;
        const Vector3 at = transform()->GetPosition();
        if (std::fabs(at.x - player->transform()->GetPosition().x) >= triggerDistance)
            return;
        triggered = true;
        SetMoving(true);
        Tweener::MoveTo(gameObject(), TweenArgs({ { "z", Boxed(-at.z) }, { "local", Boxed(true) }, { "speed", Boxed(speed) }, { "ease", Boxed(PropTweens::kLinear) },
                                          { "onDone", Tarmic::StringNewUTF8(GT::kArriveMessage) } }));
    }

    void AnimatedProp::Arrive()
    {
        SetMoving(false);
    }
}

TARMIC_DEFINE_TABLE(Game::EnemyController)
TARMIC_DEFINE_TABLE(Game::AnimatedProp)
