/*
 * A failed engine test of the static slot makes GetInstance build a named host object, attach the
 * component and overwrite the slot. Later calls return that same component until it is destroyed
 * or SetInstance replaces it.
 */
#include "Scripts/Game/Menus/InstanceHolder.h"

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/GameScriptImage.h"

namespace Game
{
    TARMIC_REGISTER_CLASS(kGameImageName, InstanceHolder)

    InstanceHolder* InstanceHolder::GetInstance()
    {
        if (!OrvixEngine::Object::OpImplicit(s_Instance))
        {
            OrvixEngine::GameObject* host = static_cast<OrvixEngine::GameObject*>(Tarmic::ObjectNew(OrvixEngine::GameObject::Class()));
            host->ConstructNamed(Tarmic::StringNewUTF8(kObjectName));
            s_Instance = host->AddComponent<InstanceHolder>();
        }
        return s_Instance;
    }
}

TARMIC_DEFINE_TABLE(Game::InstanceHolder)
