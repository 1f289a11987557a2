// ApplyFloatValues with WriteBoundTransforms (and the root's change pass) for 200 bindings on a
// 60-bone rig (positions, rotations and scales of every bone, and a weight on 20 of them) beside
// the same writes through Transform's notifying setters and direct field stores.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/AnimationBindings/AnimationSetBindings.h"
#include "Runtime/AnimationBindings/AnimatorBindings.h"
#include "Runtime/AnimationBindings/GenericAnimationBindingCache.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    constexpr int kBones = 60;
    // Both loops that use this count index paths and bones by the same number, so it must not
    // exceed kBones. Together with three transform bindings per bone it gives 20 + 3 * 60 = 200
    // values.
    constexpr int kWeighted = 20;

    // A component with a single transferred float, which serves as the target of the rig's generic
    // float bindings. EnsureSetUp registers its class ID before any rig adds one to a bone.
    class BenchWeight : public Component
    {
    public:
        typedef Component Super;
        static constexpr int32_t kClassID = 314;
        static constexpr const char* kClassName = "BenchWeight";
        static constexpr bool kIsAbstract = false;
        explicit BenchWeight(MemLabelId label) : Component(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
        ORVIX_DECLARE_OBJECT_TRANSFERS()
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            Super::Transfer(transfer);
            // The rig hashes this same string for the binding's attribute, so the two spellings
            // must stay equal.
            transfer.Transfer(m_Weight, "m_Weight");
        }
        float m_Weight = 0.0f;
    };
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BenchWeight)

namespace
{
    // Runs once per process, because both benchmarks build a Rig and the registry is shared.
    // BenchWeight is registered before BuildClassTables so that the tables include it; a class
    // added here belongs above that call too.
    void EnsureSetUp()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        registry.RegisterClassCallback(BenchWeight::kClassID, &RegisterObjectClass<BenchWeight>, nullptr, nullptr, nullptr);
        registry.BuildClassTables();
        InitializeMessageHandlers();
        GetManagerContext().Initialize();
        registry.CallClassPostRegistration();
        SetupMessageHandlerTables();
        GenericAnimationBindingCache::Initialize(nullptr);
    }

    uint32_t Crc(const std::string& text)
    {
        return Crc32(text.data(), text.size());
    }

    // A chain of three-bone limbs hanging from the root, weights on the first bones.
    struct Rig
    {
        // Builds the hierarchy first, then the binding lists from its paths, then the bindings,
        // and last the value layout and two frames of data. The binding lists and the value layout
        // must agree on order, since nothing but position ties a binding to its value.
        Rig()
        {
            EnsureSetUp();
            root = CreateGameObject("Rig", "Transform", nullptr);
            std::vector<std::string> paths;
            for (int i = 0; i < kBones; ++i)
            {
                const std::string name = "Bone" + std::to_string(i);
                GameObject* bone = CreateGameObject(name.c_str(), "Transform", nullptr);
                Transform& transform = *static_cast<Transform*>(bone->GetTransformPtr());
                // The new bone is not yet in the list, so bones.back() is the previous one. Bone3
                // hangs from the root, Bone4 from Bone3 and Bone5 from Bone4, which gives Bone5
                // the path "Bone3/Bone4/Bone5". Paths leave out the root's own name.
                transform.SetParent(i % 3 == 0 ? static_cast<Transform*>(root->GetTransformPtr()) : bones.back(), 0);
                paths.push_back(i % 3 == 0 ? name : paths.back() + "/" + name);
                bones.push_back(&transform);
                // Bones 0 to 19 get a weight in order, so weights[i] sits on bones[i] and shares
                // paths[i].
                if (i < kWeighted)
                    weights.push_back(static_cast<BenchWeight*>(AddComponentUnchecked(*bone, BenchWeight::kClassID, nullptr, nullptr, nullptr)));
            }
            // Grouped by attribute, not by bone: entries 0 to 59 are positions, 60 to 119
            // rotations and 120 to 179 scales. This counts on the three attributes having
            // consecutive values; the benchmark's check for 3 * kBones bound transforms depends on
            // it as well.
            for (uint32_t attribute = kBindTransformPosition; attribute <= kBindTransformScale; ++attribute)
                for (int i = 0; i < kBones; ++i)
                    transforms.push_back({ Crc(paths[i]), attribute });
            for (int i = 0; i < kWeighted; ++i)
            {
                GenericBinding binding;
                binding.path = Crc(paths[i]);
                binding.attribute = Crc("m_Weight");
                binding.classID = BenchWeight::kClassID;
                floats.push_back(binding);
            }
            // The set only borrows the storage of the two vectors. They are filled completely
            // before this point, because a later push_back could reallocate and leave these
            // pointers dangling.
            set.m_FloatBindingCount = kWeighted;
            set.m_FloatBindings = floats.data();
            set.m_AnimatedTransformCount = set.m_TransformBindingCount = static_cast<uint32_t>(transforms.size());
            set.m_TransformBindings = transforms.data();
            bindings = CreateControllerBindings(set, *static_cast<Transform*>(root->GetTransformPtr()), nullptr, nullptr, true, allocator);

            constant = kinetra::CreateValueArrayConstant(kinetra::kValueTypeFloat, kWeighted + 3 * kBones, allocator);
            for (int i = 0; i < kWeighted + 3 * kBones; ++i)
            {
                // Negative for the weights, which is why the choice below tests i < kWeighted
                // first. For i = 90, t is 70, so the value is a quaternion with index 70 % 60 =
                // 10, the rotation of bone 10.
                const int t = i - kWeighted;
                kinetra::ValueConstant& value = constant->m_ValueArray[static_cast<uint32_t>(i)];
                value.m_Type = i < kWeighted ? kinetra::kValueTypeFloat : t < kBones ? kinetra::kValueTypePosition : t < 2 * kBones ? kinetra::kValueTypeQuaternion : kinetra::kValueTypeScale;
                // The index counts within the array of the value's own type, so it starts again at
                // zero for positions, quaternions and scales.
                value.m_Index = static_cast<uint32_t>(i < kWeighted ? i : t % kBones);
            }
            // Two frames with different numbers let the benchmarks alternate and keep writing
            // changed values. Weight 10 is 1.0 in the first and 2.0 in the second; weight 0 and
            // the rotation of bone 0 are the same in both.
            for (int frame = 0; frame < 2; ++frame)
            {
                kinetra::ValueArray* values = kinetra::CreateValueArray(*constant, allocator);
                const float f = static_cast<float>(frame + 1);
                for (int i = 0; i < kWeighted; ++i)
                    values->m_FloatValues[static_cast<uint32_t>(i)] = 0.1f * f * static_cast<float>(i);
                for (int i = 0; i < kBones; ++i)
                {
                    // This is half the rotation angle, as a quaternion needs, and sine and cosine
                    // of one angle keep it at unit length. Bone 50 in the second frame has 1.0
                    // here, a turn of 2 radians about Y.
                    const float angle = 0.01f * f * static_cast<float>(i);
                    values->m_PositionValues[static_cast<uint32_t>(i)] = kinetra::float4(f, 0.5f * static_cast<float>(i), 0.0f, 0.0f);
                    values->m_QuaternionValues[static_cast<uint32_t>(i)] = kinetra::float4(0.0f, std::sin(angle), 0.0f, std::cos(angle));
                    values->m_ScaleValues[static_cast<uint32_t>(i)] = kinetra::float4(1.0f, 1.0f + 0.1f * f, 1.0f, 1.0f);
                }
                frames[frame] = values;
            }
        }

        // Everything goes back through the allocator that made it. The allocator is a member, so
        // it is still alive while this body runs.
        ~Rig()
        {
            for (kinetra::ValueArray* values : frames)
                kinetra::DestroyValueArray(values, allocator);
            kinetra::DestroyValueArrayConstant(constant, allocator);
            DestroyControllerBindings(bindings, allocator);
        }

        kinetra::memory::KinetraAllocator allocator{ kMemAnimation };
        GameObject* root = nullptr;
        std::vector<Transform*> bones;
        std::vector<BenchWeight*> weights;
        std::vector<TransformBinding> transforms;
        std::vector<GenericBinding> floats;
        AnimationSetBindings set;
        ControllerBindings* bindings = nullptr;
        kinetra::ValueArrayConstant* constant = nullptr;
        kinetra::ValueArray* frames[2] = {};
    };

    void BM_WriteBindings_Orvix(benchmark::State& state)
    {
        Rig rig;
        Transform& root = *static_cast<Transform*>(rig.root->GetTransformPtr());
        // The null test comes first so that the others can dereference. The last float and the
        // last transform, the scale of the last bone, are checked as well, so a rig that bound
        // only in part is reported instead of timed.
        if (rig.bindings == nullptr || rig.bindings->m_BoundTransformCount != 3 * kBones || rig.bindings->m_FloatBindings[kWeighted - 1].kind != kBindFloat ||
            rig.bindings->m_BoundTransforms[3 * kBones - 1].targetObject != rig.bones.back())
        {
            state.SkipWithError("the rig did not bind");
            return;
        }
        int frame = 0;
        for (auto _ : state)
        {
            const kinetra::ValueArray& values = *rig.frames[frame];
            ApplyFloatValues(*rig.bindings, values);
            WriteBoundTransforms(*rig.bindings, values, root);
            WriteRootTransform(*rig.bindings, root, values, false);
            // Switches between 0 and 1, so each pass writes the frame that the previous pass did
            // not.
            frame ^= 1;
        }
        // Both benchmarks count the same 200 values per pass, which makes their item rates
        // comparable.
        state.SetItemsProcessed(state.iterations() * (kWeighted + 3 * kBones));
    }
    BENCHMARK(BM_WriteBindings_Orvix)->Name("BM_WriteBindings/Orvix");

    // Reads the same frames but needs no bindings: the weight or bone index goes straight into the
    // typed value arrays.
    void BM_WriteBindings_Setters(benchmark::State& state)
    {
        Rig rig;
        int frame = 0;
        for (auto _ : state)
        {
            const kinetra::ValueArray& values = *rig.frames[frame];
            for (int i = 0; i < kWeighted; ++i)
            {
                BenchWeight& weight = *rig.weights[static_cast<size_t>(i)];
                const float v = values.m_FloatValues[static_cast<uint32_t>(i)];
                // Notifies only on a change. Weight 0 is zero in both frames and starts at zero,
                // so 19 of the 20 weights reach AwakeFromLoad on each pass.
                if (weight.m_Weight != v)
                {
                    weight.m_Weight = v;
                    weight.AwakeFromLoad(kAnimationAwakeFromLoad);
                }
            }
            for (int i = 0; i < kBones; ++i)
            {
                Transform& bone = *rig.bones[static_cast<size_t>(i)];
                const kinetra::float4& p = values.m_PositionValues[static_cast<uint32_t>(i)];
                const kinetra::float4& q = values.m_QuaternionValues[static_cast<uint32_t>(i)];
                const kinetra::float4& s = values.m_ScaleValues[static_cast<uint32_t>(i)];
                bone.SetLocalPosition(Vector3f(p.x, p.y, p.z));
                bone.SetLocalRotation(Quaternionf(q.x, q.y, q.z, q.w));
                bone.SetLocalScale(Vector3f(s.x, s.y, s.z));
            }
            frame ^= 1;
        }
        state.SetItemsProcessed(state.iterations() * (kWeighted + 3 * kBones));
    }
    BENCHMARK(BM_WriteBindings_Setters)->Name("BM_WriteBindings/Setters");
}
