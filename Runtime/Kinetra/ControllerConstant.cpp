// The controller constant's serialized form in every transfer kind, its upgrades of older stored
// versions, and the check of its indices.
#include "Runtime/Kinetra/ControllerConstant.h"

#include <vector>

#include "Runtime/Kinetra/Memory/BlobTransfer.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

namespace kinetra
{
    namespace
    {
        // Vector2f element nodes carry this meta flag in the type tree.
        const uint32_t kVector2fMetaFlag = 0x200000u;

        // How an old state named the clips of its blend tree leaves: per motion set, the clip
        // identifiers of its leaves, whose positions are counted from m_IndexOffset.
        struct LeafInfoConstant
        {
            // Temporary memory is enough: the identifiers are needed only until UpgradeLeafInfos
            // has replaced them in the nodes.
            std::vector<uint32_t, LabelAllocator<uint32_t, kMemTempAlloc>> m_IDArray;
            // The identifier at position p stands for clip index m_IndexOffset + p.
            uint32_t m_IndexOffset = 0;

            // The names are those of the old stored data and have to stay as they are for it to be
            // found.
            template<class TransferFunction>
            void Transfer(TransferFunction& transfer)
            {
                transfer.Transfer(m_IDArray, "m_IDArray");
                transfer.Transfer(m_IndexOffset, "m_IndexOffset");
            }
            static const char* GetTypeString() { return "LeafInfoConstant"; }
        };
        // One element per motion set, so its size is also the number of blend tree indices the
        // upgraded state needs.
        typedef std::vector<LeafInfoConstant, LabelAllocator<LeafInfoConstant, kMemTempAlloc>> LeafInfoArray;

        // Gives a version-2 state one blend tree index per stored leaf info (the motion sets of that
        // time) and turns each leaf's clip identifier into its index in the asset's clip list.
        void UpgradeLeafInfos(StateConstant& state, const LeafInfoArray& leafInfos, memory::Allocator* allocator)
        {
            const uint32_t motionSets = static_cast<uint32_t>(leafInfos.size());
            BlobArray<int32_t>& indices = state.m_BlendTreeConstantIndexArray;
            // Rebuilds when the count differs or when indices are counted but have no storage.
            // With 3 motion sets, one stored index 0 and 2 blend trees, the result is 0, 1, -1.
            if (indices.m_Count != motionSets || (motionSets != 0 && indices.m_Data.IsNull()))
            {
                // Indices stored for the motion sets stay; a motion set without one plays the blend
                // tree of its own position when there is one.
                int32_t* upgraded = AllocateBlobElements<int32_t>(allocator, motionSets);
                // Without memory the state is left as it was read, with its clip identifiers not
                // yet turned into indices.
                if (motionSets != 0 && upgraded == nullptr)
                    return;
                for (uint32_t k = 0; k < motionSets; ++k)
                {
                    // The old array is still read here, which is why the new one is attached only
                    // after the loop.
                    if (k < indices.m_Count && !indices.m_Data.IsNull())
                        upgraded[k] = indices[k];
                    else
                        upgraded[k] = k < state.m_BlendTreeConstantArray.m_Count ? static_cast<int32_t>(k) : -1;
                }
                // Pointer and count change together, since the count must describe the storage now
                // attached.
                indices.m_Data.Set(upgraded);
                indices.m_Count = motionSets;
            }
            for (OffsetPtr<BlendTreeConstant>& tree : state.m_BlendTreeConstantArray)
            {
                // Upgrades run during the read, before CheckControllerConstant has seen the data,
                // so missing records are possible here and are passed over. The check refuses them
                // later.
                if (tree.IsNull())
                    continue;
                for (OffsetPtr<BlendTreeNodeConstant>& node : tree->m_NodeArray)
                {
                    if (node.IsNull())
                        continue;
                    // Kept apart from index so that each comparison uses the stored identifier,
                    // not an index found a moment ago that might equal another identifier.
                    const uint32_t clipID = node->m_ClipID;
                    // A node whose identifier is in no leaf info keeps its value.
                    uint32_t index = clipID;
                    for (const LeafInfoConstant& info : leafInfos)
                    {
                        for (size_t p = 0; p < info.m_IDArray.size(); ++p)
                        {
                            // The search goes on after a match, so the last of several equal
                            // identifiers decides. With offset 4 and identifiers 70 and 90, a node
                            // naming 90 gets index 5.
                            if (info.m_IDArray[p] == clipID)
                                index = info.m_IndexOffset + static_cast<uint32_t>(p);
                        }
                    }
                    node->m_ClipID = index;
                }
            }
        }
    }

    // In this and the following Transfer methods the version, the names and the order of the calls
    // make up the stored form. Changing one of them changes what existing data must match, and
    // needs a new version with an upgrade branch like those of BlendTreeNodeConstant and
    // StateConstant.
    template<class TransferFunction>
    void SkeletonMaskElement::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }

    template<class TransferFunction>
    void SkeletonMask::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferBlobArray(transfer, m_Data, "m_Data");
    }

    template<class TransferFunction>
    void LayerConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        transfer.Transfer(m_SkeletonMask, "m_SkeletonMask");
        transfer.Transfer(m_Binding, "m_Binding");
        // The stored name includes the cast text and differs from the member's name. It is part of
        // the format, so tidying it would break the match with stored data.
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        // Pads after the flags, so that whatever follows the record starts aligned.
        transfer.Align();
    }

    template<class TransferFunction>
    void ConditionConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }

    template<class TransferFunction>
    void TransitionConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferBlobArray(transfer, m_ConditionConstantArray, "m_ConditionConstantArray");
        // Not a plain index: it names a state, a selector state or no state, as IsStateReference
        // decodes it.
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
        transfer.Transfer(m_HasExitTime, "m_HasExitTime");
        transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration");
        // The flags are stored in two groups with m_InterruptionSource between them, and each
        // group is closed by its own Align. Moving a flag from one group to the other would shift
        // the stored data.
        transfer.Align();
        transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
        transfer.Align();
    }

    template<class TransferFunction>
    void SelectorTransitionConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        // Uses the same reference encoding as a transition's m_DestinationState, but is stored
        // before the conditions instead of after them.
        transfer.Transfer(m_Destination, "m_Destination");
        TransferBlobArray(transfer, m_ConditionConstantArray, "m_ConditionConstantArray");
    }

    template<class TransferFunction>
    void SelectorStateConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferBlobArray(transfer, m_TransitionConstantArray, "m_TransitionConstantArray");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_IsEntry, "m_IsEntry");
        transfer.Align();
    }

    template<class TransferFunction>
    void Blend1dDataConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        // Parallel to the owning node's m_ChildIndices: CheckBlendNode demands one threshold per
        // child.
        TransferBlobArray(transfer, m_ChildThresholdArray, "m_ChildThresholdArray");
    }

    template<class TransferFunction>
    void MotionNeighborList::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        // Entries are positions among the node's children, not node indices of the tree.
        // CheckBlendNode holds them below the child count.
        TransferBlobArray(transfer, m_NeighborArray, "m_NeighborArray");
    }

    template<class TransferFunction>
    void Blend2dDataConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        // The two arrays of 2D vectors carry the meta flag, the other three do not. All five run
        // parallel to the node's children.
        TransferBlobArray(transfer, m_ChildPositionArray, "m_ChildPositionArray", kVector2fMetaFlag);
        TransferBlobArray(transfer, m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
        TransferBlobArray(transfer, m_ChildPairVectorArray, "m_ChildPairVectorArray", kVector2fMetaFlag);
        TransferBlobArray(transfer, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray");
        TransferBlobArray(transfer, m_ChildNeighborListArray, "m_ChildNeighborListArray");
    }

    template<class TransferFunction>
    void BlendDirectDataConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        // One parameter identifier per child, in the order of the node's m_ChildIndices.
        TransferBlobArray(transfer, m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray");
        transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
        transfer.Align();
    }

    template<class TransferFunction>
    void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
    {
        // Version 2 moved the 1D thresholds out of the node into m_Blend1dData. The branch at the
        // end reads the older form.
        transfer.SetVersion(2);
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        // Indices into the node array of the same tree. Each must be greater than the node's own
        // position, which CheckBlendNode verifies.
        TransferBlobArray(transfer, m_ChildIndices, "m_ChildIndices");
        transfer.Transfer(m_Blend1dData, "m_Blend1dData");
        transfer.Transfer(m_Blend2dData, "m_Blend2dData");
        transfer.Transfer(m_BlendDirectData, "m_BlendDirectData");
        // In states of version 2 or older this is still a clip identifier at this point.
        // StateConstant's upgrade turns it into a clip index once the whole tree has been read.
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
        // Only converting reads can meet an older version, so the branch is compiled for them
        // alone and the other transfer kinds need no version query or blob allocator.
        if constexpr (TransferFunction::IsConvertingRead())
        {
            // Version 1 kept the 1D thresholds in the node itself.
            if (transfer.IsStoredVersionAtMost(1))
            {
                // The transfer of m_Blend1dData above may already have made a record, which is
                // then reused.
                if (m_Blend1dData.IsNull())
                {
                    Blend1dDataConstant* data = AllocateBlobRecord<Blend1dDataConstant>(transfer.GetBlobAllocator());
                    // On failure the thresholds are not read and the pointer stays null.
                    // CheckBlendNode later refuses a 1D node with children in that condition.
                    if (data == nullptr)
                        return;
                    m_Blend1dData.Set(data);
                }
                // The stored name is looked up at the level of the node, where version 1 had it,
                // while the values land in the separate record.
                TransferBlobArray(transfer, m_Blend1dData->m_ChildThresholdArray, "m_ChildThresholdArray");
            }
        }
    }

    template<class TransferFunction>
    void BlendTreeConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferBlobArray(transfer, m_NodeArray, "m_NodeArray");
    }

    template<class TransferFunction>
    void StateConstant::Transfer(TransferFunction& transfer)
    {
        // Each older version is handled by the branch at the end: version 1 gets both upgrades,
        // version 2 only that of the leaf infos.
        transfer.SetVersion(3);
        TransferBlobArray(transfer, m_TransitionConstantArray, "m_TransitionConstantArray");
        // Indexed by motion set, each entry choosing one of the trees in m_BlendTreeConstantArray
        // or -1. Several motion sets may therefore share one tree.
        TransferBlobArray(transfer, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
        TransferBlobArray(transfer, m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_TagID, "m_TagID");
        transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
        transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
        transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
        transfer.Transfer(m_Loop, "m_Loop");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
        if constexpr (TransferFunction::IsConvertingRead())
        {
            // Runs after the ordinary fields, so it overrides whatever the read left in
            // m_CycleOffset.
            if (transfer.IsStoredVersionAtMost(1))
                m_CycleOffset = 0.0f;
            if (transfer.IsStoredVersionAtMost(2))
            {
                LeafInfoArray leafInfos;
                // Read last, because the upgrade rewrites nodes and indices that the transfers
                // above must already have filled. The array is local and gone once the upgrade is
                // done.
                transfer.Transfer(leafInfos, "m_LeafInfoArray");
                UpgradeLeafInfos(*this, leafInfos, transfer.GetBlobAllocator());
            }
        }
    }

    template<class TransferFunction>
    void StateMachineConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferBlobArray(transfer, m_StateConstantArray, "m_StateConstantArray");
        TransferBlobArray(transfer, m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray");
        TransferBlobArray(transfer, m_SelectorStateConstantArray, "m_SelectorStateConstantArray");
        // Must name an ordinary state. Unlike a transition's destination it has no selector or
        // empty form, and it is not checked when the machine has no states.
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        // Sets the length of every state's m_BlendTreeConstantIndexArray and bounds each layer's
        // m_StateMachineMotionSetIndex.
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }

    template<class TransferFunction>
    void ControllerConstant::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferBlobArray(transfer, m_LayerArray, "m_LayerArray");
        TransferBlobArray(transfer, m_StateMachineArray, "m_StateMachineArray");
        // The declarations give each parameter a type and a slot, and m_DefaultValues holds the
        // slots by type. CheckValues compares the two.
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_DefaultValues, "m_DefaultValues");
    }

    // The Transfer bodies exist only in this source file, so other units can link to them only
    // through these instantiations. A new record type needs its own line here, after its
    // definition. LeafInfoConstant needs none because it is used in this file alone.
    KINETRA_INSTANTIATE_TRANSFERS(SkeletonMaskElement)
    KINETRA_INSTANTIATE_TRANSFERS(SkeletonMask)
    KINETRA_INSTANTIATE_TRANSFERS(LayerConstant)
    KINETRA_INSTANTIATE_TRANSFERS(ConditionConstant)
    KINETRA_INSTANTIATE_TRANSFERS(TransitionConstant)
    KINETRA_INSTANTIATE_TRANSFERS(SelectorTransitionConstant)
    KINETRA_INSTANTIATE_TRANSFERS(SelectorStateConstant)
    KINETRA_INSTANTIATE_TRANSFERS(Blend1dDataConstant)
    KINETRA_INSTANTIATE_TRANSFERS(MotionNeighborList)
    KINETRA_INSTANTIATE_TRANSFERS(Blend2dDataConstant)
    KINETRA_INSTANTIATE_TRANSFERS(BlendDirectDataConstant)
    KINETRA_INSTANTIATE_TRANSFERS(BlendTreeNodeConstant)
    KINETRA_INSTANTIATE_TRANSFERS(BlendTreeConstant)
    KINETRA_INSTANTIATE_TRANSFERS(StateConstant)
    KINETRA_INSTANTIATE_TRANSFERS(StateMachineConstant)
    KINETRA_INSTANTIATE_TRANSFERS(ControllerConstant)

    namespace
    {
        // Every element of an array of references must be present.
        template<class T>
        bool HasAllRecords(const BlobArray<OffsetPtr<T>>& array)
        {
            // Tested before the loop, since a count without storage would make the loop read
            // through a null pointer. An empty array passes.
            if (array.m_Count != 0 && array.m_Data.IsNull())
                return false;
            for (const OffsetPtr<T>& element : array)
            {
                if (element.IsNull())
                    return false;
            }
            return true;
        }

        // Decodes a destination: the no-state value, an index into the states below
        // kSelectorStateIndexBase, or that base plus an index into the selector states.
        bool IsStateReference(uint32_t reference, const StateMachineConstant& machine)
        {
            // Tested first, so that this special value is not taken for an index by the range
            // tests below.
            if (reference == kNoStateReference)
                return true;
            if (reference < kSelectorStateIndexBase)
                return reference < machine.m_StateConstantArray.m_Count;
            // The subtraction cannot wrap, because smaller references have already returned. With
            // 2 selector states, the base and the base + 1 pass and the base + 2 is refused.
            return reference - kSelectorStateIndexBase < machine.m_SelectorStateConstantArray.m_Count;
        }

        bool AreConditionsPresent(const BlobArray<OffsetPtr<ConditionConstant>>& conditions)
        {
            return HasAllRecords(conditions);
        }

        // Like the other Check functions, returns nullptr when nothing is wrong, otherwise the
        // text of the first fault found. The texts are string literals, so callers may keep the
        // pointer and must not free it.
        const char* CheckTransition(const TransitionConstant& transition, const StateMachineConstant& machine)
        {
            // Only the presence of the conditions is tested. Their modes and parameter identifiers
            // are not looked at.
            if (!AreConditionsPresent(transition.m_ConditionConstantArray))
                return "a transition lacks a condition";
            if (!IsStateReference(transition.m_DestinationState, machine))
                return "a transition's destination is not a state of its state machine";
            return nullptr;
        }

        // Per-child data must have one entry per child for the arrays the blend type reads.
        const char* CheckBlendNode(const BlendTreeNodeConstant& node, uint32_t nodeIndex, uint32_t nodeCount)
        {
            // Comes before the loop below, which reads the elements.
            if (!HasStorage(node.m_ChildIndices))
                return "a blend tree node lacks its child indices";
            const uint32_t children = node.m_ChildIndices.m_Count;
            for (uint32_t child : node.m_ChildIndices)
            {
                // Children follow their parent, so no walk down a tree can come back to a node.
                if (child >= nodeCount || child <= nodeIndex)
                    return "a blend tree node's child index is not a later node of its tree";
            }
            // Bounds the type before the branches below, whose last one takes every type that is
            // neither 1D nor direct as 2D.
            if (node.m_BlendType > kBlendTypeDirect)
                return "a blend tree node has an unknown blend type";
            // A node without children needs no blend data, so its data pointers may be null
            // whatever its blend type.
            if (children == 0)
                return nullptr;
            if (node.m_BlendType == kBlendType1D)
            {
                const Blend1dDataConstant* data = node.m_Blend1dData.Get();
                // The null test has to stay first, as the later terms read through data. Equal
                // counts let one child position index both arrays.
                if (data == nullptr || data->m_ChildThresholdArray.m_Count != children || !HasStorage(data->m_ChildThresholdArray))
                    return "a 1D blend node has not one threshold per child";
            }
            else if (node.m_BlendType == kBlendTypeDirect)
            {
                const BlendDirectDataConstant* data = node.m_BlendDirectData.Get();
                if (data == nullptr || data->m_ChildBlendEventIDArray.m_Count != children || !HasStorage(data->m_ChildBlendEventIDArray))
                    return "a direct blend node has not one parameter per child";
            }
            else
            {
                const Blend2dDataConstant* data = node.m_Blend2dData.Get();
                if (data == nullptr)
                    return "a 2D blend node lacks its data";
                // The pair arrays are also held to one entry per child, not one per pair of
                // children.
                if (data->m_ChildPositionArray.m_Count != children || data->m_ChildMagnitudeArray.m_Count != children
                    || data->m_ChildPairVectorArray.m_Count != children || data->m_ChildPairAvgMagInvArray.m_Count != children
                    || data->m_ChildNeighborListArray.m_Count != children || !HasStorage(data->m_ChildPositionArray)
                    || !HasStorage(data->m_ChildMagnitudeArray) || !HasStorage(data->m_ChildPairVectorArray)
                    || !HasStorage(data->m_ChildPairAvgMagInvArray) || !HasStorage(data->m_ChildNeighborListArray))
                    return "a 2D blend node has not one entry per child in each of its arrays";
                for (const MotionNeighborList& list : data->m_ChildNeighborListArray)
                {
                    if (!HasStorage(list.m_NeighborArray))
                        return "a 2D blend node's neighbour list lacks its storage";
                    for (uint32_t neighbor : list.m_NeighborArray)
                    {
                        // Neighbours are child positions: with 3 children only 0, 1 and 2 pass,
                        // however many nodes the tree has.
                        if (neighbor >= children)
                            return "a 2D blend node names a neighbour that is not one of its children";
                    }
                }
            }
            return nullptr;
        }

        // Needs the whole state machine, because destinations and the number of motion sets can
        // only be judged against it.
        const char* CheckState(const StateConstant& state, const StateMachineConstant& machine)
        {
            // The loops below dereference transitions and trees without a null test and rely on
            // this line.
            if (!HasAllRecords(state.m_TransitionConstantArray) || !HasAllRecords(state.m_BlendTreeConstantArray) || !HasStorage(state.m_BlendTreeConstantIndexArray))
                return "a state lacks one of its records";
            for (const OffsetPtr<TransitionConstant>& transition : state.m_TransitionConstantArray)
            {
                if (const char* fault = CheckTransition(*transition, machine))
                    return fault;
            }
            // Equality is required, so that any motion set of the machine can index the array of
            // any state.
            if (state.m_BlendTreeConstantIndexArray.m_Count != machine.m_MotionSetCount)
                return "a state has not one blend tree index per motion set";
            for (int32_t index : state.m_BlendTreeConstantIndexArray)
            {
                // With 2 blend trees, -1, 0 and 1 pass, while -2 and 2 are refused. The sign is
                // tested before the cast to unsigned.
                if (index != -1 && (index < 0 || static_cast<uint32_t>(index) >= state.m_BlendTreeConstantArray.m_Count))
                    return "a state's blend tree index is not one of its blend trees";
            }
            for (const OffsetPtr<BlendTreeConstant>& tree : state.m_BlendTreeConstantArray)
            {
                // Must precede the node loop, which dereferences each element.
                if (!HasAllRecords(tree->m_NodeArray))
                    return "a blend tree lacks a node";
                const uint32_t nodeCount = tree->m_NodeArray.m_Count;
                for (uint32_t i = 0; i < nodeCount; ++i)
                {
                    // The node's own position goes along because the rule that children come later
                    // depends on it.
                    if (const char* fault = CheckBlendNode(*tree->m_NodeArray[i], i, nodeCount))
                        return fault;
                }
            }
            return nullptr;
        }

        const char* CheckStateMachine(const StateMachineConstant& machine)
        {
            // Covers all three arrays at once, so the loops below can dereference their elements.
            if (!HasAllRecords(machine.m_StateConstantArray) || !HasAllRecords(machine.m_AnyStateTransitionConstantArray) || !HasAllRecords(machine.m_SelectorStateConstantArray))
                return "a state machine lacks one of its records";
            // A machine without states passes, whatever its default state says.
            if (machine.m_StateConstantArray.m_Count != 0 && machine.m_DefaultState >= machine.m_StateConstantArray.m_Count)
                return "a state machine's default state is not one of its states";
            for (const OffsetPtr<StateConstant>& state : machine.m_StateConstantArray)
            {
                if (const char* fault = CheckState(*state, machine))
                    return fault;
            }
            // These transitions belong to the machine, not to one state, but their destinations
            // follow the same rules.
            for (const OffsetPtr<TransitionConstant>& transition : machine.m_AnyStateTransitionConstantArray)
            {
                if (const char* fault = CheckTransition(*transition, machine))
                    return fault;
            }
            for (const OffsetPtr<SelectorStateConstant>& selector : machine.m_SelectorStateConstantArray)
            {
                // Selector transitions are a type of their own, so CheckTransition cannot take
                // them and the same two tests are written out below.
                if (!HasAllRecords(selector->m_TransitionConstantArray))
                    return "a selector state lacks a transition";
                for (const OffsetPtr<SelectorTransitionConstant>& transition : selector->m_TransitionConstantArray)
                {
                    if (!AreConditionsPresent(transition->m_ConditionConstantArray))
                        return "a selector transition lacks a condition";
                    if (!IsStateReference(transition->m_Destination, machine))
                        return "a selector transition's destination is not a state of its state machine";
                }
            }
            return nullptr;
        }

        const char* CheckValues(const ValueArrayConstant* values, const ValueArray* defaults)
        {
            // Parameters are optional: without declarations nothing refers to the default values,
            // and these are then not examined either.
            if (values == nullptr)
                return nullptr;
            if (!HasStorage(values->m_ValueArray))
                return "the parameter declarations lack their storage";
            // Declarations without default values are accepted, since there are no slots to
            // compare them with.
            if (defaults == nullptr)
                return nullptr;
            if (!HasStorage(defaults->m_BoolValues) || !HasStorage(defaults->m_IntValues) || !HasStorage(defaults->m_FloatValues)
                || !HasStorage(defaults->m_PositionValues) || !HasStorage(defaults->m_QuaternionValues) || !HasStorage(defaults->m_ScaleValues))
                return "the default values lack their storage";
            for (const ValueConstant& value : values->m_ValueArray)
            {
                // Stands for a type without an array of defaults. A parameter of such a type skips
                // the slot test at the end.
                uint32_t slots = UINT32_MAX;
                switch (value.m_Type)
                {
                    case kValueTypeFloat: slots = defaults->m_FloatValues.m_Count; break;
                    case kValueTypeInt: slots = defaults->m_IntValues.m_Count; break;
                    case kValueTypeBool:
                    // Triggers share the bool slots, so both types are bounded by the same count.
                    case kValueTypeTrigger: slots = defaults->m_BoolValues.m_Count; break;
                    case kValueTypePosition: slots = defaults->m_PositionValues.m_Count; break;
                    case kValueTypeQuaternion: slots = defaults->m_QuaternionValues.m_Count; break;
                    case kValueTypeScale: slots = defaults->m_ScaleValues.m_Count; break;
                    default: break;
                }
                // With 3 float defaults, a float parameter may use slots 0 to 2 and slot 3 is
                // refused.
                if (slots != UINT32_MAX && value.m_Index >= slots)
                    return "a parameter's slot is outside the default values of its type";
            }
            return nullptr;
        }
    }

    // Works from the outside in, each step making sure of the records that the next one reads. It
    // changes nothing and stops at the first fault, so a null result means that every test passed.
    const char* CheckControllerConstant(const ControllerConstant& constant)
    {
        // Comes first, because both loops below dereference their elements without a test.
        if (!HasAllRecords(constant.m_LayerArray) || !HasAllRecords(constant.m_StateMachineArray))
            return "a layer or state machine record is missing";
        for (const OffsetPtr<StateMachineConstant>& machine : constant.m_StateMachineArray)
        {
            // State machines are checked ahead of the layers, since a layer is measured against
            // the motion set count of its machine.
            if (const char* fault = CheckStateMachine(*machine))
                return fault;
            // Each motion set is played by a layer of its own: a larger count is damage, and the
            // per-animator memory would be sized by it.
            if (machine->m_MotionSetCount > constant.m_LayerArray.m_Count)
                return "a state machine has more motion sets than the controller has layers";
        }
        for (const OffsetPtr<LayerConstant>& layer : constant.m_LayerArray)
        {
            // Has to precede the motion set test, which uses this index to reach the state
            // machine.
            if (layer->m_StateMachineIndex >= constant.m_StateMachineArray.m_Count)
                return "a layer's state machine index is not one of the state machines";
            // A machine with 2 motion sets accepts 0 and 1. One with none can be used by no layer.
            if (layer->m_StateMachineMotionSetIndex >= constant.m_StateMachineArray[layer->m_StateMachineIndex]->m_MotionSetCount)
                return "a layer's motion set is not one of its state machine's motion sets";
            const SkeletonMask* mask = layer->m_SkeletonMask.Get();
            // A layer may go without a mask. One that is present must have storage for the
            // elements it counts.
            if (mask != nullptr && !HasStorage(mask->m_Data))
                return "a layer's skeleton mask lacks its storage";
        }
        return CheckValues(constant.m_Values.Get(), constant.m_DefaultValues.Get());
    }

    // Leaves a controller without layers or state machines but with fresh parameter records.
    // Returns false when either record cannot be allocated.
    bool ClearControllerConstant(ControllerConstant& constant, memory::Allocator& allocator)
    {
        // Counts are cleared along with the pointers, because a count without storage is what
        // HasAllRecords refuses.
        constant.m_StateMachineArray.m_Count = 0;
        constant.m_StateMachineArray.m_Data.Reset();
        constant.m_LayerArray.m_Count = 0;
        constant.m_LayerArray.m_Data.Reset();
        constant.m_Values.Reset();
        constant.m_DefaultValues.Reset();
        ValueArrayConstant* values = AllocateBlobRecord<ValueArrayConstant>(&allocator);
        ValueArray* defaults = AllocateBlobRecord<ValueArray>(&allocator);
        // Both records are attached or neither. On failure both pointers stay null, a form
        // CheckControllerConstant still accepts: the arrays are empty and missing declarations are
        // allowed.
        if (values == nullptr || defaults == nullptr)
            return false;
        constant.m_Values.Set(values);
        constant.m_DefaultValues.Set(defaults);
        return true;
    }
}
