// A component that can be switched on and off and that may join the per-frame update managers
// while it is enabled and its game object is active in the hierarchy.
#pragma once

#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/IntrusiveList.h"

class Behaviour;
typedef ListNode<Behaviour> BehaviourListNode;

class Behaviour : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 8;
    static constexpr const char* kClassName = "Behaviour";
    static constexpr bool kIsAbstract = true;

    explicit Behaviour(MemLabelId label);
    ~Behaviour() override;

    // Object and Component operations.
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    int32_t GetClassIDVirtual() const override;
    void Deactivate(DeactivateOperation operation) override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()

    // The operations Behaviour adds, in this order.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void SetEnabled(bool enabled);
    // Every concrete behaviour joins and leaves its own registries.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded != 0; }
    void UpdateEnabledState(bool active);

    // The one field walk every transfer kind runs.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The class hooks: the four update managers live from start-up to shut-down.
    static void InitializeClass();
    static void CleanupClass();

protected:
    uint8_t m_Enabled;

private:
    uint8_t m_IsAdded;
};
