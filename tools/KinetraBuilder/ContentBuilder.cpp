// Building controller and avatar constants from their descriptions.
#include "tools/KinetraBuilder/ContentBuilder.h"

#include <cmath>
#include <new>

#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/HumanNames.h"
#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Core/Utilities/Crc32.h"

namespace kinetra
{
namespace builder
{
    namespace
    {
        // Allocates through the caller's allocator and counts the room each allocation takes in a
        // single block (its size and the worst alignment padding).
        class Blob
        {
        public:
            // The allocator is kept by reference, so it must outlive this object. There is no
            // destructor that releases anything: what has been allocated stays with the allocator
            // even when a build gives up halfway.
            explicit Blob(memory::Allocator& allocator) : m_Allocator(allocator) {}

            // The flag is sticky. Once an allocation is refused it stays set, so a method may
            // return early without reporting anything and the top-level build still finds out when
            // it tests the flag at its end.
            bool Failed() const { return m_Failed; }
            void Fail() { m_Failed = true; }
            // An upper bound for the room needed, not the exact number of bytes used, because each
            // allocation is counted with its worst padding.
            uint32_t Size() const { return static_cast<uint32_t>(m_Size); }

            // Allocates and constructs one record. The T() form value-initializes it, so fields
            // that a builder leaves alone keep the type's own defaults. Null means the allocation
            // was refused and the failure flag is set.
            template<class T>
            T* Record()
            {
                void* memory = Allocate(sizeof(T), alignof(T));
                return memory != nullptr ? new (memory) T() : nullptr;
            }

            // Allocates raw room for count elements and constructs each one in place; plain
            // numbers, bools and integers therefore start at zero. Null has two meanings: a
            // refused allocation, which sets the failure flag, or a count of zero, which does not.
            template<class T>
            T* Elements(uint32_t count)
            {
                // An empty array takes no memory and is no failure, so callers must look at the
                // count or at Failed() before reading null as an error.
                if (count == 0)
                    return nullptr;
                void* memory = Allocate(sizeof(T) * count, alignof(T));
                if (memory == nullptr)
                    return nullptr;
                T* elements = static_cast<T*>(memory);
                for (uint32_t i = 0; i < count; ++i)
                    new (elements + i) T();
                return elements;
            }

            // Links a field to a record made earlier. The target may be null, as for an empty
            // array or after a refused allocation.
            template<class T>
            void Point(OffsetPtr<T>& field, T* target)
            {
                field.Set(target);
            }

            // Allocates the elements and then fills in the array's count and data together. After
            // a refused allocation the array is left as it was, so it does not claim elements it
            // lacks. T is deduced from the field, so the returned pointer has the type that the
            // field stores.
            template<class T>
            T* Array(BlobArray<T>& array, uint32_t count)
            {
                T* elements = Elements<T>(count);
                // Tells a refused allocation from an empty array. With count zero the code goes on
                // and stores the zero count and a null pointer.
                if (count != 0 && elements == nullptr)
                    return nullptr;
                array.m_Count = count;
                Point(array.m_Data, elements);
                return elements;
            }

            // A record behind each element of an array of references.
            template<class T>
            T* NewElement(BlobArray<OffsetPtr<T>>& array, uint32_t index)
            {
                // The array itself must already have been allocated through Array with more than
                // index elements, since the new record is linked into an existing slot.
                T* record = Record<T>();
                if (record != nullptr)
                    Point(array[index], record);
                return record;
            }

        private:
            // The one place where memory is requested and where size and failure are tracked, so
            // allocations made past it would be absent from Size().
            void* Allocate(size_t size, size_t align)
            {
                void* memory = m_Allocator.Allocate(size, align);
                if (memory == nullptr)
                    m_Failed = true;
                // The start of an allocation may need up to align - 1 bytes of padding. For
                // example, 12 bytes aligned to 4 count as 12 + 4 - 1 = 15.
                m_Size += size + align - 1;
                return memory;
            }

            // Borrowed from the caller.
            memory::Allocator& m_Allocator;
            size_t m_Size = 0;
            bool m_Failed = false;
        };

        // The compiled form of one controller parameter: its hashed name, its type, and its
        // position within the default value array of that type rather than within the whole
        // parameter list.
        struct ParameterSlot
        {
            uint32_t id;
            uint32_t type;
            uint32_t index;
        };

        // Holds the state of one controller build. Values come first because states, conditions
        // and blend trees look up parameter IDs in the table that BuildValues fills. Unknown names
        // and refused allocations are gathered in sticky flags, which Build tests at the end. An
        // instance is meant for one Build call, since the flags, the size and the parameter table
        // are not reset.
        class ControllerBuild
        {
        public:
            // The description is held by reference and read throughout the build, so it must stay
            // alive and unchanged until Build returns.
            ControllerBuild(const ControllerDescription& description, memory::Allocator& allocator)
                : m_Description(description), m_Blob(allocator)
            {
            }

            // Answers null when memory is refused, when a synced layer has an unusable source, or
            // when a parameter or state name cannot be resolved. The byte size is written on
            // success alone, and outByteSize may be null.
            ControllerConstant* Build(uint32_t* outByteSize)
            {
                ControllerConstant* constant = m_Blob.Record<ControllerConstant>();
                if (constant == nullptr)
                    return nullptr;
                // Must run before any machine is built, because ParameterID reads the slots it
                // creates.
                BuildValues(*constant);
                const uint32_t layerCount = static_cast<uint32_t>(m_Description.layers.size());
                uint32_t machineCount = 0;
                // Synced layers own no state machine; they share the one of their source layer.
                // The machine array therefore has one entry for each layer whose syncedLayer is
                // negative.
                for (const LayerDescription& layer : m_Description.layers)
                    machineCount += layer.syncedLayer < 0 ? 1 : 0;
                m_Blob.Array(constant->m_LayerArray, layerCount);
                m_Blob.Array(constant->m_StateMachineArray, machineCount);
                // Both arrays must exist before NewElement indexes them below. This check also
                // covers a failure inside BuildValues, which returns nothing itself.
                if (m_Blob.Failed())
                    return nullptr;
                // Each owning layer's machine, in layer order, then each synced layer's motion set.
                std::vector<uint32_t> machineOfLayer(layerCount, 0);
                // Number of motion sets per machine. The owning layer takes set 0, so each count
                // starts at 1 and then also serves as the next free set number. With layers A, B
                // synced to A, C, and D synced to A, the machines are 0, 0, 1, 0, the motion sets
                // are 0, 1, 0, 2, and the counts end as 3 and 1.
                std::vector<uint32_t> motionSetsOfMachine;
                for (uint32_t i = 0; i < layerCount; ++i)
                {
                    if (m_Description.layers[i].syncedLayer < 0)
                    {
                        machineOfLayer[i] = static_cast<uint32_t>(motionSetsOfMachine.size());
                        motionSetsOfMachine.push_back(1);
                    }
                }
                // A second pass is needed because a synced layer may stand before its source,
                // whose machine number has to be known first.
                std::vector<uint32_t> motionSetOfLayer(layerCount, 0);
                for (uint32_t i = 0; i < layerCount; ++i)
                {
                    const int32_t source = m_Description.layers[i].syncedLayer;
                    if (source < 0)
                        continue;
                    // The source must be an existing layer that owns a machine. Chains of synced
                    // layers are refused, and so is a layer synced to itself, since its own
                    // syncedLayer is not negative.
                    if (static_cast<uint32_t>(source) >= layerCount || m_Description.layers[source].syncedLayer >= 0)
                        return nullptr;
                    machineOfLayer[i] = machineOfLayer[source];
                    // Takes the current count as this layer's set and then raises it. BuildMachine
                    // gathers synced layers in the same ascending order, so the numbers agree;
                    // changing one order without the other would make layers play each other's
                    // motions.
                    motionSetOfLayer[i] = motionSetsOfMachine[machineOfLayer[i]]++;
                }
                // Machines are built after all motion sets are counted, because each state's index
                // array is sized by the machine's final count.
                for (uint32_t i = 0; i < layerCount; ++i)
                {
                    if (m_Description.layers[i].syncedLayer < 0)
                    {
                        StateMachineConstant* machine = m_Blob.NewElement(constant->m_StateMachineArray, machineOfLayer[i]);
                        if (machine == nullptr || !BuildMachine(*machine, i, machineOfLayer, motionSetsOfMachine[machineOfLayer[i]]))
                            return nullptr;
                    }
                }
                for (uint32_t i = 0; i < layerCount; ++i)
                {
                    // A layer record refers to its machine by index, so synced layers simply
                    // repeat the index of their source and differ in the motion set.
                    LayerConstant* layer = m_Blob.NewElement(constant->m_LayerArray, i);
                    if (layer == nullptr)
                        return nullptr;
                    const LayerDescription& desc = m_Description.layers[i];
                    layer->m_StateMachineIndex = machineOfLayer[i];
                    layer->m_StateMachineMotionSetIndex = motionSetOfLayer[i];
                    layer->m_BodyMask = desc.bodyMask;
                    // The mask record is created even when the layer lists no mask entries; its
                    // array is then empty.
                    SkeletonMask* mask = m_Blob.Record<SkeletonMask>();
                    if (mask == nullptr)
                        return nullptr;
                    m_Blob.Point(layer->m_SkeletonMask, mask);
                    SkeletonMaskElement* elements = m_Blob.Array(mask->m_Data, static_cast<uint32_t>(desc.skeletonMask.size()));
                    // The null test covers both an empty mask and a refused allocation; the latter
                    // is caught by the final check.
                    for (size_t e = 0; elements != nullptr && e < desc.skeletonMask.size(); ++e)
                    {
                        // Hashed with the same function as the skeleton's transform IDs, so an
                        // entry's text must equal the text that TransformPaths gives a transform
                        // for the two hashes to correspond.
                        elements[e].m_PathHash = HashName(desc.skeletonMask[e].path);
                        elements[e].m_Weight = desc.skeletonMask[e].weight;
                    }
                    layer->m_Binding = HashName(desc.name);
                    layer->m_LayerBlendingMode = desc.blendingMode;
                    layer->m_DefaultWeight = desc.defaultWeight;
                    layer->m_IKPass = desc.ikPass;
                    layer->m_SyncedLayerAffectsTiming = desc.syncedLayerAffectsTiming;
                }
                // Name errors are tested here and not where they arise, so a controller with an
                // unknown name is built to the end and then refused as a whole.
                if (m_Blob.Failed() || m_Unresolved)
                    return nullptr;
                if (outByteSize != nullptr)
                    *outByteSize = m_Blob.Size();
                return constant;
            }

        private:
            // Works in two passes. The first gives each parameter a slot and counts the types,
            // which yields the array sizes; the second writes the entries and the default values.
            // Failures are left in the blob's flag for Build to see.
            void BuildValues(ControllerConstant& constant)
            {
                ValueArrayConstant* values = m_Blob.Record<ValueArrayConstant>();
                ValueArray* defaults = m_Blob.Record<ValueArray>();
                if (values == nullptr || defaults == nullptr)
                    return;
                m_Blob.Point(constant.m_Values, values);
                m_Blob.Point(constant.m_DefaultValues, defaults);
                uint32_t bools = 0;
                uint32_t ints = 0;
                uint32_t floats = 0;
                for (const ParameterDescription& parameter : m_Description.parameters)
                {
                    // Indices run separately for each type. Parameters of type float, bool, float,
                    // int get the indices 0, 0, 1, 0, and the arrays hold two floats, one bool and
                    // one int.
                    uint32_t index = 0;
                    if (parameter.type == kValueTypeFloat)
                        index = floats++;
                    else if (parameter.type == kValueTypeInt)
                        index = ints++;
                    else
                        index = bools++;
                    // One slot per described parameter in the same order. ParameterID and the loop
                    // below rely on both lists sharing their positions.
                    m_Parameters.push_back(ParameterSlot{ HashName(parameter.name), parameter.type, index });
                }
                ValueConstant* entries = m_Blob.Array(values->m_ValueArray, static_cast<uint32_t>(m_Parameters.size()));
                bool* boolValues = m_Blob.Array(defaults->m_BoolValues, bools);
                int32_t* intValues = m_Blob.Array(defaults->m_IntValues, ints);
                float* floatValues = m_Blob.Array(defaults->m_FloatValues, floats);
                // The pointers of types without parameters are null here without any failure. They
                // are not touched below, because no parameter of that type exists.
                if (m_Blob.Failed())
                    return;
                for (size_t i = 0; i < m_Parameters.size(); ++i)
                {
                    const ParameterDescription& parameter = m_Description.parameters[i];
                    entries[i].m_ID = m_Parameters[i].id;
                    entries[i].m_TypeID = parameter.type;
                    entries[i].m_Type = parameter.type;
                    entries[i].m_Index = m_Parameters[i].index;
                    if (parameter.type == kValueTypeFloat)
                        floatValues[m_Parameters[i].index] = parameter.defaultFloat;
                    else if (parameter.type == kValueTypeInt)
                        intValues[m_Parameters[i].index] = parameter.defaultInt;
                    else
                        boolValues[m_Parameters[i].index] = parameter.type == kValueTypeBool && parameter.defaultBool;
                }
            }

            // Resolves a parameter name to the ID stored with its value. An empty name means that
            // no parameter is used and gives 0 without an error. An unknown name also gives 0 but
            // marks the build as unresolved, so Build answers null. When names repeat, the first
            // one is found.
            uint32_t ParameterID(const std::string& name)
            {
                if (name.empty())
                    return 0;
                for (size_t i = 0; i < m_Description.parameters.size(); ++i)
                {
                    if (m_Description.parameters[i].name == name)
                        return m_Parameters[i].id;
                }
                m_Unresolved = true;
                return 0;
            }

            // Turns a destination name into a number. A name beginning with # selects a selector
            // state by index, so #2 becomes kSelectorStateIndexBase + 2, while other names give
            // the position of the first state that bears them in this machine. An unmatched name,
            // an empty one included, marks the build as unresolved.
            uint32_t StateReference(const std::string& name, const StateMachineDescription& machine)
            {
                if (!name.empty() && name[0] == '#')
                    return kSelectorStateIndexBase + static_cast<uint32_t>(std::stoul(name.substr(1)));
                for (size_t i = 0; i < machine.states.size(); ++i)
                {
                    if (machine.states[i].name == name)
                        return static_cast<uint32_t>(i);
                }
                m_Unresolved = true;
                return kNoStateReference;
            }

            // Shared by state transitions and selector transitions. The array slots are made
            // first, then one record behind each. An empty list is valid and leaves an array with
            // no elements.
            void BuildConditions(BlobArray<OffsetPtr<ConditionConstant>>& array, const std::vector<ConditionDescription>& conditions)
            {
                if (m_Blob.Array(array, static_cast<uint32_t>(conditions.size())) == nullptr && !conditions.empty())
                    return;
                for (size_t c = 0; c < conditions.size(); ++c)
                {
                    ConditionConstant* condition = m_Blob.NewElement(array, static_cast<uint32_t>(c));
                    if (condition == nullptr)
                        return;
                    condition->m_ConditionMode = conditions[c].mode;
                    // A condition with an empty parameter name gets the event ID 0 and does not
                    // make the build fail.
                    condition->m_EventID = ParameterID(conditions[c].parameter);
                    condition->m_EventThreshold = conditions[c].threshold;
                }
            }

            // Serves both the transitions of a state and those from any state. The prefix names
            // the source and is used for the path hash alone; destinations are looked up in the
            // given machine.
            void BuildTransitions(BlobArray<OffsetPtr<TransitionConstant>>& array, const std::vector<TransitionDescription>& transitions, const StateMachineDescription& machine, const std::string& prefix)
            {
                if (m_Blob.Array(array, static_cast<uint32_t>(transitions.size())) == nullptr && !transitions.empty())
                    return;
                for (size_t t = 0; t < transitions.size(); ++t)
                {
                    const TransitionDescription& desc = transitions[t];
                    TransitionConstant* transition = m_Blob.NewElement(array, static_cast<uint32_t>(t));
                    if (transition == nullptr)
                        return;
                    BuildConditions(transition->m_ConditionConstantArray, desc.conditions);
                    transition->m_DestinationState = StateReference(desc.destination, machine);
                    // The source prefix and the destination form the hashed path, for example
                    // "Base.Walk -> Run". Two transitions with the same source and destination
                    // hash alike; m_UserID, the position in the list, still tells them apart.
                    const std::string path = prefix + " -> " + desc.destination;
                    transition->m_FullPathID = HashName(path);
                    transition->m_ID = HashName(desc.destination);
                    transition->m_UserID = static_cast<uint32_t>(t);
                    transition->m_TransitionDuration = desc.duration;
                    transition->m_TransitionOffset = desc.offset;
                    transition->m_ExitTime = desc.exitTime;
                    transition->m_HasExitTime = desc.hasExitTime;
                    transition->m_HasFixedDuration = desc.hasFixedDuration;
                    transition->m_InterruptionSource = desc.interruptionSource;
                    transition->m_OrderedInterruption = desc.orderedInterruption;
                    transition->m_CanTransitionToSelf = desc.canTransitionToSelf;
                }
            }

            // Counts a motion and everything beneath it, which sizes the node array before it is
            // filled. It stops at leaves exactly as BuildNode does, and the two must keep visiting
            // the same nodes or the indices would run past the array or leave slots empty.
            static uint32_t CountNodes(const MotionDescription& motion)
            {
                uint32_t count = 1;
                if (!motion.leaf)
                {
                    for (const MotionDescription& child : motion.children)
                        count += CountNodes(child);
                }
                return count;
            }

            // Depth first: a node's children stand after it. Answers the node's index.
            uint32_t BuildNode(BlendTreeConstant& tree, const MotionDescription& motion, uint32_t& next)
            {
                // The number is taken before the children are visited, so the root is 0. For a
                // root with children A and B, where A has two leaves, A is 1, its leaves are 2 and
                // 3, and B is 4; the root's child indices are then 1 and 4.
                const uint32_t index = next++;
                BlendTreeNodeConstant* node = m_Blob.NewElement(tree.m_NodeArray, index);
                // Each node gets all three data records, leaves included, so the three references
                // are set whatever the blend type; the type decides which record has its arrays
                // filled.
                Blend1dDataConstant* data1d = m_Blob.Record<Blend1dDataConstant>();
                Blend2dDataConstant* data2d = m_Blob.Record<Blend2dDataConstant>();
                BlendDirectDataConstant* direct = m_Blob.Record<BlendDirectDataConstant>();
                if (node == nullptr || data1d == nullptr || data2d == nullptr || direct == nullptr)
                    return index;
                m_Blob.Point(node->m_Blend1dData, data1d);
                m_Blob.Point(node->m_Blend2dData, data2d);
                m_Blob.Point(node->m_BlendDirectData, direct);
                node->m_Duration = motion.duration;
                node->m_CycleOffset = motion.cycleOffset;
                node->m_Mirror = motion.mirror;
                if (motion.leaf)
                {
                    // A leaf plays one clip and needs no blend type, parameter or children, so
                    // those fields keep their defaults.
                    node->m_ClipID = motion.clipIndex;
                    return index;
                }
                node->m_BlendType = motion.blendType;
                node->m_BlendEventID = ParameterID(motion.parameter);
                // An unused second parameter is stored as 0xFFFFFFFF, unlike the first parameter,
                // whose empty name gives 0.
                node->m_BlendEventYID = motion.parameterY.empty() ? 0xFFFFFFFFu : ParameterID(motion.parameterY);
                const uint32_t children = static_cast<uint32_t>(motion.children.size());
                uint32_t* childIndices = m_Blob.Array(node->m_ChildIndices, children);
                if (motion.blendType == kBlendType1D)
                {
                    float* thresholds = m_Blob.Array(data1d->m_ChildThresholdArray, children);
                    // Children without a given threshold fall back to their own index. With three
                    // children and the single threshold 0.5, the result is 0.5, 1, 2.
                    for (uint32_t c = 0; thresholds != nullptr && c < children; ++c)
                        thresholds[c] = c < motion.thresholds.size() ? motion.thresholds[c] : static_cast<float>(c);
                }
                else if (motion.blendType == kBlendTypeDirect)
                {
                    uint32_t* ids = m_Blob.Array(direct->m_ChildBlendEventIDArray, children);
                    // Each child is weighted by its own parameter. Children beyond the given list
                    // get the ID 0, the same value as an empty name.
                    for (uint32_t c = 0; ids != nullptr && c < children; ++c)
                        ids[c] = c < motion.directParameters.size() ? ParameterID(motion.directParameters[c]) : 0;
                }
                else
                {
                    // All blend types besides 1D and direct come here and share the
                    // two-dimensional data.
                    Vector2f* positions = m_Blob.Array(data2d->m_ChildPositionArray, children);
                    float* magnitudes = m_Blob.Array(data2d->m_ChildMagnitudeArray, children);
                    m_Blob.Array(data2d->m_ChildPairVectorArray, children);
                    m_Blob.Array(data2d->m_ChildPairAvgMagInvArray, children);
                    m_Blob.Array(data2d->m_ChildNeighborListArray, children);
                    for (uint32_t c = 0; positions != nullptr && magnitudes != nullptr && c < children; ++c)
                    {
                        positions[c] = c < motion.positions.size() ? motion.positions[c] : Vector2f();
                        // The distance of the child's position from the origin, stored with it: a
                        // position of (3, 4) gives 5.
                        magnitudes[c] = std::sqrt(positions[c].x * positions[c].x + positions[c].y * positions[c].y);
                    }
                }
                // Children are laid out after the whole of each earlier sibling.
                for (uint32_t c = 0; c < children; ++c)
                {
                    // The recursion advances next past the child's whole subtree, so the indices
                    // of siblings are not consecutive when a child has children of its own. That
                    // is why they are stored explicitly.
                    const uint32_t child = BuildNode(tree, motion.children[c], next);
                    if (childIndices != nullptr)
                        childIndices[c] = child;
                }
                return index;
            }

            // Answers the index of the new blend tree in the state's array.
            void BuildTree(StateConstant& state, uint32_t treeIndex, const MotionDescription& motion)
            {
                BlendTreeConstant* tree = m_Blob.NewElement(state.m_BlendTreeConstantArray, treeIndex);
                // CountNodes gives at least 1, so null here can only mean a refused allocation.
                if (tree == nullptr || (m_Blob.Array(tree->m_NodeArray, CountNodes(motion)) == nullptr))
                    return;
                uint32_t next = 0;
                BuildNode(*tree, motion, next);
            }

            // Builds the states, the any-state transitions and the selectors of one owning layer's
            // machine. A false result means that memory was refused; unresolved names do not show
            // in it and are left to the flag that Build tests.
            bool BuildMachine(StateMachineConstant& machine, uint32_t ownerLayer, const std::vector<uint32_t>& machineOfLayer, uint32_t motionSets)
            {
                const LayerDescription& owner = m_Description.layers[ownerLayer];
                const StateMachineDescription& desc = owner.stateMachine;
                const uint32_t stateCount = static_cast<uint32_t>(desc.states.size());
                machine.m_MotionSetCount = motionSets;
                // Without a named default the machine starts in its first state, index 0. A given
                // name is resolved like any transition destination, so it may also refer to a
                // selector.
                machine.m_DefaultState = desc.defaultState.empty() ? 0 : StateReference(desc.defaultState, desc);
                if (m_Blob.Array(machine.m_StateConstantArray, stateCount) == nullptr && stateCount != 0)
                    return false;
                // The synced layers that play this machine, in motion set order.
                std::vector<const LayerDescription*> motionSetLayers(1, &owner);
                for (size_t l = 0; l < m_Description.layers.size(); ++l)
                {
                    if (m_Description.layers[l].syncedLayer == static_cast<int32_t>(ownerLayer))
                        motionSetLayers.push_back(&m_Description.layers[l]);
                }
                (void)machineOfLayer;
                for (uint32_t s = 0; s < stateCount; ++s)
                {
                    const StateDescription& stateDesc = desc.states[s];
                    StateConstant* state = m_Blob.NewElement(machine.m_StateConstantArray, s);
                    if (state == nullptr)
                        return false;
                    // The layer name qualifies the state name, as in "Base.Walk", so states with
                    // the same name in different layers get different paths. The path also serves
                    // as prefix for the state's transitions.
                    const std::string path = owner.name + "." + stateDesc.name;
                    state->m_NameID = HashName(stateDesc.name);
                    state->m_PathID = HashName(path);
                    state->m_FullPathID = HashName(path);
                    // An absent tag is stored as 0 rather than as the hash of an empty string.
                    state->m_TagID = stateDesc.tag.empty() ? 0 : HashName(stateDesc.tag);
                    state->m_SpeedParamID = ParameterID(stateDesc.speedParameter);
                    state->m_MirrorParamID = ParameterID(stateDesc.mirrorParameter);
                    state->m_CycleOffsetParamID = ParameterID(stateDesc.cycleOffsetParameter);
                    state->m_Speed = stateDesc.speed;
                    state->m_CycleOffset = stateDesc.cycleOffset;
                    state->m_IKOnFeet = stateDesc.ikOnFeet;
                    state->m_WriteDefaultValues = stateDesc.writeDefaultValues;
                    state->m_Loop = stateDesc.loop;
                    state->m_Mirror = stateDesc.mirror;
                    BuildTransitions(state->m_TransitionConstantArray, stateDesc.transitions, desc, path);
                    // One blend tree per motion set that has a motion for this state.
                    std::vector<const MotionDescription*> motions;
                    for (const LayerDescription* layer : motionSetLayers)
                    {
                        const MotionDescription* motion = nullptr;
                        // The owner's motion sits in the state description itself, while a synced
                        // layer keeps its motions in a list that runs parallel to the owner's
                        // states.
                        if (layer == &owner)
                            motion = stateDesc.hasMotion ? &stateDesc.motion : nullptr;
                        else if (s < layer->syncedMotions.size() && !(layer->syncedMotions[s].leaf && layer->syncedMotions[s].clipIndex == 0xFFFFFFFFu))
                            motion = &layer->syncedMotions[s];
                        motions.push_back(motion);
                    }
                    // Maps each motion set to a tree of this state. Sets without a motion get -1
                    // and no tree: for motions present, absent, present, the indices are 0, -1, 1
                    // and two trees are made.
                    int32_t* indices = m_Blob.Array(state->m_BlendTreeConstantIndexArray, motionSets);
                    uint32_t trees = 0;
                    for (const MotionDescription* motion : motions)
                        trees += motion != nullptr ? 1 : 0;
                    // Allocated after counting, so the tree array holds no empty slots; BuildTree
                    // then links each tree into its place.
                    m_Blob.Array(state->m_BlendTreeConstantArray, trees);
                    uint32_t tree = 0;
                    for (uint32_t m = 0; m < motions.size() && indices != nullptr; ++m)
                    {
                        if (motions[m] == nullptr)
                        {
                            indices[m] = -1;
                            continue;
                        }
                        BuildTree(*state, tree, *motions[m]);
                        indices[m] = static_cast<int32_t>(tree++);
                    }
                }
                // These transitions belong to the machine and not to one state, so their prefix is
                // the layer name followed by ".Any".
                BuildTransitions(machine.m_AnyStateTransitionConstantArray, desc.anyStateTransitions, desc, owner.name + ".Any");
                const uint32_t selectorCount = static_cast<uint32_t>(desc.selectors.size());
                m_Blob.Array(machine.m_SelectorStateConstantArray, selectorCount);
                // The failure test in the loop condition keeps NewElement from indexing an array
                // whose allocation was refused.
                for (uint32_t i = 0; i < selectorCount && !m_Blob.Failed(); ++i)
                {
                    const SelectorDescription& selectorDesc = desc.selectors[i];
                    SelectorStateConstant* selector = m_Blob.NewElement(machine.m_SelectorStateConstantArray, i);
                    if (selector == nullptr)
                        return false;
                    selector->m_FullPathID = HashName(selectorDesc.fullPath);
                    selector->m_IsEntry = selectorDesc.isEntry;
                    const uint32_t transitions = static_cast<uint32_t>(selectorDesc.transitions.size());
                    m_Blob.Array(selector->m_TransitionConstantArray, transitions);
                    for (uint32_t t = 0; t < transitions && !m_Blob.Failed(); ++t)
                    {
                        SelectorTransitionConstant* transition = m_Blob.NewElement(selector->m_TransitionConstantArray, t);
                        if (transition == nullptr)
                            return false;
                        // Selector destinations follow the same rules as those of states, so one
                        // selector can lead to another through the # form.
                        transition->m_Destination = StateReference(selectorDesc.transitions[t].destination, desc);
                        BuildConditions(transition->m_ConditionConstantArray, selectorDesc.transitions[t].conditions);
                    }
                }
                return !m_Blob.Failed();
            }

            const ControllerDescription& m_Description;
            Blob m_Blob;
            // Runs parallel to the description's parameters; filled by BuildValues and read
            // afterwards.
            std::vector<ParameterSlot> m_Parameters;
            // Set when a parameter or state name has no match, and not cleared again.
            bool m_Unresolved = false;
        };

        // Finds a transform by its bare name, not by its path, so the first one wins when names
        // repeat. Answers -1 when there is none.
        int32_t FindTransform(const AvatarDescription& description, const std::string& name)
        {
            for (size_t i = 0; i < description.transforms.size(); ++i)
            {
                if (description.transforms[i].name == name)
                    return static_cast<int32_t>(i);
            }
            return -1;
        }

        // Builds the node hierarchy with one ID per node. The parents and ids lists must have the
        // same length, and the parent numbers must refer to positions in that same list. Answers
        // null when memory is refused.
        Skeleton* BuildSkeleton(Blob& blob, const std::vector<int32_t>& parents, const std::vector<uint32_t>& ids, uint32_t axesCount)
        {
            Skeleton* skeleton = blob.Record<Skeleton>();
            if (skeleton == nullptr)
                return nullptr;
            const uint32_t count = static_cast<uint32_t>(parents.size());
            Node* nodes = blob.Elements<Node>(count);
            uint32_t* storedIDs = blob.Elements<uint32_t>(count);
            Axes* axes = blob.Array(skeleton->m_AxesArray, axesCount);
            (void)axes;
            // Tests the flag and not the pointers, because an empty skeleton or an axes count of
            // zero gives null pointers without a failure.
            if (blob.Failed())
                return nullptr;
            skeleton->m_Count = count;
            blob.Point(skeleton->m_Node, nodes);
            blob.Point(skeleton->m_ID, storedIDs);
            for (uint32_t i = 0; i < count; ++i)
            {
                nodes[i].m_ParentId = parents[i];
                // The first axesCount nodes get the axes with their own number and the rest get
                // -1. The avatar and root motion skeletons pass 0 and so have none, while the
                // human skeleton passes its node count and has one for each node.
                nodes[i].m_AxesId = i < axesCount ? static_cast<int32_t>(i) : -1;
                storedIDs[i] = ids[i];
            }
            return skeleton;
        }

        // Copies the transforms into a pose in the order given, which must be the node order of
        // the skeleton it goes with. If only the elements are refused, the pose is still returned
        // and the blob's flag carries the failure.
        SkeletonPose* BuildPose(Blob& blob, const std::vector<xform>& transforms)
        {
            SkeletonPose* pose = blob.Record<SkeletonPose>();
            if (pose == nullptr)
                return nullptr;
            xform* elements = blob.Array(pose->m_X, static_cast<uint32_t>(transforms.size()));
            for (size_t i = 0; elements != nullptr && i < transforms.size(); ++i)
                elements[i] = transforms[i];
            return pose;
        }

        // Stores the bones of one hand as indices into the human skeleton. Names that are empty or
        // match no transform give -1 and are no error, in contrast to the mapped human bones,
        // where an unknown name stops the build.
        void BuildHand(Blob& blob, OffsetPtr<Hand>& field, const HandDescription& description, const AvatarDescription& avatar, const std::vector<int32_t>& humanOfAvatar)
        {
            Hand* hand = blob.Record<Hand>();
            if (hand == nullptr)
                return;
            blob.Point(field, hand);
            for (uint32_t b = 0; b < kHandBoneCount; ++b)
            {
                const int32_t transform = description.bones[b].empty() ? -1 : FindTransform(avatar, description.bones[b]);
                // The lookup gives an avatar index, which humanOfAvatar turns into a human one.
                // The caller has already marked the hand bones as used, so a found bone has a
                // valid human index.
                hand->m_HandBoneIndex[b] = transform >= 0 ? humanOfAvatar[transform] : -1;
            }
        }
    }

    // Hashes the bytes of the name without a terminator. Case and separators count, so two
    // spellings of a path give different inputs.
    uint32_t HashName(const std::string& name)
    {
        return Crc32(name.data(), name.size());
    }

    // Gives each transform its path below the root, with the root itself as the empty string. The
    // chain Root, Hips, Spine gives "", "Hips" and "Hips/Spine". One forward pass is enough
    // because a parent's path must already be there when its child is reached.
    std::vector<std::string> TransformPaths(const AvatarDescription& description)
    {
        std::vector<std::string> paths(description.transforms.size());
        for (size_t i = 1; i < description.transforms.size(); ++i)
        {
            const int32_t parent = description.transforms[i].parent;
            // A parent that is negative or does not stand earlier in the list counts as no parent,
            // and the transform's path is then just its name. BuildAvatarConstant refuses such
            // lists, but this function can also be called without that check.
            const std::string& parentPath = parent >= 0 && static_cast<size_t>(parent) < i ? paths[parent] : std::string();
            paths[i] = parentPath.empty() ? description.transforms[i].name : parentPath + "/" + description.transforms[i].name;
        }
        return paths;
    }

    // The way back from a hashed path to its text. The root is listed under the hash of the empty
    // string. When two paths have the same hash, emplace keeps the one that came first.
    std::map<uint32_t, std::string> BuildPathTable(const AvatarDescription& description)
    {
        std::map<uint32_t, std::string> table;
        for (const std::string& path : TransformPaths(description))
            table.emplace(HashName(path), path);
        return table;
    }

    // The builder object lives for this call alone; the returned constant lives in the allocator's
    // memory.
    ControllerConstant* BuildControllerConstant(const ControllerDescription& description, memory::Allocator& allocator, uint32_t* outByteSize)
    {
        ControllerBuild build(description, allocator);
        return build.Build(outByteSize);
    }

    // Builds the avatar skeleton and its poses, then the human part and the root motion part when
    // the description asks for them. Answers null for a bad hierarchy, an unmappable human bone, a
    // root motion bone out of range or refused memory, and writes the byte size on success alone.
    AvatarConstant* BuildAvatarConstant(const AvatarDescription& description, memory::Allocator& allocator, uint32_t* outByteSize)
    {
        Blob blob(allocator);
        AvatarConstant* constant = blob.Record<AvatarConstant>();
        if (constant == nullptr)
            return nullptr;
        const uint32_t count = static_cast<uint32_t>(description.transforms.size());
        const std::vector<std::string> paths = TransformPaths(description);
        std::vector<int32_t> parents(count);
        std::vector<uint32_t> ids(count);
        std::vector<xform> locals(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            parents[i] = description.transforms[i].parent;
            // Transform 0 must be the sole root, and each other transform must stand after its
            // parent. The ancestor walks and the human renumbering below depend on this order: it
            // makes walks towards the root end and guarantees that a parent is numbered before its
            // children.
            if (i == 0 ? parents[i] != -1 : (parents[i] < 0 || static_cast<uint32_t>(parents[i]) >= i))
                return nullptr;
            ids[i] = HashName(paths[i]);
            locals[i] = description.transforms[i].local;
        }
        Skeleton* skeleton = BuildSkeleton(blob, parents, ids, 0);
        if (skeleton == nullptr)
            return nullptr;
        blob.Point(constant->m_AvatarSkeleton, skeleton);
        // The avatar pose and the default pose start from the same local transforms but are
        // separate records. A null result from BuildPose is caught by the failure check at the
        // end.
        blob.Point(constant->m_AvatarSkeletonPose, BuildPose(blob, locals));
        blob.Point(constant->m_DefaultPose, BuildPose(blob, locals));
        uint32_t* nameIDs = blob.Array(constant->m_SkeletonNameIDArray, count);
        // Hashes of the bare names, next to the path hashes that the skeleton holds as IDs.
        for (uint32_t i = 0; nameIDs != nullptr && i < count; ++i)
            nameIDs[i] = HashName(description.transforms[i].name);

        // The record is made for avatars without a human description too, so m_Human is set in
        // either case; its remaining fields then keep their defaults.
        Human* human = blob.Record<Human>();
        if (human == nullptr)
            return nullptr;
        blob.Point(constant->m_Human, human);
        if (description.human)
        {
            // The human skeleton: the mapped bones and every ancestor of one, in avatar order.
            std::vector<bool> used(count, false);
            for (const auto& bone : description.humanBones)
            {
                int32_t transform = FindTransform(description, bone.second);
                // A mapped bone must exist in the avatar and its slot must be below
                // kHumanBoneCount, because the slot indexes m_HumanBoneIndex later on.
                if (transform < 0 || bone.first >= kHumanBoneCount)
                    return nullptr;
                // Walks up and stops at the first marked transform, since a marked transform
                // already has all its ancestors marked. Including the ancestors keeps the human
                // skeleton connected up to the root.
                for (; transform >= 0 && !used[transform]; transform = parents[transform])
                    used[transform] = true;
            }
            for (const HandDescription* hand : { &description.leftHand, &description.rightHand })
            {
                // Hand bones join the human skeleton in the same way, but an unknown name is
                // passed over. This must happen before the numbering below, or BuildHand would
                // find no human index for them.
                for (const std::string& name : hand->bones)
                {
                    int32_t transform = name.empty() ? -1 : FindTransform(description, name);
                    for (; transform >= 0 && !used[transform]; transform = parents[transform])
                        used[transform] = true;
                }
            }
            // The two directions of the renumbering. If transforms 0, 1 and 3 of four are used,
            // humanOfAvatar is 0, 1, -1, 2 and avatarOfHuman is 0, 1, 3.
            std::vector<int32_t> humanOfAvatar(count, -1);
            std::vector<int32_t> avatarOfHuman;
            std::vector<int32_t> humanParents;
            std::vector<uint32_t> humanIDs;
            std::vector<xform> humanLocals;
            for (uint32_t i = 0; i < count; ++i)
            {
                if (!used[i])
                    continue;
                humanOfAvatar[i] = static_cast<int32_t>(avatarOfHuman.size());
                avatarOfHuman.push_back(static_cast<int32_t>(i));
                // The parent is used as well and stands earlier, so its human index is already
                // known. In the example above, transform 3 with parent 1 becomes human node 2 with
                // parent 1.
                humanParents.push_back(parents[i] >= 0 ? humanOfAvatar[parents[i]] : -1);
                humanIDs.push_back(ids[i]);
                humanLocals.push_back(locals[i]);
            }
            const uint32_t humanCount = static_cast<uint32_t>(avatarOfHuman.size());
            Skeleton* humanSkeleton = BuildSkeleton(blob, humanParents, humanIDs, humanCount);
            if (humanSkeleton == nullptr)
                return nullptr;
            blob.Point(human->m_Skeleton, humanSkeleton);
            blob.Point(human->m_SkeletonPose, BuildPose(blob, humanLocals));
            // The names were all found in the loop above, so this lookup cannot give -1 here.
            // Slots that the description does not map keep the record's default.
            for (const auto& bone : description.humanBones)
                human->m_HumanBoneIndex[bone.first] = humanOfAvatar[FindTransform(description, bone.second)];
            human->m_HasLeftHand = description.hasLeftHand;
            human->m_HasRightHand = description.hasRightHand;
            // Both hand records are built whatever the flags say; a hand without bone names has -1
            // in each place.
            BuildHand(blob, human->m_LeftHand, description.leftHand, description, humanOfAvatar);
            BuildHand(blob, human->m_RightHand, description.rightHand, description, humanOfAvatar);
            int32_t* forward = blob.Array(constant->m_HumanSkeletonIndexArray, humanCount);
            int32_t* reverse = blob.Array(constant->m_HumanSkeletonReverseIndexArray, count);
            // Null also arises from a count of zero, so a human description whose bones mark no
            // transform at all is refused here.
            if (forward == nullptr || reverse == nullptr)
                return nullptr;
            for (uint32_t i = 0; i < humanCount; ++i)
                forward[i] = avatarOfHuman[i];
            // forward leads from human nodes to avatar transforms and has humanCount entries;
            // reverse leads the other way and has one entry per avatar transform.
            InvertIndexMap(reverse, forward, humanCount, count);
        }

        constant->m_RootMotionBoneIndex = description.rootMotionBone;
        // A negative index means that no root motion bone is used; the index is stored as given
        // and the root motion skeleton, pose and index map are not built.
        if (description.rootMotionBone >= 0)
        {
            if (static_cast<uint32_t>(description.rootMotionBone) >= count)
                return nullptr;
            constant->m_RootMotionBoneX = locals[description.rootMotionBone];
            // The root motion skeleton is a full copy of the avatar's hierarchy with the same IDs
            // and no axes, which is why the index map below is the identity.
            Skeleton* rootSkeleton = BuildSkeleton(blob, parents, ids, 0);
            if (rootSkeleton == nullptr)
                return nullptr;
            blob.Point(constant->m_RootMotionSkeleton, rootSkeleton);
            blob.Point(constant->m_RootMotionSkeletonPose, BuildPose(blob, locals));
            int32_t* indices = blob.Array(constant->m_RootMotionSkeletonIndexArray, count);
            for (uint32_t i = 0; indices != nullptr && i < count; ++i)
                indices[i] = static_cast<int32_t>(i);
        }
        // The last gate for failures that the steps above passed over, such as a refused pose or
        // name array. Without it a partly filled constant could be returned.
        if (blob.Failed())
            return nullptr;
        if (outByteSize != nullptr)
            *outByteSize = blob.Size();
        return constant;
    }
}
}
