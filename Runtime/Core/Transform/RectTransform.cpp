// Rect transform layout: the rectangle from the anchors, the derived local position, the change
// handler, reparenting and the stored form.
#include "Runtime/Core/Transform/RectTransform.h"

#include <cmath>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

extern MessageIdentifier kRectTransformRemoved;
extern MessageIdentifier kRectTransformDimensionsChange;

namespace
{
    // The setters ignore changes below this, so a value read back and written again is no change.
    constexpr float kApproximatelyEqualTolerance = 1e-6f;
    // Each stored vector's type-tree node carries this flag.
    constexpr uint32_t kVectorMetaFlags = 0x200000;
    // The supported-messages bit that makes the game object deliver transform changes.
    constexpr uint32_t kSupportsTransformChangedBit = 8;

    bool Approximately(const Vector2f& a, const Vector2f& b)
    {
        return std::fabs(a.x - b.x) <= kApproximatelyEqualTolerance && std::fabs(a.y - b.y) <= kApproximatelyEqualTolerance;
    }

    bool SameRect(const Rectf& a, const Rectf& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }

    void HandleTransformChanged(Component* receiver, int32_t, MessageData& data)
    {
        static_cast<UI::RectTransform*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.GetData<int32_t>()));
    }

    void SendDimensionsChange(UI::RectTransform& rect)
    {
        MessageData none;
        rect.SendMessage(kRectTransformDimensionsChange, none);
    }
}

namespace UI
{
RectTransform::RectTransform(MemLabelId label)
    : Transform(label)
{
    ResetRectValues();
    Transform::SupportedMessagesDidChange(kSupportsTransformChangedBit);
}

RectTransform::~RectTransform() = default;

void RectTransform::ResetRectValues()
{
    m_CachedRect = Rectf();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

int32_t RectTransform::GetClassIDVirtual() const
{
    return kClassID;
}

void RectTransform::RegisterClass(ClassRegistry& registry)
{
    RegisterObjectClass<RectTransform>(registry);
}

void RectTransform::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, HandleTransformChanged, kMessageParameterInt);
    RegisterFieldRename(kClassName, "m_Position", "m_AnchoredPosition");
}

void RectTransform::CleanupClass()
{
}

void RectTransform::SupportedMessagesDidChange(uint32_t newMask)
{
    // The class handles transform changes itself, whatever else the game object supports.
    Transform::SupportedMessagesDidChange(newMask | kSupportsTransformChangedBit);
}

void RectTransform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateIfDirty();
}

void RectTransform::Reset()
{
    Super::Reset();
    ResetRectValues();
}

void RectTransform::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (operation == kWillDestroySingleComponentDeactivate)
    {
        MessageData none;
        BroadcastMessageToHierarchy(kRectTransformRemoved, none);
    }
}

namespace
{
    bool IsEmptyRect(const Rectf& r)
    {
        return r.x == 0.0f && r.y == 0.0f && r.width == 0.0f && r.height == 0.0f;
    }
}

Rectf RectTransform::GetRect()
{
    if (!IsEmptyRect(m_CachedRect))
        return m_CachedRect;
    // An empty rectangle is recomputed, from the parent's, which may be empty too: the rect
    // transforms up to the first that has a rectangle (or the top) are brought up to date from the
    // top down, in a loop rather than on the call stack, so a hierarchy of any depth is answered.
    std::vector<RectTransform*> chain;
    chain.push_back(this);
    Rectf parent;
    for (RectTransform* above = IsRectTransform(GetParent()); above != nullptr; above = IsRectTransform(above->GetParent()))
    {
        if (!IsEmptyRect(above->m_CachedRect))
        {
            parent = above->m_CachedRect;
            break;
        }
        chain.push_back(above);
    }
    for (size_t i = chain.size(); i-- > 0;)
    {
        chain[i]->UpdateRectAndPositionIn(parent);
        parent = chain[i]->m_CachedRect;
    }
    return m_CachedRect;
}

Rectf RectTransform::ParentRect()
{
    RectTransform* parentRect = IsRectTransform(GetParent());
    return parentRect != nullptr ? parentRect->GetRect() : Rectf();
}

Rectf RectTransform::GetRectInParentSpace()
{
    return RectInParentSpace(ParentRect());
}

Rectf RectTransform::RectInParentSpace(const Rectf& parent) const
{
    float ax = parent.x + parent.width * m_AnchorMin.x;
    float ay = parent.y + parent.height * m_AnchorMin.y;
    Rectf r;
    r.x = ax + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x;
    r.y = ay + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y;
    r.width = (parent.x + parent.width * m_AnchorMax.x - ax) + m_SizeDelta.x;
    r.height = (parent.y + parent.height * m_AnchorMax.y - ay) + m_SizeDelta.y;
    return r;
}

Vector3f RectTransform::GetAnchoredLocalPosition()
{
    Rectf r = GetRectInParentSpace();
    return Vector3f(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y, GetLocalPosition().z);
}

uint32_t RectTransform::UpdateRectAndPosition()
{
    return UpdateRectAndPositionIn(ParentRect());
}

uint32_t RectTransform::UpdateRectAndPositionIn(const Rectf& parent)
{
    uint32_t result = 0;
    Rectf r = RectInParentSpace(parent);
    Vector3f p(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y, GetLocalPosition().z);
    const Vector3f& current = GetLocalPosition();
    if (p.x != current.x || p.y != current.y || p.z != current.z)
    {
        SetLocalPositionWithoutNotification(p);
        SendTransformChanged(kPositionChanged | kDerivedChange);
        result |= kLocalPositionUpdated;
    }
    Rectf local(r.x - p.x, r.y - p.y, r.width, r.height);
    if (!SameRect(local, m_CachedRect))
    {
        m_CachedRect = local;
        result |= kRectUpdated;
    }
    return result;
}

namespace
{
    RectTransform::UpdatedHook s_UpdatedHook = nullptr;
}

void RectTransform::SetUpdatedHook(UpdatedHook hook)
{
    s_UpdatedHook = hook;
}

void RectTransform::UpdateIfDirty()
{
    if ((UpdateRectAndPosition() & kRectUpdated) == 0)
        return;
    UpdateChildren();
    SendDimensionsChange(*this);
    if (s_UpdatedHook != nullptr)
        s_UpdatedHook(*this);
}

void RectTransform::UpdateChildren()
{
    // Down the rect transforms whose rectangle changed, each told after its own children, on a
    // stack of its own so a hierarchy of any depth is updated without deepening the call stack.
    // Index walk: a dimensions handler may change a child list.
    struct Level
    {
        RectTransform* rect;
        int32_t next;
    };
    std::vector<Level> levels;
    levels.push_back(Level{ this, 0 });
    while (!levels.empty())
    {
        Level& level = levels.back();
        if (level.next < level.rect->GetChildrenCount())
        {
            RectTransform* child = IsRectTransform(&level.rect->GetChild(level.next++));
            // Below the first level the parent's rectangle was brought up to date just before: an
            // empty one is not computed again up the whole hierarchy for each child.
            const Rectf parent = levels.size() == 1 ? level.rect->GetRect() : level.rect->m_CachedRect;
            if (child != nullptr && (child->UpdateRectAndPositionIn(parent) & kRectUpdated) != 0)
                levels.push_back(Level{ child, 0 });
            continue;
        }
        RectTransform* done = level.rect;
        levels.pop_back();
        if (!levels.empty())
            SendDimensionsChange(*done);
    }
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    if (Approximately(value, m_AnchorMin))
        return;
    m_AnchorMin = value;
    UpdateIfDirty();
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    if (Approximately(value, m_AnchorMax))
        return;
    m_AnchorMax = value;
    UpdateIfDirty();
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    if (Approximately(value, m_AnchoredPosition))
        return;
    m_AnchoredPosition = value;
    UpdateIfDirty();
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    if (Approximately(value, m_SizeDelta))
        return;
    m_SizeDelta = value;
    UpdateIfDirty();
}

void RectTransform::SetPivot(const Vector2f& value)
{
    if (Approximately(value, m_Pivot))
        return;
    m_Pivot = value;
    UpdateIfDirty();
}

void RectTransform::OnTransformChanged(uint32_t mask)
{
    if ((mask & kParentChanged) != 0)
    {
        UpdateIfDirty();
        return;
    }
    if ((mask & kPositionChanged) == 0 || (mask & (kDerivedChange | kSiblingOrderChanged)) != 0)
        return;
    Vector3f a = GetAnchoredLocalPosition();
    const Vector3f& local = GetLocalPosition();
    SetAnchoredPosition(Vector2f(local.x + m_AnchoredPosition.x - a.x, local.y + m_AnchoredPosition.y - a.y));
}

void RectTransform::RecordReparentState(Vector3f& worldPosition, Rectf& savedRect)
{
    savedRect = GetRect();
    worldPosition = GetPosition();
}

void RectTransform::ReapplyReparentState(const Vector3f& worldPosition, const Rectf& savedRect)
{
    UpdateRectAndPosition();
    m_SizeDelta.x += savedRect.width - m_CachedRect.width;
    m_SizeDelta.y += savedRect.height - m_CachedRect.height;
    UpdateRectAndPosition();

    Vector3f d = worldPosition - GetPosition();
    Transform* frame = GetParent() != nullptr ? GetParent() : this;
    Matrix4x4f m = frame->GetWorldToLocalMatrix();
    m_AnchoredPosition.x += m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    m_AnchoredPosition.y += m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    UpdateIfDirty();
}

template<class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin", kVectorMetaFlags);
    transfer.Transfer(m_AnchorMax, "m_AnchorMax", kVectorMetaFlags);
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kVectorMetaFlags);
    transfer.Transfer(m_SizeDelta, "m_SizeDelta", kVectorMetaFlags);
    transfer.Transfer(m_Pivot, "m_Pivot", kVectorMetaFlags);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(RectTransform)
}

UI::RectTransform* IsRectTransform(Object* object)
{
    if (object == nullptr || !object->IsDerivedFromClassID(UI::RectTransform::kClassID))
        return nullptr;
    return static_cast<UI::RectTransform*>(object);
}
