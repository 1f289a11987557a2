// The motion base: its users and their notification.
#include "Runtime/AnimationClips/Motion.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"

namespace
{
    // Carries both pointers through the single data argument that Deliver receives. NotifyUsers
    // keeps it on its own stack, so it is valid only while SendMessage runs.
    struct MotionNotification
    {
        MessageIdentifier* message;
        Motion* motion;
    };

    const int32_t kMaxAssetUserHandlers = 4;
    struct AssetUserHandler
    {
        int32_t classID;
        MotionAssetUserHandler handler;
    };
    AssetUserHandler s_AssetUserHandlers[kMaxAssetUserHandlers];
    int32_t s_AssetUserHandlerCount = 0;

    // Runs for a user of the motion and picks the route by class: components get the message
    // itself, other objects go through the table of registered handlers.
    void Deliver(Object* receiver, void* data)
    {
        if (receiver == nullptr)
            return;
        const MotionNotification& notification = *static_cast<MotionNotification*>(data);
        const int32_t classID = receiver->GetClassIDVirtual();
        if (!IsDerivedFrom(classID, Component::kClassID))
        {
            // Assets that use a motion (controllers) have no message handlers; they register a
            // function of their own.
            for (int32_t i = 0; i < s_AssetUserHandlerCount; ++i)
            {
                // The class must match exactly, so a class derived from a registered one needs its
                // own registration.
                if (s_AssetUserHandlers[i].classID == classID)
                    s_AssetUserHandlers[i].handler(*receiver, *notification.message, *notification.motion);
            }
            return;
        }
        // The component route passes an empty MessageData, so the receiver does not learn which
        // motion changed; the handlers above do get the motion.
        MessageData message;
        SendMessageToComponent(*static_cast<Component*>(receiver), *notification.message, message);
    }
}

void RegisterMotionAssetUserHandler(int32_t classID, MotionAssetUserHandler handler)
{
    for (int32_t i = 0; i < s_AssetUserHandlerCount; ++i)
    {
        if (s_AssetUserHandlers[i].classID == classID)
        {
            s_AssetUserHandlers[i].handler = handler;
            return;
        }
    }
    // The table holds four distinct classes; once it is full, a new class is not added, while a
    // known one can still be replaced above.
    if (s_AssetUserHandlerCount < kMaxAssetUserHandlers)
        s_AssetUserHandlers[s_AssetUserHandlerCount++] = AssetUserHandler{ classID, handler };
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
    // The links go before the base class cleans up; the destructor clears the list again for
    // motions destroyed without this call.
    TwoWayLinkArray::Clear(m_Users);
    Super::CleanupBeforeDestroy();
}

void Motion::LinkUser(TwoWayLinkArray& userList)
{
    TwoWayLinkArray::Link(userList, m_Users);
}

void NotifyUsers(Motion& motion, MessageIdentifier& message)
{
    MotionNotification notification{ &message, &motion };
    TwoWayLinkArray::SendMessage(motion.GetUsers(), &Deliver, &notification);
}
