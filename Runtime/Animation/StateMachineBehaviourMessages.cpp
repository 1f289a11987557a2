// Dispatch of the state machine behaviour messages to the instances of one state or state machine.
#include "Runtime/Animation/StateMachineBehaviourMessages.h"

#include <string>

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/FormatString.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

namespace
{
    // Calls the script methods of the behaviours attached to a state or state machine. Both public
    // send functions go through Dispatch, which finds the behaviours by path ID and layer, maps
    // the message ID to a cached method slot and invokes that method on each instance. The sender
    // supplies the playable that holds the behaviours, the owner and the controller passed to
    // scripts. Nothing is sent unless the playable is initialised and has a behaviour description.
    const IStateMachineBehaviourSender* Interface(const kinetra::StateMachineMessageSender& sender)
    {
        return static_cast<const IStateMachineBehaviourSender*>(sender.m_Interface);
    }

    int32_t MethodSlot(uint32_t messageID)
    {
        switch (messageID)
        {
            case kStateMessageEnter: return kScriptMessageStateEnter;
            case kStateMessageExit: return kScriptMessageStateExit;
            case kStateMessageUpdate: return kScriptMessageStateUpdate;
            case kStateMessageMove: return kScriptMessageStateMove;
            case kStateMessageIK: return kScriptMessageStateIK;
            case kStateMachineMessageEnter: return kScriptMessageStateMachineEnter;
            case kStateMachineMessageExit: return kScriptMessageStateMachineExit;
            default: return -1;
        }
    }

    Object* Owner(const kinetra::StateMachineMessageSender& sender)
    {
        return sender.m_Owner != nullptr ? sender.m_Owner->GetOwnerObject() : nullptr;
    }

    // isState: the arguments are (owner, state information, layer), else (owner, full path ID).
    bool Dispatch(const kinetra::StateMachineMessageSender& sender, uint32_t id, int32_t layerIndex, uint32_t messageID, const AnimationStateInformation* state)
    {
        const IStateMachineBehaviourSender* playable = Interface(sender);
        if (playable == nullptr || !playable->IsInitialized())
            return false;
        const StateMachineBehaviourVectorDescription* description = playable->GetStateMachineBehaviourVectorDescription();
        if (description == nullptr)
            return false;
        // A half-open range of positions in the index array, not of behaviours: a range of 2 to 4
        // reads positions 2 and 3, and each entry there is an index into the behaviour list.
        const std::pair<uint32_t, uint32_t> range = description->FindRange(id, layerIndex);
        bool anyReturned = false;
        for (uint32_t position = range.first; position < range.second; ++position)
        {
            // Checked again before each call, because a script run in the previous round may have
            // torn the playable down. The remaining behaviours are then skipped.
            if (!IsSenderValid(sender))
                break;
            const StateMachineBehaviourList& behaviours = playable->GetStateMachineBehaviours();
            const uint32_t index = description->m_StateMachineBehaviourIndices[position];
            if (index >= behaviours.size())
                continue;
            TarmicBehaviour* behaviour = behaviours[index].Dereference();
            // A behaviour without a live script instance or a resolved class is skipped, and the
            // others still get the message.
            if (behaviour == nullptr || behaviour->GetInstance() == nullptr || behaviour->GetScriptCache() == nullptr || behaviour->GetScriptCache()->GetClass() == nullptr)
                continue;
            const int32_t slot = MethodSlot(messageID);
            // An unknown ID is warned about once per usable behaviour in the range, and nothing is
            // invoked.
            if (slot < 0)
            {
                std::string message;
                FormatString(message, "Unknow Message ID: %x", messageID);
                Object* owner = Owner(sender);
                WarningStringObject(message.c_str(), owner != nullptr ? owner->GetInstanceID() : 0);
                continue;
            }
            const ScriptingMethodRef& method = behaviour->GetScriptCache()->GetMethod(slot);
            // The script does not implement this message.
            if (method.method == nullptr)
                continue;
            ScriptingInvocation invocation(method);
            invocation.m_Object = behaviour->GetInstance();
            invocation.m_LogContextInstanceID = behaviour->GetInstanceID();
            invocation.m_LogException = true;
            // Arguments are added in the order of the script method's parameters, with the owner
            // first.
            invocation.m_Arguments.AddObject(GetOrCreateScriptingObject(Owner(sender)));
            if (state != nullptr)
            {
                invocation.m_Arguments.AddStructPointer(const_cast<AnimationStateInformation*>(state));
                invocation.m_Arguments.AddInt(layerIndex);
            }
            else
            {
                // The cast keeps the bits, so an ID above the signed range arrives in the script
                // as a negative number.
                invocation.m_Arguments.AddInt(static_cast<int32_t>(id));
            }
            // Scripts may declare an extra last parameter for the controller. A state message has
            // owner, state and layer, so 4 parameters mean the controller is wanted; a state
            // machine message has owner and path ID, so 3 do.
            const int32_t withPlayable = state != nullptr ? 4 : 3;
            if (ScriptingMethodGetParamCount(method.method) == withPlayable)
            {
                // The pointer is cast to AnimationPlayable first and only then to its base
                // Playable. Without a controller the script receives null.
                const Playable* controller = static_cast<const Playable*>(static_cast<AnimationPlayable*>(sender.m_Controller));
                invocation.m_Arguments.AddObject(controller != nullptr ? controller->GetScriptObject() : nullptr);
            }
            ScriptingObjectPtr exception = nullptr;
            invocation.Invoke(&exception);
            // True as soon as one call ended without an exception; a throwing behaviour does not
            // stop the ones after it.
            anyReturned = anyReturned || exception == nullptr;
        }
        return anyReturned;
    }
}

bool IsSenderValid(const kinetra::StateMachineMessageSender& sender)
{
    const IStateMachineBehaviourSender* playable = Interface(sender);
    return playable != nullptr && playable->IsInitialized();
}

bool SendStateMessage(const kinetra::StateMachineMessageSender& sender, const AnimationStateInformation& state, int32_t layerIndex, uint32_t messageID)
{
    return Dispatch(sender, state.m_FullPathID, layerIndex, messageID, &state);
}

bool SendStateMachineMessage(const kinetra::StateMachineMessageSender& sender, uint32_t fullPathID, int32_t layerIndex, uint32_t messageID)
{
    // The layer only selects the behaviours here. Without state information, scripts get the path
    // ID instead of the layer.
    return Dispatch(sender, fullPathID, layerIndex, messageID, nullptr);
}
