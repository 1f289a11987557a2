// Tests of blend tree evaluation: the leaf list and blended duration on trees made by the content
// builder (leaf roots, 1D, direct), the weight functions on small hand-made 2D arrays, and the
// bounded walks (full output, missing parameters, a freeform cartesian node whose weights vanish).
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/BlendTree.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

using namespace kinetra;

namespace
{
    builder::MotionDescription Leaf(uint32_t clip, float duration)
    {
        builder::MotionDescription motion;
        motion.clipIndex = clip;
        motion.duration = duration;
        return motion;
    }

    // One layer, one state playing the motion, float parameters "X" and "Y".
    class BlendTreeTest : public testing::Test
    {
    protected:
        void Build(const builder::MotionDescription& motion)
        {
            builder::ControllerDescription controller;
            controller.parameters = { { "X", kValueTypeFloat, 0.0f, 0, false }, { "Y", kValueTypeFloat, 0.0f, 0, false } };
            builder::LayerDescription layer;
            layer.name = "Base";
            builder::StateDescription state;
            state.name = "S";
            state.motion = motion;
            layer.stateMachine.states = { state };
            layer.stateMachine.defaultState = "S";
            controller.layers = { layer };
            m_Constant = builder::BuildControllerConstant(controller, m_ConstantAllocator);
            ASSERT_NE(m_Constant, nullptr);
            m_Memory = CreateControllerMemory(*m_Constant, m_Allocator);
            ASSERT_NE(m_Memory, nullptr);
            const StateMachineConstant& machine = *m_Constant->m_StateMachineArray[0];
            m_Tree = GetStateBlendTree(*machine.m_StateConstantArray[0], 0);
            ASSERT_NE(m_Tree, nullptr);
            const uint32_t nodes = m_Tree->m_NodeArray.size();
            m_Output = CreateBlendTreeOutput(nodes, m_Allocator);
            m_Workspace = CreateBlendTreeWorkspace(nodes, m_Allocator);
            ASSERT_NE(m_Output, nullptr);
            ASSERT_NE(m_Workspace, nullptr);
            m_Input.m_ValueConstant = m_Constant->m_Values.Get();
            m_Input.m_Values = m_Memory->m_Values.Get();
            for (uint32_t i = 0; i < 4; ++i)
            {
                m_Clips[i].m_StartTime = 0.5f;
                m_Clips[i].m_StopTime = 0.5f + static_cast<float>(i + 1);
                m_ClipPointers[i] = &m_Clips[i];
            }
            m_Table.m_MuscleClips = m_ClipPointers;
            m_Table.m_Count = 4;
        }

        void TearDown() override
        {
            DestroyBlendTreeOutput(m_Output, m_Allocator);
            DestroyBlendTreeWorkspace(m_Workspace, m_Allocator);
            DestroyControllerMemory(m_Memory, m_Allocator);
        }

        void Set(float x, float y = 0.0f)
        {
            m_Memory->m_Values->m_FloatValues[0] = x;
            m_Memory->m_Values->m_FloatValues[1] = y;
        }

        // Weight per clip index 0..3 (0 for clips not listed), read up to the -1 end marker.
        std::vector<float> Evaluate()
        {
            EvaluateBlendTree(*m_Tree, m_Input, *m_Output, *m_Workspace, m_Table);
            std::vector<float> weights(4, 0.0f);
            for (uint32_t i = 0; i < m_Output->m_Capacity && m_Output->m_Leaves[i].m_ClipIndex != -1; ++i)
                weights[static_cast<uint32_t>(m_Output->m_Leaves[i].m_ClipIndex)] += m_Output->m_Leaves[i].m_Weight;
            return weights;
        }

        memory::ChainedAllocator m_ConstantAllocator{ 16 * 1024 };
        memory::KinetraAllocator m_Allocator{ kMemAnimation };
        ControllerConstant* m_Constant = nullptr;
        ControllerMemory* m_Memory = nullptr;
        const BlendTreeConstant* m_Tree = nullptr;
        BlendTreeOutput* m_Output = nullptr;
        BlendTreeWorkspace* m_Workspace = nullptr;
        BlendTreeInput m_Input;
        ClipMuscleConstant m_Clips[4];
        const ClipMuscleConstant* m_ClipPointers[4] = {};
        BlendTreeClipTable m_Table;
    };

    void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "clip " << i;
    }
}

TEST_F(BlendTreeTest, LeafRootListsOneLeafWithItsDurationRatio)
{
    builder::MotionDescription motion = Leaf(2, -2.0f);
    motion.cycleOffset = 0.25f;
    motion.mirror = true;
    Build(motion);
    ExpectWeights(Evaluate(), { 0.0f, 0.0f, 1.0f, 0.0f });
    const BlendTreeLeaf& leaf = m_Output->m_Leaves[0];
    EXPECT_FLOAT_EQ(leaf.m_ReciprocalDuration, -0.5f);
    EXPECT_TRUE(leaf.m_Mirror);
    EXPECT_EQ(leaf.m_CycleOffset, 0.25f);
    EXPECT_EQ(leaf.m_LeafIndex, 0u);
    // Clip 2 is 3 s long: |3 x -2|.
    EXPECT_FLOAT_EQ(m_Output->m_Duration, 6.0f);
}

TEST_F(BlendTreeTest, OneDimensionalWeights)
{
    builder::MotionDescription motion;
    motion.leaf = false;
    motion.blendType = kBlendType1D;
    motion.parameter = "X";
    motion.children = { Leaf(0, 1.0f), Leaf(1, 1.0f), Leaf(2, 1.0f), Leaf(3, 1.0f) };
    motion.thresholds = { 0.0f, 0.5f, 0.5f, 1.0f };
    Build(motion);
    struct Case
    {
        float x;
        std::vector<float> weights;
    };
    const Case cases[] = {
        { -3.0f, { 1.0f, 0.0f, 0.0f, 0.0f } },
        { 7.0f, { 0.0f, 0.0f, 0.0f, 1.0f } },
        { 0.25f, { 0.5f, 0.5f, 0.0f, 0.0f } },
        // Both neighbours of the tie take the whole weight.
        { 0.5f, { 0.0f, 1.0f, 1.0f, 0.0f } },
        { 0.875f, { 0.0f, 0.0f, 0.25f, 0.75f } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        Set(c.x);
        ExpectWeights(Evaluate(), c.weights);
    }
    // The leaf ordinals count zero-weight leaves: clip 3 is the fourth leaf.
    Set(7.0f);
    Evaluate();
    EXPECT_EQ(m_Output->m_Leaves[0].m_LeafIndex, 3u);
    EXPECT_EQ(m_Output->m_Leaves[1].m_ClipIndex, -1);
}

TEST_F(BlendTreeTest, DirectWeightsAndBlendedDuration)
{
    for (bool normalised : { false, true })
    {
        SCOPED_TRACE(normalised);
        builder::MotionDescription motion;
        motion.leaf = false;
        motion.blendType = kBlendTypeDirect;
        motion.children = { Leaf(0, 1.0f), Leaf(1, 1.0f) };
        motion.directParameters = { "X", "Y" };
        Build(motion);
        // The builder leaves the flag clear; the constant is ours to set.
        m_Tree->m_NodeArray[0]->m_BlendDirectData->m_NormalizedBlendValues = normalised;
        struct Case
        {
            float x, y, wx, wy, duration;
        };
        // Clip 0 lasts 1 s, clip 1 2 s.
        const Case cases[] = {
            { 0.6f, 0.8f, normalised ? 0.6f / 1.4f : 0.6f, normalised ? 0.8f / 1.4f : 0.8f, normalised ? (0.6f + 1.6f) / 1.4f : 0.6f + 1.6f },
            // The sum 0.7 is not above 1: nothing is normalised.
            { -0.5f, 1.2f, 0.0f, 1.2f, 2.4f },
            // A total weight below 1 divides the duration.
            { 0.5f, 0.0f, 0.5f, 0.0f, 1.0f },
            // Nothing weighted: duration 1.
            { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.x);
            Set(c.x, c.y);
            ExpectWeights(Evaluate(), { c.wx, c.wy, 0.0f, 0.0f });
            EXPECT_NEAR(m_Output->m_Duration, c.duration, 1e-5f);
        }
        TearDown();
        m_Output = nullptr;
        m_Workspace = nullptr;
        m_Memory = nullptr;
    }
}

TEST_F(BlendTreeTest, WalksStayInsideTheOutputAndMissingParametersGiveNoWeight)
{
    // Root direct (X, Y) over two 1D nodes on X, each over two leaves.
    builder::MotionDescription inner;
    inner.leaf = false;
    inner.blendType = kBlendType1D;
    inner.parameter = "X";
    inner.thresholds = { 0.0f, 1.0f };
    builder::MotionDescription first = inner;
    first.children = { Leaf(0, 1.0f), Leaf(1, 1.0f) };
    builder::MotionDescription second = inner;
    second.children = { Leaf(2, 1.0f), Leaf(3, 1.0f) };
    builder::MotionDescription root;
    root.leaf = false;
    root.blendType = kBlendTypeDirect;
    root.children = { first, second };
    root.directParameters = { "X", "Y" };
    Build(root);
    Set(1.0f, 1.0f);
    ExpectWeights(Evaluate(), { 0.0f, 1.0f, 0.0f, 1.0f });

    // The first inner node's parameter is gone: its leaves get nothing, not the weights the root
    // left in the scratch.
    m_Tree->m_NodeArray[1]->m_BlendEventID = 0x12345678u;
    ExpectWeights(Evaluate(), { 0.0f, 0.0f, 0.0f, 1.0f });

    // An output too small for the weighted leaves keeps what fits and writes nothing past it.
    m_Tree->m_NodeArray[1]->m_BlendEventID = m_Tree->m_NodeArray[4]->m_BlendEventID;
    Set(0.5f, 1.0f);
    BlendTreeOutput* small = CreateBlendTreeOutput(1, m_Allocator);
    ASSERT_NE(small, nullptr);
    EvaluateBlendTree(*m_Tree, m_Input, *small, *m_Workspace, m_Table);
    EXPECT_EQ(small->m_Leaves[0].m_ClipIndex, 0);
    EXPECT_FLOAT_EQ(small->m_Leaves[0].m_Weight, 0.25f);
    DestroyBlendTreeOutput(small, m_Allocator);

    // A workspace smaller than the tree weighs only the nodes it has room for.
    BlendTreeWorkspace* tiny = CreateBlendTreeWorkspace(2, m_Allocator);
    ASSERT_NE(tiny, nullptr);
    EvaluateBlendTree(*m_Tree, m_Input, *m_Output, *tiny, m_Table);
    EXPECT_EQ(m_Output->m_Leaves[0].m_ClipIndex, -1);
    EXPECT_EQ(m_Output->m_Duration, 1.0f);
    DestroyBlendTreeWorkspace(tiny, m_Allocator);
}

namespace
{
    // Hand-made 2D data for n children; the arrays live here, the blob arrays point into them.
    struct Data2d
    {
        explicit Data2d(std::vector<Vector2f> p) : positions(std::move(p))
        {
            const size_t n = positions.size();
            for (const Vector2f& v : positions)
                magnitudes.push_back(std::sqrt(v.x * v.x + v.y * v.y));
            pairs.resize(n * n);
            pairScales.resize(n * n, 0.0f);
            neighbourIndices.resize(n);
            neighbours.reset(new MotionNeighborList[n]);
        }

        // Each child's neighbours are all the others.
        void Wire()
        {
            const uint32_t n = static_cast<uint32_t>(positions.size());
            for (uint32_t i = 0; i < n; ++i)
            {
                neighbourIndices[i].clear();
                for (uint32_t j = 0; j < n; ++j)
                    neighbourIndices[i].push_back(j);
            }
            for (uint32_t i = 0; i < n; ++i)
                Point(neighbours[i].m_NeighborArray, neighbourIndices[i]);
            Point(data.m_ChildPositionArray, positions);
            Point(data.m_ChildMagnitudeArray, magnitudes);
            Point(data.m_ChildPairVectorArray, pairs);
            Point(data.m_ChildPairAvgMagInvArray, pairScales);
            data.m_ChildNeighborListArray.m_Data.Set(neighbours.get());
            data.m_ChildNeighborListArray.m_Count = n;
        }

        template<class T>
        static void Point(BlobArray<T>& array, std::vector<T>& values)
        {
            array.m_Data.Set(values.data());
            array.m_Count = static_cast<uint32_t>(values.size());
        }

        std::vector<Vector2f> positions;
        std::vector<float> magnitudes;
        std::vector<Vector2f> pairs;
        std::vector<float> pairScales;
        std::vector<std::vector<uint32_t>> neighbourIndices;
        std::unique_ptr<MotionNeighborList[]> neighbours;
        Blend2dDataConstant data;
    };
}

TEST(BlendTreeWeights, SimpleDirectional)
{
    struct Case
    {
        const char* what;
        std::vector<Vector2f> positions;
        Vector2f q;
        std::vector<float> weights;
    };
    const Case cases[] = {
        { "on a child's direction", { Vector2f(-1, 1), Vector2f(1, 1), Vector2f(0, -1) }, Vector2f(1, 1), { 0, 1, 0 } },
        { "on a child's direction, with a centre", { Vector2f(0, 0), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(0, -1) }, Vector2f(1, 1), { 0, 0, 1, 0 } },
        { "half way to a child, with a centre", { Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(-1, -1) }, Vector2f(0.5f, 0), { 0.5f, 0.5f, 0, 0 } },
        { "between two children", { Vector2f(1, 0), Vector2f(0, 1), Vector2f(-1, -1) }, Vector2f(0.5f, 0.5f), { 0.5f, 0.5f, 0 } },
        { "all children on one side, no centre", { Vector2f(1, 0.1f), Vector2f(1, 0.2f) }, Vector2f(-1, -5), { 0.5f, 0.5f } },
        { "at the origin, no centre", { Vector2f(1, 0), Vector2f(0, 1) }, Vector2f(0, 0), { 0.5f, 0.5f } },
        { "two centres", { Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 0) }, Vector2f(1, 0), { 0, 0, 0 } },
        { "a single child", { Vector2f(3, 3) }, Vector2f(-1, 0), { 1 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Data2d d(c.positions);
        d.Wire();
        std::vector<float> weights(c.positions.size(), -7.0f);
        GetWeightsSimpleDirectional(d.data, weights.data(), c.q.x, c.q.y);
        ExpectWeights(weights, c.weights);
    }
}

TEST(BlendTreeWeights, FreeformDirectionalOnTwoChildren)
{
    const float halfPi = 1.5707964f;
    Data2d d({ Vector2f(1, 0), Vector2f(0, 1) });
    // Pair (i, j) at n * j + i: the angle from child i to child j, no magnitude difference.
    d.pairs[2 * 1 + 0] = Vector2f(halfPi, 0.0f);
    d.pairs[2 * 0 + 1] = Vector2f(-halfPi, 0.0f);
    d.Wire();
    Vector2f scratch[2];
    struct Case
    {
        Vector2f q;
        float w0, w1;
    };
    const float r = 0.70710677f;
    const Case cases[] = {
        { Vector2f(1, 0), 1.0f, 0.0f },
        { Vector2f(0, 2), 0.0f, 1.0f },
        { Vector2f(r, r), 0.5f, 0.5f },
        // At the origin both pair weights vanish: equal shares.
        { Vector2f(0, 0), 0.5f, 0.5f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.q.x);
        float weights[2] = { -1.0f, -1.0f };
        GetWeightsFreeformDirectional(d.data, weights, scratch, c.q.x, c.q.y);
        ExpectWeights({ weights[0], weights[1] }, { c.w0, c.w1 });
    }
    Data2d single({ Vector2f(0, 1) });
    single.Wire();
    float one = 0.0f;
    GetWeightsFreeformDirectional(single.data, &one, scratch, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(one, 1.0f);
}

TEST(BlendTreeWeights, FreeformCartesian)
{
    Data2d d({ Vector2f(0, 0), Vector2f(1, 0) });
    // The pair vector from child i towards j, scaled by the inverse of its squared length.
    d.pairs[2 * 1 + 0] = Vector2f(1, 0);
    d.pairs[2 * 0 + 1] = Vector2f(-1, 0);
    d.pairScales[1] = 1.0f;
    d.pairScales[2] = 1.0f;
    d.Wire();
    Vector2f scratch[2];
    struct Case
    {
        Vector2f q;
        float w0, w1;
    };
    const Case cases[] = {
        { Vector2f(0, 0), 1.0f, 0.0f },
        { Vector2f(0.25f, 0), 0.75f, 0.25f },
        { Vector2f(1, 3), 0.0f, 1.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.q.x);
        float weights[2] = { -1.0f, -1.0f };
        GetWeightsFreeformCartesian(d.data, weights, scratch, c.q.x, c.q.y);
        ExpectWeights({ weights[0], weights[1] }, { c.w0, c.w1 });
    }
    // Both children limited to 0 (the pair vectors point the same way): equal shares, not the
    // not-a-number of a division by zero.
    d.pairs[2 * 0 + 1] = Vector2f(1, 0);
    float weights[2] = { -1.0f, -1.0f };
    GetWeightsFreeformCartesian(d.data, weights, scratch, 5.0f, 0.0f);
    ExpectWeights({ weights[0], weights[1] }, { 0.5f, 0.5f });

    Data2d single({ Vector2f(2, 2) });
    single.Wire();
    float one = 0.0f;
    GetWeightsFreeformCartesian(single.data, &one, scratch, -4.0f, 1.0f);
    EXPECT_FLOAT_EQ(one, 1.0f);
}
