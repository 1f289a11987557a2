// GameObject: the component list, activation and deactivation, layers and names, the supported
// messages mask, the active-game-object lists and the repair of loaded game objects.
#include "Runtime/Core/GameObject/GameObject.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"
#include "Runtime/Core/GameObject/ComponentRequirements.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Transform/TransformHierarchy.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    const int32_t kTransformClassID = 4;
    const int32_t kRectTransformKeptClassID = 224;
    const int32_t kIgnoredComponentClassID = 17;
    // Hide flags given to a component that turned out to belong to another game object.
    const uint32_t kHideAndDontSaveFlags = 61;

    GameObjectList* s_ActiveLists[2] = { nullptr, nullptr };

    void CreateActiveLists()
    {
        for (GameObjectList*& list : s_ActiveLists)
            if (list == nullptr)
                list = ORVIX_NEW(GameObjectList, kMemBaseObject)();
    }

    void DestroyActiveLists()
    {
        // The list destructor unlinks every node, so no game object keeps a link into it.
        for (GameObjectList*& list : s_ActiveLists)
        {
            ORVIX_DELETE(list, kMemBaseObject);
            list = nullptr;
        }
    }

    // Instance IDs survive the objects they name; a pointer may be reused by a new object.
    bool GameObjectStillExists(int32_t instanceID, const Object* object)
    {
        return Object::IDToPointer(instanceID) == object;
    }

    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemTempAlloc>> TempIDList;
}

ActiveGameObjectLists GetActiveGameObjectLists()
{
    CreateActiveLists();
    return ActiveGameObjectLists{ s_ActiveLists[0], s_ActiveLists[1] };
}

GameObject::GameObject(MemLabelId label)
    : EditorExtension(label)
    , m_Components(DynamicLabelAllocator<ComponentPair>(label))
    , m_Layer(0)
    , m_Tag(0)
    , m_IsActive(false)
    , m_ActiveCache(kActiveCacheUnknown)
    , m_IsDestroying(0)
    , m_IsActivating(0)
    , m_SupportedMessages(0)
    , m_ActiveListNode(this)
{
}

GameObject::~GameObject()
{
    MarkSendsDestroyed();
    m_ActiveListNode.RemoveFromList();
    m_Name.Release();
}

void GameObject::CleanupBeforeDestroy()
{
    // Runs on the main thread before the memory can go, also when a worker frees it later: this is
    // where a running send learns that its target is gone and the active list lets go of it.
    MarkSendsDestroyed();
    m_ActiveListNode.RemoveFromList();
    for (ComponentPair& pair : m_Components)
        if (pair.component != nullptr && pair.component->m_GameObject == this)
            pair.component->m_GameObject = nullptr;
    m_Components.clear();
    Super::CleanupBeforeDestroy();
}

void GameObject::InitializeClass()
{
    CreateActiveLists();
}

void GameObject::CleanupClass()
{
    DestroyActiveLists();
    CleanupMessageHandlers();
}

int32_t GameObject::GetClassIDVirtual() const
{
    return kClassID;
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

const char* GameObject::GetName() const
{
    return m_Name.c_str();
}

void GameObject::SetName(const char* name)
{
    if (name == nullptr)
        name = SharedString::Empty;
    if (strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.AssignChars(name, GetMemoryLabel());
}

void GameObject::SetHideFlags(uint32_t flags)
{
    Super::SetHideFlags(flags);
    for (ComponentPair& pair : m_Components)
        if (pair.component != nullptr)
            pair.component->SetHideFlags(flags);
}

void GameObject::AwakeFromLoad(AwakeFromLoadMode awakeMode)
{
    Super::AwakeFromLoad(awakeMode);
    UpdateSupportedMessages();
    UpdateActiveGONode();
}

// ---- Component list -------------------------------------------------------------------------

Component* GameObject::FindComponentExact(int32_t classID) const
{
    for (const ComponentPair& pair : m_Components)
        if (pair.classID == classID)
            return pair.component;
    return nullptr;
}

Component* GameObject::FindComponentDerived(int32_t classID) const
{
    const ClassRegistry& registry = ClassRegistry::Get();
    for (const ComponentPair& pair : m_Components)
        if (registry.IsDerivedFrom(pair.classID, classID))
            return pair.component;
    return nullptr;
}

Component* GameObject::GetTransformPtr() const
{
    for (const ComponentPair& pair : m_Components)
        if (IsTransformClassID(pair.classID))
            return pair.component;
    return nullptr;
}

int32_t GameObject::CountDerivedComponents(int32_t classID) const
{
    const ClassRegistry& registry = ClassRegistry::Get();
    int32_t count = 0;
    for (const ComponentPair& pair : m_Components)
        if (registry.IsDerivedFrom(pair.classID, classID))
            ++count;
    return count;
}

Component* GameObject::FindConflictingComponent(int32_t classID) const
{
    const ClassRegistry& registry = ClassRegistry::Get();
    for (int32_t conflicting : GetConflictingComponents(classID))
        for (const ComponentPair& pair : m_Components)
            if (registry.IsDerivedFrom(pair.classID, conflicting))
                return pair.component;
    return nullptr;
}

int32_t GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (m_Components[i].component == component)
            return static_cast<int32_t>(i);
    return -1;
}

void GameObject::AddComponentInternal(Component* component)
{
    if (component == nullptr)
        return;
    const int32_t instanceID = GetInstanceID();
    m_Components.push_back(ComponentPair{ component->GetClassIDVirtual(), component });
    component->SetHideFlags(GetHideFlags());
    component->m_GameObject = this;
    component->AwakeFromLoad(IsActiveInHierarchy() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    // The component's after-load call may have destroyed this game object.
    if (!GameObjectStillExists(instanceID, this))
        return;
    MessageData data;
    data.SetData(component, Component::kClassID);
    SendMessageAny(kDidAddComponent, data);
    if (!GameObjectStillExists(instanceID, this))
        return;
    UpdateSupportedMessages();
}

void GameObject::AddComponentRaw(Component* component)
{
    if (component == nullptr)
        return;
    m_Components.push_back(ComponentPair{ component->GetClassIDVirtual(), component });
    component->m_GameObject = this;
}

void GameObject::EraseComponentAt(size_t index)
{
    m_Components.erase(m_Components.begin() + static_cast<ptrdiff_t>(index));
}

void GameObject::RemoveComponentAtIndex(size_t index)
{
    if (index >= m_Components.size())
        return;
    const int32_t instanceID = GetInstanceID();
    Component* component = m_Components[index].component;
    EraseComponentAt(index);
    if (component != nullptr)
        component->m_GameObject = nullptr;
    MessageData data;
    data.SetData(component, Component::kClassID);
    SendMessageAny(kDidRemoveComponent, data);
    if (!GameObjectStillExists(instanceID, this))
        return;
    UpdateSupportedMessages();
}

void GameObject::RemoveComponentEntryQuietly(const Component* component)
{
    int32_t index = GetComponentIndex(component);
    if (index >= 0)
        EraseComponentAt(static_cast<size_t>(index));
}

// ---- Activation -----------------------------------------------------------------------------

namespace
{
    GameObject* GetParentGameObject(GameObject& gameObject)
    {
        Component* transform = gameObject.GetTransformPtr();
        Component* parent = transform != nullptr ? GetParentTransform(*transform) : nullptr;
        return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
}

bool GameObject::IsActiveInHierarchy()
{
    if (m_ActiveCache != kActiveCacheUnknown)
        return m_ActiveCache != 0;
    // Up the parents in a loop rather than on the call stack, so a hierarchy of any depth is
    // answered. Each object's cache holds its own switch while the walk is above it: an object met
    // again (a loop of parents) answers with that, and the walk stops there.
    GameObject* last = this;
    bool active = false;
    for (GameObject* at = this;;)
    {
        last = at;
        active = at->m_IsActive && !at->IsPersistent();
        at->m_ActiveCache = active ? 1 : 0;
        if (!active)
            break;
        GameObject* next = GetParentGameObject(*at);
        if (next == nullptr)
            break;
        if (next->m_ActiveCache != kActiveCacheUnknown)
        {
            active = next->m_ActiveCache != 0;
            break;
        }
        at = next;
    }
    // The same way up again: every object below the last one reached is switched on itself and
    // takes the answer from above.
    for (GameObject* at = this;; at = GetParentGameObject(*at))
    {
        if (at->m_ActiveCache != 0)
            at->m_ActiveCache = active ? 1 : 0;
        if (at == last)
            break;
    }
    return m_ActiveCache != 0;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    m_IsActive = true;
    ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    if (!IsActiveInHierarchy())
    {
        m_IsActive = false;
        return;
    }
    m_IsActive = false;
    ActivateAwakeRecursively(operation);
}

void GameObject::RefreshActivation()
{
    if (m_ActiveCache != kActiveCacheUnknown)
        ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::ActivateAwakeRecursively(DeactivateOperation operation)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    ActivateAwakeRecursivelyInternal(operation, queue);
    // The whole hierarchy has been walked before anything wakes; the queue finds every object
    // again by instance ID, so one destroyed by an earlier after-load call is skipped.
    queue.AwakeAll(kActivateAwakeFromLoad, false);
}

namespace
{
    // One game object of an activation walk: its state when it was entered and where its
    // children's instance IDs are on the walk's shared list.
    struct ActivationStep
    {
        GameObject* gameObject;
        int32_t instanceID;
        bool changed;
        bool nowActive;
        size_t firstChild;
        size_t nextChild;
        size_t endChild;
    };
    typedef std::vector<ActivationStep, LabelAllocator<ActivationStep, kMemTempAlloc>> ActivationSteps;
}

void GameObject::ActivateAwakeRecursivelyInternal(DeactivateOperation operation, AwakeFromLoadQueue& queue)
{
    // Children before their parent, walked on a stack of its own so a hierarchy of any depth is
    // walked without deepening the call stack. A game object that is being walked already (a loop
    // back to one of its ancestors) is refused with an error and not entered again.
    ActivationSteps steps;
    TempIDList childIDs;
    auto enter = [&steps, &childIDs](GameObject& gameObject)
    {
        if (gameObject.m_IsActivating)
        {
            ErrorStringObject("GameObject is already being activated or deactivated.", gameObject.GetInstanceID());
            return;
        }
        gameObject.m_IsActivating = 1;
        uint8_t oldCache = gameObject.m_ActiveCache;
        gameObject.m_ActiveCache = kActiveCacheUnknown;
        bool nowActive = gameObject.IsActiveInHierarchy();
        const size_t first = childIDs.size();
        // Deactivation calls out to components, which may destroy objects, so the children are
        // taken by instance ID and looked up again when their turn comes.
        if (Component* transform = gameObject.GetTransformPtr())
        {
            int32_t childCount = GetTransformChildCount(*transform);
            for (int32_t i = 0; i < childCount; ++i)
            {
                Component* child = GetTransformChild(*transform, i);
                if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                    childIDs.push_back(child->GetGameObjectPtr()->GetInstanceID());
            }
        }
        steps.push_back(ActivationStep{ &gameObject, gameObject.GetInstanceID(), oldCache == kActiveCacheUnknown || (oldCache != 0) != nowActive, nowActive,
            first, first, childIDs.size() });
    };

    enter(*this);
    while (!steps.empty())
    {
        ActivationStep& step = steps.back();
        // A child's walk may have destroyed this one: its walk ends there, unfinished.
        if (!GameObjectStillExists(step.instanceID, step.gameObject))
        {
            childIDs.resize(step.firstChild);
            steps.pop_back();
            continue;
        }
        if (step.nextChild < step.endChild)
        {
            Object* child = Object::IDToPointer(childIDs[step.nextChild++]);
            if (child != nullptr && child->GetClassIDVirtual() == kClassID)
                enter(static_cast<GameObject&>(*child));
            continue;
        }
        const ActivationStep done = step;
        childIDs.resize(done.firstChild);
        steps.pop_back();
        done.gameObject->FinishActivationStep(operation, queue, done.nowActive, done.changed);
    }
}

void GameObject::FinishActivationStep(DeactivateOperation operation, AwakeFromLoadQueue& queue, bool nowActive, bool changed)
{
    const int32_t instanceID = GetInstanceID();
    if (changed)
    {
        if (nowActive)
        {
            for (ComponentPair& pair : m_Components)
            {
                if (pair.component == nullptr)
                    continue;
                pair.component->m_GameObject = this;
                queue.Add(*pair.component);
            }
            UpdateActiveGONode();
        }
        else
        {
            TempIDList components;
            components.reserve(m_Components.size());
            for (const ComponentPair& pair : m_Components)
                if (pair.component != nullptr)
                    components.push_back(pair.component->GetInstanceID());
            for (int32_t componentID : components)
            {
                Object* object = Object::IDToPointer(componentID);
                if (object == nullptr || GetComponentIndex(static_cast<Component*>(object)) < 0)
                    continue;
                static_cast<Component*>(object)->Deactivate(operation);
                if (!GameObjectStillExists(instanceID, this))
                    return;
            }
            m_ActiveListNode.RemoveFromList();
        }
    }
    m_IsActivating = 0;
}

void GameObject::UpdateActiveGONode()
{
    m_ActiveListNode.RemoveFromList();
    if (!IsActiveInHierarchy())
        return;
    ActiveGameObjectLists lists = GetActiveGameObjectLists();
    (m_Tag != 0 ? lists.tagged : lists.untagged)->PushBack(m_ActiveListNode);
}

void GameObject::SetLayer(uint32_t layer)
{
    if (layer > kMaxLayer)
    {
        ErrorStringObject("A game object can only be in one layer. The layer needs to be in the range [0...31]", GetInstanceID());
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessageAny(kLayersChanged, data);
}

void GameObject::CopyGameObjectFields(GameObject& target) const
{
    target.m_Layer = m_Layer;
    target.m_Tag = m_Tag;
    target.m_IsActive = m_IsActive;
    target.SetName(GetName());
    target.m_ActiveCache = kActiveCacheUnknown;
}

void GameObject::UpdateSupportedMessages()
{
    uint32_t oldMask = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (m_IsDestroying)
        return;
    uint32_t mask = 0;
    for (ComponentPair& pair : m_Components)
        if (pair.component != nullptr)
            mask |= pair.component->GetSupportedMessages();
    m_SupportedMessages = mask;
    if (mask == oldMask)
        return;
    const int32_t instanceID = GetInstanceID();
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        if (m_Components[i].component == nullptr)
            continue;
        m_Components[i].component->SupportedMessagesDidChange(mask);
        if (!GameObjectStillExists(instanceID, this))
            return;
    }
}

// ---- Repair of loaded game objects ----------------------------------------------------------

int32_t GameObject::EnsureUniqueTransform(bool preferTransform, bool allowOnPersistent, bool loadedLinks)
{
    int32_t found = 0;
    for (const ComponentPair& pair : m_Components)
        if (pair.component != nullptr && IsTransformClassID(pair.component->GetClassIDVirtual()))
            ++found;
    // Merging would rewrite an asset in place; a prefab keeps its data as it is.
    if (found >= 2 && !allowOnPersistent && IsPersistent())
        return found;

    int32_t keptIndex = -1;
    bool classSwitched = false;
    for (size_t i = 0; i < m_Components.size();)
    {
        Component* later = m_Components[i].component;
        if (later == nullptr || !IsTransformClassID(later->GetClassIDVirtual()))
        {
            ++i;
            continue;
        }
        if (keptIndex < 0)
        {
            keptIndex = static_cast<int32_t>(i);
            ++i;
            continue;
        }
        Component* kept = m_Components[keptIndex].component;
        int32_t keptClass = kept->GetClassIDVirtual();
        int32_t laterClass = later->GetClassIDVirtual();
        Component* removed = later;
        size_t removedIndex = i;
        if (keptClass == laterClass || classSwitched)
        {
            MergeTransformInto(*kept, *later, false);
        }
        else if (keptClass == kRectTransformKeptClassID && !preferTransform)
        {
            MergeTransformInto(*kept, *later, true);
        }
        else
        {
            // The later one takes over: the kept one's data goes into it and the kept one goes.
            MergeTransformInto(*later, *kept, true);
            removed = kept;
            removedIndex = static_cast<size_t>(keptIndex);
            classSwitched = true;
        }
        EraseComponentAt(removedIndex);
        removed->m_GameObject = nullptr;
        if (loadedLinks)
            ReleaseLoadedLinksTo(*removed);
        DestroySingleObject(removed);
        if (removedIndex < i)
        {
            // The later entry moved up one place and is now the kept one.
            keptIndex = static_cast<int32_t>(i) - 1;
        }
    }

    if (keptIndex < 0)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        AddComponentUnchecked(*this, kTransformClassID, nullptr, nullptr, nullptr);
        for (size_t i = 0; i < m_Components.size(); ++i)
            if (m_Components[i].component != nullptr && IsTransformClassID(m_Components[i].component->GetClassIDVirtual()))
            {
                keptIndex = static_cast<int32_t>(i);
                break;
            }
    }
    if (keptIndex > 0)
        std::swap(m_Components[0], m_Components[keptIndex]);
    return found;
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    const int32_t instanceID = GetInstanceID();

    // Two entries for one component (null entries count as instance ID 0).
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        int32_t first = m_Components[i].component != nullptr ? m_Components[i].component->GetInstanceID() : 0;
        for (size_t j = i + 1; j < m_Components.size();)
        {
            int32_t second = m_Components[j].component != nullptr ? m_Components[j].component->GetInstanceID() : 0;
            if (first != second)
            {
                ++j;
                continue;
            }
            ErrorStringObject(Format("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                GetClassName(), GetName(), Object::ClassIDToName(m_Components[i].classID)), instanceID);
            EraseComponentAt(j);
        }
    }

    // Entries whose component could not be loaded.
    for (size_t i = 0; i < m_Components.size();)
    {
        const ComponentPair pair = m_Components[i];
        if (pair.component != nullptr && Object::IsAvailable(pair.component->GetInstanceID()))
        {
            ++i;
            continue;
        }
        EraseComponentAt(i);
        if (pair.classID == kIgnoredComponentClassID)
        {
            if (pair.component != nullptr)
                DestroyObjectByInstanceID(pair.component->GetInstanceID());
        }
        else
        {
            ErrorStringObject(Format("Component %s could not be loaded when loading game object. Cleaning up!", Object::ClassIDToName(pair.classID)), instanceID);
        }
    }

    // The recorded class IDs were only a hint.
    for (ComponentPair& pair : m_Components)
        if (pair.component != nullptr)
            pair.classID = pair.component->GetClassIDVirtual();

    // Back links.
    for (size_t i = 0; i < m_Components.size();)
    {
        Component* component = m_Components[i].component;
        if (component == nullptr)
        {
            ErrorStringObject(Format("Failed to load component (%s)! Removing it!", Object::ClassIDToName(m_Components[i].classID)), instanceID);
            EraseComponentAt(i);
            continue;
        }
        if (component->m_GameObject == nullptr)
        {
            ErrorStringObject(Format("Component (%s) has a broken GameObject reference. Fixing!", component->GetClassName()), instanceID);
            component->m_GameObject = this;
        }
        else if (component->m_GameObject != this)
        {
            ErrorStringObject(Format("Failed to load component (%s)! Removing it!", component->GetClassName()), instanceID);
            component->SetHideFlags(kHideAndDontSaveFlags);
            EraseComponentAt(i);
            continue;
        }
        ++i;
    }

    int32_t transforms = EnsureUniqueTransform(false, false, true);
    if (transforms >= 2)
    {
        if (IsPersistent())
            ErrorStringObject("Prefab has multiple Transform components! Removing them automatically would not be safe.", instanceID);
        else
            ErrorStringObject("GameObject has multiple Transform components! Merged into single one.", instanceID);
    }
}
