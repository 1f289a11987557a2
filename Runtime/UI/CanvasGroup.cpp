// The canvas group's stored settings, its change notice to the subtree, and the alpha walk the
// canvas and its renderers share.
#include "Runtime/UI/CanvasGroup.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"

namespace UI
{
namespace
{
    // A new parent can bring other groups above this one, which changes the product of alphas for
    // the subtree even though this group's own settings stay the same.
    void HandleGroupParentChanged(Component* receiver, int32_t, MessageData&)
    {
        static_cast<CanvasGroup*>(receiver)->NotifyGroupChanged();
    }

    // Limits to 0..1: -0.5 becomes 0 and 1.5 becomes 1.
    float ClampAlpha(float value)
    {
        return value < 0.0f ? 0.0f : std::min(value, 1.0f);
    }
}

CanvasGroup::CanvasGroup(MemLabelId label)
    : Super(label)
    , m_Alpha(1.0f)
    , m_Interactable(true)
    , m_BlocksRaycasts(true)
    , m_IgnoreParentGroups(false)
{
}

CanvasGroup::~CanvasGroup() = default;

template<class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
    // The three flags before this may leave the stream between alignment boundaries; what follows
    // starts aligned again.
    transfer.Align();
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(CanvasGroup)

void CanvasGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A load that is both a thread load and an instantiation leaves the subtree to its own awake.
    constexpr int32_t kQuietLoad = 1 | kInstantiateOrCreateFromCodeAwakeFromLoad;
    if ((int32_t(mode) & kQuietLoad) != kQuietLoad)
        NotifyGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Stored data may hold an alpha outside the range, as loading bypasses SetAlpha.
    m_Alpha = ClampAlpha(m_Alpha);
}

void CanvasGroup::AddToManager()
{
    NotifyGroupChanged();
}

void CanvasGroup::RemoveFromManager()
{
    // MultiplyCanvasGroupAlphas skips disabled groups, so the subtree has to hear of it when this
    // one stops counting.
    NotifyGroupChanged();
}

void CanvasGroup::SetAlpha(float value)
{
    if (value == m_Alpha)
        return;
    m_Alpha = ClampAlpha(value);
    NotifyGroupChanged();
}

void CanvasGroup::NotifyGroupChanged()
{
    // A group without an object, or on an inactive one, sends nothing.
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy())
        return;
    MessageData none;
    if (Transform* transform = static_cast<Transform*>(owner->GetTransformPtr()))
        transform->BroadcastMessageToHierarchy(kCanvasGroupChanged, none);
}

void CanvasGroup::RegisterClass(ClassRegistry& registry)
{
    // The base class has to be known before the derived one; it is registered just once, as
    // another behaviour class may have done it already.
    if (registry.GetClassInfo(Behaviour::kClassID) == nullptr)
        RegisterObjectClass<Behaviour>(registry);
    RegisterObjectClass<CanvasGroup>(registry);
}

void CanvasGroup::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kTransformParentChanged, HandleGroupParentChanged, kMessageParameterNone);
}

// With alpha 0.5 on the starting level and 0.8 on its parent the result is 0.4. If the lower group
// ignores parent groups the walk ends there with 0.5. With no enabled group on the way it is 1.
float MultiplyCanvasGroupAlphas(Transform* from, const Transform* stop, bool* ignoredParents)
{
    float alpha = 1.0f;
    if (ignoredParents != nullptr)
        *ignoredParents = false;
    for (Transform* level = from; level != nullptr && level != stop; level = level->GetParent())
    {
        GameObject* owner = level->GetGameObjectPtr();
        CanvasGroup* group = owner != nullptr ? static_cast<CanvasGroup*>(owner->FindComponentExact(CanvasGroup::kClassID)) : nullptr;
        // Moves on to the parent: a level without an enabled group neither fades nor ends the
        // walk, even if its disabled group ignores parents.
        if (group == nullptr || !group->GetEnabled())
            continue;
        alpha *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
        {
            if (ignoredParents != nullptr)
                *ignoredParents = true;
            // The group's own alpha is already multiplied in; only those above it are left out.
            break;
        }
    }
    return alpha;
}
} // namespace UI
