// The transform of UI objects: a rectangle placed in the parent's rectangle by anchors, pivot,
// anchored position and size delta, from which the local position is derived.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Transform/Transform.h"

class ClassRegistry;

namespace UI
{
class RectTransform : public Transform
{
public:
    typedef Transform Super;
    static constexpr int32_t kClassID = 224;
    static constexpr const char* kClassName = "RectTransform";
    static constexpr bool kIsAbstract = false;

    // Bits of UpdateRectAndPosition's result.
    static constexpr uint32_t kLocalPositionUpdated = 1;
    static constexpr uint32_t kRectUpdated = 2;

    explicit RectTransform(MemLabelId label);
    ~RectTransform() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int32_t GetClassIDVirtual() const override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    void SupportedMessagesDidChange(uint32_t newMask) override;
    void Deactivate(DeactivateOperation operation) override;

    static void RegisterClass(ClassRegistry& registry);
    // Installs the change handler and the field rename once the messages are numbered.
    static void InitializeClass();
    static void CleanupClass();

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    const Rectf& GetCachedRect() const { return m_CachedRect; }

    // The setters store a value unless it is approximately the current one, then update.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    Rectf GetRect();
    Rectf GetRectInParentSpace();
    Vector3f GetAnchoredLocalPosition();
    uint32_t UpdateRectAndPosition();
    void UpdateIfDirty();
    void UpdateChildren();

    // Runs after an update brought this rect transform's rectangle up to date, so layout scripts
    // can re-apply the values they drive. The script layer installs it; null removes it.
    typedef void (*UpdatedHook)(RectTransform& rectTransform);
    static void SetUpdatedHook(UpdatedHook hook);

    // Reparenting keeps the rectangle's size and the world position.
    void RecordReparentState(Vector3f& worldPosition, Rectf& savedRect);
    void ReapplyReparentState(const Vector3f& worldPosition, const Rectf& savedRect);

    // A direct move turns back into an anchored position; a parent change re-lays out.
    void OnTransformChanged(uint32_t mask);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Which object drives this rectangle (a screen-space canvas drives its own) and which of its
    // properties; the setters do not consult it. -1 drives every property. Run-time state only.
    static constexpr int32_t kDriveAllProperties = -1;
    void SetDrivenBy(int32_t driverInstanceID, int32_t drivenProperties)
    {
        m_DrivenByObject = driverInstanceID;
        m_DrivenProperties = drivenProperties;
    }
    void ReleaseDrive()
    {
        m_DrivenByObject = 0;
        m_DrivenProperties = 0;
    }
    int32_t GetDrivenByObject() const { return m_DrivenByObject; }
    int32_t GetDrivenProperties() const { return m_DrivenProperties; }

private:
    void ResetRectValues();
    // The same for a given rectangle of the parent, which they do not read themselves.
    Rectf RectInParentSpace(const Rectf& parent) const;
    uint32_t UpdateRectAndPositionIn(const Rectf& parent);
    // The parent's rectangle: a plain transform or none has the empty one.
    Rectf ParentRect();

    Rectf m_CachedRect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    int32_t m_DrivenByObject = 0;
    int32_t m_DrivenProperties = 0;
};
}

// The object as a rect transform when its class derives from the rect transform, else null.
UI::RectTransform* IsRectTransform(Object* object);
