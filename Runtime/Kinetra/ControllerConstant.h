// The controller constant: the read-only description of an animator controller (layers, state
// machines, states, transitions, conditions, selectors, blend trees, parameters and their defaults)
// as one blob of plain records. Evaluation reads it as it stands once CheckControllerConstant passed.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/HumanPoseMask.h"
#include "Runtime/Kinetra/Memory/OffsetPtr.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Core/Math/Vector2f.h"

namespace kinetra
{
namespace memory
{
    class Allocator;
}

    // LayerConstant keeps this as a plain int32_t, so the numbers are part of the blob:
    // renumbering an entry changes what existing blobs mean, and a blob can hold a number that has
    // no name here. The same goes for the enums below.
    enum LayerBlendingMode : int32_t
    {
        kLayerBlendingOverride = 0,
        kLayerBlendingAdditive = 1,
    };

    enum InterruptionSource : int32_t
    {
        kInterruptionNone = 0,
        kInterruptionSource = 1,
        kInterruptionDestination = 2,
        kInterruptionSourceThenDestination = 3,
        kInterruptionDestinationThenSource = 4,
    };

    // Neither 0 nor 5 names a mode, so a zeroed m_ConditionMode matches none of them, and a table
    // indexed by mode needs eight slots.
    enum ConditionMode : uint32_t
    {
        kConditionTrue = 1,
        kConditionFalse = 2,
        kConditionGreater = 3,
        kConditionLess = 4,
        kConditionEquals = 6,
        kConditionNotEqual = 7,
    };

    enum BlendType : uint32_t
    {
        kBlendType1D = 0,
        kBlendType2DSimpleDirectional = 1,
        kBlendType2DFreeformDirectional = 2,
        kBlendType2DFreeformCartesian = 3,
        kBlendTypeDirect = 4,
    };

    // State references below this are state indices; from it on, selector state indices.
    constexpr uint32_t kSelectorStateIndexBase = 30000;
    // A state reference that the evaluation resolves to state 0.
    constexpr uint32_t kNoStateReference = 0xFFFFFFFFu;

// Gives a record its Transfer declaration and its type name. The string is the macro argument
// itself, so renaming a struct means changing the argument with it. Transfer is only declared
// here; its template body has to be visible, or instantiated, for the transfer types that call it.
// The macro is undefined after the last record and does not reach including files.
#define KINETRA_RECORD(Name)                         \
    template<class TransferFunction>                 \
    void Transfer(TransferFunction& transfer);       \
    static const char* GetTypeString() { return #Name; }

    struct SkeletonMaskElement
    {
        uint32_t m_PathHash = 0;
        float m_Weight = 0.0f;
        KINETRA_RECORD(SkeletonMaskElement)
    };

    struct SkeletonMask
    {
        BlobArray<SkeletonMaskElement> m_Data;
        KINETRA_RECORD(SkeletonMask)
    };

    // Layers refer to state machines by index, not by ownership, so the layer count and the state
    // machine count are independent and are sized separately in the memories.
    struct LayerConstant
    {
        uint32_t m_StateMachineIndex = 0;
        uint32_t m_StateMachineMotionSetIndex = 0;
        HumanPoseMask m_BodyMask;
        OffsetPtr<SkeletonMask> m_SkeletonMask;
        uint32_t m_Binding = 0;
        int32_t m_LayerBlendingMode = kLayerBlendingOverride;
        // The starting weight only: CreateControllerMemory copies it into m_LayerWeights, and the
        // copy is what can change per animator.
        float m_DefaultWeight = 0.0f;
        bool m_IKPass = true;
        bool m_SyncedLayerAffectsTiming = false;
        KINETRA_RECORD(LayerConstant)
    };

    // Used by both TransitionConstant and SelectorTransitionConstant, so a change to this record
    // affects state transitions and selector transitions alike.
    struct ConditionConstant
    {
        uint32_t m_ConditionMode = kConditionTrue;
        uint32_t m_EventID = 0;
        float m_EventThreshold = 0.0f;
        float m_ExitTime = 0.0f;
        KINETRA_RECORD(ConditionConstant)
    };

    struct TransitionConstant
    {
        BlobArray<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
        // With the reference scheme above, 7 means state 7 and 30002 means selector state 30002 -
        // 30000 = 2. kNoStateReference also lies above the base, so it has to be told apart before
        // the base is subtracted.
        uint32_t m_DestinationState = 0;
        uint32_t m_FullPathID = 0;
        uint32_t m_ID = 0;
        uint32_t m_UserID = 0;
        float m_TransitionDuration = 0.0f;
        float m_TransitionOffset = 0.0f;
        float m_ExitTime = 0.9f;
        bool m_HasExitTime = false;
        bool m_HasFixedDuration = false;
        int32_t m_InterruptionSource = kInterruptionNone;
        bool m_OrderedInterruption = true;
        bool m_CanTransitionToSelf = false;
        KINETRA_RECORD(TransitionConstant)
    };

    // Has conditions and a destination but, unlike TransitionConstant, no duration, offset or exit
    // time.
    struct SelectorTransitionConstant
    {
        uint32_t m_Destination = 0;
        BlobArray<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
        KINETRA_RECORD(SelectorTransitionConstant)
    };

    struct SelectorStateConstant
    {
        BlobArray<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
        uint32_t m_FullPathID = 0;
        bool m_IsEntry = false;
        KINETRA_RECORD(SelectorStateConstant)
    };

    struct Blend1dDataConstant
    {
        BlobArray<float> m_ChildThresholdArray;
        KINETRA_RECORD(Blend1dDataConstant)
    };

    // A record around a single array, which lets Blend2dDataConstant hold a list of lists whose
    // lengths may differ.
    struct MotionNeighborList
    {
        BlobArray<uint32_t> m_NeighborArray;
        KINETRA_RECORD(MotionNeighborList)
    };

    struct Blend2dDataConstant
    {
        BlobArray<Vector2f> m_ChildPositionArray;
        BlobArray<float> m_ChildMagnitudeArray;
        BlobArray<Vector2f> m_ChildPairVectorArray;
        BlobArray<float> m_ChildPairAvgMagInvArray;
        BlobArray<MotionNeighborList> m_ChildNeighborListArray;
        KINETRA_RECORD(Blend2dDataConstant)
    };

    struct BlendDirectDataConstant
    {
        BlobArray<uint32_t> m_ChildBlendEventIDArray;
        bool m_NormalizedBlendValues = false;
        KINETRA_RECORD(BlendDirectDataConstant)
    };

    struct BlendTreeNodeConstant
    {
        // A plain number, as with the other stored enums. Three data pointers serve five blend
        // types, so a reader has to pick the pointer by this value and not expect all three to be
        // set.
        uint32_t m_BlendType = kBlendType1D;
        uint32_t m_BlendEventID = 0xFFFFFFFFu;
        uint32_t m_BlendEventYID = 0xFFFFFFFFu;
        BlobArray<uint32_t> m_ChildIndices;
        OffsetPtr<Blend1dDataConstant> m_Blend1dData;
        OffsetPtr<Blend2dDataConstant> m_Blend2dData;
        OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
        uint32_t m_ClipID = 0xFFFFFFFFu;
        float m_Duration = 0.0f;
        float m_CycleOffset = 0.0f;
        bool m_Mirror = false;
        KINETRA_RECORD(BlendTreeNodeConstant)
    };

    // Nodes lie in one flat array. CreateControllerWorkspace sizes each state machine's workspace
    // by the largest node count among its trees, so a bigger tree costs memory in every animator
    // that uses the controller.
    struct BlendTreeConstant
    {
        BlobArray<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
        KINETRA_RECORD(BlendTreeConstant)
    };

    struct StateConstant
    {
        BlobArray<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
        // Signed, unlike the child indices of a blend tree node, so an entry can be negative and
        // has to be tested before it is used as an array position.
        BlobArray<int32_t> m_BlendTreeConstantIndexArray;
        BlobArray<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
        uint32_t m_NameID = 0;
        uint32_t m_PathID = 0;
        uint32_t m_FullPathID = 0;
        uint32_t m_TagID = 0;
        uint32_t m_SpeedParamID = 0;
        uint32_t m_MirrorParamID = 0;
        uint32_t m_CycleOffsetParamID = 0;
        float m_Speed = 1.0f;
        float m_CycleOffset = 0.0f;
        bool m_IKOnFeet = true;
        bool m_WriteDefaultValues = true;
        bool m_Loop = false;
        bool m_Mirror = false;
        KINETRA_RECORD(StateConstant)
    };

    // A default-constructed one takes the place of a null array entry when memories and workspaces
    // are created, so the initial values below also decide what such an entry gets: state 0 and no
    // motion sets.
    struct StateMachineConstant
    {
        BlobArray<OffsetPtr<StateConstant>> m_StateConstantArray;
        BlobArray<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
        BlobArray<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
        // CreateStateMachineMemory copies this unchanged into m_CurrentStateIndex, without
        // resolving selector references.
        uint32_t m_DefaultState = 0;
        // Fixes the length of m_MotionSetAutoWeightArray when a memory is created. A memory made
        // from one constant therefore does not fit another with a larger count.
        uint32_t m_MotionSetCount = 0;
        KINETRA_RECORD(StateMachineConstant)
    };

    struct ControllerConstant
    {
        BlobArray<OffsetPtr<LayerConstant>> m_LayerArray;
        BlobArray<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
        // Describes the parameters: it shapes the value array of each controller memory, and its
        // bool and trigger entries determine how many reset flags a workspace has.
        OffsetPtr<ValueArrayConstant> m_Values;
        // Copied over a freshly created value array. When null, the array keeps the contents
        // CreateValueArray gave it.
        OffsetPtr<ValueArray> m_DefaultValues;
        KINETRA_RECORD(ControllerConstant)
    };

#undef KINETRA_RECORD

    // Null when every index and count the evaluation relies on is within its array, otherwise the
    // first contradiction found, as text.
    const char* CheckControllerConstant(const ControllerConstant& constant);
    // Makes the constant a controller without layers, state machines or parameters (its value
    // records present and empty), so a constant that failed its check can still be played. The old
    // records stay in the allocator until it is reset. False when the allocator refuses.
    bool ClearControllerConstant(ControllerConstant& constant, memory::Allocator& allocator);
}
