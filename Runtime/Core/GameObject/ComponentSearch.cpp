// Searches across script classes, the parent chain and the active-game-object lists.
#include "Runtime/Core/GameObject/ComponentSearch.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Core/Transform/TransformHierarchy.h"

namespace
{
    // Finds a component by script class, along the parent chain or by tag, and answers the first
    // match or null. FindComponent and the parent walk start from a given game object's component
    // list, while FindMainCamera starts from the shared list of active tagged game objects.
    const int32_t kCameraClassID = 20;
    const uint16_t kMainCameraTag = 5;
}

Component* FindComponent(GameObject& gameObject, int32_t classID, Object* script)
{
    if (classID != kTarmicBehaviourClassID)
        return gameObject.FindComponentDerived(classID);
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    // The class ID alone cannot tell script behaviours apart, so the match goes by script class. A
    // missing script or hook gives a null class, which ends the search.
    ScriptingClassPtr scriptClass = script != nullptr && hooks.getScriptAssetClass != nullptr ? hooks.getScriptAssetClass(*script) : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), kTarmicBehaviourClassID))
            continue;
        if (ScriptClassIsSubclassOf(GetComponentScriptClass(*component), scriptClass))
            return component;
    }
    return nullptr;
}

Component* FindComponentInParentsExact(GameObject& gameObject, int32_t classID)
{
    Component* transform = gameObject.GetTransformPtr();
    // Without a transform there is no parent chain to climb, so only this game object's own list
    // is searched.
    if (transform == nullptr)
        return gameObject.FindComponentExact(classID);
    for (; transform != nullptr; transform = GetParentTransform(*transform))
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        if (Component* found = owner->FindComponentExact(classID))
            return found;
    }
    return nullptr;
}

Component* FindMainCamera()
{
    GameObjectList& tagged = *GetActiveGameObjectLists().tagged;
    for (GameObjectList::Node* node = tagged.First(); node != tagged.End(); node = node->GetNext())
    {
        GameObject* gameObject = node->GetData();
        // The list takes active game objects with any nonzero tag, so the others are passed over
        // here.
        if (gameObject->GetTag() != kMainCameraTag)
            continue;
        Component* camera = gameObject->FindComponentExact(kCameraClassID);
        // A disabled camera does not end the search: the next tagged game object is tried.
        if (camera != nullptr && static_cast<Behaviour*>(camera)->GetEnabled())
            return camera;
    }
    return nullptr;
}
