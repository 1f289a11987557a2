// Changing the transform tree's shape: reparenting, sibling order, detaching, the repair of loaded
// hierarchies, and the walk of the tree game objects ask for.
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/TransformHierarchy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    bool IsGameObjectDestroying(const Transform* transform)
    {
        return transform != nullptr && transform->GetGameObjectPtr() != nullptr && transform->GetGameObjectPtr()->IsDestroying();
    }

    bool IsGameObjectActivating(const Transform* transform)
    {
        return transform != nullptr && transform->GetGameObjectPtr() != nullptr && transform->GetGameObjectPtr()->IsActivating();
    }

    void SendChildrenChanged(Transform* transform)
    {
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
            return;
        MessageData none;
        transform->GetGameObject().SendMessageAny(kTransformChildrenChanged, none);
    }

    // Infinity and NaN both have every exponent bit set.
    void ZeroIfNotFinite(float& value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        if ((bits & 0x7F800000u) == 0x7F800000u)
            value = 0.0f;
    }

}

Component* GetParentTransform(Component& transform)
{
    Transform* self = AsTransform(&transform);
    return self != nullptr ? self->GetParent() : nullptr;
}

int32_t GetTransformChildCount(Component& transform)
{
    Transform* self = AsTransform(&transform);
    return self != nullptr ? self->GetChildrenCount() : 0;
}

Component* GetTransformChild(Component& transform, int32_t index)
{
    Transform* self = AsTransform(&transform);
    if (self == nullptr || index < 0 || index >= self->GetChildrenCount())
        return nullptr;
    return &self->GetChild(index);
}

void MergeTransformInto(Component& keptComponent, Component& removedComponent, bool convertingCopy)
{
    Transform* kept = AsTransform(&keptComponent);
    Transform* removed = AsTransform(&removedComponent);
    if (kept == nullptr || removed == nullptr || kept == removed)
        return;
    if (Transform* parent = removed->GetParent())
    {
        std::vector<Transform*>& siblings = parent->GetChildrenInternal();
        std::vector<Transform*>::iterator slot = std::find(siblings.begin(), siblings.end(), removed);
        if (kept->GetParent() == nullptr && slot != siblings.end())
        {
            // The kept transform takes the removed one's place among its siblings.
            *slot = kept;
            kept->SetParentInternal(parent);
        }
        else if (slot != siblings.end())
        {
            siblings.erase(slot);
        }
        removed->SetParentInternal(nullptr);
    }
    std::vector<Transform*>& keptChildren = kept->GetChildrenInternal();
    for (Transform* child : removed->GetChildrenInternal())
    {
        if (child == nullptr || std::find(keptChildren.begin(), keptChildren.end(), child) != keptChildren.end())
            continue;
        keptChildren.push_back(child);
        child->SetParentInternal(kept);
    }
    removed->GetChildrenInternal().clear();
    if (convertingCopy)
        kept->CopyLocalTRS(*removed);
    kept->InvalidateCachedMatrices();
}

void Transform::RegisterClass(ClassRegistry& registry)
{
    RegisterObjectClass<Transform>(registry);
}

void Transform::CleanupBeforeDestroy()
{
    // Neither the parent nor the children may keep a pointer to freed memory: the memory of
    // batched objects is released later, on another thread.
    if (m_Father != nullptr)
        m_Father->RemoveChild(this);
    m_Father = nullptr;
    for (Transform* child : m_Children)
        if (child != nullptr && child->m_Father == this)
            child->m_Father = nullptr;
    m_Children.clear();
    Super::CleanupBeforeDestroy();
}

void Transform::SendBeforeParentChangedToHierarchy()
{
    if (GameObject* owner = GetGameObjectPtr())
    {
        MessageData none;
        owner->SendMessageAny(kBeforeTransformParentChanged, none);
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendBeforeParentChangedToHierarchy();
}

bool Transform::SetParent(Transform* newParent, uint32_t options)
{
    if (newParent == m_Father)
        return true;
    if (IsGameObjectDestroying(this) || IsGameObjectDestroying(newParent))
        return false;
    if (IsGameObjectActivating(m_Father) || IsGameObjectActivating(newParent))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.", GetInstanceID());
        return false;
    }
    if (newParent != nullptr && newParent->IsChildOf(*this))
        return false;

    bool notify = (options & kDisableTransformMessage) == 0;
    bool worldStays = (options & kWorldPositionStays) != 0;
    if (notify)
        SendBeforeParentChangedToHierarchy();

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (worldStays)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }
    // A rect transform keeps its size and world position across the relink.
    UI::RectTransform* rect = worldStays ? IsRectTransform(this) : nullptr;
    Vector3f rectWorldPosition;
    Rectf rectSaved;
    if (rect != nullptr)
        rect->RecordReparentState(rectWorldPosition, rectSaved);

    Transform* oldParent = m_Father;
    if (oldParent != nullptr)
        oldParent->RemoveChild(this);
    if (newParent != nullptr)
        newParent->m_Children.push_back(this);
    m_Father = newParent;

    if (notify)
    {
        if (worldStays)
        {
            SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
            SetWorldRotationAndScale(worldRotationAndScale);
            SendTransformChanged(kParentChanged);
        }
        else
        {
            SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged | kParentChanged);
        }
        SendChildrenChanged(oldParent);
        SendChildrenChanged(newParent);
    }
    InvalidateCachedMatrices();
    if (rect != nullptr)
        rect->ReapplyReparentState(rectWorldPosition, rectSaved);
    return true;
}

void Transform::SetSiblingIndex(int32_t index, bool notify)
{
    if (m_Father == nullptr)
        return;
    std::vector<Transform*>& siblings = m_Father->m_Children;
    size_t count = siblings.size();
    if (index >= 0 && static_cast<size_t>(index) < count && siblings[static_cast<size_t>(index)] == this)
        return;
    // Taken as unsigned, so a negative index means the last place.
    size_t target = std::min(static_cast<size_t>(static_cast<uint32_t>(index)), count - 1);
    std::vector<Transform*>::iterator entry = std::find(siblings.begin(), siblings.end(), this);
    if (entry == siblings.end())
        return;
    siblings.erase(entry);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(target), this);
    if (notify)
        SendTransformChanged(kSiblingOrderChanged);
}

void Transform::RemoveFromParent(int32_t mode)
{
    if (m_Father == nullptr)
        return;
    bool tell = mode == 1 && GetGameObjectPtr() != nullptr;
    if (tell)
        SendBeforeParentChangedToHierarchy();
    std::vector<Transform*>& siblings = m_Father->m_Children;
    if (!siblings.empty() && siblings.back() == this)
        siblings.pop_back();
    else
        m_Father->RemoveChild(this);
    if (tell)
    {
        SendTransformChanged(kParentChanged);
        SendChildrenChanged(m_Father);
    }
}

void Transform::RemoveChild(Transform* child)
{
    std::vector<Transform*>::iterator entry = FindChildEntry(child);
    if (entry != m_Children.end())
        m_Children.erase(entry);
}

std::vector<Transform*>::iterator Transform::FindChildEntry(Transform* child)
{
    return std::find(m_Children.begin(), m_Children.end(), child);
}

bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        if (t == &other)
            return true;
    return false;
}

int32_t Transform::GetDepth() const
{
    int32_t depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    float* fields[] = { &m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                        &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z,
                        &m_LocalScale.x, &m_LocalScale.y, &m_LocalScale.z };
    for (float* field : fields)
        ZeroIfNotFinite(*field);
    float length = Magnitude(m_LocalRotation);
    m_LocalRotation = length < 1e-5f ? Quaternionf::Identity() : m_LocalRotation / length;
    RecalculateScaleClass();

    // Loaded links can close a loop; every walk up the parents would then never end. Tortoise and
    // hare over the parent links finds one in bounded steps whatever the data.
    if (m_Father != nullptr)
    {
        const Transform* slow = this;
        const Transform* fast = this;
        bool loops = false;
        while (fast != nullptr && fast->m_Father != nullptr)
        {
            slow = slow->m_Father;
            fast = fast->m_Father->m_Father;
            if (slow == fast)
            {
                loops = true;
                break;
            }
        }
        if (loops)
        {
            const std::string place = DescribePersistentPlace(GetInstanceID());
            const std::string fatherPlace = DescribePersistentPlace(m_Father->GetInstanceID());
            ErrorStringObject(Format("CheckConsistency: Transform parent chain is a cycle; '%s' (%s) is detached from its parent '%s' (%s)",
                                  GetName(), place.c_str(), m_Father->GetName(), fatherPlace.c_str()),
                GetInstanceID());
            m_Father->RemoveChild(this);
            m_Father = nullptr;
        }
    }

    if (m_Father != nullptr && m_Father->FindChildEntry(this) == m_Father->m_Children.end())
        m_Father->m_Children.push_back(this);

    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (child->m_Father != this)
        {
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::vector<Transform*>::iterator later = std::remove(m_Children.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_Children.end(), child);
        if (later != m_Children.end())
        {
            m_Children.erase(later, m_Children.end());
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent", child->GetInstanceID());
        }
        ++i;
    }
    // Only this transform: the lists further down may not be repaired yet and could loop.
    m_HasCachedLocalToWorld = 0;
}
