// The user-authorization dialog's game object, made and removed on demand.
#include "Runtime/Core/GameObject/UserAuthorizationDialog.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"

namespace
{
    // Kept out of scene saves and listings.
    const uint32_t kDialogHideFlags = 1;

    // The live object, else the one its file would load (null for runtime IDs).
    Object* ResolveInstanceID(int32_t instanceID)
    {
        return ResolveImmediatePtr(instanceID, false);
    }

    GameObject* FindDialogGameObject(int32_t instanceID)
    {
        Object* object = ResolveInstanceID(instanceID);
        // An ID that now names something else is no dialog to reuse or destroy.
        if (object == nullptr || !object->IsDerivedFromClassID(GameObject::kClassID))
            return nullptr;
        return static_cast<GameObject*>(object);
    }
}

UserAuthorizationDialogState& UserAuthorizationDialogState::Get()
{
    static UserAuthorizationDialogState s_State;
    return s_State;
}

Component* UpdateUserAuthorizationDialog(UserAuthorizationDialogState& state)
{
    GameObject* gameObject = FindDialogGameObject(state.m_GameObjectInstanceID);
    if (state.m_Show == 0)
    {
        if (gameObject != nullptr)
            DestroyObjectImmediately(gameObject);
        return nullptr;
    }
    if (gameObject == nullptr)
    {
        gameObject = CreateGameObject("", "Transform", "UserAuthorizationDialog", nullptr);
        if (gameObject == nullptr)
            return nullptr;
        state.m_GameObjectInstanceID = gameObject->GetInstanceID();
        gameObject->SetHideFlags(kDialogHideFlags);
    }
    return gameObject->FindComponentExact(kTarmicBehaviourClassID);
}
