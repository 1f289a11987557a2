// The pose space conversions. A zero scale component or a zero-length rotation in a parent would
// make the children's locals infinite; the transform arithmetic gives 0 and the identity there, so
// a level piece shrunk to nothing keeps finite poses below it.
#include "Runtime/Kinetra/SkeletonPoseSpace.h"

#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Skeleton.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        // A node's parent, or -1 for a root. Parents stand before their children; a parent field
        // that breaks this is taken as a root, so no walk can loop or leave the pose.
        int32_t ParentOf(const Skeleton& skeleton, int32_t index)
        {
            // A node naming itself or a later node as parent fails the test as well: node 3 with
            // parent 2 gives 2, but with parent 3 or 5 it gives -1.
            const int32_t parent = skeleton.m_Node[static_cast<uint32_t>(index)].m_ParentId;
            return parent >= 0 && parent < index ? parent : -1;
        }

        // The chain functions test only their starting index with this. ParentOf answers nothing
        // but smaller indices, so once the start lies inside the skeleton and both poses, the rest
        // of the chain does too.
        bool InRange(const Skeleton& skeleton, const SkeletonPose& a, const SkeletonPose& b, int32_t index)
        {
            return index >= 0 && static_cast<uint32_t>(index) < skeleton.m_Count && static_cast<uint32_t>(index) < a.m_X.m_Count && static_cast<uint32_t>(index) < b.m_X.m_Count;
        }

        // Recursion climbs first and runs the step while returning, so a parent's global is
        // written before its child reads it. With parents 3 to 2 to 1 to 0, index 3 and stop 2,
        // node 2 is computed from the existing global of node 1, then node 3 from the new node 2.
        template<class Step>
        void GlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t index, int32_t stop, const Step& step)
        {
            const int32_t parent = ParentOf(skeleton, index);
            if (parent < 0)
            {
                step(nullptr, local.m_X[static_cast<uint32_t>(index)], global.m_X[static_cast<uint32_t>(index)]);
                return;
            }
            // At stop the climb ends and the parent's global is used as it stands, so it must
            // already be current. A stop that is not on the chain, such as -1, never matches, and
            // the climb runs to the root.
            if (index != stop)
                GlobalChain(skeleton, local, global, parent, stop, step);
            step(&global.m_X[static_cast<uint32_t>(parent)], local.m_X[static_cast<uint32_t>(index)], global.m_X[static_cast<uint32_t>(index)]);
        }

        // Walks upwards and writes each child before its parent. When both poses are the same
        // object, the child still needs the parent's global, which would already be a local if the
        // parent came first.
        template<class Step>
        void LocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t index, int32_t stop, const Step& step)
        {
            for (int32_t i = index; i >= 0;)
            {
                const int32_t parent = ParentOf(skeleton, i);
                step(parent < 0 ? nullptr : &global.m_X[static_cast<uint32_t>(parent)], global.m_X[static_cast<uint32_t>(i)], local.m_X[static_cast<uint32_t>(i)]);
                if (parent < 0 || i == stop)
                    return;
                i = parent;
            }
        }
    }

    // A single forward pass is enough, since a parent's global is finished before a child needs
    // it. This also holds in place: out[parent] is already global while in[i] is still local.
    // Nodes beyond the shortest of the three counts are left alone.
    void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
    {
        uint32_t count = skeleton.m_Count;
        count = local.m_X.m_Count < count ? local.m_X.m_Count : count;
        count = global.m_X.m_Count < count ? global.m_X.m_Count : count;
        // Node 0 is copied without a further test, so empty input has to leave here.
        if (count == 0)
            return;
        const xform* in = local.m_X.begin();
        xform* out = global.m_X.begin();
        const Node* nodes = skeleton.m_Node.Get();
        out[0] = in[0];
        for (uint32_t i = 1; i < count; ++i)
        {
            const int32_t parent = nodes[i].m_ParentId;
            // The same rule as ParentOf: a parent that is negative or not earlier makes the node a
            // root, and its local becomes its global.
            out[i] = parent >= 0 && static_cast<uint32_t>(parent) < i ? XformMul(out[parent], in[i]) : in[i];
        }
    }

    void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t index, int32_t stop)
    {
        if (!InRange(skeleton, local, global, index))
            return;
        GlobalChain(skeleton, local, global, index, stop, [](const xform* parent, const xform& l, xform& g) { g = parent == nullptr ? l : XformMul(*parent, l); });
    }

    void SkeletonPoseComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t index, int32_t stop)
    {
        if (!InRange(skeleton, local, global, index))
            return;
        // Normalizing at each node keeps rounding errors from growing along a long chain, since
        // each child multiplies onto the result of its parent.
        GlobalChain(skeleton, local, global, index, stop, [](const xform* parent, const xform& l, xform& g) { g.q = parent == nullptr ? l.q : QuatNormalizeSafe(QuatMul(parent->q, l.q)); });
    }

    void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t index, int32_t stop)
    {
        if (!InRange(skeleton, global, local, index))
            return;
        LocalChain(skeleton, global, local, index, stop, [](const xform* parent, const xform& g, xform& l) { l = parent == nullptr ? g : XformInvMul(*parent, g); });
    }

    void SkeletonPoseComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t index, int32_t stop)
    {
        if (!InRange(skeleton, global, local, index))
            return;
        // The conjugate undoes the parent's rotation from the left, reversing the product of the
        // global chain. A parent at 30 degrees and a node at 50 about the same axis give a local
        // rotation of 20.
        LocalChain(skeleton, global, local, index, stop, [](const xform* parent, const xform& g, xform& l) { l.q = parent == nullptr ? g.q : QuatNormalizeSafe(QuatMul(QuatConj(parent->q), g.q)); });
    }
}
