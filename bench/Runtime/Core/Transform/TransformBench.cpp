// Local-to-world matrices on a 40-deep chain and a 10,000-wide tree: cold (cache dropped) beside the
// naive product of the local matrices and glm, warm beside a plain cache of the same matrices read
// back, in the same run; and the fan-out of one change notice to 10,000 children beside a plain loop
// over the same flags.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
    // Nodes in the chain, its root included.
    const int kDepth = 40;
    // Children of the wide tree, its root not included: the tree has 10,001 nodes, while the item
    // counts cover the 10,000 children.
    const int kWidth = 10000;

    // A plain copy of one transform's local values, from which the naive, glm and plain-cache rows
    // build their matrices without calling Transform in the timed loop.
    struct LocalValues
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    };

    // Both tree builders call this, and the flag lets the registration happen once per process,
    // however many benchmarks run. The steps depend on their order: classes are registered, then
    // their tables are built, and post-registration comes last. The flag isn't guarded by a lock,
    // so call this from one thread.
    void EnsureSetUp()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        registry.BuildClassTables();
        // The message identifiers get their numbers before the classes register handlers for them.
        InitializeMessageHandlers();
        registry.CallClassPostRegistration();
    }

    // Makes a transform whose local values follow from i alone, so each benchmark gets the same
    // tree. A null parent makes a root. For i = 2: position (0.02, 1, -0.04), angle 0.06 about the
    // normalized (1, 0.2, 0.5), scale (1.01, 0.99, 1).
    Transform* NewTransform(Transform* parent, int i)
    {
        Transform* t = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateNormal));
        // Parented before the local values are set, so the values written below are the ones the
        // node ends up with under this parent.
        if (parent != nullptr)
            t->SetParent(parent, kLocalPositionStays);
        t->SetLocalPosition(Vector3f(0.01f * i, 1.0f, -0.02f * i));
        // The axis has x = 1 before normalizing, so its length is never zero. Its y cycles through
        // seven values, which keeps neighbouring rotations from sharing one axis.
        t->SetLocalRotation(AxisAngleToQuaternion(Normalize(Vector3f(1.0f, 0.1f * (i % 7), 0.5f)), 0.03f * i));
        // One node in five is scaled: in the chain these are 2, 7, 12 and so on up to 37, eight of
        // the 40. The factors stay close to 1 so that their product down the chain stays moderate.
        if (i % 5 == 2)
            t->SetLocalScale(Vector3f(1.01f, 0.99f, 1.0f));
        return t;
    }

    // Reads the values back from the transform instead of computing them again, so the peers start
    // from exactly what it reports.
    LocalValues ValuesOf(const Transform& t)
    {
        return LocalValues{ t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale() };
    }

    // Frees children before parents.
    void Free(std::vector<Transform*>& transforms)
    {
        // Relies on the builders pushing a parent before its children, so walking backwards meets
        // children first. The test compares before it decrements: the unsigned index stops after 0
        // without wrapping into the body, and an empty vector does nothing.
        for (size_t i = transforms.size(); i-- > 0;)
            DestroySingleObject(transforms[i]);
        transforms.clear();
    }

    // Column-major like the engine's matrices; the operands through restrict pointers, as a
    // hand-written loop that cares about speed would take them.
    Matrix4x4f NaiveProduct(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        // The result is a separate local, so the restrict pointers hold even when the caller
        // assigns the product back to an operand, as the chain loop does with m.
        Matrix4x4f out;
        const float* __restrict pa = a.m_Data;
        const float* __restrict pb = b.m_Data;
        float* __restrict po = out.m_Data;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                // Row r of a times column c of b. For r = 1 and c = 2, elements 1, 5, 9 and 13 of
                // a meet elements 8 to 11 of b, and the sum goes to element 9.
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += pa[r + k * 4] * pb[k + c * 4];
                po[r + c * 4] = sum;
            }
        return out;
    }

    // Uses the engine's own SetTRS, so the naive rows differ from Transform in how matrices are
    // combined and kept, not in the local matrix they begin with.
    Matrix4x4f NaiveLocal(const LocalValues& v)
    {
        Matrix4x4f m;
        m.SetTRS(v.position, v.rotation, v.scale);
        return m;
    }

    // Builds translation * rotation * scale: glm::translate and glm::scale multiply on the right
    // of the matrix they are given, so scale acts on a point first. The glm::quat constructor
    // takes w first, unlike the x, y, z, w order of many quaternion types.
    glm::mat4 GlmLocal(const LocalValues& v)
    {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(v.position.x, v.position.y, v.position.z));
        m = m * glm::mat4_cast(glm::quat(v.rotation.w, v.rotation.x, v.rotation.y, v.rotation.z));
        return glm::scale(m, glm::vec3(v.scale.x, v.scale.y, v.scale.z));
    }

    // Each node is the parent of the next, and values[i] belongs to chain[i]. The caller owns the
    // transforms and must hand them to Free. Expects values to be empty, since it appends.
    std::vector<Transform*> MakeChain(std::vector<LocalValues>& values)
    {
        EnsureSetUp();
        std::vector<Transform*> chain;
        Transform* parent = nullptr;
        for (int i = 0; i < kDepth; ++i)
        {
            parent = NewTransform(parent, i);
            chain.push_back(parent);
            values.push_back(ValuesOf(*parent));
        }
        return chain;
    }

    std::vector<Transform*> MakeWideTree(std::vector<LocalValues>& values)
    {
        EnsureSetUp();
        std::vector<Transform*> tree;
        // The root is made with index 3, which gives it a rotation and an offset but no scale, so
        // the children's products aren't with an identity matrix.
        tree.push_back(NewTransform(nullptr, 3));
        values.push_back(ValuesOf(*tree[0]));
        // Children start again at index 0 but sit one place later in the vectors: tree[1] has the
        // values for 0 and tree[10000] those for 9999. Loops over the children therefore begin at
        // 1.
        for (int i = 0; i < kWidth; ++i)
        {
            tree.push_back(NewTransform(tree[0], i));
            values.push_back(ValuesOf(*tree.back()));
        }
        return tree;
    }

    // Invalidates from the root in each iteration, inside the timed loop, so the cost of dropping
    // the caches is counted too. Only the deepest node is read; its matrix depends on all 39
    // ancestors.
    void BM_Chain40_Transform_Cold(benchmark::State& state)
    {
        std::vector<LocalValues> values;
        std::vector<Transform*> chain = MakeChain(values);
        for (auto _ : state)
        {
            chain[0]->InvalidateCachedMatrices();
            benchmark::DoNotOptimize(chain.back()->GetLocalToWorldMatrix());
        }
        Free(chain);
    }
    BENCHMARK(BM_Chain40_Transform_Cold);

    // Nothing changes between reads, so just the first can find the matrix not yet computed; over
    // many iterations its cost vanishes.
    void BM_Chain40_Transform_Warm(benchmark::State& state)
    {
        std::vector<LocalValues> values;
        std::vector<Transform*> chain = MakeChain(values);
        for (auto _ : state)
            benchmark::DoNotOptimize(chain.back()->GetLocalToWorldMatrix());
        Free(chain);
    }
    BENCHMARK(BM_Chain40_Transform_Warm);

    // The transforms serve only to supply the values; the loop builds 40 local matrices and
    // multiplies 39 times.
    void BM_Chain40_NaiveProduct(benchmark::State& state)
    {
        std::vector<LocalValues> values;
        std::vector<Transform*> chain = MakeChain(values);
        for (auto _ : state)
        {
            Matrix4x4f m = NaiveLocal(values[0]);
            // The accumulated parent matrix stays on the left, so m is the world matrix of node i
            // after each step. Swapping the operands would give a different matrix, as the product
            // doesn't commute.
            for (int i = 1; i < kDepth; ++i)
                m = NaiveProduct(m, NaiveLocal(values[i]));
            benchmark::DoNotOptimize(m);
        }
        Free(chain);
    }
    BENCHMARK(BM_Chain40_NaiveProduct);

    void BM_Chain40_Glm(benchmark::State& state)
    {
        std::vector<LocalValues> values;
        std::vector<Transform*> chain = MakeChain(values);
        for (auto _ : state)
        {
            glm::mat4 m = GlmLocal(values[0]);
            for (int i = 1; i < kDepth; ++i)
                m = m * GlmLocal(values[i]);
            benchmark::DoNotOptimize(m);
        }
        Free(chain);
    }
    BENCHMARK(BM_Chain40_Glm);

    // The warm rows' peer: a node that keeps its world matrix and whether it is valid, allocated one
    // by one as the transforms are, read back without recomputing, as a cache hit is.
    struct PlainCachedNode
    {
        Matrix4x4f world;
        bool valid;
    };

    // Each node's world matrix from the values, computed once: a chain multiplies down, a wide tree
    // multiplies every child by the root.
    std::vector<PlainCachedNode*> MakePlainCache(const std::vector<LocalValues>& values, bool chain)
    {
        // Reads values[0] at once, so values must not be empty. The nodes come from new and belong
        // to the caller, which deletes them after its loop.
        std::vector<PlainCachedNode*> nodes;
        const Matrix4x4f root = NaiveLocal(values[0]);
        Matrix4x4f parent = root;
        for (size_t i = 0; i < values.size(); ++i)
        {
            // Node 0 is the root itself. For node 2 a chain gives (root * L1) * L2, L being the
            // local matrices, while a wide tree gives root * L2. The parent is updated in both
            // cases but read only for a chain.
            Matrix4x4f world = root;
            if (i != 0)
                world = NaiveProduct(chain ? parent : root, NaiveLocal(values[i]));
            parent = world;
            nodes.push_back(new PlainCachedNode{ world, true });
        }
        return nodes;
    }

    // Reads the node's matrix when it is valid; none of these is ever dropped.
    Matrix4x4f ReadCached(const PlainCachedNode& node)
    {
        // Returns a copy, so a hit costs the flag test and the copying of one matrix.
        Matrix4x4f out;
        if (node.valid)
            out = node.world;
        return out;
    }

    // Passes true so that the last node holds the product down the whole chain, the same matrix
    // the warm row reads.
    void BM_Chain40_PlainCacheHit(benchmark::State& state)
    {
        std::vector<LocalValues> values;
        std::vector<Transform*> chain = MakeChain(values);
        std::vector<PlainCachedNode*> nodes = MakePlainCache(values, true);
        for (auto _ : state)
            benchmark::DoNotOptimize(ReadCached(*nodes.back()));
        for (PlainCachedNode* node : nodes)
            delete node;
        Free(chain);
    }
    BENCHMARK(BM_Chain40_PlainCacheHit);

    // One drop at the root, then a read of each child. The root isn't read by itself, and the item
    // count leaves it out.
    void BM_Wide10000_Transform_Cold(benchmark::State& state)
    {
        std::vector<LocalValues> values;
        std::vector<Transform*> tree = MakeWideTree(values);
        for (auto _ : state)
        {
            tree[0]->InvalidateCachedMatrices();
            for (size_t i = 1; i < tree.size(); ++i)
                benchmark::DoNotOptimize(tree[i]->GetLocalToWorldMatrix());
        }
        state.SetItemsProcessed(state.iterations() * kWidth);
        Free(tree);
    }
    BENCHMARK(BM_Wide10000_Transform_Cold);

    void BM_Wide10000_Transform_Warm(benchmark::State& state)
    {
        std::vector<LocalValues> values;
        std::vector<Transform*> tree = MakeWideTree(values);
        for (auto _ : state)
            for (size_t i = 1; i < tree.size(); ++i)
                benchmark::DoNotOptimize(tree[i]->GetLocalToWorldMatrix());
        state.SetItemsProcessed(state.iterations() * kWidth);
        Free(tree);
    }
    BENCHMARK(BM_Wide10000_Transform_Warm);

    void BM_Wide10000_PlainCacheHit(benchmark::State& state)
    {
        std::vector<LocalValues> values;
        std::vector<Transform*> tree = MakeWideTree(values);
        // False multiplies each child by the root alone, matching the tree's single level.
        std::vector<PlainCachedNode*> nodes = MakePlainCache(values, false);
        for (auto _ : state)
            for (size_t i = 1; i < nodes.size(); ++i)
                benchmark::DoNotOptimize(ReadCached(*nodes[i]));
        state.SetItemsProcessed(state.iterations() * kWidth);
        for (PlainCachedNode* node : nodes)
            delete node;
        Free(tree);
    }
    BENCHMARK(BM_Wide10000_PlainCacheHit);

    void BM_Wide10000_NaiveProduct(benchmark::State& state)
    {
        std::vector<LocalValues> values;
        std::vector<Transform*> tree = MakeWideTree(values);
        for (auto _ : state)
        {
            // The root's matrix is built once per iteration and shared by the children, so an
            // iteration makes 10,001 local matrices and 10,000 products.
            Matrix4x4f root = NaiveLocal(values[0]);
            for (size_t i = 1; i < values.size(); ++i)
                benchmark::DoNotOptimize(NaiveProduct(root, NaiveLocal(values[i])));
        }
        state.SetItemsProcessed(state.iterations() * kWidth);
        Free(tree);
    }
    BENCHMARK(BM_Wide10000_NaiveProduct);

    void BM_Wide10000_Glm(benchmark::State& state)
    {
        std::vector<LocalValues> values;
        std::vector<Transform*> tree = MakeWideTree(values);
        for (auto _ : state)
        {
            // Same split as the naive row: one root matrix per iteration, then one local matrix
            // and one product for each child.
            glm::mat4 root = GlmLocal(values[0]);
            for (size_t i = 1; i < values.size(); ++i)
                benchmark::DoNotOptimize(root * GlmLocal(values[i]));
        }
        state.SetItemsProcessed(state.iterations() * kWidth);
        Free(tree);
    }
    BENCHMARK(BM_Wide10000_Glm);

    // One position change on a root with 10,000 children: each child's cache is dropped and its
    // flags set (no listeners, so no messages).
    void BM_ChangeNoticeFanOut10000_Transform(benchmark::State& state)
    {
        std::vector<LocalValues> values;
        std::vector<Transform*> tree = MakeWideTree(values);
        float x = 0.0f;
        for (auto _ : state)
        {
            // Moves on by one each time, so a call doesn't repeat the position set before it and
            // the root has a change to announce.
            x += 1.0f;
            tree[0]->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
        }
        state.SetItemsProcessed(state.iterations() * kWidth);
        Free(tree);
    }
    BENCHMARK(BM_ChangeNoticeFanOut10000_Transform);

    // Three flags of the kind a change notice touches, and nothing else, so a node is small and
    // the loop shows little beyond the cost of reaching and writing it.
    struct PlainNode
    {
        bool cacheValid;
        bool changed;
        uint32_t pending;
    };

    void BM_ChangeNoticeFanOut10000_PlainLoop(benchmark::State& state)
    {
        std::vector<PlainNode*> nodes;
        // One allocation per node, so the loop follows a pointer to each, as a walk over separate
        // objects must, rather than running along one array.
        for (int i = 0; i < kWidth; ++i)
            nodes.push_back(new PlainNode{ true, false, 0 });
        for (auto _ : state)
        {
            for (PlainNode* node : nodes)
            {
                node->cacheValid = false;
                node->changed = true;
                node->pending = 0;
            }
            // The loop stores the same values each time. Without this the compiler could treat the
            // repeated stores as redundant and leave little to measure.
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kWidth);
        for (PlainNode* node : nodes)
            delete node;
    }
    BENCHMARK(BM_ChangeNoticeFanOut10000_PlainLoop);
}
