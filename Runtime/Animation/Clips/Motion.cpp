// The motion base: its users and their notification.
#include "Runtime/Animation/Clips/Motion.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"

namespace
{
    // Keeps a motion and the objects using it linked from both sides, and passes messages from the
    // motion to those users. LinkUser creates the link, NotifyUsers sends through Deliver, and
    // cleanup removes the links.
    void Deliver(Object* receiver, void* data)
    {
        // Message handlers belong to components; any other user has none.
        if (receiver == nullptr || !IsDerivedFrom(receiver->GetClassIDVirtual(), Component::kClassID))
            return;
        MessageData message;
        // The cast relies on NotifyUsers passing a MessageIdentifier as the data pointer.
        SendMessageToComponent(*static_cast<Component*>(receiver), *static_cast<MessageIdentifier*>(data), message);
    }
}

Motion::Motion(MemLabelId label)
    : NamedObject(label)
    , m_Users(this, kMemDynamicArray)
{
}

Motion::~Motion()
{
    TwoWayLinkArray::Clear(m_Users);
}

int32_t Motion::GetClassIDVirtual() const
{
    return kClassID;
}

void Motion::CleanupBeforeDestroy()
{
    // Links are cut before the base class cleans up, so users no longer refer to a motion being
    // destroyed.
    TwoWayLinkArray::Clear(m_Users);
    Super::CleanupBeforeDestroy();
}

void Motion::LinkUser(TwoWayLinkArray& userList)
{
    TwoWayLinkArray::Link(userList, m_Users);
}

void NotifyUsers(Motion& motion, MessageIdentifier& message)
{
    TwoWayLinkArray::SendMessage(motion.GetUsers(), &Deliver, &message);
}
