// Immediate destruction, the removal check of components, and hierarchy teardown into batches.
#include "Runtime/Core/Destroy/DestroyObject.h"

#include <unordered_set>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/ComponentRequirements.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
    // Classes whose code lives elsewhere; only their IDs matter here.
    constexpr int32_t kRectTransformClassID = 224;
    constexpr int32_t kAssetBundleClassID = 142;

    const char* const kDestroyedTwice = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
    const char* const kGameObjectActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

    bool StillExists(const Object* object, int32_t instanceID)
    {
        return instanceID != 0 && Object::IDToPointer(instanceID) == object;
    }

    std::string ComponentDisplayName(Component& component)
    {
        ScriptingClassPtr klass = GetComponentScriptClass(component);
        if (klass != nullptr)
        {
            const char* name = GetScriptClassName(klass);
            return std::string(name != nullptr ? name : "") + " (Script)";
        }
        return component.GetClassName();
    }

    GameObject* ParentGameObject(GameObject& gameObject)
    {
        Transform* transform = AsTransform(gameObject.GetTransformPtr());
        if (transform == nullptr || transform->GetParent() == nullptr)
            return nullptr;
        return transform->GetParent()->GetGameObjectPtr();
    }

    void DestroyComponentImmediately(Component& component, bool skipDependencyCheck)
    {
        GameObject* owner = component.GetGameObjectPtr();
        if (owner == nullptr)
        {
            component.WillDestroyComponent();
            DestroySingleObject(&component);
            return;
        }
        if (GetDisableImmediateDestruction())
        {
            ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.", component.GetInstanceID());
            return;
        }
        if (owner->IsDestroying())
        {
            ErrorStringObject(kDestroyedTwice, component.GetInstanceID());
            return;
        }
        if (owner->IsActivating())
        {
            ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", owner->GetInstanceID());
            return;
        }
        if (!skipDependencyCheck)
        {
            std::string error;
            if (!CanRemoveComponent(component, &error))
            {
                if (!error.empty())
                    ErrorStringObject(error.c_str(), component.GetInstanceID());
                return;
            }
        }
        if (component.IsDerivedFromClassID(kRectTransformClassID))
        {
            ErrorStringObject(Format("Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the RectTransform component is not allowed.", owner->GetName()).c_str(), component.GetInstanceID());
            return;
        }
        // The callbacks below run outside code, which may destroy the component itself.
        const int32_t instanceID = component.GetInstanceID();
        if (owner->IsActiveInHierarchy())
        {
            component.Deactivate(kWillDestroySingleComponentDeactivate);
            if (!StillExists(&component, instanceID))
                return;
        }
        component.WillDestroyComponent();
        if (!StillExists(&component, instanceID))
            return;
        int32_t index = owner->GetComponentIndex(&component);
        if (index < 0)
        {
            ErrorString("Component Removing internal failure");
            return;
        }
        owner->RemoveComponentAtIndex(static_cast<size_t>(index));
        DestroySingleObject(&component);
    }

    // The game objects of the children of gameObject's transform, in order.
    void AppendChildGameObjects(GameObject& gameObject, std::vector<GameObject*>& out)
    {
        if (Transform* transform = AsTransform(gameObject.GetTransformPtr()))
            for (Transform* child : transform->GetChildren())
                if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                    out.push_back(child->GetGameObjectPtr());
    }

    // The walks below go down the hierarchy on a stack of their own rather than the call stack, and
    // visit each game object once: a hierarchy of any depth, or links that lead back to a game
    // object already met, end the walk instead of overflowing the stack or freeing an object twice.
    using VisitedSet = std::unordered_set<const GameObject*>;

    // Marks the subtree as being destroyed and tells every component; answers how many objects.
    size_t PrepareForDestruction(GameObject& root)
    {
        size_t count = 0;
        VisitedSet visited;
        std::vector<GameObject*> pending = { &root };
        std::vector<GameObject*> children;
        while (!pending.empty())
        {
            GameObject& gameObject = *pending.back();
            pending.pop_back();
            if (!visited.insert(&gameObject).second)
                continue;
            if (gameObject.IsActivating())
            {
                ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
                continue;
            }
            gameObject.WillDestroyGameObject();
            for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
                gameObject.GetComponentAtIndex(i).WillDestroyComponent();
            count += gameObject.GetComponentCount() + 1;
            // Reversed onto the stack, so the first child is told first, as a recursion would.
            children.clear();
            AppendChildGameObjects(gameObject, children);
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
        return count;
    }

    void AddGameObjectToBatch(GameObject& gameObject, DeletionBatch& batch)
    {
        // Copied: a component leaves its game object's list when it is unregistered, which happens
        // whenever the batch fills up.
        std::vector<Component*> components;
        components.reserve(gameObject.GetComponentCount());
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            components.push_back(gameObject.GetComponentPtrAtIndex(i));
        for (Component* component : components)
            batch.Add(component);
        batch.Add(&gameObject);
    }

    // Children before their parent, each game object after its components.
    void AddHierarchyToBatch(GameObject& root, DeletionBatch& batch)
    {
        struct Step
        {
            GameObject* gameObject;
            bool childrenDone;
        };
        VisitedSet visited;
        std::vector<Step> pending = { Step{ &root, false } };
        std::vector<GameObject*> children;
        while (!pending.empty())
        {
            const Step step = pending.back();
            pending.pop_back();
            GameObject& gameObject = *step.gameObject;
            if (step.childrenDone)
            {
                AddGameObjectToBatch(gameObject, batch);
                continue;
            }
            if (!visited.insert(&gameObject).second)
                continue;
            if (gameObject.IsActivating())
            {
                ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
                if (Transform* transform = AsTransform(gameObject.GetTransformPtr()))
                {
                    transform->RemoveFromParent(0);
                    transform->SetParentInternal(nullptr);
                }
                continue;
            }
            pending.push_back(Step{ &gameObject, true });
            // A copy: unregistering a child transform takes it out of its parent's list.
            children.clear();
            AppendChildGameObjects(gameObject, children);
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                pending.push_back(Step{ *child, false });
        }
    }
}

bool CanRemoveComponent(Component& component, std::string* error)
{
    if (error != nullptr)
        error->clear();
    GameObject* owner = component.GetGameObjectPtr();
    if (owner == nullptr || owner->GetComponentIndex(&component) < 0)
        return false;
    if (component.IsDerivedFromClassID(Transform::kClassID))
    {
        if (error != nullptr)
            *error = Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.", owner->GetName());
        return false;
    }
    const int32_t removedClassID = component.GetClassIDVirtual();
    ScriptingClassPtr removedScript = GetComponentScriptClass(component);
    std::string dependents;
    int32_t sameKind = 0;
    for (size_t i = 0; i < owner->GetComponentCount(); ++i)
    {
        Component* other = owner->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        const int32_t otherClassID = other->GetClassIDVirtual();
        const ComponentClassList& required = GetRequiredComponents(otherClassID);
        for (int32_t requiredID : required)
        {
            if (requiredID != removedClassID)
                continue;
            if (!dependents.empty())
                dependents += ", ";
            dependents += other->GetClassName();
            break;
        }
        if (otherClassID == removedClassID && (removedScript == nullptr || GetComponentScriptClass(*other) == removedScript))
            ++sameKind;
    }
    if (sameKind < 2 && !dependents.empty())
    {
        if (error != nullptr)
            *error = Format("Can't remove %s because %s depends on it", ComponentDisplayName(component).c_str(), dependents.c_str());
        return false;
    }
    return true;
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(kWillDestroyGameObjectDeactivate);
    size_t count = PrepareForDestruction(gameObject);
    if (Transform* transform = AsTransform(gameObject.GetTransformPtr()))
    {
        // Mode 1: the subtree hears it is leaving and the parent's game object that a child went.
        transform->RemoveFromParent(1);
        transform->SetParentInternal(nullptr);
    }
    if (count == 0)
        return;
    DeletionBatch batch(count);
    AddHierarchyToBatch(gameObject, batch);
    batch.Commit();
}

void DestroyObjectImmediately(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFromClassID(Component::kClassID))
    {
        DestroyComponentImmediately(*static_cast<Component*>(object), skipDependencyCheck);
        return;
    }
    if (object->IsDerivedFromClassID(GameObject::kClassID))
    {
        GameObject& gameObject = *static_cast<GameObject*>(object);
        if (GetDisableImmediateDestruction())
        {
            ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead.", gameObject.GetInstanceID());
            return;
        }
        if (gameObject.IsDestroying())
        {
            ErrorStringObject(kDestroyedTwice, gameObject.GetInstanceID());
            return;
        }
        GameObject* parent = ParentGameObject(gameObject);
        if (gameObject.IsActivating() || (parent != nullptr && parent->IsActivating()))
        {
            ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
            return;
        }
        DestroyGameObjectHierarchy(gameObject);
        return;
    }
    if (object->IsDerivedFromClassID(kAssetBundleClassID))
    {
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.", object->GetInstanceID());
        return;
    }
    DestroySingleObject(object);
}

std::string GetHierarchyPath(Object* object)
{
    if (object == nullptr)
        return std::string();
    GameObject* gameObject = nullptr;
    if (object->IsDerivedFromClassID(GameObject::kClassID))
        gameObject = static_cast<GameObject*>(object);
    else if (object->IsDerivedFromClassID(Component::kClassID))
        gameObject = static_cast<Component*>(object)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return std::string();
    std::string path = gameObject->GetName();
    Transform* transform = AsTransform(gameObject->GetTransformPtr());
    for (Transform* t = transform != nullptr ? transform->GetParent() : nullptr; t != nullptr; t = t->GetParent())
    {
        if (t->GetGameObjectPtr() == nullptr)
            break;
        path = std::string(t->GetGameObject().GetName()) + "/" + path;
    }
    return path;
}

std::string GetSceneHierarchyPathText(Object* object)
{
    std::string path = GetHierarchyPath(object);
    if (path.empty())
        return path;
    return "Scene hierarchy path \"" + path + "\"";
}

std::string GetObjectDescription(Object* object)
{
    if (object == nullptr)
        return "null";
    const char* name = object->GetName();
    std::string className;
    ScriptingClassPtr klass = object->IsDerivedFromClassID(Component::kClassID) ? GetComponentScriptClass(*static_cast<Component*>(object)) : nullptr;
    if (klass != nullptr && GetScriptClassName(klass) != nullptr)
        className = GetScriptClassName(klass);
    else
        className = std::string("OrvixEngine.") + object->GetClassName();
    return Format("%s (%s)", name != nullptr ? name : "", className.c_str());
}
