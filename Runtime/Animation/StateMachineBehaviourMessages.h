// Life-cycle calls to the state machine behaviours of one state or state machine: found through the
// controller's sorted ranges, mapped from a message ID to a script method, invoked on each instance.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

class TarmicBehaviour;
struct AnimationStateInformation;
struct StateMachineBehaviourVectorDescription;

namespace kinetra
{
    struct StateMachineMessageSender;
}

enum StateMachineMessage : uint32_t
{
    kStateMessageEnter = 1,
    kStateMessageExit = 2,
    kStateMessageUpdate = 4,
    kStateMessageMove = 8,
    kStateMessageIK = 16,
    kStateMachineMessageEnter = 32,
    kStateMachineMessageExit = 64,
};

typedef std::vector<PPtr<TarmicBehaviour>, LabelAllocator<PPtr<TarmicBehaviour>, kMemDynamicArray>> StateMachineBehaviourList;

// What the messages need of a controller playable.
class IStateMachineBehaviourSender
{
public:
    virtual bool IsInitialized() const = 0;
    virtual bool HasStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourList& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const = 0;

protected:
    ~IStateMachineBehaviourSender() = default;
};

// Arguments: the owner's script object, the state information, the layer index (and the playable's
// script object for a method of four parameters). True when one call returned without exception.
bool SendStateMessage(const kinetra::StateMachineMessageSender& sender, const AnimationStateInformation& state, int32_t layerIndex, uint32_t messageID);
// Arguments: the owner's script object, the full path ID (and the playable for three parameters).
bool SendStateMachineMessage(const kinetra::StateMachineMessageSender& sender, uint32_t fullPathID, int32_t layerIndex, uint32_t messageID);
// The playable still has its memory: callers stop their work when it has not.
bool IsSenderValid(const kinetra::StateMachineMessageSender& sender);
