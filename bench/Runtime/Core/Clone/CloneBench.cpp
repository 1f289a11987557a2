// Instantiating a hierarchy of 100 game objects (each with a transform and a component holding a
// value and a reference to its parent's component) beside building the same hierarchy from code,
// in the same run. Both sides destroy what they made, so the destruction cost cancels out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Clone/CloneObject.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Support/TestObjectClass.h"

namespace
{
    // 1 root, 9 children, 90 grandchildren.
    const int kChildren = 9;
    // This count is per child, so the total is 1 + 9 * (1 + 10) = 100 objects. The item counts
    // below use the same formula.
    const int kGrandchildren = 10;

    // The component each node carries. It gives cloning one plain value and one object reference
    // to deal with.
    class BenchPart : public Component
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(BenchPart, Component, 306, "BenchPart")

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The base class goes first, then the own fields. A field added to this class has to
            // be listed here too, or the transfer functions will not see it.
            Super::Transfer(transfer);
            transfer.Transfer(m_Value, "m_Value");
            transfer.Transfer(m_Parent, "m_Parent");
        }

        int32_t m_Value = 0;
        PPtr<Object> m_Parent;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BenchPart)

    void EnsureSetUp()
    {
        // Both benchmarks call this, in whatever order they are run, and the registration must not
        // happen twice.
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        // The bench component has to be registered before BuildClassTables, so that the tables
        // include it.
        registry.RegisterClassCallback(BenchPart::kClassID, &RegisterObjectClass<BenchPart>, nullptr, nullptr, nullptr);
        registry.BuildClassTables();
        // The message identifiers get their numbers before the classes register handlers for them.
        InitializeMessageHandlers();
        registry.CallClassPostRegistration();
        SetupMessageHandlerTables();
    }

    // Makes one node with a transform and a BenchPart. Both parent arguments are null for the
    // root, which then stays unparented and holds a null reference.
    GameObject* MakeNode(Transform* parent, BenchPart* parentPart, int index)
    {
        GameObject* gameObject = CreateGameObject("node", "Transform", nullptr);
        Transform& transform = *static_cast<Transform*>(gameObject->GetTransformPtr());
        // Parented before the position is set, so the value below is written as an offset from the
        // parent.
        if (parent != nullptr)
            transform.SetParent(parent, kLocalPositionStays);
        transform.SetLocalPosition(Vector3f(0.5f * index, 1.0f, 0.0f));
        BenchPart* part = static_cast<BenchPart*>(AddComponentUnchecked(*gameObject, BenchPart::kClassID, nullptr, nullptr, nullptr));
        part->m_Value = index;
        part->m_Parent = PPtr<Object>(parentPart);
        return gameObject;
    }

    // The hierarchy the way game code builds it: create, attach, parent, fill in.
    GameObject* BuildFromCode()
    {
        GameObject* root = MakeNode(nullptr, nullptr, 0);
        Transform* rootTransform = static_cast<Transform*>(root->GetTransformPtr());
        BenchPart* rootPart = root->QueryComponent<BenchPart>();
        for (int i = 0; i < kChildren; ++i)
        {
            GameObject* child = MakeNode(rootTransform, rootPart, i + 1);
            Transform* childTransform = static_cast<Transform*>(child->GetTransformPtr());
            BenchPart* childPart = child->QueryComponent<BenchPart>();
            // Grandchildren are numbered 100 to 109 under each child, so the values repeat across
            // children. The children themselves are 1 to 9 and the root is 0.
            for (int j = 0; j < kGrandchildren; ++j)
                MakeNode(childTransform, childPart, 100 + j);
        }
        return root;
    }

    void BM_Instantiate100_Clone(benchmark::State& state)
    {
        EnsureSetUp();
        // Built once and left out of the timing. It must stay alive until the loop ends, as each
        // iteration clones it again.
        GameObject* source = BuildFromCode();
        for (auto _ : state)
        {
            Object* clone = CloneObject(source);
            benchmark::DoNotOptimize(clone);
            // Destroying the clone inside the loop keeps the number of live objects from growing
            // with the iteration count, which could otherwise slow later iterations.
            DestroyObjectImmediately(clone);
        }
        state.SetItemsProcessed(state.iterations() * (1 + kChildren * (1 + kGrandchildren)));
        DestroyObjectImmediately(source);
    }
    BENCHMARK(BM_Instantiate100_Clone)->Name("BM_Instantiate100/Clone");

    void BM_Instantiate100_FromCode(benchmark::State& state)
    {
        EnsureSetUp();
        for (auto _ : state)
        {
            // The timed work includes the component and transform queries BuildFromCode makes to
            // link the levels, not just the creation of objects.
            GameObject* built = BuildFromCode();
            benchmark::DoNotOptimize(built);
            DestroyObjectImmediately(built);
        }
        state.SetItemsProcessed(state.iterations() * (1 + kChildren * (1 + kGrandchildren)));
    }
    BENCHMARK(BM_Instantiate100_FromCode)->Name("BM_Instantiate100/FromCode");
}
