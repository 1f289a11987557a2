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
    // A null transform or one without a game object counts as not being destroyed, so SetParent
    // can pass a null newParent, which means becoming a root, without checking it first.
    bool IsGameObjectDestroying(const Transform* transform)
    {
        return transform != nullptr && transform->GetGameObjectPtr() != nullptr && transform->GetGameObjectPtr()->IsDestroying();
    }

    // Null answers false here too: SetParent asks this about the old and the new parent, and
    // either is null when the transform is or becomes a root.
    bool IsGameObjectActivating(const Transform* transform)
    {
        return transform != nullptr && transform->GetGameObjectPtr() != nullptr && transform->GetGameObjectPtr()->IsActivating();
    }

    // Tells the game object of a parent that its list of children changed. A null parent, on the
    // root side of a move, is skipped.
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
        // Copying the bytes reads the float's bit pattern without breaking the aliasing rules that
        // a pointer cast would.
        std::memcpy(&bits, &value, sizeof(bits));
        // The mask leaves out the sign and the mantissa, so negative infinity and every NaN match
        // as well. 1.0f is 0x3F800000, which the mask leaves unequal to 0x7F800000, so it is kept.
        if ((bits & 0x7F800000u) == 0x7F800000u)
            value = 0.0f;
    }


    // Names need not be unique, so the persistent place goes with the name to tell which object a
    // message means.
    std::string DescribeTransform(const Transform& transform)
    {
        return Format("'%s' (%s)", transform.GetName(), DescribePersistentPlace(transform.GetInstanceID()).c_str());
    }

    // The objects of a loop of parents, from one of them round to it; a long loop is named by its
    // first members and its length.
    std::string DescribeLoop(const Transform& member)
    {
        // The whole loop is still walked to count it; only the text is capped. A loop of 20 gives
        // "20 objects:", 16 names and " and 4 more".
        constexpr size_t kNamed = 16;
        std::string names;
        size_t length = 0;
        const Transform* at = &member;
        // The walk ends when it comes back to member, so member must lie on the loop itself.
        // Starting from a transform that merely hangs below the loop would go round without
        // meeting it again.
        do
        {
            if (length < kNamed)
                names += (length == 0 ? "" : ", ") + DescribeTransform(*at);
            ++length;
            at = at->GetParent();
        } while (at != nullptr && at != &member);
        if (length > kNamed)
            names += Format(" and %zu more", length - kNamed);
        return Format("%zu objects: %s", length, names.c_str());
    }

    // Declared ahead because DetachFromParentLoop calls it before its definition.
    const Transform* FindParentLoop(const Transform& start);

    // One error names the loop's objects; the transform leaves its parent, which ends the loop when
    // it is on it.
    void DetachFromParentLoop(Transform& transform)
    {
        // The parent must not be null, since it is dereferenced below. CheckConsistency tests
        // m_Father first, and RepairLoadedHierarchyLinks passes a member of a loop, which has a
        // parent by definition.
        Transform* parent = transform.GetParent();
        const Transform* member = FindParentLoop(transform);
        // The text is built while the loop is still closed; once the links below are cut, the walk
        // would stop at the detached transform and miss the others.
        const std::string loop = member != nullptr ? DescribeLoop(*member) : std::string("none");
        ErrorStringObject(Format("CheckConsistency: Transform parent chain is a cycle; %s is detached from its parent %s; the loop holds %s",
                              DescribeTransform(transform).c_str(), DescribeTransform(*parent).c_str(), loop.c_str()),
            transform.GetInstanceID());
        // Both directions of the link are cut: RemoveChild changes only the parent's list, so the
        // transform's own pointer is cleared separately.
        parent->RemoveChild(&transform);
        transform.SetParentInternal(nullptr);
    }

    // A member of the loop the parents of start run into, or null when they reach a root. Tortoise
    // and hare: bounded steps whatever the links.
    const Transform* FindParentLoop(const Transform& start)
    {
        const Transform* slow = &start;
        const Transform* fast = &start;
        // The fast pointer moves two links for each one of the slow, so it either reaches a root
        // or meets the slow one inside the loop. With C below A, and A and B each the other's
        // parent, a start at C goes to A and B, then to B and B, and returns B. The result can
        // therefore differ from start.
        while (fast != nullptr && fast->GetParent() != nullptr)
        {
            slow = slow->GetParent();
            fast = fast->GetParent()->GetParent();
            if (slow == fast)
                return slow;
        }
        return nullptr;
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
    // GetChild indexes the vector unchecked, so the range is tested here: with three children, 0
    // to 2 are accepted and anything else gives null.
    if (self == nullptr || index < 0 || index >= self->GetChildrenCount())
        return nullptr;
    return &self->GetChild(index);
}

// Moves the parent link and the children of the removed transform to the kept one by writing the
// links directly, without change messages. The removed transform ends with no parent and no
// children. Nothing happens when both are the same transform or either is not a transform.
void MergeTransformInto(Component& keptComponent, Component& removedComponent, bool convertingCopy)
{
    Transform* kept = AsTransform(&keptComponent);
    Transform* removed = AsTransform(&removedComponent);
    if (kept == nullptr || removed == nullptr || kept == removed)
        return;
    // The kept transform takes over the parent only when it has none of its own; otherwise the
    // removed one's slot is just erased and the kept one stays where it is.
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
        // Null entries and children the kept transform already lists are passed over, so the merge
        // adds no duplicate. New ones go to the end, in their old order.
        if (child == nullptr || std::find(keptChildren.begin(), keptChildren.end(), child) != keptChildren.end())
            continue;
        keptChildren.push_back(child);
        child->SetParentInternal(kept);
    }
    removed->GetChildrenInternal().clear();
    if (convertingCopy)
        kept->CopyLocalTRS(*removed);
    // Matrices cached under the former parent or local values no longer hold after the relink.
    kept->InvalidateCachedMatrices();
}

// Clears links to this transform held by others, searching the transforms found by class instead
// of following its own parent and children. That also catches one-sided links, such as a list
// naming it although its parent pointer says otherwise. Its own links are not touched.
void ReleaseLoadedLinksTo(Component& removedComponent)
{
    Transform* removed = AsTransform(&removedComponent);
    if (removed == nullptr)
        return;
    std::vector<int32_t> transforms;
    Object::FindObjectIDsOfType(Transform::kClassID, transforms, false);
    for (int32_t instanceID : transforms)
    {
        Transform* other = AsTransform(Object::IDToPointer(instanceID));
        if (other == nullptr || other == removed)
            continue;
        std::vector<Transform*>& children = other->GetChildrenInternal();
        // Drops every occurrence, so a list that names the transform twice is cleared of both.
        children.erase(std::remove(children.begin(), children.end(), removed), children.end());
        if (other->GetParent() == removed)
            other->SetParentInternal(nullptr);
    }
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
    // Only children that still point here are turned into roots; one that already has another
    // parent keeps it.
    for (Transform* child : m_Children)
        if (child != nullptr && child->m_Father == this)
            child->m_Father = nullptr;
    m_Children.clear();
    Super::CleanupBeforeDestroy();
}

// Goes to this transform and all its descendants, since a new parent higher up affects them too. A
// transform without a game object gets no message, but its children are still visited.
void Transform::SendBeforeParentChangedToHierarchy()
{
    WalkSubtree(*this, [](Transform& transform) {
        if (GameObject* owner = transform.GetGameObjectPtr())
        {
            MessageData none;
            owner->SendMessageAny(kBeforeTransformParentChanged, none);
        }
        return true;
    });
}

// Returns true when newParent is the parent afterwards, including when it already was, and false
// when the move is refused. The checks come before the first message or write, so a refused move
// leaves the tree as it was and tells nobody.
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
    // IsChildOf starts at the transform itself, so this refuses both a descendant and the
    // transform as its own parent. Either would close a loop that the walks up the parents never
    // leave.
    if (newParent != nullptr && newParent->IsChildOf(*this))
        return false;

    bool notify = (options & kDisableTransformMessage) == 0;
    bool worldStays = (options & kWorldPositionStays) != 0;
    // Sent before any link changes, so receivers still see the old parent.
    if (notify)
        SendBeforeParentChangedToHierarchy();

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    // World values depend on the chain of parents, so they have to be read before m_Father
    // changes.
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

    // Kept in a local because m_Father is overwritten below and the old parent is still to be told
    // about its children.
    Transform* oldParent = m_Father;
    if (oldParent != nullptr)
        oldParent->RemoveChild(this);
    // The transform becomes the last sibling; SetSiblingIndex can move it afterwards.
    if (newParent != nullptr)
        newParent->m_Children.push_back(this);
    m_Father = newParent;

    if (notify)
    {
        if (worldStays)
        {
            // The saved world values are turned into local ones relative to the new parent, so
            // this must follow the write to m_Father.
            SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
            SetWorldRotationAndScale(worldRotationAndScale);
            SendTransformChanged(kParentChanged);
        }
        else
        {
            // The local values stay, so the same numbers under another parent can mean another
            // world position, rotation and scale. All are reported: 1 + 2 + 8 + 32 = 43.
            SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged | kParentChanged);
        }
        SendChildrenChanged(oldParent);
        SendChildrenChanged(newParent);
    }
    // Outside the notify branch, so a silent relink also drops matrices computed under the old
    // parent.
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
    // The index names the place in the finished list. Moving A to 2 in A, B, C, D first leaves B,
    // C, D and then gives B, C, A, D. After the erase count - 1 entries remain, so the largest
    // target, count - 1, is a valid insert position at the end.
    siblings.erase(entry);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(target), this);
    if (notify)
        SendTransformChanged(kSiblingOrderChanged);
}

void Transform::RemoveFromParent(int32_t mode)
{
    if (m_Father == nullptr)
        return;
    // Messages go out only for mode 1 and only when there is a game object; any other mode
    // detaches silently.
    bool tell = mode == 1 && GetGameObjectPtr() != nullptr;
    if (tell)
        SendBeforeParentChangedToHierarchy();
    std::vector<Transform*>& siblings = m_Father->m_Children;
    // The last child is popped without a search, which keeps detaching children from the back
    // cheap.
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

// Changes only this transform's list: the child's parent pointer is left for the caller to set. A
// child that is not listed is ignored.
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

// A transform counts as a child of itself. The walk ends only at a root, so the chain must be free
// of loops.
bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        if (t == &other)
            return true;
    return false;
}

// Counts the ancestors: a root has depth 0, and "hand" in root/arm/hand has depth 2.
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
    // This comes before the length is taken, because a single NaN component would make the length
    // NaN and spoil the whole rotation.
    for (float* field : fields)
        ZeroIfNotFinite(*field);
    float length = Magnitude(m_LocalRotation);
    // Brings the rotation to unit length: (0, 0, 0, 2) becomes (0, 0, 0, 1). A length near zero,
    // as when all four were zeroed above, would blow up in the division, so identity is used.
    m_LocalRotation = length < 1e-5f ? Quaternionf::Identity() : m_LocalRotation / length;
    RecalculateScaleClass();

    // Loaded links can close a loop; every walk up the parents would then never end.
    if (m_Father != nullptr && FindParentLoop(*this) != nullptr)
        DetachFromParentLoop(*this);

    // The transform's own parent pointer decides: a parent that does not list it gets it appended.
    // The pointer is tested again because breaking a loop just above may have cleared it.
    if (m_Father != nullptr && m_Father->FindChildEntry(this) == m_Father->m_Children.end())
        m_Father->m_Children.push_back(this);

    // The index moves on only past an entry that is kept; after an erase the next entry has slid
    // into the same place.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Here too the child's parent pointer wins over the list, so each child stays with one
        // parent.
        if (child->m_Father != this)
        {
            const std::string parentText = child->m_Father != nullptr ? DescribeTransform(*child->m_Father) : std::string("none");
            ErrorStringObject(Format("CheckConsistency: Transform child has another parent; %s is removed from the children of %s (its parent: %s)",
                                  DescribeTransform(*child).c_str(), DescribeTransform(*this).c_str(), parentText.c_str()),
                child->GetInstanceID());
            m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The search starts after i, so the first link keeps its place and only later copies go:
        // A, B, A, C becomes A, B, C.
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

// Works in three passes whose order matters: first the child lists are made to agree with the
// parent pointers, then stray transforms are cut out, and last the remaining parent loops are
// broken. Components that are not transforms are skipped.
void RepairLoadedHierarchyLinks(const std::vector<Component*>& transforms)
{
    // Merging a game object's transforms, which a game object's own check may do after its
    // transforms were checked, can leave any of these behind, so each is checked again here.
    for (Component* component : transforms)
    {
        Transform* transform = AsTransform(component);
        if (transform == nullptr)
            continue;
        std::vector<Transform*>& children = transform->GetChildrenInternal();
        for (size_t i = 0; i < children.size();)
        {
            Transform* child = children[i];
            // Looks only at the entries before i. Those have all been accepted, so the first link
            // to a child stays and later ones are dropped.
            const bool duplicate = std::find(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(i), child) != children.begin() + static_cast<std::ptrdiff_t>(i);
            // The null test must come first, since the later conditions read the child. A
            // transform listed as its own child is rejected even if its parent pointer agrees.
            if (child != nullptr && child != transform && child->GetParent() == transform && !duplicate)
            {
                ++i;
                continue;
            }
            ErrorStringObject(Format("CheckConsistency: Transform %s lists a child that is not its own; the link is removed", DescribeTransform(*transform).c_str()),
                transform->GetInstanceID());
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // A transform that is not its game object's transform is not reached through that game object:
    // walking down from its parent would visit that game object a second time or come back up to an
    // ancestor, and walking up from its children would go on from that game object. It leaves the
    // hierarchy: its children become roots.
    for (Component* component : transforms)
    {
        Transform* transform = AsTransform(component);
        // Without a parent or children there is nothing to detach, so such a transform passes
        // without an error.
        if (transform == nullptr || (transform->GetParent() == nullptr && transform->GetChildren().empty()))
            continue;
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner != nullptr && owner->GetTransformPtr() == transform)
            continue;
        // The texts and the child count are taken before the links are cut, so the error still
        // shows the former parent.
        const std::string ownerText = owner != nullptr ? Format("of '%s' (%s), whose transform is another,", owner->GetName(), DescribePersistentPlace(owner->GetInstanceID()).c_str()) : std::string("of no game object");
        const std::string parentText = transform->GetParent() != nullptr ? DescribeTransform(*transform->GetParent()) : std::string("none");
        ErrorStringObject(Format("CheckConsistency: Transform %s %s leaves the hierarchy: parent %s, %zu children", DescribeTransform(*transform).c_str(),
                              ownerText.c_str(), parentText.c_str(), transform->GetChildren().size()),
            transform->GetInstanceID());
        if (Transform* parent = transform->GetParent())
            parent->RemoveChild(transform);
        transform->SetParentInternal(nullptr);
        // The entries are used without a null test because the first pass has removed null ones
        // from the lists of these transforms.
        for (Transform* child : transform->GetChildrenInternal())
            child->SetParentInternal(nullptr);
        transform->GetChildrenInternal().clear();
    }
    // A transform may only hang below a loop, so the member found is detached rather than the
    // transform itself; cutting the latter would leave the loop closed. Once the loop is open, its
    // other members reach a root, so each loop is reported once.
    for (Component* component : transforms)
    {
        Transform* transform = AsTransform(component);
        if (transform == nullptr)
            continue;
        // The loop is broken at one of its members: it becomes a root, the rest its subtree.
        if (const Transform* member = FindParentLoop(*transform))
            DetachFromParentLoop(*const_cast<Transform*>(member));
    }
}
