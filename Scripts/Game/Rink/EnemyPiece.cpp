// The enemy pieces' remembered pose and their restart on reuse.
#include "Scripts/Game/Rink/EnemyPiece.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstructions.h"
#include "Scripts/Game/Tween/Tweener.h"

namespace Game
{
    namespace
    {
        // T has to be a managed class with a piece field. That field is set before the routine is
        // handed to TimedRoutine::Run, since MoveNext follows piece without a null check.
        template<class T>
        T* NewRoutine(EnemyPiece* piece)
        {
            T* routine = static_cast<T*>(Tarmic::ObjectNew(T::Class()));
            routine->piece = piece;
            return routine;
        }

        // The patrol from where the enemy now stands.
        void Patrol(EnemyController* enemy)
        {
            if (enemy == nullptr)
                return;
            // BuildPath lays the loop round the enemy's present position, so the enemy's pose must
            // be settled before this call. MoveOn then needs the path built here.
            enemy->BuildPath();
            enemy->MoveOn();
        }
    }

    EnemyController* EnemyPiece::GetEnemy()
    {
        // A managed object can outlast its native one, so a non-null pointer alone does not prove
        // the enemy still exists. A search that finds nothing stores null, and the next call
        // searches again.
        if (enemy != nullptr && OrvixEngine::Object::IsNativeObjectAlive(enemy))
            return enemy;
        enemy = GetComponentInChildren<EnemyController>();
        return enemy;
    }

    void EnemyPiece::OnCreate()
    {
        TimedRoutine::Run(this, NewRoutine<EnemyCreateRoutine>(this));
    }

    void EnemyPiece::OnReuse()
    {
        // The method is found by name once and kept. CallVirtual then picks the override of this
        // object's own class, so a derived piece can supply another routine. The string must
        // follow any renaming of the method.
        static const TarmicMethod* const s_Create = Tarmic::ClassFindMethodInHierarchy(Class(), "CreateReuseRoutine", 0);
        TimedRoutine::Run(this, Tarmic::CallVirtual<TimedRoutine*>(this, s_Create));
    }

    TimedRoutine* EnemyPiece::CreateReuseRoutine()
    {
        return NewRoutine<EnemyReuseRoutine>(this);
    }

    void EnemyPiece::RememberPose()
    {
        EnemyController* actor = GetEnemy();
        if (actor == nullptr)
            return;
        // Local values are relative to the enemy's parent, so the pose still holds after the piece
        // has been placed elsewhere.
        savedPosition = actor->transform()->GetLocalPosition();
        savedRotation = actor->transform()->GetLocalRotation();
    }

    void SkaterPiece::OnReuse()
    {
        EnemyPiece::OnReuse();
        EnemyController* actor = GetEnemy();
        if (actor == nullptr)
            return;
        // This ends tweens begun before now. The patrol that the base call arranged starts only in
        // the routine's second step, at the end of the frame, so it is not cancelled here.
        Tweener::Stop(actor->gameObject(), false);
        if (Tarmic::ObjectIsInstanceOf(actor, AnimatedProp::Class()))
            static_cast<AnimatedProp*>(actor)->triggered = false;
    }

    TarmicObject* EnemyCreateRoutine::get_Current()
    {
        return Tarmic::ObjectNew(OrvixEngine::WaitForEndOfFrame::Class());
    }

    bool EnemyCreateRoutine::MoveNext()
    {
        // The pose has to be saved a step before Patrol, because BuildPath may put the enemy at a
        // random node and MoveOn then keeps it moving.
        switch (step)
        {
            case 0:
                Next();
                return true;
            case 1:
                piece->RememberPose();
                Next();
                return true;
            default:
                Patrol(piece->GetEnemy());
                return false;
        }
    }

    bool EnemyReuseRoutine::MoveNext()
    {
        if (step == 0)
        {
            // The enemy a contact put away comes back where its piece first saw it. Its loop of the
            // last placement ends first: left running, it would drag the enemy back there.
            if (EnemyController* actor = piece->GetEnemy())
            {
                Tweener::Stop(actor->gameObject(), false);
                actor->gameObject()->SetActive(true);
                if (OrvixEngine::Collider* collider = actor->GetComponent<OrvixEngine::Collider>())
                    collider->set_enabled(true);
                actor->transform()->SetLocalPosition(piece->SavedPosition());
                actor->transform()->SetLocalRotation(piece->SavedRotation());
            }
            Next();
            return true;
        }
        // The enemy is asked for again because it may have gone during the wait; Patrol accepts
        // null.
        Patrol(piece->GetEnemy());
        return false;
    }
}

TARMIC_DEFINE_TABLE(Game::EnemyPiece)
TARMIC_DEFINE_TABLE(Game::SkaterPiece)
TARMIC_DEFINE_TABLE(Game::EnemyCreateRoutine)
TARMIC_DEFINE_TABLE(Game::EnemyReuseRoutine)
