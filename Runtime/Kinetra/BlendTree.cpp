// Blend tree evaluation: node weights in one forward pass, the five weight functions, the leaf list.
#include "Runtime/Kinetra/BlendTree.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/Memory/Allocator.h"

namespace kinetra
{
    namespace
    {
        // Turns a blend tree and the current parameter values into a list of weighted clips and
        // one blended duration. EvaluateBlendTree gives the root weight 1 and walks the nodes in
        // array order; a blend node hands its weight, split by its child weights, to later nodes,
        // and a clip node with weight becomes a leaf. The 1D and 2D splits come from the weight
        // functions, while Direct nodes read theirs from the parameters. The workspace arrays are
        // overwritten by each evaluation, so two evaluations must not share one at the same time.
        constexpr uint32_t kNone = 0xFFFFFFFFu;
        // -1/pi in single precision.
        constexpr float kMinusInversePi = -0.31830987f;

        // Accepts null, so that a workspace or output whose arrays were not all allocated can be
        // released through the same path.
        void Free(void* pointer, memory::Allocator& allocator)
        {
            if (pointer != nullptr)
                allocator.Deallocate(pointer);
        }

        // An exact comparison: a tiny offset still counts as a direction. The weight functions use
        // it to keep a zero length out of their divisions.
        bool AtOrigin(const Vector2f& v)
        {
            return v.x == 0.0f && v.y == 0.0f;
        }

        // The float parameter with the ID; false when the constant has no such value or its slot is
        // outside the float list.
        bool FindFloat(const BlendTreeInput& input, uint32_t id, float& out)
        {
            // On each failure out is left untouched, so the 0 a caller puts there beforehand
            // remains as the value.
            if (id == kNone || input.m_Values == nullptr)
                return false;
            // Two lookups: the ID gives a position in the value array, and the entry there gives
            // the slot in the float list. The two numbers may differ.
            const int32_t index = FindValueIndex(input.m_ValueConstant, id);
            if (index < 0)
                return false;
            const uint32_t slot = input.m_ValueConstant->m_ValueArray[static_cast<uint32_t>(index)].m_Index;
            if (slot >= input.m_Values->m_FloatValues.size())
                return false;
            out = input.m_Values->m_FloatValues[slot];
            return true;
        }

        // An unknown or missing clip has length 0. Its leaf is still listed and its weight still
        // counts in EvaluateBlendTree, but it adds nothing to the duration.
        float ClipLength(const BlendTreeClipTable& clips, uint32_t clipID)
        {
            if (clips.m_MuscleClips == nullptr || clipID >= clips.m_Count || clips.m_MuscleClips[clipID] == nullptr)
                return 0.0f;
            const ClipMuscleConstant& clip = *clips.m_MuscleClips[clipID];
            return clip.m_StopTime - clip.m_StartTime;
        }

        // Whether the 2D data holds the arrays the freeform types index for n children.
        bool HasFreeformArrays(const Blend2dDataConstant& data, uint32_t n)
        {
            // Computed in 64 bits because n * n no longer fits 32 bits from 65536 children on; a
            // wrapped product could match an array that is too small.
            const uint64_t pairs = static_cast<uint64_t>(n) * n;
            return data.m_ChildPositionArray.size() == n && data.m_ChildMagnitudeArray.size() == n && data.m_ChildPairVectorArray.size() == pairs && data.m_ChildPairAvgMagInvArray.size() == pairs && data.m_ChildNeighborListArray.size() == n;
        }

        void Fill(float* weights, uint32_t n, float value)
        {
            for (uint32_t i = 0; i < n; ++i)
                weights[i] = value;
        }
    }

    BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
    {
        return memory::Construct<BlendTreeInput>(allocator);
    }

    // Releases the record alone; the values and the value constant it points to are not freed
    // here.
    void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
    {
        Free(input, allocator);
    }

    // Returns null when an allocation fails. A leaf capacity of 0 gives an output without a leaf
    // array, and m_Capacity is set only once the array exists.
    BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator)
    {
        BlendTreeOutput* output = memory::Construct<BlendTreeOutput>(allocator);
        if (output == nullptr || leafCapacity == 0)
            return output;
        output->m_Leaves = memory::ConstructArray<BlendTreeLeaf>(allocator, leafCapacity);
        if (output->m_Leaves == nullptr)
        {
            // The record would be unreachable after the null return, so it is released first.
            allocator.Deallocate(output);
            return nullptr;
        }
        output->m_Capacity = leafCapacity;
        return output;
    }

    void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
    {
        if (output == nullptr)
            return;
        // The leaves go first, since their pointer is stored in the record released next.
        Free(output->m_Leaves, allocator);
        allocator.Deallocate(output);
    }

    // One capacity serves three arrays: node weights take one entry per node, child weights and
    // scratch one per child of the node being weighed. That is enough because EvaluateBlendTree
    // skips a node with more children than the nodes it walks.
    BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCapacity, memory::Allocator& allocator)
    {
        BlendTreeWorkspace* workspace = memory::Construct<BlendTreeWorkspace>(allocator);
        if (workspace == nullptr || nodeCapacity == 0)
            return workspace;
        workspace->m_NodeWeights = memory::ConstructArray<float>(allocator, nodeCapacity);
        workspace->m_ChildWeights = memory::ConstructArray<float>(allocator, nodeCapacity);
        workspace->m_ChildScratch = memory::ConstructArray<Vector2f>(allocator, nodeCapacity);
        if (workspace->m_NodeWeights == nullptr || workspace->m_ChildWeights == nullptr || workspace->m_ChildScratch == nullptr)
        {
            // All three pointers have been assigned by now, some perhaps null, and the destroy
            // function copes with that.
            DestroyBlendTreeWorkspace(workspace, allocator);
            return nullptr;
        }
        workspace->m_NodeCapacity = nodeCapacity;
        return workspace;
    }

    void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
    {
        if (workspace == nullptr)
            return;
        Free(workspace->m_NodeWeights, allocator);
        Free(workspace->m_ChildWeights, allocator);
        Free(workspace->m_ChildScratch, allocator);
        allocator.Deallocate(workspace);
    }

    // Linear blend between the two thresholds around x, which must be in ascending order. With
    // thresholds 0, 1, 3 and x = 2, child 0 gets 0, child 1 gets (2 - 3) / (1 - 3) = 0.5 and child
    // 2 gets (2 - 1) / (3 - 1) = 0.5.
    void GetWeights1d(const Blend1dDataConstant& data, float* weights, float x)
    {
        const uint32_t n = data.m_ChildThresholdArray.size();
        if (n == 0 || weights == nullptr)
            return;
        const float* t = data.m_ChildThresholdArray.begin();
        // Outside the range the nearest end child takes the whole weight: with the thresholds 0,
        // 1, 3, x = 5 becomes 3.
        x = std::max(x, t[0]);
        x = std::min(x, t[n - 1]);
        for (uint32_t i = 0; i < n; ++i)
        {
            float w;
            if (x >= t[i])
            {
                if (i == n - 1)
                    w = 1.0f;
                else
                {
                    // At or above its own threshold, the child fades out towards the next one and
                    // has no weight once x has passed that. Equal thresholds are caught before
                    // they would divide by 0.
                    const float u = t[i + 1];
                    w = u < x ? 0.0f : (t[i] == u ? 1.0f : (x - u) / (t[i] - u));
                }
            }
            else if (i == 0)
                w = 1.0f;
            else
            {
                // Below its own threshold, the child fades in from the previous one and has no
                // weight while x is still under that.
                const float u = t[i - 1];
                w = x < u ? 0.0f : (t[i] == u ? 1.0f : (x - u) / (t[i] - u));
            }
            weights[i] = w;
        }
    }

    // Finds the child nearest in angle on each side of the sample, writes the sample as a mix of
    // those two positions and gives what is left of 1 to the centre child. With children (1, 0),
    // (0, 1) and (0, 0) and the sample (0.5, 0.25), the weights are 0.5, 0.25 and 0.25.
    void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, float x, float y)
    {
        const uint32_t n = data.m_ChildPositionArray.size();
        if (weights == nullptr || n == 0)
            return;
        const Vector2f* p = data.m_ChildPositionArray.begin();
        // Cleared first because only the chosen children are written below, and the early return
        // for two centre children leaves everything at 0.
        Fill(weights, n, 0.0f);
        if (n == 1)
        {
            weights[0] = 1.0f;
            return;
        }
        // A sample at the origin has no direction to compare: a child at the centre takes all,
        // otherwise the children share equally.
        if (x == 0.0f && y == 0.0f)
        {
            for (uint32_t i = 0; i < n; ++i)
            {
                if (AtOrigin(p[i]))
                {
                    weights[i] = 1.0f;
                    return;
                }
            }
            Fill(weights, n, 1.0f / static_cast<float>(n));
            return;
        }
        // a and b are the best child on either side of the sample, centre the one at the origin;
        // -1 means not found.
        int32_t centre = -1;
        int32_t a = -1;
        int32_t b = -1;
        float bestA = -100000.0f;
        float bestB = -100000.0f;
        for (uint32_t i = 0; i < n; ++i)
        {
            if (AtOrigin(p[i]))
            {
                // Two children at the centre leave nothing to choose between.
                if (centre >= 0)
                    return;
                centre = static_cast<int32_t>(i);
                continue;
            }
            // Not 0, because children at the origin were skipped above. Dividing by it makes the
            // comparison depend on the child's angle and not on its distance.
            const float length = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y);
            const float dx = p[i].x / length;
            const float dy = p[i].y / length;
            const float cross = dx * y - dy * x;
            const float dot = dx * x + dy * y;
            // A positive cross product puts the sample counter-clockwise of the child. A child
            // exactly in line with the sample falls to the other side. Within a side, the larger
            // dot product means the smaller angle.
            if (cross > 0.0f)
            {
                if (dot > bestA)
                {
                    bestA = dot;
                    a = static_cast<int32_t>(i);
                }
            }
            else if (dot > bestB)
            {
                bestB = dot;
                b = static_cast<int32_t>(i);
            }
        }
        // Stays 1 when one side has no child; the whole weight then goes to the centre child or is
        // shared by all.
        float remainder = 1.0f;
        if (a >= 0 && b >= 0)
        {
            // The names cross over: pa is the position of child b and pb that of child a, while wA
            // and wB are the weights of a and b. They solve (x, y) = wA * p[a] + wB * p[b].
            const Vector2f pa = p[b];
            const Vector2f pb = p[a];
            const float det = pb.x * pa.y - pb.y * pa.x;
            float wA = (pa.y * x - pa.x * y) / det;
            float wB = (pb.x * y - pb.y * x) / det;
            remainder = 1.0f - wA - wB;
            // The sample lies beyond the line between the two children, so they are scaled to a
            // sum of 1: 1.5 and 0.5 become 0.75 and 0.25, with nothing left for the centre.
            if (remainder < 0.0f)
            {
                const float sum = wA + wB;
                wA /= sum;
                wB /= sum;
                remainder = 0.0f;
            }
            else if (remainder > 1.0f)
            {
                // The two weights add up to less than 0, so the sample points away from the pair;
                // both are dropped and the remainder takes everything.
                wA = 0.0f;
                wB = 0.0f;
                remainder = 1.0f;
            }
            weights[a] = wA;
            weights[b] = wB;
        }
        if (centre >= 0)
            weights[centre] = remainder;
        else
        {
            // Without a centre child the rest is spread over all children, the two chosen ones
            // included, so the sum stays 1. Weights 0.5 and 0.25 of two children become 0.625 and
            // 0.375.
            const float share = remainder / static_cast<float>(n);
            for (uint32_t i = 0; i < n; ++i)
                weights[i] += share;
        }
    }

    // Starts each child with a weight from its angle to the sample, lets every listed neighbour
    // lower it, then scales the weights to a sum of 1. The scratch s must hold one entry per
    // child, and it is filled for all children first because the comparison with neighbour j reads
    // s[j] too.
    void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, Vector2f* s, float x, float y)
    {
        const uint32_t n = data.m_ChildPositionArray.size();
        if (weights == nullptr || s == nullptr || n == 0)
            return;
        // The loops below index the pair arrays by n, so data of another size gets equal weights
        // instead.
        if (!HasFreeformArrays(data, n))
        {
            Fill(weights, n, 1.0f / static_cast<float>(n));
            return;
        }
        const Vector2f* p = data.m_ChildPositionArray.begin();
        const float* magnitude = data.m_ChildMagnitudeArray.begin();
        const Vector2f q(x, y);
        const bool qAtOrigin = AtOrigin(q);
        const float m = std::sqrt(x * x + y * y);
        for (uint32_t i = 0; i < n; ++i)
        {
            // Stays 0 when the sample or the child is at the origin, where there is no direction
            // to measure.
            float angle = 0.0f;
            if (!qAtOrigin && !AtOrigin(p[i]))
            {
                const float lengthP = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y);
                // Rounding can push the quotient slightly past 1 or -1, for which acos would give
                // NaN.
                const float cosine = std::min(1.0f, std::max(-1.0f, (p[i].x * x + p[i].y * y) / (lengthP * m)));
                angle = std::acos(cosine);
                // acos yields 0 to pi without a side; the cross product supplies the sign,
                // negative when the sample is clockwise of the child.
                if (p[i].x * y - p[i].y * x < 0.0f)
                    angle = -angle;
            }
            // x is the signed angle from child to sample, y how much farther out the sample is
            // than the child.
            s[i] = Vector2f(angle, m - magnitude[i]);
        }
        float sum = 0.0f;
        for (uint32_t i = 0; i < n; ++i)
        {
            // Falls from 1 at angle 0 through 0.5 at a right angle to 0 in the opposite direction.
            // It is the upper limit of the weight, and the whole of it for a child without
            // neighbours.
            float w = 1.0f + std::fabs(s[i].x) * kMinusInversePi;
            const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
            for (uint32_t j : neighbours.m_NeighborArray)
            {
                if (j == i || j >= n)
                    continue;
                // Pair data is stored in rows by neighbour: for n = 4, child 1 and neighbour 2 the
                // entry is 4 * 2 + 1 = 9. Here x serves as the angle between the two and y as
                // their difference in magnitude.
                const Vector2f pair = data.m_ChildPairVectorArray[n * j + i];
                const float inverseScale = data.m_ChildPairAvgMagInvArray[n * j + i];
                float a;
                float b;
                // Picks the sample's angle a and the neighbour's angle b as seen from child i. A
                // child, neighbour or sample at the origin has no direction, so another angle
                // replaces the missing one; if the pair has no angle between them, the magnitudes
                // alone decide.
                if (AtOrigin(p[i]))
                {
                    a = s[i].x;
                    b = s[j].x;
                }
                else if (AtOrigin(p[j]))
                    a = b = s[i].x;
                else if (pair.x == 0.0f)
                    a = b = 0.0f;
                else if (qAtOrigin)
                    a = b = pair.x;
                else
                {
                    a = s[i].x;
                    b = pair.x;
                }
                // How far the sample has gone from child i to neighbour j, measured in magnitude
                // and angle together: 1 at the child, 0 at the neighbour. With equal magnitudes, a
                // pair angle of 1 and a sample angle of 0.25, h is 0.75.
                const float h = 1.0f - (pair.y * s[i].y * inverseScale + a * b) / (pair.y * pair.y + b * b);
                // At or past the neighbour the child has no weight, and as further neighbours
                // could only lower it, the loop ends.
                if (h <= 0.0f)
                {
                    w = 0.0f;
                    break;
                }
                // The strictest neighbour decides.
                w = std::min(w, h);
            }
            weights[i] = w;
            sum += w;
        }
        // The limits are found child by child and need not add up to 1; with a sum of 0 there is
        // nothing to scale, and equal shares take over.
        if (sum > 0.0f)
        {
            const float inverse = 1.0f / sum;
            for (uint32_t i = 0; i < n; ++i)
                weights[i] *= inverse;
        }
        else
            Fill(weights, n, 1.0f / static_cast<float>(n));
    }

    // The same neighbour limits as in the directional type, but on plain x and y offsets, so no
    // child at the origin needs special care and the starting weight is 1.
    void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, Vector2f* s, float x, float y)
    {
        const uint32_t n = data.m_ChildPositionArray.size();
        if (weights == nullptr || s == nullptr || n == 0)
            return;
        if (!HasFreeformArrays(data, n))
        {
            Fill(weights, n, 1.0f / static_cast<float>(n));
            return;
        }
        const Vector2f* p = data.m_ChildPositionArray.begin();
        // The offset from each child to the sample.
        for (uint32_t i = 0; i < n; ++i)
            s[i] = Vector2f(x - p[i].x, y - p[i].y);
        float sum = 0.0f;
        for (uint32_t i = 0; i < n; ++i)
        {
            float w = 1.0f;
            for (uint32_t j : data.m_ChildNeighborListArray[i].m_NeighborArray)
            {
                if (j == i || j >= n)
                    continue;
                const Vector2f pair = data.m_ChildPairVectorArray[n * j + i];
                // Falls from 1 at the child to 0 at the neighbour when the stored factor is the
                // inverse squared length of the pair vector. With children at 0 and 2 on the x
                // axis, a factor of 0.25 and the sample at 0.5, the first gets 1 - 0.5 * 2 * 0.25
                // = 0.75 and the second 0.25.
                const float h = 1.0f - (s[i].x * pair.x + s[i].y * pair.y) * data.m_ChildPairAvgMagInvArray[n * j + i];
                if (h < 0.0f)
                {
                    w = 0.0f;
                    break;
                }
                w = std::min(w, h);
            }
            weights[i] = w;
            sum += w;
        }
        // Every child limited to 0 by a neighbour: share equally, as the directional type does.
        if (sum > 0.0f)
        {
            const float inverse = 1.0f / sum;
            for (uint32_t i = 0; i < n; ++i)
                weights[i] *= inverse;
        }
        else
            Fill(weights, n, 1.0f / static_cast<float>(n));
    }

    // The parameters are not available here, so the weights become 0. EvaluateBlendTree does not
    // come this way for Direct nodes; it reads their parameters itself.
    void GetWeightsDirect(const BlendDirectDataConstant&, float* weights, uint32_t count)
    {
        if (weights != nullptr)
            Fill(weights, count, 0.0f);
    }

    // The weights array must have room for every child. Data that is missing or does not match the
    // child count leaves the weights at 0; an unknown blend type leaves them untouched.
    void ComputeBlendNodeChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y)
    {
        const uint32_t children = node.m_ChildIndices.size();
        if (weights == nullptr || children == 0)
            return;
        switch (node.m_BlendType)
        {
            case kBlendType1D:
                Fill(weights, children, 0.0f);
                if (const Blend1dDataConstant* data = node.m_Blend1dData.Get())
                {
                    // GetWeights1d writes one weight per threshold, so a longer threshold list
                    // would run past the children.
                    if (data->m_ChildThresholdArray.size() == children)
                        GetWeights1d(*data, weights, x);
                }
                break;
            case kBlendType2DSimpleDirectional:
            case kBlendType2DFreeformDirectional:
            case kBlendType2DFreeformCartesian:
            {
                Fill(weights, children, 0.0f);
                const Blend2dDataConstant* data = node.m_Blend2dData.Get();
                if (data == nullptr || data->m_ChildPositionArray.size() != children)
                    break;
                // The freeform types need a scratch entry per child; when the workspace is too
                // small the weights stay at 0.
                if (node.m_BlendType == kBlendType2DSimpleDirectional)
                    GetWeightsSimpleDirectional(*data, weights, x, y);
                else if (children <= workspace.m_NodeCapacity && workspace.m_ChildScratch != nullptr)
                {
                    if (node.m_BlendType == kBlendType2DFreeformDirectional)
                        GetWeightsFreeformDirectional(*data, weights, workspace.m_ChildScratch, x, y);
                    else
                        GetWeightsFreeformCartesian(*data, weights, workspace.m_ChildScratch, x, y);
                }
                break;
            }
            case kBlendTypeDirect:
                if (const BlendDirectDataConstant* data = node.m_BlendDirectData.Get())
                    GetWeightsDirect(*data, weights, children);
                else
                    Fill(weights, children, 0.0f);
                break;
            default:
                break;
        }
    }

    // One pass is enough because children stand after their parents, so a node's weight is final
    // when the loop reaches it. If the root splits 0.75 and 0.25 and the second child is a blend
    // node that splits evenly, its two leaves get 0.125 each.
    void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output, BlendTreeWorkspace& workspace, const BlendTreeClipTable& clips)
    {
        // -1 marks an unused leaf. The other fields keep their values from earlier evaluations, so
        // a reader has to test the clip index first.
        for (uint32_t i = 0; i < output.m_Capacity; ++i)
            output.m_Leaves[i].m_ClipIndex = -1;
        output.m_Duration = 0.0f;
        // Nodes past the workspace's capacity cannot be weighed; they take no part.
        const uint32_t nodes = std::min(tree.m_NodeArray.size(), workspace.m_NodeCapacity);
        // An empty tree reports a duration of 1, as does a tree whose leaves carry no weight.
        if (nodes == 0)
        {
            output.m_Duration = 1.0f;
            return;
        }
        float* nodeWeights = workspace.m_NodeWeights;
        float* childWeights = workspace.m_ChildWeights;
        // Weights of the last evaluation would otherwise remain on nodes that no parent writes
        // this time.
        Fill(nodeWeights, nodes, 0.0f);
        nodeWeights[0] = 1.0f;
        uint32_t used = 0;
        // Counts clip nodes with and without weight, so a leaf keeps its m_LeafIndex while its
        // place in m_Leaves shifts. With three clips and the second at weight 0, the third is
        // stored at place 1 with m_LeafIndex 2.
        uint32_t leafOrdinal = 0;
        float duration = 0.0f;
        float totalWeight = 0.0f;
        for (uint32_t i = 0; i < nodes; ++i)
        {
            const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get();
            if (node == nullptr)
                continue;
            const float weight = nodeWeights[i];
            if (node->m_ClipID == kNone)
            {
                const uint32_t children = node->m_ChildIndices.size();
                // The child scratch holds at least as many entries as there are nodes in the pass,
                // so a longer child list would overrun it. The children of a skipped node get no
                // weight from it.
                if (children == 0 || children > nodes)
                    continue;
                float x = 0.0f;
                float y = 0.0f;
                switch (node->m_BlendType)
                {
                    case kBlendType1D:
                        // A missing parameter leaves the children without weight, never with the
                        // weights another node left in the scratch.
                        if (FindFloat(input, node->m_BlendEventID, x))
                            ComputeBlendNodeChildWeights(*node, workspace, childWeights, x, 0.0f);
                        else
                            Fill(childWeights, children, 0.0f);
                        break;
                    case kBlendType2DSimpleDirectional:
                    case kBlendType2DFreeformDirectional:
                    case kBlendType2DFreeformCartesian:
                        if (FindFloat(input, node->m_BlendEventID, x) && FindFloat(input, node->m_BlendEventYID, y))
                            ComputeBlendNodeChildWeights(*node, workspace, childWeights, x, y);
                        else
                            Fill(childWeights, children, 0.0f);
                        break;
                    case kBlendTypeDirect:
                    {
                        const BlendDirectDataConstant* data = node->m_BlendDirectData.Get();
                        float sum = 0.0f;
                        for (uint32_t k = 0; k < children; ++k)
                        {
                            // A missing parameter or ID leaves this 0, because FindFloat does not
                            // write on failure.
                            float w = 0.0f;
                            if (data != nullptr && k < data->m_ChildBlendEventIDArray.size())
                                FindFloat(input, data->m_ChildBlendEventIDArray[k], w);
                            childWeights[k] = std::max(0.0f, w);
                            sum += w;
                        }
                        // Scaling happens above 1 only: 0.5 and 1.5 become 0.25 and 0.75, while
                        // 0.25 and 0.25 stay as they are and leave the tree's total below 1.
                        if (sum > 1.0f && data != nullptr && data->m_NormalizedBlendValues)
                        {
                            for (uint32_t k = 0; k < children; ++k)
                                childWeights[k] /= sum;
                        }
                        break;
                    }
                    default:
                        Fill(childWeights, children, 0.0f);
                        break;
                }
                for (uint32_t k = 0; k < children; ++k)
                {
                    // Children stand after their parent; any other index would break the pass.
                    const uint32_t child = node->m_ChildIndices[k];
                    // The share is assigned, not added, which relies on a node having one parent.
                    if (child > i && child < nodes)
                        nodeWeights[child] = childWeights[k] * weight;
                }
                continue;
            }
            if (weight > 0.0f)
            {
                const float length = ClipLength(clips, node->m_ClipID);
                // Leaves past the capacity are not listed, yet their weight and length still count
                // in the duration below.
                if (used < output.m_Capacity)
                {
                    BlendTreeLeaf& leaf = output.m_Leaves[used++];
                    leaf.m_Weight = weight;
                    leaf.m_ClipIndex = static_cast<int32_t>(node->m_ClipID);
                    // m_Duration scales the clip's length; 0 would divide by zero, so 1 is stored
                    // instead.
                    leaf.m_ReciprocalDuration = node->m_Duration == 0.0f ? 1.0f : 1.0f / node->m_Duration;
                    leaf.m_Mirror = node->m_Mirror;
                    leaf.m_CycleOffset = node->m_CycleOffset;
                    leaf.m_LeafIndex = leafOrdinal;
                }
                // The absolute value keeps the time positive for a negative scale. A clip of
                // length 2 with scale 0.5 and weight 0.75 adds 0.75.
                duration += std::fabs(length * node->m_Duration) * weight;
                totalWeight += weight;
            }
            ++leafOrdinal;
        }
        // Below a total of 1 the sum becomes a weighted average: a sum of 1 at total weight 0.5
        // gives 2. Totals above 1, possible with Direct nodes, keep the plain sum, and a total of
        // 0 is caught before the division.
        if (totalWeight == 0.0f)
            duration = 1.0f;
        else if (totalWeight < 1.0f)
            duration /= totalWeight;
        output.m_Duration = duration;
    }
}
