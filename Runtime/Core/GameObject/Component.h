// The base of everything that can be attached to a game object: it knows its owner and forwards
// messages, names and hide flags to it.
#pragma once

#include "Runtime/Core/BaseClasses/EditorExtension.h"

class GameObject;
struct MessageData;
struct MessageIdentifier;

// How a component learns that it stops taking part in the frame.
enum DeactivateOperation : int32_t
{
    kNormalDeactivate = 0,
    // A single component is destroyed while its game object is active.
    kWillDestroySingleComponentDeactivate = 1,
    // The whole game object is being destroyed.
    kWillDestroyGameObjectDeactivate = 2,
};

class Component : public EditorExtension
{
public:
    typedef EditorExtension Super;
    static constexpr int32_t kClassID = 2;
    static constexpr const char* kClassName = "Component";
    static constexpr bool kIsAbstract = false;

    explicit Component(MemLabelId label);
    ~Component() override;

    // Object operations.
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    int32_t GetClassIDVirtual() const override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()

    // The operations Component adds, in this order.
    virtual uint32_t GetSupportedMessages();
    virtual void SupportedMessagesDidChange(uint32_t newMask);
    // Right before the component is destroyed, alone or with its game object.
    virtual void WillDestroyComponent();
    virtual void Deactivate(DeactivateOperation operation);

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    bool IsActiveAndAttached() const;

    // Forwards to the owner's send; nothing when detached.
    void SendMessage(const MessageIdentifier& message, MessageData& data);

    // The one field walk every transfer kind runs.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    friend class GameObject;

    GameObject* m_GameObject;
};
