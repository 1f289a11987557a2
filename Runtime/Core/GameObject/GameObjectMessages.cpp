// Sending messages to the components of game objects, and the guard that stops a send whose game
// object a handler destroyed.
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"

namespace
{
    // One per running send, linked through the stack frames of nested sends. A game object that
    // is destroyed marks every frame that targets it; the send then stops without touching it.
    struct SendFrame
    {
        GameObject* target;
        bool targetDestroyed;
        SendFrame* previous;
    };
    thread_local SendFrame* t_RunningSends = nullptr;

    class SendFrameScope
    {
    public:
        explicit SendFrameScope(GameObject* target)
            : m_Frame{ target, false, t_RunningSends }
        {
            t_RunningSends = &m_Frame;
        }
        ~SendFrameScope() { t_RunningSends = m_Frame.previous; }
        SendFrameScope(const SendFrameScope&) = delete;
        SendFrameScope& operator=(const SendFrameScope&) = delete;

        bool TargetDestroyed() const { return m_Frame.targetDestroyed; }

    private:
        SendFrame m_Frame;
    };
}

void GameObject::MarkSendsDestroyed()
{
    for (SendFrame* frame = t_RunningSends; frame != nullptr; frame = frame->previous)
        if (frame->target == this)
            frame->targetDestroyed = true;
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    const int32_t messageID = message.messageID;
    MessageHandler* handler = GetMessageHandlerPtr();
    if (messageID < 0 || handler == nullptr)
        return;
    SendFrameScope scope(this);
    // The count is read again after every call: handlers may add or remove components.
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        const int32_t classID = m_Components[i].classID;
        if (!handler->HasMessageCallback(classID, messageID))
            continue;
        handler->HandleMessage(m_Components[i].component, classID, messageID, data);
        if (scope.TargetDestroyed())
            return;
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    const int32_t messageID = message.messageID;
    MessageHandler* handler = GetMessageHandlerPtr();
    if (messageID < 0 || handler == nullptr)
        return false;
    for (const ComponentPair& pair : m_Components)
    {
        if (!handler->HasMessageCallback(pair.classID, messageID))
            continue;
        if (handler->HasSpecificHandler(pair.classID, messageID))
            return true;
        CanHandleMessageFunction canHandle = handler->GetCanHandleTest(pair.classID);
        if (handler->GetGenericHandler(pair.classID) != nullptr && message.HasOption(MessageIdentifier::kSendToScripts) && canHandle != nullptr && canHandle(pair.component, messageID))
            return true;
    }
    return false;
}

void GameObject::RegisterMessageHandler(int32_t classID, const MessageIdentifier& message, MessageHandlerFunction handler, int32_t parameterClassID)
{
    GetMessageHandler().RegisterMessageHandler(classID, message.messageID, handler, parameterClassID, ClassRegistry::Get());
}

void GameObject::RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction handler, CanHandleMessageFunction canHandle)
{
    GetMessageHandler().RegisterAllMessagesHandler(classID, handler, canHandle, ClassRegistry::Get());
}

void SendMessageToComponent(Component& component, const MessageIdentifier& message, MessageData& data)
{
    MessageHandler* handler = GetMessageHandlerPtr();
    const int32_t classID = component.GetClassIDVirtual();
    if (handler != nullptr && handler->HasMessageCallback(classID, message.messageID))
        handler->HandleMessage(&component, classID, message.messageID, data);
}

void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data)
{
    std::vector<int32_t> gameObjects;
    Object::FindObjectIDsOfType(GameObject::kClassID, gameObjects, false);
    for (int32_t instanceID : gameObjects)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || object->GetClassIDVirtual() != GameObject::kClassID)
            continue;
        GameObject& gameObject = static_cast<GameObject&>(*object);
        if (gameObject.IsActiveInHierarchy())
            gameObject.SendMessageAny(message, data);
    }
}
