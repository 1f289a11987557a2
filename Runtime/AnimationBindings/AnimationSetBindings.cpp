// Building the set of distinct bindings of a controller's clips and their value slots.
#include "Runtime/AnimationBindings/AnimationSetBindings.h"

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/AnimationBindings/AnimationSet.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/NodeNameTable.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

namespace
{
    // Merges the curve bindings of a controller's clips into one list of distinct bindings, gives
    // each a slot in a typed value array, and records for each clip which of its curves feeds each
    // slot. A first pass over the clips sorts the bindings in a map and marks each as animated or
    // constant; slots are then handed out with the animated ones first, and a second pass looks
    // the same bindings up again to fill the per-clip arrays. The value constant, parameter map
    // and gravity index are derived from the resulting lists. The controller variant adds a mask
    // per layer on top. The comparator and the curve count per binding underlie all of this: a
    // change to either moves slots or curve indices.
    constexpr uint16_t kTransformClassID = 4;
    constexpr uint16_t kAnimatorCurveClassID = 95;
    // Animator curves of this custom type belong to the avatar, not to the value array.
    constexpr uint8_t kAvatarCustomType = 8;
    // Temporaries of small controllers stay on the stack; the threshold is in bytes.
    constexpr size_t kStackBytes = 2000;
    // This is the largest clip count that the heap test in CreateAnimationSetBindings still leaves
    // on the stack. With 8-byte pointers it is 1985 / 8 = 248: 248 clips give 1984 + 15 = 1999,
    // below the threshold, while 249 give 2007 and go to the heap. Change both expressions
    // together.
    constexpr size_t kStackClips = (kStackBytes - 15) / sizeof(void*);
    // Humanoid root and goal curves: the first seven entries of a muscle clip's index array.
    constexpr int kRootAndGoalCurves = 7;

    // A binding's state only moves forward, from new to constant to animated. Once one clip makes
    // it animated, no later clip can turn it back.
    enum BindingState : uint8_t
    {
        kStateNew = 0,
        kStateConstant = 2,
        kStateAnimated = 3,
    };

    // What is known of one distinct binding across the clips. The index stays -1 for a binding
    // that gets no slot, and values holds the constant of the first clip that supplied one, with
    // room for the four floats of a rotation.
    struct BindingInfo
    {
        uint32_t kind = kinetra::kValueTypeUnset;
        int32_t index = -1;
        uint32_t curveCount = 0;
        uint8_t state = kStateNew;
        float values[4] = {};
    };

    template<class T>
    using TempVector = std::vector<T, LabelAllocator<T, kMemTempAlloc>>;

    typedef std::map<GenericBinding, BindingInfo, GenericBindingLess, LabelAllocator<std::pair<const GenericBinding, BindingInfo>, kMemAnimation>> BindingMap;

    // Both pointers are set together or both stay null, so testing either one tells whether the
    // clip takes part.
    struct PerClip
    {
        const kinetra::ClipMuscleConstant* muscle;
        const AnimationClipBindingConstant* bindings;
    };

    // The streamed and dense curves come before the constant ones.
    uint32_t AnimatedCurveCount(const kinetra::ClipMuscleConstant& muscle)
    {
        const kinetra::Clip* clip = muscle.m_Clip.Get();
        return clip != nullptr ? clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount : 0;
    }

    // Null for an empty list, and when the allocator refuses (failed set to true).
    template<class T>
    T* CopyList(const TempVector<T>& list, kinetra::memory::Allocator& allocator, bool& failed)
    {
        // An empty list gives null without touching failed, so callers must look at failed and not
        // at the pointer. The flag is only ever raised here, which lets several copies run in a
        // row with one check at the end.
        if (list.empty())
            return nullptr;
        T* out = kinetra::memory::ConstructArray<T>(allocator, static_cast<uint32_t>(list.size()));
        if (out == nullptr)
        {
            failed = true;
            return nullptr;
        }
        std::memcpy(static_cast<void*>(out), list.data(), list.size() * sizeof(T));
        return out;
    }

    int32_t* MinusOnes(uint32_t count, kinetra::memory::Allocator& allocator, bool& failed)
    {
        if (count == 0)
            return nullptr;
        int32_t* out = kinetra::memory::ConstructArray<int32_t>(allocator, count);
        if (out == nullptr)
        {
            failed = true;
            return nullptr;
        }
        for (uint32_t i = 0; i < count; ++i)
            out[i] = -1;
        return out;
    }

    void FillLayerMask(const kinetra::ValueArrayConstant& values, const kinetra::SkeletonMask* skeletonMask, kinetra::ValueArrayMask& mask)
    {
        for (uint32_t i = 0; i < values.m_ValueArray.size(); ++i)
        {
            const kinetra::ValueConstant& value = values.m_ValueArray[i];
            // Floats are included whatever the skeleton mask says, and without a skeleton mask
            // every value is. For the rest one matching element with a positive weight is enough:
            // an element of weight 0 leaves the search going, and a later one of weight 0.5 for
            // the same path includes the value.
            bool included = value.m_Type == kinetra::kValueTypeFloat || skeletonMask == nullptr;
            for (uint32_t e = 0; !included && skeletonMask != nullptr && e < skeletonMask->m_Data.size(); ++e)
            {
                const kinetra::SkeletonMaskElement& element = skeletonMask->m_Data[e];
                // A value without an ID (the root's) follows any weighted element.
                included = element.m_Weight > 0.0f && (element.m_PathHash == value.m_ID || value.m_ID == 0);
            }
            kinetra::BlobArray<uint8_t>* flags = nullptr;
            switch (value.m_Type)
            {
                case kinetra::kValueTypePosition: flags = &mask.m_PositionValues; break;
                case kinetra::kValueTypeQuaternion: flags = &mask.m_QuaternionValues; break;
                case kinetra::kValueTypeScale: flags = &mask.m_ScaleValues; break;
                case kinetra::kValueTypeFloat: flags = &mask.m_FloatValues; break;
                case kinetra::kValueTypeInt: flags = &mask.m_IntValues; break;
                default: break;
            }
            // The flag is stored at the value's slot within its own type, not at its position i in
            // the mixed list.
            if (flags != nullptr && value.m_Index < flags->size())
                (*flags)[value.m_Index] = included ? 1 : 0;
        }
    }
}

uint32_t CurveCountOfBinding(const GenericBinding& binding)
{
    // Both passes over a clip add these counts up to find where a binding's curves start, so the
    // numbers must match the clip's curve layout. A position, a rotation and a float start at
    // curves 0, 3 and 7 and end at 8.
    if (binding.classID != kTransformClassID)
        return 1;
    return binding.attribute == kBindTransformRotation ? 4 : 3;
}

bool GenericBindingLess::operator()(const GenericBinding& a, const GenericBinding& b) const
{
    // Two transform bindings are the same when attribute and path match; the other fields are
    // ignored, so such bindings from different clips share one slot. Sorting by attribute first
    // keeps equal attributes together in the transform list.
    if (a.classID == kTransformClassID && b.classID == kTransformClassID)
    {
        if (a.attribute != b.attribute)
            return a.attribute < b.attribute;
        return a.path < b.path;
    }
    // Class -1 moves transforms ahead of the other classes. Without it a class 1 binding would
    // sort before a transform of class 4 and a class 95 one after it, while transforms among
    // themselves follow the different rule above; the map needs one consistent order.
    const int32_t classA = a.classID == kTransformClassID ? -1 : a.classID;
    const int32_t classB = b.classID == kTransformClassID ? -1 : b.classID;
    if (classA != classB)
        return classA < classB;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return a.attribute < b.attribute;
}

// The result belongs to the caller and is released with DestroyAnimationSetBindings and the same
// allocator. When an allocation is refused, what was taken is given back and null is returned. The
// set keeps pointers to the clips and into their reference tables, so the clips must outlive it.
AnimationSetBindings* CreateAnimationSetBindings(const AnimationClip* const* clips, uint32_t clipCount, uint32_t layerCount, const kinetra::ValueArrayConstant* controllerValues, kinetra::memory::Allocator& allocator)
{
    PerClip stackClips[kStackClips];
    TempVector<PerClip> heapClips;
    PerClip* perClip = stackClips;
    if (static_cast<size_t>(clipCount) * sizeof(void*) + 15 >= kStackBytes)
    {
        heapClips.resize(clipCount);
        perClip = heapClips.data();
    }

    const uint32_t parameterCount = controllerValues != nullptr ? controllerValues->m_ValueArray.size() : 0;
    kinetra::AnimationSet* set = CreateAnimationSetBindingsRecord(layerCount, clipCount, parameterCount, allocator);
    if (set == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        // The stack array starts uninitialised, so the pair is cleared before any of the early
        // exits below. A null or invalid clip keeps its index in the set but contributes no
        // bindings.
        perClip[i] = { nullptr, nullptr };
        const AnimationClip* clip = clips != nullptr ? clips[i] : nullptr;
        if (clip == nullptr)
            continue;
        AnimationClipBinding& entry = set->m_Clips[i];
        entry.m_Clip = clip;
        const kinetra::ClipMuscleConstant* muscle = GetMuscleClipIfValid(*clip);
        if (muscle == nullptr)
            continue;
        for (int k = 0; k < kRootAndGoalCurves; ++k)
        {
            if (muscle->m_IndexArray[k] != -1)
                set->m_Flags |= 1u;
        }
        perClip[i] = { muscle, &clip->m_ClipBindingConstant };
        const auto& mapping = clip->m_ClipBindingConstant.pptrCurveMapping;
        // This points into the clip's own table and is not copied, so the set's destroy function
        // does not free it.
        entry.m_PPtrCurveMapping = mapping.empty() ? nullptr : mapping.data();
    }

    // The distinct bindings, and whether each is animated or constant across the clips.
    BindingMap distinct;
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        if (perClip[i].muscle == nullptr)
            continue;
        const uint32_t animated = AnimatedCurveCount(*perClip[i].muscle);
        const kinetra::Clip* data = perClip[i].muscle->m_Clip.Get();
        uint32_t c = 0;
        for (const GenericBinding& binding : perClip[i].bindings->genericBindings)
        {
            BindingInfo& info = distinct[binding];
            const uint32_t curves = CurveCountOfBinding(binding);
            // A binding that is not a transform counts as animated even when its curve lies among
            // the constant ones. Only transforms can therefore end up in the list of constant
            // values.
            if (c < animated || binding.classID != kTransformClassID)
                info.state = kStateAnimated;
            else if (info.state != kStateAnimated)
            {
                // Constant curves are numbered after the animated ones, so their data index is
                // relative. With 10 animated curves, a rotation starting at curve 13 reads
                // constants 3 to 6 and needs at least 7 of them. The sum is made in 64 bits so
                // that it cannot wrap, and a binding whose data is not there is treated as
                // animated.
                const uint32_t at = c - animated;
                const bool present = data != nullptr && static_cast<uint64_t>(at) + curves <= data->m_ConstantClip.data.size();
                if (!present)
                    info.state = kStateAnimated;
                else if (info.state == kStateNew)
                {
                    info.state = kStateConstant;
                    std::memcpy(info.values, data->m_ConstantClip.data.begin() + at, curves * sizeof(float));
                }
                // Constants agree only when they are the same bytes.
                else if (std::memcmp(info.values, data->m_ConstantClip.data.begin() + at, curves * sizeof(float)) != 0)
                    info.state = kStateAnimated;
            }
            c += curves;
        }
    }

    // Pointers to the map's entries stay valid because a std::map does not move its nodes. The two
    // loops put all animated bindings before all constant ones, each group in comparator order.
    TempVector<BindingMap::value_type*> ordered;
    ordered.reserve(distinct.size());
    for (auto& entry : distinct)
    {
        if (entry.second.state == kStateAnimated)
            ordered.push_back(&entry);
    }
    for (auto& entry : distinct)
    {
        if (entry.second.state == kStateConstant)
            ordered.push_back(&entry);
    }

    // Slots, and the lists in slot order.
    uint32_t counters[11] = {};
    TempVector<GenericBinding> floats;
    TempVector<GenericBinding> pptrs;
    TempVector<TransformBinding> transforms;
    TempVector<float> constants;
    uint32_t animatedTransforms = 0;
    for (BindingMap::value_type* entry : ordered)
    {
        const GenericBinding& binding = entry->first;
        BindingInfo& info = entry->second;
        info.curveCount = CurveCountOfBinding(binding);
        if (binding.classID == kTransformClassID)
        {
            switch (binding.attribute)
            {
                case kBindTransformPosition: info.kind = kinetra::kValueTypePosition; break;
                case kBindTransformRotation: info.kind = kinetra::kValueTypeQuaternion; break;
                case kBindTransformScale: info.kind = kinetra::kValueTypeScale; break;
                default: info.kind = kinetra::kValueTypeUnset; break;
            }
        }
        else if (binding.isPPtrCurve == 0)
            info.kind = binding.classID == kAnimatorCurveClassID && binding.customType == kAvatarCustomType ? kinetra::kValueTypeUnset : kinetra::kValueTypeFloat;
        else
            info.kind = kinetra::kValueTypeInt;
        // A binding of no value type, such as an avatar curve, takes no slot. Its index stays -1,
        // and the per-clip pass skips it by that while still counting its curves.
        if (info.kind == kinetra::kValueTypeUnset)
            continue;
        // Slots are numbered separately for each value type, so the first position and the first
        // float both get slot 0.
        info.index = static_cast<int32_t>(counters[info.kind]++);
        if (binding.classID == kTransformClassID)
        {
            transforms.push_back({ binding.path, binding.attribute });
            // Animated entries come first in ordered, so the last size stored here is the length
            // of the animated prefix: with 3 animated and 2 constant transforms it ends as 3 of 5.
            // The constants follow in the same order as the remaining transforms, 3 or 4 floats
            // each, so a constant position and rotation take 7.
            if (info.state == kStateAnimated)
                animatedTransforms = static_cast<uint32_t>(transforms.size());
            else
                constants.insert(constants.end(), info.values, info.values + info.curveCount);
        }
        else if (info.kind == kinetra::kValueTypeFloat)
            floats.push_back(binding);
        else
            pptrs.push_back(binding);
    }

    bool failed = false;
    // Each clip's curve for each slot.
    for (uint32_t i = 0; i < clipCount && !failed; ++i)
    {
        if (perClip[i].bindings == nullptr)
            continue;
        kinetra::ClipValueBinding& values = set->m_Clips[i].m_Values;
        // Indexed by value type like counters, so a binding's kind picks the array and its index
        // the entry.
        int32_t* arrays[11] = {};
        arrays[kinetra::kValueTypePosition] = MinusOnes(counters[kinetra::kValueTypePosition], allocator, failed);
        arrays[kinetra::kValueTypeQuaternion] = MinusOnes(counters[kinetra::kValueTypeQuaternion], allocator, failed);
        arrays[kinetra::kValueTypeScale] = MinusOnes(counters[kinetra::kValueTypeScale], allocator, failed);
        arrays[kinetra::kValueTypeFloat] = MinusOnes(counters[kinetra::kValueTypeFloat], allocator, failed);
        arrays[kinetra::kValueTypeInt] = MinusOnes(counters[kinetra::kValueTypeInt], allocator, failed);
        // The arrays are stored in the entry before the failure check, so that after a partial
        // failure the set's destroy function finds and frees those that were made.
        values.m_PositionCurves = arrays[kinetra::kValueTypePosition];
        values.m_RotationCurves = arrays[kinetra::kValueTypeQuaternion];
        values.m_ScaleCurves = arrays[kinetra::kValueTypeScale];
        values.m_FloatCurves = arrays[kinetra::kValueTypeFloat];
        values.m_IntCurves = arrays[kinetra::kValueTypeInt];
        if (failed)
            break;
        const uint32_t animated = AnimatedCurveCount(*perClip[i].muscle);
        uint32_t c = 0;
        uint32_t used = 0;
        for (const GenericBinding& binding : perClip[i].bindings->genericBindings)
        {
            // The lookup cannot miss: the first pass entered every binding of these same clips.
            const BindingInfo& info = distinct.find(binding)->second;
            if (info.index >= 0 && arrays[info.kind] != nullptr)
                arrays[info.kind][info.index] = static_cast<int32_t>(c);
            // The count has to reach the end of the last binding that starts among the animated
            // curves, hence the test before c advances and the store after. With 7 animated
            // curves, a position at 0 and a rotation at 3 give 7, and a constant scale at 7 adds
            // nothing.
            const bool animatedHere = c < animated;
            c += CurveCountOfBinding(binding);
            if (animatedHere)
                used = c;
        }
        // The muscle clip's index array may reach further than the bindings do. An index of 11
        // raises a count of 8 to 12, and negative entries are skipped.
        for (uint32_t k = 0; k < kinetra::kHumanCurveCount; ++k)
        {
            const int32_t index = perClip[i].muscle->m_IndexArray[k];
            if (index >= 0 && static_cast<uint32_t>(index) + 1 > used)
                used = static_cast<uint32_t>(index) + 1;
        }
        values.m_CurveCount = used;
    }

    // The value constant: floats, references, then transforms.
    const uint32_t valueCount = static_cast<uint32_t>(floats.size() + pptrs.size() + transforms.size());
    if (!failed)
    {
        set->m_Values = kinetra::CreateValueArrayConstant(kinetra::kValueTypeUnset, valueCount, allocator);
        // A null constant is a failure only when there are values to hold; a set without values
        // goes on with none.
        failed = valueCount != 0 && set->m_Values == nullptr;
    }
    if (!failed && set->m_Values != nullptr)
    {
        kinetra::BlobArray<kinetra::ValueConstant>& out = set->m_Values->m_ValueArray;
        uint32_t at = 0;
        for (uint32_t i = 0; i < floats.size(); ++i)
            out[at++] = { floats[i].attribute, 0, kinetra::kValueTypeFloat, i };
        for (uint32_t i = 0; i < pptrs.size(); ++i)
            out[at++] = { pptrs[i].attribute, 0, kinetra::kValueTypeInt, i };
        // Counting again per kind gives the slots handed out earlier, because transforms is in the
        // order in which they were numbered. The subtraction below relies on the position,
        // quaternion and scale types having numbers within three of each other, starting at
        // position.
        uint32_t perKind[3] = {};
        for (const TransformBinding& transform : transforms)
        {
            const uint32_t kind = transform.attribute == kBindTransformScale ? kinetra::kValueTypeScale
                : transform.attribute == kBindTransformRotation                ? kinetra::kValueTypeQuaternion
                                                                               : kinetra::kValueTypePosition;
            out[at++] = { transform.path, 0, kind, perKind[kind - kinetra::kValueTypePosition]++ };
        }
    }

    // Curves on the animator drive its parameters.
    if (!failed && controllerValues != nullptr)
    {
        for (uint32_t i = 0; i < floats.size(); ++i)
        {
            if (floats[i].classID != kAnimatorCurveClassID)
                continue;
            const int32_t parameter = kinetra::FindValueIndex(controllerValues, floats[i].attribute);
            // The map stores i, the slot among the float values. When several animator floats
            // match one parameter, the last one stays.
            if (parameter >= 0 && static_cast<uint32_t>(parameter) < set->m_ParameterCount)
                set->m_ParameterToValue[parameter] = static_cast<int32_t>(i);
        }
    }
    if (!failed)
    {
        const int32_t gravity = kinetra::FindValueIndex(set->m_Values, kinetra::NodeNameTable::GetHash(kinetra::NodeNameTable::kGravityWeight));
        // The search result is a position in the mixed value list; what is kept is that entry's
        // slot within its type.
        set->m_GravityWeightIndex = gravity >= 0 ? static_cast<int32_t>(set->m_Values->m_ValueArray[static_cast<uint32_t>(gravity)].m_Index) : -1;
    }

    AnimationSetBindings* record = nullptr;
    if (!failed)
    {
        void* memory = allocator.Allocate(sizeof(AnimationSetBindings), alignof(AnimationSetBindings));
        failed = memory == nullptr;
        if (!failed)
            record = new (memory) AnimationSetBindings();
    }
    if (record != nullptr)
    {
        record->m_AnimationSet = set;
        record->m_FloatBindingCount = static_cast<uint32_t>(floats.size());
        // Each copy goes straight into the record, so if one is refused the destroy call below
        // reaches the others. From here on the record also owns the set and releases it.
        record->m_FloatBindings = CopyList(floats, allocator, failed);
        record->m_PPtrBindingCount = static_cast<uint32_t>(pptrs.size());
        record->m_PPtrBindings = CopyList(pptrs, allocator, failed);
        record->m_AnimatedTransformCount = animatedTransforms;
        record->m_TransformBindingCount = static_cast<uint32_t>(transforms.size());
        record->m_TransformBindings = CopyList(transforms, allocator, failed);
        record->m_ConstantValueCount = static_cast<uint32_t>(constants.size());
        record->m_ConstantValues = CopyList(constants, allocator, failed);
        if (failed)
        {
            DestroyAnimationSetBindings(record, allocator);
            return nullptr;
        }
        return record;
    }
    // Reached only when something failed before the record existed, so the set is all there is to
    // release.
    DestroyAnimationSetBindingsRecord(set, allocator);
    return nullptr;
}

AnimationSetBindings* CreateAnimationSetBindingsForClips(const AnimationClip* const* clips, uint32_t clipCount, kinetra::memory::Allocator& allocator)
{
    // Plain clips get one layer and no parameters, and no layer mask is filled in on this path.
    return CreateAnimationSetBindings(clips, clipCount, 1, nullptr, allocator);
}

AnimationSetBindings* CreateAnimationSetBindingsForController(const kinetra::ControllerConstant& controller, const PPtr<AnimationClip>* clips, uint32_t clipCount, kinetra::memory::Allocator& allocator)
{
    // A clip reference that resolves to null stays in the list as null, so the others keep their
    // indices.
    TempVector<const AnimationClip*> resolved(clipCount, nullptr);
    for (uint32_t i = 0; i < clipCount; ++i)
        resolved[i] = clips[i];
    const uint32_t layerCount = controller.m_LayerArray.size();
    AnimationSetBindings* bindings = CreateAnimationSetBindings(resolved.data(), clipCount, layerCount, controller.m_Values.Get(), allocator);
    if (bindings == nullptr)
        return nullptr;
    kinetra::AnimationSet& set = *bindings->m_AnimationSet;
    // Without values there is nothing to mask, and the layer mask entries stay null.
    if (set.m_Values == nullptr)
        return bindings;
    for (uint32_t l = 0; l < layerCount && set.m_LayerMasks != nullptr; ++l)
    {
        kinetra::ValueArrayMask* mask = kinetra::CreateValueArrayMask(*set.m_Values, allocator);
        if (mask == nullptr)
        {
            DestroyAnimationSetBindings(bindings, allocator);
            return nullptr;
        }
        // The mask is handed to the set at once, so if a later layer's mask is refused, destroying
        // the bindings releases the earlier ones too.
        set.m_LayerMasks[l] = mask;
        const kinetra::LayerConstant* layer = controller.m_LayerArray[l].Get();
        const kinetra::SkeletonMask* skeletonMask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        // A stored mask without elements is how a layer says it has none.
        FillLayerMask(*set.m_Values, skeletonMask != nullptr && !skeletonMask->m_Data.empty() ? skeletonMask : nullptr, *mask);
    }
    return bindings;
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    auto free = [&allocator](const void* pointer) {
        if (pointer != nullptr)
            allocator.Deallocate(const_cast<void*>(pointer));
    };
    free(bindings->m_FloatBindings);
    free(bindings->m_PPtrBindings);
    free(bindings->m_TransformBindings);
    free(bindings->m_ConstantValues);
    // The set is released before the record, since the pointer to it is read from there.
    DestroyAnimationSetBindingsRecord(bindings->m_AnimationSet, allocator);
    allocator.Deallocate(bindings);
}
