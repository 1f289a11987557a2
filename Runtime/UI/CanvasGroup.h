// The canvas group: fades, disables or makes click-through a whole subtree of UI elements. Canvas
// renderers and canvases multiply its alpha in natively; scripts read the two flags.
#pragma once

#include <cstdint>

#include "Runtime/Core/Behaviour/Behaviour.h"

class ClassRegistry;
class Transform;

namespace UI
{
class CanvasGroup : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 225;
    static constexpr const char* kClassName = "CanvasGroup";
    static constexpr bool kIsAbstract = false;

    explicit CanvasGroup(MemLabelId label);
    ~CanvasGroup() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass(ClassRegistry& registry);
    static void InitializeClass();

    float GetAlpha() const { return m_Alpha; }
    // Compares the unclamped value, so storing 1.5 twice notifies twice.
    void SetAlpha(float value);
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    // The stored flags as data writers set them (nothing at run time changes them).
    void SetStoredFlags(bool interactable, bool blocksRaycasts, bool ignoreParentGroups)
    {
        m_Interactable = interactable;
        m_BlocksRaycasts = blocksRaycasts;
        m_IgnoreParentGroups = ignoreParentGroups;
    }

    // "OnCanvasGroupChanged" to the group's object and, depth first, every descendant.
    void NotifyGroupChanged();

private:
    float m_Alpha;
    bool m_Interactable;
    bool m_BlocksRaycasts;
    bool m_IgnoreParentGroups;
};

// The product of the alphas of the enabled groups met walking from `from` up the parents, stopping
// before `stop` (at the root when null) and after the first group that ignores parent groups.
// ignoredParents is set when such a group ended the walk.
float MultiplyCanvasGroupAlphas(Transform* from, const Transform* stop, bool* ignoredParents = nullptr);
} // namespace UI
