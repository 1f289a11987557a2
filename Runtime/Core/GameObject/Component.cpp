// Component: the owner link and what it forwards to its game object.
#include "Runtime/Core/GameObject/Component.h"

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"

Component::Component(MemLabelId label)
    : EditorExtension(label)
    , m_GameObject(nullptr)
{
}

Component::~Component()
{
}

void Component::CleanupBeforeDestroy()
{
    // A component is normally taken out of its game object's list before it is destroyed; one
    // destroyed while still listed leaves it here, so the list never holds a freed pointer.
    if (m_GameObject != nullptr)
    {
        m_GameObject->RemoveComponentEntryQuietly(this);
        m_GameObject = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_GameObject == nullptr || m_GameObject->GetComponentIndex(this) != -1)
        return;
    ErrorStringObject(Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()), GetInstanceID());
    m_GameObject->AddComponentInternal(this);
}

const char* Component::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

int32_t Component::GetClassIDVirtual() const
{
    return kClassID;
}

uint32_t Component::GetSupportedMessages()
{
    return 0;
}

void Component::SupportedMessagesDidChange(uint32_t)
{
}

void Component::WillDestroyComponent()
{
}

void Component::Deactivate(DeactivateOperation)
{
}

bool Component::IsActiveAndAttached() const
{
    return m_GameObject != nullptr && m_GameObject->IsActiveInHierarchy();
}

void Component::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendMessageAny(message, data);
}
