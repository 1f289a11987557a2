// The animator bindings: transforms by path hash, skeleton and controller bindings, and the
// write-back of values with change detection.
#include "Runtime/AnimationBindings/AnimatorBindings.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/AnimationBindings/AnimationSet.h"
#include "Runtime/AnimationBindings/AnimationSetBindings.h"
#include "Runtime/AnimationBindings/GenericAnimationBindingCache.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

using kinetra::memory::Allocator;
using kinetra::memory::ConstructArray;

namespace
{
    // Largest difference per component at which CountTransformBindingsToEvaluate still treats a
    // constant value as already present. It is an absolute bound, so it weighs the same on a
    // position of 1000 as on a quaternion component below 1.
    constexpr float kConstantTolerance = 1e-5f;

    // Accepts pointers to const as well, hence the cast before Deallocate. It releases memory
    // without running destructors, so anything a record owns has to be released before the record
    // itself.
    template<class T>
    void Free(Allocator& allocator, T* pointer)
    {
        if (pointer != nullptr)
            allocator.Deallocate(const_cast<void*>(static_cast<const void*>(pointer)));
    }

    // Null both for a missing avatar and for an avatar without a skeleton, which lets callers test
    // one pointer for the two cases.
    const kinetra::Skeleton* SkeletonOf(const kinetra::AvatarConstant* avatar)
    {
        return avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    }

    // Index of the skeleton node whose ID equals the path hash, or -1 when the avatar, its
    // skeleton or the node is missing. Callers test the sign before they use the result as an
    // index.
    int32_t NodeOfPath(const kinetra::AvatarConstant* avatar, uint32_t path)
    {
        const kinetra::Skeleton* skeleton = SkeletonOf(avatar);
        return skeleton != nullptr ? kinetra::FindIndex(*skeleton, path) : -1;
    }

    // The reverse array is indexed by skeleton node and holds -1 for nodes that are not part of
    // the human. A node beyond the end of the array, a negative node or an avatar without a human
    // counts as not human.
    bool IsHumanBone(const kinetra::AvatarConstant* avatar, int32_t node)
    {
        if (avatar == nullptr || avatar->m_Human.IsNull() || node < 0)
            return false;
        const kinetra::BlobArray<int32_t>& reverse = avatar->m_HumanSkeletonReverseIndexArray;
        return static_cast<uint32_t>(node) < reverse.size() && reverse[static_cast<uint32_t>(node)] != -1;
    }

    // Linear search that returns the first match. CollectTransforms lists parents before children
    // and siblings in child order, so of two siblings with the same name the earlier one wins.
    const TransformEntry* FindPath(const TransformEntryList& list, uint32_t path)
    {
        for (const TransformEntry& entry : list)
        {
            if (entry.pathHash == path)
                return &entry;
        }
        return nullptr;
    }

    // Tests the class at run time and accepts null. A true result is what permits the static cast
    // to Transform in ApplyValues.
    bool IsRect(const Object* object)
    {
        return object != nullptr && object->IsDerivedFromClassID(UI::RectTransform::kClassID);
    }

    // q times the reciprocal square root of q·q: an estimate refined by two Newton steps, as the
    // vector unit computes it.
    Quaternionf NormalizeFast(const Quaternionf& q)
    {
        const float d = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        // The negated comparison also catches NaN, for which every comparison is false. A zero,
        // NaN or overflowing squared length gives identity instead of a quaternion full of NaN or
        // infinity.
        if (!(d > 0.0f) || !std::isfinite(d))
            return Quaternionf::Identity();
        uint32_t bits;
        std::memcpy(&bits, &d, sizeof(bits));
        // Subtracting half the bit pattern halves and negates the exponent, which gives a first
        // guess at the reciprocal root. For d = 4 the guess is about 0.483, the first step below
        // makes it 0.4992 and the second 0.499998, against an exact 0.5.
        bits = 0x5F3759DFu - (bits >> 1);
        float r;
        std::memcpy(&r, &bits, sizeof(r));
        r = r * (1.5f - 0.5f * d * r * r);
        r = r * (1.5f - 0.5f * d * r * r);
        return Quaternionf(q.x * r, q.y * r, q.z * r, q.w * r);
    }

    Vector3f ToVector(const kinetra::float4& v) { return Vector3f(v.x, v.y, v.z); }
    Quaternionf ToQuaternion(const kinetra::float4& v) { return Quaternionf(v.x, v.y, v.z, v.w); }

    // The two routes store the same value. Callers pass m_HasRectTransform as throughSetters, so a
    // single rect transform among the bound ones, or as the root, sends every write of that record
    // through the setters.
    void WritePosition(Transform& transform, const Vector3f& value, bool throughSetters)
    {
        if (throughSetters)
            transform.SetLocalPositionWithoutNotification(value);
        else
            transform.WriteLocalPositionDirect(value);
    }

    // Rotations are normalized on both routes, because a value array can hold quaternions that are
    // not of unit length. An all-zero quaternion therefore arrives as identity. Positions and
    // scales are written as they come.
    void WriteRotation(Transform& transform, const Quaternionf& value, bool throughSetters)
    {
        if (throughSetters)
            transform.SetLocalRotationWithoutNotification(NormalizeFast(value));
        else
            transform.WriteLocalRotationDirect(NormalizeFast(value));
    }

    void WriteScale(Transform& transform, const Vector3f& value, bool throughSetters)
    {
        if (throughSetters)
            transform.SetLocalScaleWithoutNotification(value);
        else
            transform.WriteLocalScaleDirect(value);
    }

    // A transform value of a binding's kind, with the scale's fourth component 1.
    kinetra::float4 CurrentValue(const Transform& transform, uint32_t attribute)
    {
        // Rotation and scale are tested by name and whatever else falls through to position, so
        // the caller must have ruled out other attributes. The fourth component is 1 for scale and
        // 0 for position, the same layout PoseValue produces.
        if (attribute == kBindTransformRotation)
        {
            const Quaternionf& q = transform.GetLocalRotation();
            return kinetra::float4(q.x, q.y, q.z, q.w);
        }
        const Vector3f& v = attribute == kBindTransformScale ? transform.GetLocalScale() : transform.GetLocalPosition();
        return kinetra::float4(v.x, v.y, v.z, attribute == kBindTransformScale ? 1.0f : 0.0f);
    }

    // Counterpart of CurrentValue for an avatar pose. Both must fill the four components alike,
    // since their results go into the same value arrays and are compared with the same constants.
    kinetra::float4 PoseValue(const kinetra::xform& x, uint32_t attribute)
    {
        if (attribute == kBindTransformRotation)
            return x.q;
        if (attribute == kBindTransformScale)
            return kinetra::float4(x.s.x, x.s.y, x.s.z, 1.0f);
        return kinetra::float4(x.t.x, x.t.y, x.t.z, 0.0f);
    }

    // Looks the path up in the avatar's skeleton and uses the node index in the default pose. Null
    // when the pose or the node is missing, or when the pose has fewer entries than the skeleton
    // has nodes.
    const kinetra::xform* DefaultPoseNode(const kinetra::AvatarConstant* avatar, uint32_t path)
    {
        const kinetra::SkeletonPose* pose = avatar != nullptr ? avatar->m_DefaultPose.Get() : nullptr;
        const int32_t node = NodeOfPath(avatar, path);
        if (pose == nullptr || node < 0 || static_cast<uint32_t>(node) >= pose->m_X.size())
            return nullptr;
        return &pose->m_X[static_cast<uint32_t>(node)];
    }

    // A null result also serves as a range check: callers index a four-element counter array by
    // attribute only after this has returned a list, which limits the attribute to 1, 2 or 3.
    kinetra::BlobArray<kinetra::float4>* ValuesOfKind(kinetra::ValueArray& values, uint32_t attribute)
    {
        switch (attribute)
        {
            case kBindTransformPosition: return &values.m_PositionValues;
            case kBindTransformRotation: return &values.m_QuaternionValues;
            case kBindTransformScale: return &values.m_ScaleValues;
            default: return nullptr;
        }
    }

    // The cast only lets the two overloads share one switch. The list is handed back as const, so
    // nothing is written through it.
    const kinetra::BlobArray<kinetra::float4>* ValuesOfKind(const kinetra::ValueArray& values, uint32_t attribute)
    {
        return ValuesOfKind(const_cast<kinetra::ValueArray&>(values), attribute);
    }

    // An attribute other than the three transform kinds writes nothing.
    void WriteValue(Transform& transform, uint32_t attribute, const kinetra::float4& value, bool throughSetters)
    {
        if (attribute == kBindTransformPosition)
            WritePosition(transform, ToVector(value), throughSetters);
        else if (attribute == kBindTransformRotation)
            WriteRotation(transform, ToQuaternion(value), throughSetters);
        else if (attribute == kBindTransformScale)
            WriteScale(transform, ToVector(value), throughSetters);
    }

    // Destroy listeners: one per bound object, whatever number of references the record holds.
    void Listen(Object* object, ObjectEventCallback callback, void* record)
    {
        if (object != nullptr && !object->HasEventListener(callback, record))
            object->AddEventListener(callback, record);
    }

    // Asking first makes repeated calls harmless. An object bound in three slots has one listener;
    // the first call removes it and the other two find nothing to do.
    void Unlisten(Object* object, ObjectEventCallback callback, void* record)
    {
        if (object != nullptr && object->HasEventListener(callback, record))
            object->RemoveEventListener(callback, record);
    }

    // Clears every reference to the dying object in both arrays, without stopping at the first
    // match, because one transform may sit in several slots. The slots stay in place as null, so
    // node indices remain valid and the writers skip them.
    void SkeletonObjectDestroyed(void* userData, Object* object, int eventType)
    {
        if (eventType != kWillDestroyEvent)
            return;
        AvatarSkeletonBindings& bindings = *static_cast<AvatarSkeletonBindings*>(userData);
        for (uint32_t i = 0; i < bindings.m_NodeCount; ++i)
        {
            if (bindings.m_NodeTransforms[i] == object)
                bindings.m_NodeTransforms[i] = nullptr;
        }
        for (uint32_t i = 0; i < bindings.m_ExposedTransformCount; ++i)
        {
            if (bindings.m_ExposedTransforms[i].transform == object)
                bindings.m_ExposedTransforms[i].transform = nullptr;
        }
        // One removal is enough, since Listen registers a record at most once per object.
        object->RemoveEventListener(&SkeletonObjectDestroyed, userData);
    }

    // Called with the record as user data, so the record must stay at the same address while it
    // listens. After this call no bound slot refers to the object any more.
    void ControllerObjectDestroyed(void* userData, Object* object, int eventType)
    {
        if (eventType != kWillDestroyEvent)
            return;
        ControllerBindings& bindings = *static_cast<ControllerBindings*>(userData);
        // Only the target is cleared and the kind stays. WriteBoundTransforms counts slots by kind
        // to find their values, so losing a kind here would shift the values of all later
        // transforms of that kind by one.
        for (uint32_t i = 0; i < bindings.m_BoundTransformCount; ++i)
        {
            if (bindings.m_BoundTransforms[i].targetObject == object)
                bindings.m_BoundTransforms[i].targetObject = nullptr;
        }
        // The curve's value address lay inside the object: forget all of it.
        for (uint32_t i = 0; i < bindings.m_FloatBindingCount; ++i)
        {
            if (bindings.m_FloatBindings[i].targetObject == object)
                bindings.m_FloatBindings[i] = BoundCurve();
        }
        for (uint32_t i = 0; i < bindings.m_PPtrBindingCount; ++i)
        {
            if (bindings.m_PPtrBindings[i].targetObject == object)
                bindings.m_PPtrBindings[i] = BoundCurve();
        }
        object->RemoveEventListener(&ControllerObjectDestroyed, userData);
    }

    // Visits every target the record holds, in the same three arrays that
    // ControllerObjectDestroyed clears. A new array of object pointers has to be added in both
    // places, or a destroyed object would leave a dangling pointer behind.
    void ListenAll(ControllerBindings& bindings, bool add)
    {
        auto each = [&](Object* object) {
            if (add)
                Listen(object, &ControllerObjectDestroyed, &bindings);
            else
                Unlisten(object, &ControllerObjectDestroyed, &bindings);
        };
        for (uint32_t i = 0; i < bindings.m_BoundTransformCount; ++i)
            each(bindings.m_BoundTransforms[i].targetObject);
        for (uint32_t i = 0; i < bindings.m_FloatBindingCount; ++i)
            each(bindings.m_FloatBindings[i].targetObject);
        for (uint32_t i = 0; i < bindings.m_PPtrBindingCount; ++i)
            each(bindings.m_PPtrBindings[i].targetObject);
    }

    // Works like the overload for controller bindings, over the node transforms and the exposed
    // transforms. Null entries are ignored by Listen and Unlisten, so unbound nodes need no test
    // here.
    void ListenAll(AvatarSkeletonBindings& bindings, bool add)
    {
        auto each = [&](Object* object) {
            if (add)
                Listen(object, &SkeletonObjectDestroyed, &bindings);
            else
                Unlisten(object, &SkeletonObjectDestroyed, &bindings);
        };
        for (uint32_t i = 0; i < bindings.m_NodeCount; ++i)
            each(bindings.m_NodeTransforms[i]);
        for (uint32_t i = 0; i < bindings.m_ExposedTransformCount; ++i)
            each(bindings.m_ExposedTransforms[i].transform);
    }

    // Builds the working values and their mask from the set's layout, then two lookup tables: the
    // value slot of each skeleton node per transform kind, and whether each controller layer
    // includes the root. Avatar and controller may both be null, which leaves out the table that
    // depends on them.
    SkeletonValueMap* CreateSkeletonValueMap(const AnimationSetBindings& set, const kinetra::AvatarConstant* avatar, const kinetra::ControllerConstant* controller, Allocator& allocator)
    {
        SkeletonValueMap* map = kinetra::memory::Construct<SkeletonValueMap>(allocator);
        if (map == nullptr)
            return nullptr;
        // These three pointers are borrowed. DestroySkeletonValueMap does not free them, so the
        // avatar, the controller and the set must live as long as the map is used.
        map->m_Avatar = avatar;
        map->m_Controller = controller;
        map->m_AnimationSet = &set;
        const kinetra::ValueArrayConstant* constant = set.m_AnimationSet != nullptr ? set.m_AnimationSet->m_Values : nullptr;
        if (constant != nullptr)
        {
            map->m_Values = kinetra::CreateValueArray(*constant, allocator);
            map->m_ValueMask = kinetra::CreateValueArrayMask(*constant, allocator);
        }
        const kinetra::Skeleton* skeleton = SkeletonOf(avatar);
        if (skeleton != nullptr && skeleton->m_Count != 0)
        {
            map->m_NodeValueIndices = ConstructArray<int32_t[3]>(allocator, skeleton->m_Count);
            if (map->m_NodeValueIndices != nullptr)
            {
                map->m_NodeCount = skeleton->m_Count;
                // -1 marks a kind that no binding feeds. The three columns are position, rotation
                // and scale, which is the attribute minus one.
                for (uint32_t i = 0; i < skeleton->m_Count; ++i)
                    map->m_NodeValueIndices[i][0] = map->m_NodeValueIndices[i][1] = map->m_NodeValueIndices[i][2] = -1;
            }
            // Value slots are numbered per kind in binding order. With the bindings position A,
            // position B, rotation A, node A gets position slot 0 and rotation slot 0, and node B
            // gets position slot 1 with its other two entries left at -1.
            uint32_t kindCounters[3] = {};
            for (uint32_t i = 0; i < set.m_TransformBindingCount && map->m_NodeValueIndices != nullptr; ++i)
            {
                const TransformBinding& binding = set.m_TransformBindings[i];
                if (binding.attribute < kBindTransformPosition || binding.attribute > kBindTransformScale)
                    continue;
                const uint32_t kind = binding.attribute - kBindTransformPosition;
                const int32_t node = kinetra::FindIndex(*skeleton, binding.path);
                if (node >= 0)
                    map->m_NodeValueIndices[node][kind] = static_cast<int32_t>(kindCounters[kind]);
                // Advances even when the skeleton has no node for the path, because that binding
                // still occupies a slot in the value array. Counting only the nodes found would
                // point later nodes at the wrong values.
                ++kindCounters[kind];
            }
        }
        const uint32_t layers = controller != nullptr ? controller->m_LayerArray.size() : 0;
        if (layers != 0)
        {
            map->m_LayerIncludesRoot = ConstructArray<uint8_t>(allocator, layers);
            // When the allocator refuses the array the count becomes 0, so the loop below does not
            // run and the map is returned without layer flags.
            map->m_LayerCount = map->m_LayerIncludesRoot != nullptr ? layers : 0;
            // Node 0 is taken as the root, and its ID is what the mask elements are compared with.
            // Without a skeleton or its IDs the comparison uses 0.
            const uint32_t rootID = skeleton != nullptr && skeleton->m_Count != 0 && !skeleton->m_ID.IsNull() ? skeleton->m_ID.Get()[0] : 0;
            for (uint32_t l = 0; l < map->m_LayerCount; ++l)
            {
                const kinetra::LayerConstant* layer = controller->m_LayerArray[l].Get();
                const kinetra::SkeletonMask* mask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
                // A mask without elements stands for none.
                uint8_t included = mask == nullptr || mask->m_Data.empty() ? 1 : 0;
                // A non-empty mask has to name the root with a weight above 0 to include it. A
                // mask that lists other paths only, or the root with weight 0, excludes it.
                for (uint32_t e = 0; mask != nullptr && e < mask->m_Data.size(); ++e)
                {
                    if (mask->m_Data[e].m_PathHash == rootID && mask->m_Data[e].m_Weight > 0.0f)
                        included = 1;
                }
                map->m_LayerIncludesRoot[l] = included;
            }
        }
        return map;
    }

    // Releases what the map owns, then the map itself. The order matters, because the pointers to
    // the arrays are read from the map.
    void DestroySkeletonValueMap(SkeletonValueMap* map, Allocator& allocator)
    {
        if (map == nullptr)
            return;
        kinetra::DestroyValueArray(map->m_Values, allocator);
        kinetra::DestroyValueArrayMask(map->m_ValueMask, allocator);
        Free(allocator, map->m_NodeValueIndices);
        Free(allocator, map->m_LayerIncludesRoot);
        Free(allocator, map);
    }

    // Floats and references: bind each against the transform of its path, first match.
    bool BindCurves(ControllerBindings& bindings, const AnimationSetBindings& set, const TransformEntryList& transforms, const kinetra::AvatarConstant* avatarForNodes, Allocator& allocator)
    {
        GenericAnimationBindingCache* cache = GenericAnimationBindingCache::Get();
        // Each count is set only after its array exists. If a later allocation fails, the caller
        // destroys the record, and ListenAll then walks no array that was not allocated.
        if (set.m_FloatBindingCount != 0)
        {
            bindings.m_FloatBindings = ConstructArray<BoundCurve>(allocator, set.m_FloatBindingCount);
            if (bindings.m_FloatBindings == nullptr)
                return false;
            bindings.m_FloatBindingCount = set.m_FloatBindingCount;
        }
        if (set.m_PPtrBindingCount != 0)
        {
            bindings.m_PPtrBindings = ConstructArray<BoundCurve>(allocator, set.m_PPtrBindingCount);
            if (bindings.m_PPtrBindings == nullptr)
                return false;
            bindings.m_PPtrBindingCount = set.m_PPtrBindingCount;
        }
        // With an avatar the path is resolved to a skeleton node and compared by node index, which
        // is what CreateControllerBindingsOptimized asks for. Without one the path hashes are
        // compared directly. Either way the first transform in hierarchy order wins.
        auto find = [&](uint32_t path) -> Transform* {
            if (avatarForNodes != nullptr)
            {
                const int32_t node = NodeOfPath(avatarForNodes, path);
                for (const TransformEntry& entry : transforms)
                {
                    if (node >= 0 && entry.node == node)
                        return entry.transform;
                }
                return nullptr;
            }
            const TransformEntry* entry = FindPath(transforms, path);
            return entry != nullptr ? entry->transform : nullptr;
        };
        // Curves and bindings share an index, and a path without a transform leaves its curve
        // unbound instead of removing it. That keeps curve i matched with float value i. Without a
        // cache no curve is bound, and the function still succeeds.
        for (uint32_t i = 0; i < bindings.m_FloatBindingCount && cache != nullptr; ++i)
        {
            if (Transform* transform = find(set.m_FloatBindings[i].path))
                cache->BindFloat(set.m_FloatBindings[i], *transform, bindings.m_FloatBindings[i]);
        }
        for (uint32_t i = 0; i < bindings.m_PPtrBindingCount && cache != nullptr; ++i)
        {
            if (Transform* transform = find(set.m_PPtrBindings[i].path))
                cache->BindPPtr(set.m_PPtrBindings[i], *transform, bindings.m_PPtrBindings[i]);
        }
        return true;
    }

    // Defaults of the set's values: transforms from the hierarchy or the avatar's default pose, the
    // bound curves' current values.
    void CaptureDefaults(ControllerBindings& bindings, const AnimationSetBindings& set, Transform* const* found, const kinetra::AvatarConstant* poseAvatar)
    {
        kinetra::ValueArray* values = bindings.m_SkeletonValueMap != nullptr ? bindings.m_SkeletonValueMap->m_Values : nullptr;
        if (values == nullptr)
            return;
        // One running slot number per transform kind, indexed by attribute, so element 0 stays
        // unused. The numbering must match the one in CreateSkeletonValueMap and
        // WriteBoundTransforms.
        uint32_t counters[4] = {};
        for (uint32_t i = 0; i < set.m_TransformBindingCount; ++i)
        {
            const TransformBinding& binding = set.m_TransformBindings[i];
            kinetra::BlobArray<kinetra::float4>* out = ValuesOfKind(*values, binding.attribute);
            if (out == nullptr)
                continue;
            const uint32_t index = counters[binding.attribute]++;
            if (index >= out->size())
                continue;
            // The pose takes precedence over the hierarchy. The found array is read only without a
            // pose avatar, which is why CreateControllerBindingsOptimized can pass null for it. A
            // path without a node or transform keeps the value the array was created with.
            if (poseAvatar != nullptr)
            {
                if (const kinetra::xform* x = DefaultPoseNode(poseAvatar, binding.path))
                    (*out)[index] = PoseValue(*x, binding.attribute);
            }
            else if (found[i] != nullptr)
                (*out)[index] = CurrentValue(*found[i], binding.attribute);
        }
        // Float and reference curves need no counters: curve i owns value i. Unbound curves are
        // passed over, since they have no current value to read.
        for (uint32_t i = 0; i < bindings.m_FloatBindingCount && i < values->m_FloatValues.size(); ++i)
        {
            if (bindings.m_FloatBindings[i].kind != kUnbound)
                values->m_FloatValues[i] = BoundCurveGetFloat(bindings.m_FloatBindings[i]);
        }
        for (uint32_t i = 0; i < bindings.m_PPtrBindingCount && i < values->m_IntValues.size(); ++i)
        {
            if (bindings.m_PPtrBindings[i].kind != kUnbound)
                values->m_IntValues[i] = BoundCurveGetPPtr(bindings.m_PPtrBindings[i]);
        }
    }

    template<class SetCurve>
    void ApplyValues(const BoundCurve* curves, uint32_t count, SetCurve set, bool markRects)
    {
        // Target of the last changed curve that has not been awakened yet. For changed curves on
        // A, A, B, A is awakened once when B is reached and B after the loop. The order A, B, A
        // awakens A twice, so grouping curves by target saves calls.
        Object* previous = nullptr;
        for (uint32_t i = 0; i < count; ++i)
        {
            const BoundCurve& curve = curves[i];
            if (curve.kind == kUnbound || curve.targetObject == nullptr)
                continue;
            // A false result means there is nothing to announce for this curve. It neither starts
            // nor ends a run: if A changes, B does not and A changes again, A is still awakened
            // once.
            if (!set(curve, i))
                continue;
            if (markRects && IsRect(curve.targetObject))
                static_cast<Transform*>(curve.targetObject)->MarkPendingChanges(kPositionChanged);
            // One awake per run of changed curves on the same target.
            if (curve.targetObject != previous)
            {
                if (previous != nullptr)
                    previous->AwakeFromLoad(kAnimationAwakeFromLoad);
                previous = curve.targetObject;
            }
        }
        // The loop awakens a target when the next one appears, so the last one is left over for
        // this call. When no curve changed, previous is null and nothing is awakened.
        if (previous != nullptr)
            previous->AwakeFromLoad(kAnimationAwakeFromLoad);
    }
}

// Walks the hierarchy depth first and adds one entry per transform, parent before children. Search
// mode 1 looks up the node in the avatar's skeleton; other modes use its name ID array. The node
// is -1 when nothing matches or there is no avatar.
void CollectTransforms(Transform& transform, uint32_t state, const kinetra::AvatarConstant* avatar, TransformEntryList& list, int searchMode)
{
    // The state is the running hash before its final inversion. Callers start with 0xFFFFFFFF, so
    // the root gets path hash 0 whatever its name is, and paths below it begin with the child's
    // name.
    const uint32_t path = ~state;
    int32_t node = -1;
    if (searchMode == 1)
        node = NodeOfPath(avatar, path);
    else if (avatar != nullptr)
    {
        const kinetra::BlobArray<uint32_t>& ids = avatar->m_SkeletonNameIDArray;
        // The position in the ID array becomes the node index. The loop ends at the first match
        // because node is then no longer negative.
        for (uint32_t i = 0; i < ids.size() && node < 0; ++i)
        {
            if (ids[i] == path)
                node = static_cast<int32_t>(i);
        }
    }
    list.push_back({ path, &transform, node });
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        GameObject* owner = child.GetGameObjectPtr();
        // Passes on the uninverted state, not the path, since the child's name has to continue the
        // same running hash. A child without a game object contributes an empty name.
        CollectTransforms(child, AppendPathHash(state, owner != nullptr ? owner->GetName() : ""), avatar, list, searchMode);
    }
}

// Binds skeleton nodes to transforms by path and reads their current pose. An avatar without a
// skeleton gives a valid record without nodes; null means that an allocation failed.
AvatarSkeletonBindings* CreateAvatarSkeletonBindings(Transform& root, const kinetra::AvatarConstant& avatar, Allocator& allocator)
{
    AvatarSkeletonBindings* bindings = kinetra::memory::Construct<AvatarSkeletonBindings>(allocator);
    if (bindings == nullptr)
        return nullptr;
    bindings->m_RootInstanceID = root.GetGameObjectPtr() != nullptr ? root.GetGameObjectPtr()->GetInstanceID() : 0;
    const kinetra::Skeleton* skeleton = SkeletonOf(&avatar);
    if (skeleton == nullptr || skeleton->m_Count == 0)
        return bindings;
    TransformEntryList transforms;
    CollectTransforms(root, 0xFFFFFFFFu, &avatar, transforms, 1);
    bindings->m_NodeTransforms = ConstructArray<Transform*>(allocator, skeleton->m_Count);
    bindings->m_SkeletonPose = kinetra::CreateSkeletonPose(*skeleton, allocator);
    // The node count is still unset here, so destroying the half-built record does not walk the
    // node array, which may be missing. Setting the count earlier would break this path.
    if (bindings->m_NodeTransforms == nullptr || bindings->m_SkeletonPose == nullptr)
    {
        DestroyAvatarSkeletonBindings(bindings, allocator);
        return nullptr;
    }
    bindings->m_NodeCount = skeleton->m_Count;
    TransformEntryList marks;
    std::vector<uint8_t, LabelAllocator<uint8_t, kMemTempAlloc>> marked(skeleton->m_Count, 0);
    const kinetra::BlobArray<int32_t>& human = avatar.m_HumanSkeletonIndexArray;
    const kinetra::Node* nodes = skeleton->m_Node.Get();
    // Without human bones no node is marked, so the loop further down binds no transform. The walk
    // up the parents ends at a negative parent index or at a node already marked, so it also ends
    // if the links form a loop.
    if (!human.empty())
    {
        // The first human bone's chain up to the skeleton's root, and every human bone.
        for (int32_t n = human[0]; n >= 0 && static_cast<uint32_t>(n) < skeleton->m_Count && marked[n] == 0; n = nodes[n].m_ParentId)
            marked[static_cast<uint32_t>(n)] = 1;
        for (uint32_t i = 0; i < human.size(); ++i)
        {
            if (human[i] >= 0 && static_cast<uint32_t>(human[i]) < skeleton->m_Count)
                marked[static_cast<uint32_t>(human[i])] = 1;
        }
    }
    for (const TransformEntry& entry : transforms)
    {
        // Skips transforms outside the skeleton, nodes that are not marked, and nodes that already
        // have a transform. The last test makes the first transform in hierarchy order win when
        // paths repeat.
        if (entry.node < 0 || marked[static_cast<uint32_t>(entry.node)] == 0 || bindings->m_NodeTransforms[entry.node] != nullptr)
            continue;
        bindings->m_NodeTransforms[entry.node] = entry.transform;
        bindings->m_TransformChangeMask = 3;
    }
    for (uint32_t i = 0; i < bindings->m_NodeCount; ++i)
    {
        Transform* transform = bindings->m_NodeTransforms[i];
        // Nodes without a transform keep the pose they were created with. For the others position
        // and rotation are taken from the scene, and the scale is left alone.
        if (transform == nullptr || i >= bindings->m_SkeletonPose->m_X.size())
            continue;
        const Vector3f& p = transform->GetLocalPosition();
        const Quaternionf& q = transform->GetLocalRotation();
        bindings->m_SkeletonPose->m_X[i].t = kinetra::float4(p.x, p.y, p.z, 0.0f);
        bindings->m_SkeletonPose->m_X[i].q = kinetra::float4(q.x, q.y, q.z, q.w);
    }
    // Comes after the arrays are filled, because listeners are attached to the objects found in
    // them. From here on a destroyed transform is cleared from the record.
    ListenAll(*bindings, true);
    return bindings;
}

// Keeps the direct children of the root that belong to a skeleton node, either by their own path
// or through the root bone of their skinned mesh. The record may end up with none; null means that
// an allocation failed.
AvatarSkeletonBindings* CreateExposedTransforms(Transform& root, const kinetra::AvatarConstant& avatar, Allocator& allocator)
{
    AvatarSkeletonBindings* bindings = kinetra::memory::Construct<AvatarSkeletonBindings>(allocator);
    if (bindings == nullptr)
        return nullptr;
    bindings->m_RootInstanceID = root.GetGameObjectPtr() != nullptr ? root.GetGameObjectPtr()->GetInstanceID() : 0;
    TransformEntryList transforms;
    CollectTransforms(root, 0xFFFFFFFFu, &avatar, transforms, 0);
    const kinetra::Skeleton* skeleton = SkeletonOf(&avatar);
    std::vector<ExposedTransform, LabelAllocator<ExposedTransform, kMemTempAlloc>> kept;
    for (const TransformEntry& entry : transforms)
    {
        // Only direct children pass. Deeper transforms and the root itself, whose parent is not
        // the root, are dropped.
        if (entry.transform->GetParent() != &root)
            continue;
        // Both indices start as the child's own node. A skinned mesh with a known root bone
        // replaces rootBoneIndex alone; skeletonIndex keeps the own node, from which the scale
        // flags are looked up, and can be -1 in a kept entry.
        ExposedTransform exposed = { entry.transform, entry.node, entry.node };
        GameObject* owner = entry.transform->GetGameObjectPtr();
        Component* renderer = owner != nullptr ? owner->FindComponentDerived(SkinnedMeshRenderer::kClassID) : nullptr;
        Mesh* mesh = renderer != nullptr ? static_cast<SkinnedMeshRenderer*>(renderer)->GetMesh() : nullptr;
        if (mesh != nullptr && mesh->GetRootBoneNameHash() != 0 && skeleton != nullptr)
        {
            const int32_t bone = kinetra::FindIndex(*skeleton, mesh->GetRootBoneNameHash());
            if (bone >= 0)
                exposed.rootBoneIndex = bone;
        }
        // A child that matches no node and has no usable root bone has nothing to follow, so it is
        // left out.
        if (exposed.rootBoneIndex != -1)
            kept.push_back(exposed);
    }
    if (!kept.empty())
    {
        bindings->m_ExposedTransforms = ConstructArray<ExposedTransform>(allocator, static_cast<uint32_t>(kept.size()));
        if (bindings->m_ExposedTransforms == nullptr)
        {
            DestroyAvatarSkeletonBindings(bindings, allocator);
            return nullptr;
        }
        // The list lives in temporary memory and ends with this function, so the entries are
        // copied into the allocator's array. The count follows the copy, so the array is complete
        // before ListenAll reads it.
        std::memcpy(static_cast<void*>(bindings->m_ExposedTransforms), kept.data(), kept.size() * sizeof(ExposedTransform));
        bindings->m_ExposedTransformCount = static_cast<uint32_t>(kept.size());
    }
    ListenAll(*bindings, true);
    return bindings;
}

void DestroyAvatarSkeletonBindings(AvatarSkeletonBindings* bindings, Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    // Has to come first: the arrays are needed to find the objects, and a listener left behind
    // would later be called with a freed record.
    ListenAll(*bindings, false);
    Free(allocator, bindings->m_NodeTransforms);
    Free(allocator, bindings->m_ExposedTransforms);
    kinetra::DestroySkeletonPose(bindings->m_SkeletonPose, allocator);
    Free(allocator, bindings);
}

// Returns the length of the leading run of bindings to evaluate: all the animated ones, then
// constants up to the last that differs from the scene or the avatar's pose. With 2 animated
// bindings and constants at 2, 3 and 4 of which only 3 differs, the result is 4, so constant 2 is
// evaluated as well and 4 is not.
uint32_t CountTransformBindingsToEvaluate(const AnimationSetBindings& set, Transform* const* boundTransforms, const kinetra::AvatarConstant* avatarPose)
{
    uint32_t n = set.m_AnimatedTransformCount;
    uint32_t at = 0;
    for (uint32_t i = set.m_AnimatedTransformCount; i < set.m_TransformBindingCount; ++i)
    {
        const TransformBinding& binding = set.m_TransformBindings[i];
        const uint32_t c = binding.attribute == kBindTransformRotation ? 4 : 3;
        const float* constant = set.m_ConstantValues + at;
        // Advanced before any skip, so a binding without a target still uses up its floats. A
        // constant rotation followed by a position reads from offsets 0 and 4 and leaves the
        // offset at 7.
        at += c;
        // Ends the comparison when the constants hold too few floats for this binding. The result
        // then covers what was found up to here.
        if (at > set.m_ConstantValueCount)
            break;
        kinetra::float4 current;
        if (avatarPose != nullptr)
        {
            const kinetra::xform* x = DefaultPoseNode(avatarPose, binding.path);
            // A binding without a target has nothing that could differ, so it does not extend the
            // run.
            if (x == nullptr)
                continue;
            current = PoseValue(*x, binding.attribute);
        }
        else
        {
            if (boundTransforms == nullptr || boundTransforms[i] == nullptr)
                continue;
            current = CurrentValue(*boundTransforms[i], binding.attribute);
        }
        const float components[4] = { current.x, current.y, current.z, current.w };
        for (uint32_t k = 0; k < c; ++k)
        {
            // Components are compared one by one, so a rotation stored with all signs flipped
            // counts as different although it turns the same way.
            if (std::fabs(components[k] - constant[k]) > kConstantTolerance)
            {
                n = i + 1;
                break;
            }
        }
    }
    return n;
}

// Binds transforms, floats and references by path hash. The steps depend on each other: transforms
// are found first, the count to evaluate is taken from them, and the defaults are captured last,
// once the curves and the value map exist. A failure on the way destroys the partial record and
// returns null.
ControllerBindings* CreateControllerBindings(const AnimationSetBindings& set, Transform& root, const kinetra::AvatarConstant* avatar, const kinetra::ControllerConstant* controller, bool bindThroughHierarchy, Allocator& allocator)
{
    ControllerBindings* bindings = kinetra::memory::Construct<ControllerBindings>(allocator);
    if (bindings == nullptr)
        return nullptr;
    TransformEntryList transforms;
    CollectTransforms(root, 0xFFFFFFFFu, avatar, transforms, 1);

    // Human bones are driven through the skeleton, not by generic transform bindings.
    std::vector<Transform*, LabelAllocator<Transform*, kMemTempAlloc>> found(set.m_TransformBindingCount, nullptr);
    const bool human = avatar != nullptr && !avatar->m_Human.IsNull();
    for (uint32_t i = 0; i < set.m_TransformBindingCount; ++i)
    {
        const TransformEntry* entry = FindPath(transforms, set.m_TransformBindings[i].path);
        // A missing transform and a human bone both leave null here. The binding keeps its place
        // in the list, so later bindings do not move.
        if (entry != nullptr && !(human && IsHumanBone(avatar, entry->node)))
            found[i] = entry->transform;
    }
    // Constants can be dropped only when binding through the hierarchy, where the transforms are
    // known to hold them already. Otherwise every binding is kept.
    const uint32_t count = bindThroughHierarchy ? CountTransformBindingsToEvaluate(set, found.data(), nullptr) : set.m_TransformBindingCount;
    bindings->m_TransformBindingsToEvaluate = count;
    // Set when no constant binding has to be evaluated, which means that each one with a transform
    // already matches its constant.
    bindings->m_AllConstantsCurrent = bindThroughHierarchy && count == set.m_AnimatedTransformCount ? 1 : 0;
    bindings->m_HasRectTransform = IsRect(&root) ? 1 : 0;
    bool ok = true;
    if (count != 0)
    {
        bindings->m_BoundTransforms = ConstructArray<BoundCurve>(allocator, count);
        ok = bindings->m_BoundTransforms != nullptr;
        bindings->m_BoundTransformCount = ok ? count : 0;
    }
    uint32_t perKind[4] = {};
    for (uint32_t i = 0; i < bindings->m_BoundTransformCount; ++i)
    {
        const uint32_t attribute = set.m_TransformBindings[i].attribute;
        BoundCurve& bound = bindings->m_BoundTransforms[i];
        // The kind is stored even for a slot without a transform, because WriteBoundTransforms
        // counts it to find the values of later slots.
        bound.kind = static_cast<int32_t>(attribute);
        bound.targetObject = found[i];
        // Slot number within the kind. For the bindings position A, position root, rotation root,
        // the root gets position index 1 and rotation index 0.
        const uint32_t kindIndex = attribute <= kBindTransformScale ? perKind[attribute]++ : 0;
        if (found[i] == nullptr)
            continue;
        bindings->m_TransformChangeMask |= attribute == kBindTransformScale ? 11u : 3u;
        // The root's indices are kept apart because WriteBoundTransforms skips the root and
        // WriteRootTransform writes it by these indices.
        if (found[i] == &root)
        {
            if (attribute == kBindTransformPosition)
                bindings->m_RootPositionIndex = static_cast<int32_t>(kindIndex);
            else if (attribute == kBindTransformRotation)
                bindings->m_RootRotationIndex = static_cast<int32_t>(kindIndex);
            else if (attribute == kBindTransformScale)
                bindings->m_RootScaleIndex = static_cast<int32_t>(kindIndex);
        }
        if (IsRect(found[i]))
            bindings->m_HasRectTransform = 1;
    }
    ok = ok && BindCurves(*bindings, set, transforms, nullptr, allocator);
    if (ok)
    {
        bindings->m_SkeletonValueMap = CreateSkeletonValueMap(set, avatar, controller, allocator);
        ok = bindings->m_SkeletonValueMap != nullptr;
    }
    if (!ok)
    {
        DestroyControllerBindings(bindings, allocator);
        return nullptr;
    }
    // Listening starts once nothing can fail any more. The defaults are then read through the
    // bound curves and the value map, so both must exist by now.
    ListenAll(*bindings, true);
    CaptureDefaults(*bindings, set, found.data(), bindThroughHierarchy ? nullptr : avatar);
    return bindings;
}

// Variant that matches curves by skeleton node and takes transform defaults from the avatar's
// default pose. It fills no bound transforms itself; it adds scale flags for the exposed
// transforms of the given skeleton bindings.
ControllerBindings* CreateControllerBindingsOptimized(const AnimationSetBindings& set, Transform& root, const kinetra::AvatarConstant& avatar, const kinetra::ControllerConstant* controller, const AvatarSkeletonBindings& skeleton, bool bindThroughHierarchy, Allocator& allocator)
{
    ControllerBindings* bindings = kinetra::memory::Construct<ControllerBindings>(allocator);
    if (bindings == nullptr)
        return nullptr;
    TransformEntryList transforms;
    CollectTransforms(root, 0xFFFFFFFFu, &avatar, transforms, 0);
    // No bound transforms are passed, so the constants are compared with the avatar's default pose
    // and not with the scene.
    const uint32_t count = bindThroughHierarchy ? CountTransformBindingsToEvaluate(set, nullptr, &avatar) : set.m_TransformBindingCount;
    bindings->m_TransformBindingsToEvaluate = count;
    bindings->m_AllConstantsCurrent = bindThroughHierarchy && count == set.m_AnimatedTransformCount ? 1 : 0;
    bool ok = BindCurves(*bindings, set, transforms, &avatar, allocator);
    if (ok)
    {
        bindings->m_SkeletonValueMap = CreateSkeletonValueMap(set, &avatar, controller, allocator);
        ok = bindings->m_SkeletonValueMap != nullptr;
    }
    // Scale flags: a node a scale binding targets, and its descendants down to the human bones.
    const kinetra::Skeleton* nodes = SkeletonOf(&avatar);
    if (ok && skeleton.m_ExposedTransformCount != 0 && nodes != nullptr && nodes->m_Count != 0)
    {
        std::vector<uint8_t, LabelAllocator<uint8_t, kMemTempAlloc>> marks(nodes->m_Count, 0);
        for (uint32_t i = 0; i < set.m_TransformBindingCount; ++i)
        {
            if (set.m_TransformBindings[i].attribute != kBindTransformScale)
                continue;
            const int32_t node = kinetra::FindIndex(*nodes, set.m_TransformBindings[i].path);
            if (node >= 0)
                marks[static_cast<uint32_t>(node)] = 1;
        }
        // Parents come before their children in a skeleton.
        const kinetra::Node* node = nodes->m_Node.Get();
        // Because parents come first, one pass carries a mark down any depth. If node 2 is scaled,
        // its child 5 is marked, and then 5's child 9. A human bone below a marked parent is set
        // to 0, which stops the spread beneath it.
        for (uint32_t i = 0; i < nodes->m_Count; ++i)
        {
            const int32_t parent = node[i].m_ParentId;
            if (parent >= 0 && static_cast<uint32_t>(parent) < i && marks[static_cast<uint32_t>(parent)] != 0)
                marks[i] = IsHumanBone(&avatar, static_cast<int32_t>(i)) ? 0 : 1;
        }
        bindings->m_ExposedScaleFlags = ConstructArray<uint8_t>(allocator, skeleton.m_ExposedTransformCount);
        ok = bindings->m_ExposedScaleFlags != nullptr;
        for (uint32_t i = 0; ok && i < skeleton.m_ExposedTransformCount; ++i)
        {
            const int32_t own = skeleton.m_ExposedTransforms[i].skeletonIndex;
            // An exposed transform may have been kept through its mesh's root bone alone and have
            // no node of its own. Its index is then -1 and its flag 0.
            bindings->m_ExposedScaleFlags[i] = own >= 0 && static_cast<uint32_t>(own) < nodes->m_Count ? marks[static_cast<uint32_t>(own)] : 0;
        }
        bindings->m_ExposedScaleFlagCount = ok ? skeleton.m_ExposedTransformCount : 0;
    }
    if (!ok)
    {
        DestroyControllerBindings(bindings, allocator);
        return nullptr;
    }
    ListenAll(*bindings, true);
    CaptureDefaults(*bindings, set, nullptr, &avatar);
    return bindings;
}

// Also serves the failure paths of both create functions, so it must cope with a record in which
// only some arrays exist. Listeners go first, while the arrays that name the objects are still
// there.
void DestroyControllerBindings(ControllerBindings* bindings, Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    ListenAll(*bindings, false);
    Free(allocator, bindings->m_BoundTransforms);
    Free(allocator, bindings->m_FloatBindings);
    Free(allocator, bindings->m_PPtrBindings);
    Free(allocator, bindings->m_ExposedScaleFlags);
    DestroySkeletonValueMap(bindings->m_SkeletonValueMap, allocator);
    Free(allocator, bindings);
}

void ApplyFloatValues(const ControllerBindings& bindings, const kinetra::ValueArray& values)
{
    // Uses the shorter of the two lengths, so a value array made for another set cannot be read
    // past its end.
    const uint32_t count = bindings.m_FloatBindingCount < values.m_FloatValues.size() ? bindings.m_FloatBindingCount : values.m_FloatValues.size();
    ApplyValues(bindings.m_FloatBindings, count, [&](const BoundCurve& curve, uint32_t i) { return BoundCurveSetFloat(curve, values.m_FloatValues[i]); }, true);
}

void ApplyPPtrValues(const ControllerBindings& bindings, const kinetra::ValueArray& values)
{
    // The same limit as for floats, here on the integer values. Rect transforms are not marked for
    // position changes, as the last argument of the call says.
    const uint32_t count = bindings.m_PPtrBindingCount < values.m_IntValues.size() ? bindings.m_PPtrBindingCount : values.m_IntValues.size();
    ApplyValues(bindings.m_PPtrBindings, count, [&](const BoundCurve& curve, uint32_t i) { return BoundCurveSetPPtr(curve, values.m_IntValues[i]); }, false);
}

// Writes position and rotation directly and leaves the scale as it is. Starting at firstNode
// leaves the leading nodes untouched, and null entries, such as destroyed transforms, are skipped.
void WriteSkeletonPoseToTransforms(Transform* const* nodeTransforms, uint32_t nodeCount, const kinetra::SkeletonPose& pose, uint32_t firstNode)
{
    for (uint32_t i = firstNode; i < nodeCount && i < pose.m_X.size(); ++i)
    {
        if (Transform* transform = nodeTransforms[i])
        {
            transform->WriteLocalPositionDirect(ToVector(pose.m_X[i].t));
            transform->WriteLocalRotationDirect(NormalizeFast(ToQuaternion(pose.m_X[i].q)));
        }
    }
}

// Goes through SetPositionAndRotation instead of the direct local writes. Scale is touched just
// for nodes with a nonzero flag, so null flags leave all scales alone. When given, the flags must
// cover every node visited.
void WriteSkeletonPoseThroughTransforms(Transform* const* nodeTransforms, uint32_t nodeCount, const kinetra::SkeletonPose& pose, const uint8_t* scaleFlags)
{
    for (uint32_t i = 0; i < nodeCount && i < pose.m_X.size(); ++i)
    {
        Transform* transform = nodeTransforms[i];
        if (transform == nullptr)
            continue;
        const kinetra::xform& x = pose.m_X[i];
        transform->SetPositionAndRotation(ToVector(x.t), NormalizeFast(ToQuaternion(x.q)));
        if (scaleFlags != nullptr && scaleFlags[i] != 0)
        {
            Vector3f scale = ToVector(x.s);
            if (const Transform* parent = transform->GetParent())
            {
                const Vector3f& p = parent->GetLocalScale();
                scale = Vector3f(scale.x / p.x, scale.y / p.y, scale.z / p.z);
            }
            transform->SetLocalScale(scale);
        }
    }
}

void WriteBoundTransforms(const ControllerBindings& bindings, const kinetra::ValueArray& values, const Transform& root)
{
    // Decided once for the whole record, not per transform, so plain transforms take the setters
    // too when a rect transform is among the targets.
    const bool throughSetters = bindings.m_HasRectTransform != 0;
    uint32_t counters[4] = {};
    for (uint32_t i = 0; i < bindings.m_BoundTransformCount; ++i)
    {
        const BoundCurve& bound = bindings.m_BoundTransforms[i];
        const uint32_t attribute = static_cast<uint32_t>(bound.kind);
        const kinetra::BlobArray<kinetra::float4>* list = ValuesOfKind(values, attribute);
        if (list == nullptr)
            continue;
        // Counted before the skips below, so a slot without a transform and the root both use up
        // their value. With positions for A, a missing B, and C, C still reads value 2.
        const uint32_t index = counters[attribute]++;
        Transform* transform = static_cast<Transform*>(bound.targetObject);
        // The root is left to WriteRootTransform, which can omit its position and rotation.
        if (transform == nullptr || transform == &root || index >= list->size())
            continue;
        WriteValue(*transform, attribute, (*list)[index], throughSetters);
    }
}

void WriteRootTransform(const ControllerBindings& bindings, Transform& root, const kinetra::ValueArray& values, bool skipPositionAndRotation)
{
    const bool throughSetters = bindings.m_HasRectTransform != 0;
    auto write = [&](int32_t index, uint32_t attribute) {
        const kinetra::BlobArray<kinetra::float4>* list = ValuesOfKind(values, attribute);
        // An index of -1 means that the root has no binding of that kind, and nothing is written
        // for it.
        if (index >= 0 && list != nullptr && static_cast<uint32_t>(index) < list->size())
            WriteValue(root, attribute, (*list)[static_cast<uint32_t>(index)], throughSetters);
    };
    // Lets a caller that moves the root by other means keep its position and rotation. The scale
    // is written either way.
    if (!skipPositionAndRotation)
    {
        write(bindings.m_RootPositionIndex, kBindTransformPosition);
        write(bindings.m_RootRotationIndex, kBindTransformRotation);
    }
    write(bindings.m_RootScaleIndex, kBindTransformScale);
    // Comes after the writes and runs even if none took place, so one call covers position,
    // rotation and scale together.
    root.SendPendingChanges();
}

// Tells from the stored indices whether a binding targets the root; -1 stands for none.
// CreateControllerBindings sets them only for bindings within the evaluated run, so a root held by
// dropped constants alone does not count as animated.
bool IsRootTransformAnimated(const ControllerBindings& bindings, bool scaleOnly)
{
    if (scaleOnly)
        return bindings.m_RootScaleIndex != -1;
    return bindings.m_RootPositionIndex != -1 || bindings.m_RootRotationIndex != -1 || bindings.m_RootScaleIndex != -1;
}
