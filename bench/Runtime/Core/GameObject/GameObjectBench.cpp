// Game-object costs beside their plain peers in the same run: a message sent to 10,000 components
// beside a loop of virtual calls over 10,000 receivers, 10,000 behaviours updated by the update
// manager beside the same loop, and creating and destroying game objects beside constructing and
// destroying plain C++ objects of the same sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "bench/Support/VirtualCallPeer.h"
#include "tests/Support/TestObjectClass.h"

namespace
{
    // Times three engine jobs, each beside a plain C++ peer that reports its items in the same
    // unit, so the rates can be compared directly. Each engine benchmark calls EnsureSetUp before
    // it makes an object, because creation by class ID and message dispatch rest on the registered
    // classes and handler tables. The message and update runs then fill one game object through
    // Populate outside the timed loop, while the creation run makes and destroys its object inside
    // it. All three end an object's life through DestroyAll, so no components or behaviours are
    // carried into the next run.
    const int kCount = 10000;

    // kCount receivers of two kinds, whose classes the compiler cannot see: each call in the peer
    // loops stays a real virtual call through the object's table, as the engine's handlers are.
    struct ReceiverTable
    {
        std::vector<std::unique_ptr<VirtualCallPeer>> table = MakeVirtualCallPeers(kCount);
    };

    // Each message adds its int parameter to m_Sum. The benchmark sends 1, so three messages to a
    // component leave 3 there, a small memory write that keeps the handler from being empty.
    class BenchComponent : public Component
    {
    public:
        ORVIX_TEST_OBJECT_CLASS(BenchComponent, Component, 306, "BenchComponent")
        virtual void OnTransformChanged(int32_t mask) { m_Sum += mask; }
        int64_t m_Sum = 0;
    };

    // Joins the behaviour manager through a list node it owns, and does the least possible work
    // per update: one increment. What is measured is therefore mostly the manager's walk and the
    // virtual call.
    class BenchBehaviour : public Behaviour
    {
    public:
        typedef Behaviour Super;
        static constexpr int32_t kClassID = 307;
        static constexpr const char* kClassName = "BenchBehaviour";
        static constexpr bool kIsAbstract = false;
        explicit BenchBehaviour(MemLabelId label) : Behaviour(label), m_Node(this) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        // The node is a member, so joining hands over a link that already exists, and leaving
        // needs only the node itself. Both must act on the same m_Node.
        void AddToManager() override { GetBehaviourManager().AddBehaviour(m_Node, 0); }
        void RemoveFromManager() override { m_Node.RemoveFromList(); }
        void Update() override { ++m_Updates; }
        BehaviourListNode m_Node;
        int64_t m_Updates = 0;
    };

    // The cast is unchecked. It holds because EnsureSetUp registers this handler under
    // BenchComponent's class ID, and the parameter is read as the int32_t that the sender stored.
    void TransformChangedHandler(Component* receiver, int32_t, MessageData& data)
    {
        static_cast<BenchComponent*>(receiver)->OnTransformChanged(data.GetData<int32_t>());
    }

    // Google Benchmark may call a benchmark function several times while it settles on an
    // iteration count, and several benchmarks share this set-up, so the static flag limits
    // registration to the first call. The order matters: classes are registered before their
    // tables are built, and the handler is added before the message tables are made from it.
    void EnsureSetUp()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        registry.RegisterClassCallback(BenchComponent::kClassID, &RegisterObjectClass<BenchComponent>, nullptr, nullptr, nullptr);
        registry.RegisterClassCallback(BenchBehaviour::kClassID, &RegisterObjectClass<BenchBehaviour>, nullptr, nullptr, nullptr);
        registry.BuildClassTables();
        // The message identifiers get their numbers before the classes register handlers for them.
        InitializeMessageHandlers();
        registry.CallClassPostRegistration();
        GameObject::RegisterMessageHandler(BenchComponent::kClassID, kTransformChanged, TransformChangedHandler, kTransformChanged.parameterClassID);
        SetupMessageHandlerTables();
    }

    GameObject* NewGameObject()
    {
        GameObject* gameObject = CreateGameObject("bench", nullptr);
        return gameObject;
    }

    // Deactivates the whole object first, then destroys components from the last index down, and
    // the game object last. The loop reads the count afresh on each pass and ends only because
    // destroying a component also takes it off the object.
    void DestroyAll(GameObject* gameObject)
    {
        gameObject->Deactivate(kWillDestroyGameObjectDeactivate);
        while (gameObject->GetComponentCount() != 0)
            DestroySingleObject(gameObject->GetComponentPtrAtIndex(gameObject->GetComponentCount() - 1));
        DestroySingleObject(gameObject);
    }

    // T::kClassID chooses the class that is created, and the static_cast relies on that, so T must
    // be registered under its own kClassID.
    template<class T>
    std::vector<T*> Populate(GameObject& gameObject)
    {
        std::vector<T*> components;
        for (int i = 0; i < kCount; ++i)
            components.push_back(static_cast<T*>(AddComponentUnchecked(gameObject, T::kClassID, nullptr, nullptr, nullptr)));
        return components;
    }

    void BM_SendMessage_Orvix(benchmark::State& state)
    {
        EnsureSetUp();
        GameObject* gameObject = NewGameObject();
        Populate<BenchComponent>(*gameObject);
        // The message is built once, outside the timed loop, so an iteration covers only the
        // dispatch to the components.
        MessageData data;
        data.SetData(1, kMessageParameterInt);
        for (auto _ : state)
            gameObject->SendMessageAny(kTransformChanged, data);
        state.SetItemsProcessed(state.iterations() * kCount);
        DestroyAll(gameObject);
    }
    BENCHMARK(BM_SendMessage_Orvix)->Name("BM_SendMessage10000/Orvix");

    void BM_SendMessage_VirtualCall(benchmark::State& state)
    {
        ReceiverTable receivers;
        for (auto _ : state)
        {
            for (const std::unique_ptr<VirtualCallPeer>& receiver : receivers.table)
                receiver->Receive(1);
            // Makes the compiler treat the receivers' writes as observed, so it cannot drop or
            // merge work across iterations.
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(BM_SendMessage_VirtualCall)->Name("BM_SendMessage10000/VirtualCall");

    void BM_BehaviourUpdate_Orvix(benchmark::State& state)
    {
        EnsureSetUp();
        GameObject* gameObject = NewGameObject();
        Populate<BenchBehaviour>(*gameObject);
        BehaviourManager& manager = GetBehaviourManager();
        // One call updates whatever the manager holds. The item count of kCount per iteration is
        // right only while these behaviours are the ones in it, which is why DestroyAll must run
        // at the end.
        for (auto _ : state)
            manager.Update();
        state.SetItemsProcessed(state.iterations() * kCount);
        DestroyAll(gameObject);
    }
    BENCHMARK(BM_BehaviourUpdate_Orvix)->Name("BM_BehaviourUpdate10000/Orvix");

    void BM_BehaviourUpdate_VirtualCall(benchmark::State& state)
    {
        ReceiverTable receivers;
        for (auto _ : state)
        {
            for (const std::unique_ptr<VirtualCallPeer>& receiver : receivers.table)
                receiver->Receive(1);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kCount);
    }
    BENCHMARK(BM_BehaviourUpdate_VirtualCall)->Name("BM_BehaviourUpdate10000/VirtualCall");

    // An active game object with one component, made and destroyed through the object system.
    void BM_CreateDestroy_Orvix(benchmark::State& state)
    {
        EnsureSetUp();
        for (auto _ : state)
        {
            GameObject* gameObject = NewGameObject();
            benchmark::DoNotOptimize(AddComponentUnchecked(*gameObject, BenchComponent::kClassID, nullptr, nullptr, nullptr));
            // Teardown is inside the timed loop, so one item is a full life: create, add a
            // component, deactivate, destroy.
            DestroyAll(gameObject);
        }
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_CreateDestroy_Orvix)->Name("BM_CreateDestroyGameObject/Orvix");

    // Plain C++ objects of the same sizes with virtual destructors, on the C library's heap rather
    // than the engine's replaced operator new, as a program without the engine would make them.
    template<size_t Size>
    struct PlainObject
    {
        virtual ~PlainObject() = default;
        // The virtual destructor already costs one table pointer, so the payload fills the rest:
        // with 8-byte pointers, Size 48 gives 8 + 40 = 48. A Size no larger than a pointer gets
        // one byte, since an array cannot have length zero.
        char payload[Size > sizeof(void*) ? Size - sizeof(void*) : 1] = {};
    };

    template<class T>
    T* MakePlain()
    {
        void* memory = std::malloc(sizeof(T));
        return memory != nullptr ? new (memory) T() : nullptr;
    }

    // Undoes MakePlain step by step. The memory came from malloc, so the destructor is called by
    // hand and the block goes back through free; a delete expression would pair it with the wrong
    // heap.
    template<class T>
    void DestroyPlain(T* object)
    {
        object->~T();
        std::free(object);
    }

    void BM_CreateDestroy_PlainObjects(benchmark::State& state)
    {
        typedef PlainObject<sizeof(GameObject)> PlainGameObject;
        typedef PlainObject<sizeof(BenchComponent)> PlainComponent;
        for (auto _ : state)
        {
            PlainGameObject* gameObject = MakePlain<PlainGameObject>();
            PlainComponent* component = MakePlain<PlainComponent>();
            // Letting the pointers escape keeps the compiler from removing the allocations, whose
            // contents nobody reads.
            benchmark::DoNotOptimize(gameObject);
            benchmark::DoNotOptimize(component);
            DestroyPlain(component);
            DestroyPlain(gameObject);
        }
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_CreateDestroy_PlainObjects)->Name("BM_CreateDestroyGameObject/PlainObjects");
}
