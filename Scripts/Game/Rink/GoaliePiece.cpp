// The goalie piece's remembered body position and its colliders on reuse.
#include "Scripts/Game/Rink/GoaliePiece.h"

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Transform.h"

namespace Game
{
    GoalieController* ChildColliderToggler::GetGoalie()
    {
        if (goalie != nullptr && OrvixEngine::Object::IsNativeObjectAlive(goalie))
            return goalie;
        goalie = GetComponentInChildren<GoalieController>();
        return goalie;
    }

    void ChildColliderToggler::OnCreate()
    {
        GoaliePieceCreateRoutine* routine = static_cast<GoaliePieceCreateRoutine*>(Tarmic::ObjectNew(GoaliePieceCreateRoutine::Class()));
        // Set before Run, because MoveNext follows piece unchecked.
        routine->piece = this;
        TimedRoutine::Run(this, routine);
    }

    void ChildColliderToggler::OnReuse()
    {
        GoalieController* keeper = GetGoalie();
        // The saved position is local to the body's parent, so it fits wherever the piece now
        // lies. Without a goalie or a body this part is skipped, and the colliders are still
        // handled.
        if (keeper != nullptr && keeper->body != nullptr)
            keeper->body->transform()->SetLocalPosition(savedBodyPosition);
        OrvixEngine::Transform* own = transform();
        if (own->GetChildCount() == 0)
            return;
        // Only the first child's subtree is searched, so the order of the piece's children
        // matters. The false argument leaves out inactive objects, whose colliders keep their
        // state.
        Tarmic::Array<OrvixEngine::Collider*>* colliders = own->GetChild(0)->gameObject()->GetComponentsInChildren<OrvixEngine::Collider>(false);
        for (uint32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
            colliders->Data()[i]->set_enabled(true);
    }

    bool GoaliePieceCreateRoutine::MoveNext()
    {
        if (step == 0)
        {
            Next();
            return true;
        }
        // Reached on the second call, after the end-of-frame wait. If the goalie or its body is
        // missing, savedBodyPosition stays as it was.
        GoalieController* keeper = piece->GetGoalie();
        if (keeper != nullptr && keeper->body != nullptr)
            piece->savedBodyPosition = keeper->body->transform()->GetLocalPosition();
        return false;
    }
}

TARMIC_DEFINE_TABLE(Game::ChildColliderToggler)
TARMIC_DEFINE_TABLE(Game::GoaliePieceCreateRoutine)
