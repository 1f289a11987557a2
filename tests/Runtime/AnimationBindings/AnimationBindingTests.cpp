// The binding cache, the set bindings of clips and the animator bindings on a small hierarchy.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/AnimationBindings/AnimationSet.h"
#include "Runtime/AnimationBindings/AnimationSetBindings.h"
#include "Runtime/AnimationBindings/AnimatorBindings.h"
#include "Runtime/AnimationBindings/GenericAnimationBindingCache.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/NodeNameTable.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tests/Runtime/AnimationBindings/BindingTestSupport.h"
#include "tools/KinetraBuilder/ContentBuilder.h"
#include "tools/KinetraBuilder/ContentDescription.h"

namespace
{
    // Each test gets a fresh Root/Arm/Hand chain and an initialised binding cache. The helpers
    // build clips, sets, bindings and value arrays and file each in a member list, so a test can
    // stop at a failed ASSERT and TearDown still frees what was made. A test that creates such an
    // object without a helper has to push it into the matching list itself, or free it before it
    // ends.
    class AnimationBindingTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The classes are ensured first because the tests later add components by class ID
            // alone, and the cache is initialised before Get fetches the instance the tests use.
            EnsureBindingTestClasses();
            GenericAnimationBindingCache::Initialize(nullptr);
            m_Cache = GenericAnimationBindingCache::Get();
            m_Root = &MakeGameObject("Root");
            m_Arm = &MakeGameObject("Arm", m_Root);
            m_Hand = &MakeGameObject("Hand", m_Arm);
        }

        void TearDown() override
        {
            // The order follows who points at whom. Bindings hold targets inside the hierarchy and
            // are made from sets, and the entries of a set point at clips. So value arrays and
            // bindings go first, then sets, then the game objects, and the clips last.
            for (kinetra::ValueArray* values : m_Values)
                kinetra::DestroyValueArray(values, m_Allocator);
            for (ControllerBindings* bindings : m_Bindings)
                DestroyControllerBindings(bindings, m_Allocator);
            for (AnimationSetBindings* set : m_Sets)
                DestroyAnimationSetBindings(set, m_Allocator);
            // Only the root is destroyed, since its children go with it. That is why a test that
            // destroys the arm early clears both m_Arm and m_Hand.
            if (m_Root != nullptr)
                DestroyGameObjectForTests(m_Root);
            for (AnimationClip* clip : m_Clips)
                DestroyObjectImmediately(clip);
        }

        // The cast is unchecked, so it relies on kClassID producing a BindingProbe. The game
        // object owns the component; callers only borrow the reference, and it dies with the
        // object.
        BindingProbe& AddProbe(GameObject& gameObject)
        {
            return *static_cast<BindingProbe*>(AddComponentUnchecked(gameObject, BindingProbe::kClassID, nullptr, nullptr, nullptr));
        }

        // Each inner list becomes one clip, in the order given, so index n of the argument is
        // entry n of m_Clips in the resulting animation set. The order of curves inside a clip
        // matters too, because curve indices are counted along it.
        AnimationSetBindings& SetOf(const std::vector<std::vector<ClipCurve>>& clips)
        {
            std::vector<const AnimationClip*> list;
            for (const std::vector<ClipCurve>& curves : clips)
                list.push_back(&MakeBindingClip(m_Clips, curves));
            AnimationSetBindings* set = CreateAnimationSetBindingsForClips(list.data(), static_cast<uint32_t>(list.size()), m_Allocator);
            EXPECT_NE(set, nullptr);
            m_Sets.push_back(set);
            return *set;
        }

        // Binds against the fixture's root with no avatar, the plain case in which transform
        // curves are matched to the hierarchy. Tests that need an avatar call the create functions
        // directly and push the result into m_Bindings.
        ControllerBindings& Bind(const AnimationSetBindings& set)
        {
            ControllerBindings* bindings = CreateControllerBindings(set, TransformOf(*m_Root), nullptr, nullptr, true, m_Allocator);
            EXPECT_NE(bindings, nullptr);
            m_Bindings.push_back(bindings);
            return *bindings;
        }

        // The array is laid out from the set's own value constant, so slot numbers of the set's
        // bindings can be used to index it directly.
        kinetra::ValueArray& ValuesFor(const AnimationSetBindings& set)
        {
            m_Values.push_back(kinetra::CreateValueArray(*set.m_AnimationSet->m_Values, m_Allocator));
            return *m_Values.back();
        }

        // The caller chooses the target object; the binding's path does not pick it here. Two
        // answers come back and they can differ: the return value is the type, or -1 when refused,
        // while bound.kind tells whether there is something to write to.
        int32_t BindFloatOn(GameObject& gameObject, const GenericBinding& binding, BoundCurve& bound)
        {
            return m_Cache->BindFloat(binding, TransformOf(gameObject), bound);
        }

        // As a member it outlives TearDown, which still needs it to free the lists below.
        kinetra::memory::KinetraAllocator m_Allocator{ kMemAnimation };
        // Built constants, freed together.
        kinetra::memory::ChainedAllocator m_Constants{ 4096 };
        GenericAnimationBindingCache* m_Cache = nullptr;
        GameObject* m_Root = nullptr;
        GameObject* m_Arm = nullptr;
        GameObject* m_Hand = nullptr;
        // MakeBindingClip receives this list by reference together with the curves, so the clips
        // of SetOf end up here without an extra push.
        std::vector<AnimationClip*> m_Clips;
        std::vector<AnimationSetBindings*> m_Sets;
        std::vector<ControllerBindings*> m_Bindings;
        std::vector<kinetra::ValueArray*> m_Values;
    };

    // One instance serves several tests and keeps a record of the values written to it. A test
    // therefore clears m_Written before the write it wants to check, or it would see the entries
    // of an earlier one.
    const FakeSlotBinding s_SlotBinding;

    // An empty path stands for the root and gets hash 0 directly, the same value that
    // CollectTransforms gives the root entry.
    GenericBinding ActiveStateCurve(const char* path, const char* attribute)
    {
        GenericBinding binding;
        binding.path = path[0] != '\0' ? BindingCrc(path) : 0;
        binding.attribute = BindingCrc(attribute);
        binding.classID = 1;
        return binding;
    }
}

TEST_F(AnimationBindingTest, PathHashesRunDownTheHierarchyFromAnEmptyRootPath)
{
    // The running hash is kept uninverted so that it can be continued: it starts with all bits
    // set, and ~ turns a running value into the finished hash. Going from "Arm" to "Hand" must
    // also add the '/', while the first name below the root gets none.
    const uint32_t arm = AppendPathHash(0xFFFFFFFFu, "Arm");
    EXPECT_EQ(~arm, BindingCrc("Arm"));
    EXPECT_EQ(~AppendPathHash(arm, "Hand"), BindingCrc("Arm/Hand"));
    TransformEntryList list;
    // Parents come before their children in the list. The root's hash is 0 because nothing has
    // been appended to the start value: ~0xFFFFFFFF is 0.
    CollectTransforms(TransformOf(*m_Root), 0xFFFFFFFFu, nullptr, list, 1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].pathHash, 0u);
    EXPECT_EQ(list[1].pathHash, BindingCrc("Arm"));
    EXPECT_EQ(list[2].pathHash, BindingCrc("Arm/Hand"));
    EXPECT_EQ(list[2].transform, &TransformOf(*m_Hand));
    EXPECT_EQ(list[2].node, -1);
}

TEST_F(AnimationBindingTest, TheActiveStateBindsBelowTheRootOnly)
{
    BoundCurve bound;
    // The same kind of curve is refused on the root but accepted on the arm just below, so a clip
    // can't switch off the object it is played on.
    EXPECT_EQ(BindFloatOn(*m_Root, ActiveStateCurve("", "m_IsActive"), bound), -1);
    EXPECT_EQ(bound.kind, kUnbound);
    ASSERT_EQ(BindFloatOn(*m_Arm, ActiveStateCurve("Arm", "m_IsActive"), bound), kBoundTypeBool);
    EXPECT_EQ(bound.kind, kBindGameObjectActive);
    EXPECT_EQ(bound.targetObject, m_Arm);
    EXPECT_EQ(BoundCurveGetFloat(bound), 1.0f);
    // 0.0005 is not zero, yet it counts as off, so the threshold lies above it. The return value
    // is false although the state did change: for this kind it doesn't tell whether anything
    // happened, unlike the bool fields of a component.
    EXPECT_FALSE(BoundCurveSetFloat(bound, 0.0005f));
    EXPECT_FALSE(m_Arm->IsActive());
    // A negative value switches the object on, so it is the distance from zero that counts and not
    // the sign.
    BoundCurveSetFloat(bound, -0.5f);
    EXPECT_TRUE(m_Arm->IsActive());
    EXPECT_EQ(BindFloatOn(*m_Arm, ActiveStateCurve("Arm", "m_Name"), bound), -1);
}

TEST_F(AnimationBindingTest, NativeFieldsBindByTheirKind)
{
    AddProbe(*m_Hand);
    // The type is what the bind call returns and kind is what it leaves in the bound curve.
    // Refused fields must show both -1 and kUnbound.
    struct Case
    {
        const char* attribute;
        bool pptr;
        int32_t type;
        int32_t kind;
    };
    const Case cases[] = {
        { "m_Enabled", false, kBoundTypeBool, kBindBool },
        { "m_Speed", false, kBoundTypeFloat, kBindFloat },
        { "m_Nested.m_X", false, kBoundTypeFloat, kBindFloat },
        // Flagged as not animatable, an int, an unknown name, and a reference curve on a float.
        { "m_Locked", false, -1, kUnbound },
        { "m_Count", false, -1, kUnbound },
        { "m_Nothing", false, -1, kUnbound },
        { "m_Speed", true, -1, kUnbound },
    };
    for (const Case& c : cases)
    {
        // Names the attribute in a failure message, as the checks in the loop share the same lines
        // for each row.
        SCOPED_TRACE(c.attribute);
        GenericBinding binding = ProbeCurve("Arm/Hand", c.attribute);
        binding.isPPtrCurve = c.pptr ? 1 : 0;
        BoundCurve bound;
        // Float and reference curves have separate entry points, so the flag in the binding and
        // the function called are chosen from the same c.pptr. The last row shows that a reference
        // curve does not fall back to the float field of the same name.
        const int32_t type = c.pptr ? m_Cache->BindPPtr(binding, TransformOf(*m_Hand), bound) : BindFloatOn(*m_Hand, binding, bound);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(bound.kind, c.kind);
    }
    // Without the component, and on the animator, which reads its own values.
    BoundCurve bound;
    EXPECT_EQ(BindFloatOn(*m_Arm, ProbeCurve("Arm", "m_Speed"), bound), -1);
    GenericBinding animator = ProbeCurve("Arm", "Speed");
    // Class 95 is accepted with a float type while the kind stays unbound. Code that looks only at
    // the returned type would take this for a curve with a target.
    animator.classID = 95;
    EXPECT_EQ(BindFloatOn(*m_Arm, animator, bound), kBoundTypeFloat);
    EXPECT_EQ(bound.kind, kUnbound);
}

TEST_F(AnimationBindingTest, BoolAndFloatWritesThresholdAndReportChanges)
{
    BindingProbe& probe = AddProbe(*m_Hand);
    BoundCurve enabled;
    BoundCurve speed;
    ASSERT_EQ(BindFloatOn(*m_Hand, ProbeCurve("Arm/Hand", "m_Enabled"), enabled), kBoundTypeBool);
    ASSERT_EQ(BindFloatOn(*m_Hand, ProbeCurve("Arm/Hand", "m_Speed"), speed), kBoundTypeFloat);
    // The checks below depend on the starting state: the first write is a change only because the
    // probe starts enabled.
    ASSERT_TRUE(probe.GetEnabled());
    EXPECT_TRUE(BoundCurveSetFloat(enabled, 0.0005f));
    EXPECT_FALSE(probe.GetEnabled());
    // The field is already false after 0.0005, so writing 0 changes nothing and reports false.
    // What is compared is the resulting bool, not the float that was passed.
    EXPECT_FALSE(BoundCurveSetFloat(enabled, 0.0f));
    EXPECT_TRUE(BoundCurveSetFloat(enabled, -0.5f));
    EXPECT_EQ(BoundCurveGetFloat(enabled), 1.0f);
    // The speed starts at 1, so writing the same value is no change.
    EXPECT_FALSE(BoundCurveSetFloat(speed, 1.0f));
    EXPECT_TRUE(BoundCurveSetFloat(speed, 2.5f));
    EXPECT_EQ(probe.m_Speed, 2.5f);
    EXPECT_EQ(BoundCurveGetFloat(speed), 2.5f);
}

TEST_F(AnimationBindingTest, ComponentsOfOneNativeClassShareOneSortedTable)
{
    BindingProbe& a = AddProbe(*m_Arm);
    BindingProbe& b = AddProbe(*m_Hand);
    const PropertyTable* table = m_Cache->GetPropertyTable(a);
    ASSERT_NE(table, nullptr);
    // Equal pointers show that the table belongs to the class and not to the component: the second
    // probe finds the table made for the first.
    EXPECT_EQ(m_Cache->GetPropertyTable(b), table);
    EXPECT_EQ(table->classID, BindingProbe::kClassID);
    // The three entries match the three fields that bind in NativeFieldsBindByTheirKind:
    // m_Enabled, m_Speed and m_Nested.m_X. The locked and the integer field take no entry.
    EXPECT_EQ(table->entryCount, 3u);
    // The comparison is strict, so it checks the order and also that no two entries share a hash.
    // It starts at 1 because each entry is compared with the one before it.
    for (uint32_t i = 1; i < table->entryCount; ++i)
        EXPECT_LT(table->Entries()[i - 1].attributeHash, table->Entries()[i].attributeHash);
}

TEST_F(AnimationBindingTest, CustomBindingsBindThroughTheirRegisteredType)
{
    // Registration ties a custom type to a class ID and to the object that handles it, and has to
    // come before the first bind with that type. The cast is needed because the shared instance is
    // const.
    m_Cache->RegisterIAnimationBinding(25, kRendererMaterialSlotBinding, const_cast<FakeSlotBinding*>(&s_SlotBinding));
    EXPECT_EQ(m_Cache->GetCustomBindingClassID(kRendererMaterialSlotBinding), 25);
    Component* renderer = AddComponentUnchecked(*m_Hand, MeshRendererStandIn::kClassID, nullptr, nullptr, nullptr);
    GenericBinding binding;
    binding.path = BindingCrc("Arm/Hand");
    binding.classID = 25;
    binding.isPPtrCurve = 1;
    ASSERT_TRUE(s_SlotBinding.GenerateBinding("slot", true, binding));
    // The custom type sends the bind to the registered object instead of the native fields of
    // class 25.
    binding.customType = kRendererMaterialSlotBinding;
    BoundCurve bound;
    ASSERT_EQ(m_Cache->BindPPtr(binding, TransformOf(*m_Hand), bound), 21);
    EXPECT_EQ(bound.kind, kRendererMaterialSlotBinding);
    EXPECT_EQ(bound.targetObject, renderer);
    // For this kind targetPtr carries a small integer instead of an address, so it must not be
    // dereferenced.
    EXPECT_EQ(reinterpret_cast<intptr_t>(bound.targetPtr), 2);
    s_SlotBinding.m_Written.clear();
    // The value reaches the binding, as m_Written shows, and the call still returns false. The
    // result must not be read as success or failure of the write.
    EXPECT_FALSE(BoundCurveSetPPtr(bound, 77));
    EXPECT_EQ(s_SlotBinding.m_Written, std::vector<int32_t>{ 77 });
    EXPECT_EQ(BoundCurveGetPPtr(bound), 1002);
    // No renderer on the arm, and a type nobody registered.
    EXPECT_EQ(m_Cache->BindPPtr(binding, TransformOf(*m_Arm), bound), -1);
    // Only the custom type changes from the binding that worked on the hand, so the refusal comes
    // from the type and not from the target or the path.
    binding.customType = 19;
    EXPECT_EQ(m_Cache->BindPPtr(binding, TransformOf(*m_Hand), bound), -1);
}

TEST_F(AnimationBindingTest, ConstantTransformCurvesStayConstantOnlyWhileEveryClipAgrees)
{
    for (bool agree : { true, false })
    {
        SCOPED_TRACE(agree);
        // The last member of a ClipCurve tells whether the curve is animated; false means that it
        // holds its values for the whole clip. Both position curves are constant, and on the
        // second pass they differ only in z, 3 against 3.5.
        const ClipCurve position{ TransformCurve("Arm", kBindTransformPosition), { 1.0f, 2.0f, 3.0f }, false };
        const ClipCurve other{ TransformCurve("Arm", kBindTransformPosition), { 1.0f, 2.0f, agree ? 3.0f : 3.5f }, false };
        const ClipCurve speed{ ProbeCurve("Arm/Hand", "m_Speed"), { 4.0f }, true };
        const ClipCurve rotation{ TransformCurve("Arm/Hand", kBindTransformRotation), { 0.0f, 0.0f, 0.0f, 1.0f }, true };
        // The position stands second in both clips, after curves of another binding, so it must be
        // matched by its binding and not by its place in a clip.
        AnimationSetBindings& set = SetOf({ { speed, position }, { rotation, other } });
        EXPECT_EQ(set.m_FloatBindingCount, 1u);
        ASSERT_EQ(set.m_TransformBindingCount, 2u);
        if (agree)
        {
            // m_AnimatedTransformCount splits the transform array: entries before it are animated,
            // entries from it on are constant. So the rotation is at 0 and the arm's position at
            // 1, and the three constant values are the x, y and z of that position.
            EXPECT_EQ(set.m_AnimatedTransformCount, 1u);
            EXPECT_EQ(set.m_TransformBindings[0].attribute, kBindTransformRotation);
            EXPECT_EQ(set.m_TransformBindings[1].path, BindingCrc("Arm"));
            ASSERT_EQ(set.m_ConstantValueCount, 3u);
            EXPECT_EQ(std::vector<float>(set.m_ConstantValues, set.m_ConstantValues + 3), (std::vector<float>{ 1.0f, 2.0f, 3.0f }));
        }
        else
        {
            // One differing component is enough to move the whole position to the animated part,
            // and then none of its values is kept as a constant.
            EXPECT_EQ(set.m_AnimatedTransformCount, 2u);
            EXPECT_EQ(set.m_ConstantValueCount, 0u);
        }
    }
}

TEST_F(AnimationBindingTest, OneBindingInThreeClipsGetsOneSlotAndEachClipItsOwnCurve)
{
    const ClipCurve speed{ ProbeCurve("Arm/Hand", "m_Speed"), { 1.0f }, true };
    const ClipCurve nested{ ProbeCurve("Arm/Hand", "m_Nested.m_X"), { 1.0f }, true };
    const ClipCurve position{ TransformCurve("Arm", kBindTransformPosition), { 0.0f, 1.0f, 0.0f }, true };
    AnimationSetBindings& set = SetOf({ { speed }, { nested, speed }, { position, nested, speed } });
    ASSERT_EQ(set.m_FloatBindingCount, 2u);
    uint32_t slot = 0;
    // The order of the two float slots is not assumed but looked up. The search has no end
    // condition of its own, so it relies on m_Speed being in the set.
    while (set.m_FloatBindings[slot].attribute != BindingCrc("m_Speed"))
        ++slot;
    const kinetra::AnimationSet& animationSet = *set.m_AnimationSet;
    ASSERT_EQ(animationSet.m_ClipCount, 3u);
    // The speed has one slot in the set but its own curve index in each clip: 0 where it is alone,
    // 1 where the nested float comes before it.
    EXPECT_EQ(animationSet.m_Clips[0].m_Values.m_FloatCurves[slot], 0);
    EXPECT_EQ(animationSet.m_Clips[1].m_Values.m_FloatCurves[slot], 1);
    // After the position's three curves and the nested float.
    EXPECT_EQ(animationSet.m_Clips[2].m_Values.m_FloatCurves[slot], 4);
    // With two slots, 1 - slot is the other one. The first clip has no nested curve, and -1 marks
    // a slot that the clip doesn't drive, as it does for the position below.
    EXPECT_EQ(animationSet.m_Clips[0].m_Values.m_FloatCurves[1 - slot], -1);
    EXPECT_EQ(animationSet.m_Clips[0].m_Values.m_PositionCurves[0], -1);
    EXPECT_EQ(animationSet.m_Clips[2].m_Values.m_PositionCurves[0], 0);
    // Counted in single curves and not in bindings: 3 for the position, 1 for the nested float and
    // 1 for the speed.
    EXPECT_EQ(animationSet.m_Clips[2].m_Values.m_CurveCount, 5u);
    // The value constant: floats, then the transform, each numbered within its kind.
    const kinetra::ValueArrayConstant& values = *animationSet.m_Values;
    ASSERT_EQ(values.m_ValueArray.size(), 3u);
    EXPECT_EQ(values.m_ValueArray[slot].m_ID, BindingCrc("m_Speed"));
    EXPECT_EQ(values.m_ValueArray[slot].m_Type, kinetra::kValueTypeFloat);
    EXPECT_EQ(values.m_ValueArray[slot].m_Index, slot);
    EXPECT_EQ(values.m_ValueArray[2].m_ID, BindingCrc("Arm"));
    EXPECT_EQ(values.m_ValueArray[2].m_Type, kinetra::kValueTypePosition);
    EXPECT_EQ(values.m_ValueArray[2].m_Index, 0u);
    // No clip has a gravity weight curve. Zero would be a valid slot, so absence has to be -1.
    EXPECT_EQ(animationSet.m_GravityWeightIndex, -1);
}

TEST_F(AnimationBindingTest, AvatarCurvesAndNullClipsGetNoSlots)
{
    GenericBinding avatarCurve = ProbeCurve("", "Hips");
    avatarCurve.classID = 95;
    // Both curves have class 95, but this one with custom type 8 is left out of the set, so the
    // gravity weight is the only float binding and gets slot 0.
    avatarCurve.customType = 8;
    GenericBinding gravity = ProbeCurve("", "GravityWeight");
    gravity.classID = 95;
    // The hash is taken from the name table itself, so the test doesn't depend on how the table
    // spells the name.
    gravity.attribute = kinetra::NodeNameTable::GetHash(kinetra::NodeNameTable::kGravityWeight);
    AnimationSetBindings& set = SetOf({ { { avatarCurve, { 1.0f }, true }, { gravity, { 1.0f }, true } } });
    ASSERT_EQ(set.m_FloatBindingCount, 1u);
    EXPECT_EQ(set.m_FloatBindings[0].attribute, gravity.attribute);
    EXPECT_EQ(set.m_AnimationSet->m_GravityWeightIndex, 0);

    // SetOf would build a real clip for each entry, so this set is created by hand. Null clips add
    // no bindings but keep their entries, so the indices of other clips in a list would not shift;
    // their curve pointers stay null.
    const AnimationClip* none[2] = { nullptr, nullptr };
    AnimationSetBindings* empty = CreateAnimationSetBindingsForClips(none, 2, m_Allocator);
    ASSERT_NE(empty, nullptr);
    m_Sets.push_back(empty);
    EXPECT_EQ(empty->m_FloatBindingCount + empty->m_PPtrBindingCount + empty->m_TransformBindingCount, 0u);
    EXPECT_EQ(empty->m_AnimationSet->m_Clips[1].m_Clip, nullptr);
    EXPECT_EQ(empty->m_AnimationSet->m_Clips[1].m_Values.m_FloatCurves, nullptr);
    EXPECT_EQ(empty->m_AnimationSet->m_Flags & 1u, 0u);
}

TEST_F(AnimationBindingTest, ApplyingWritesAChildsPositionAndFieldsWithOneAwakePerTarget)
{
    BindingProbe& probe = AddProbe(*m_Hand);
    const ClipCurve position{ TransformCurve("Arm", kBindTransformPosition), { 0.0f, 0.0f, 0.0f }, true };
    const ClipCurve speed{ ProbeCurve("Arm/Hand", "m_Speed"), { 1.0f }, true };
    const ClipCurve nested{ ProbeCurve("Arm/Hand", "m_Nested.m_X"), { 1.0f }, true };
    AnimationSetBindings& set = SetOf({ { position, speed }, { nested } });
    ControllerBindings& bindings = Bind(set);
    ASSERT_EQ(bindings.m_BoundTransformCount, 1u);
    EXPECT_EQ(bindings.m_BoundTransforms[0].targetObject, &TransformOf(*m_Arm));
    EXPECT_EQ(bindings.m_TransformChangeMask, 3u);
    EXPECT_FALSE(IsRootTransformAnimated(bindings, false));
    ASSERT_EQ(bindings.m_FloatBindingCount, 2u);
    EXPECT_EQ(bindings.m_FloatBindings[0].targetObject, &probe);

    // The defaults are what the objects held at bind time.
    const kinetra::ValueArray& defaults = *bindings.m_SkeletonValueMap->m_Values;
    // The sum avoids depending on which of the two fields has slot 0. The speed starts at 1 and
    // the nested value at 0.
    EXPECT_EQ(defaults.m_FloatValues[0] + defaults.m_FloatValues[1], 1.0f);

    kinetra::ValueArray& values = ValuesFor(set);
    // Again checked by sum: 7 + 8 is 15 whichever field takes which slot.
    values.m_FloatValues[0] = 7.0f;
    values.m_FloatValues[1] = 8.0f;
    values.m_PositionValues[0] = kinetra::float4(1.0f, 2.0f, 3.0f, 0.0f);
    ApplyFloatValues(bindings, values);
    // Two fields of the probe were written but it is awoken once, because awakes are counted by
    // target and not by curve. The second pass writes the same values, finds no change and leaves
    // the count at 1.
    EXPECT_EQ(probe.m_AnimationAwakes, 1);
    EXPECT_EQ(probe.m_Speed + probe.m_Nested.m_X, 15.0f);
    ApplyFloatValues(bindings, values);
    EXPECT_EQ(probe.m_AnimationAwakes, 1);

    Transform& arm = TransformOf(*m_Arm);
    // The transforms are only stored here, with the change left pending on the arm.
    // WriteRootTransform then sends the pending changes, so it has to follow even when, as here,
    // the root itself isn't animated.
    WriteBoundTransforms(bindings, values, TransformOf(*m_Root));
    EXPECT_EQ(arm.GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(arm.GetPendingChanges() & 1u, 1u);
    WriteRootTransform(bindings, TransformOf(*m_Root), values, false);
    EXPECT_EQ(arm.GetPendingChanges(), 0u);
    // The hand has no offset of its own, so its world position shows that the arm's move has
    // reached the child.
    EXPECT_EQ(TransformOf(*m_Hand).GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
}

TEST_F(AnimationBindingTest, TheFirstOfTwoEqualPathsBindsAndTheRootsOwnPositionHasItsSlot)
{
    // Created after the fixture's arm under the same parent, so the two share one path hash and
    // the earlier sibling has to win.
    GameObject& twin = MakeGameObject("Arm", m_Root);
    const ClipCurve arm{ TransformCurve("Arm", kBindTransformPosition), { 0.0f, 0.0f, 0.0f }, true };
    GenericBinding rootBinding = TransformCurve("", kBindTransformPosition);
    rootBinding.path = 0;
    const ClipCurve root{ rootBinding, { 0.0f, 0.0f, 0.0f }, true };
    AnimationSetBindings& set = SetOf({ { arm, root } });
    ControllerBindings& bindings = Bind(set);
    ASSERT_EQ(bindings.m_BoundTransformCount, 2u);
    // The order of the two bindings is left open, so the targets are searched instead of indexed.
    std::vector<Object*> targets = { bindings.m_BoundTransforms[0].targetObject, bindings.m_BoundTransforms[1].targetObject };
    EXPECT_NE(std::find(targets.begin(), targets.end(), &TransformOf(*m_Arm)), targets.end());
    EXPECT_EQ(std::find(targets.begin(), targets.end(), &TransformOf(twin)), targets.end());
    ASSERT_TRUE(IsRootTransformAnimated(bindings, false));
    EXPECT_FALSE(IsRootTransformAnimated(bindings, true));
    kinetra::ValueArray& values = ValuesFor(set);
    // The index is signed since a root without a position curve has no slot; the assertion that
    // the root is animated comes before the cast. With true as last argument the write leaves the
    // root at 0, and with false it moves it to 5.
    values.m_PositionValues[static_cast<uint32_t>(bindings.m_RootPositionIndex)] = kinetra::float4(5.0f, 0.0f, 0.0f, 0.0f);
    WriteRootTransform(bindings, TransformOf(*m_Root), values, true);
    EXPECT_EQ(TransformOf(*m_Root).GetLocalPosition().x, 0.0f);
    WriteRootTransform(bindings, TransformOf(*m_Root), values, false);
    EXPECT_EQ(TransformOf(*m_Root).GetLocalPosition().x, 5.0f);
}

TEST_F(AnimationBindingTest, AConstantBindingIsEvaluatedOnlyWhenItsTransformDiffersByMoreThanTheTolerance)
{
    const float constants[3] = { 1.0f, 1.0f, 1.0f };
    TransformBinding transforms[2] = { { BindingCrc("Arm"), kBindTransformPosition }, { BindingCrc("Arm"), kBindTransformScale } };
    // This set is put together on the stack around local arrays, so it must not go into m_Sets,
    // where TearDown would try to free it.
    AnimationSetBindings set;
    // Of the two bindings the first, the position, is animated and the second, the scale, is
    // constant, with its three values in m_ConstantValues.
    set.m_AnimatedTransformCount = 1;
    set.m_TransformBindingCount = 2;
    set.m_TransformBindings = transforms;
    set.m_ConstantValueCount = 3;
    set.m_ConstantValues = const_cast<float*>(constants);
    Transform& arm = TransformOf(*m_Arm);
    Transform* bound[2] = { &arm, &arm };
    struct Case
    {
        float offset;
        uint32_t count;
    };
    // The animated position accounts for 1 in every row. An offset of 2e-5 from the constant scale
    // adds the second binding, while 5e-6 does not, so the tolerance lies between the two.
    for (const Case& c : { Case{ 2e-5f, 2u }, Case{ 5e-6f, 1u }, Case{ 0.0f, 1u } })
    {
        arm.SetLocalScale(Vector3f(1.0f, 1.0f + c.offset, 1.0f));
        EXPECT_EQ(CountTransformBindingsToEvaluate(set, bound, nullptr), c.count) << c.offset;
    }
    // The scale of 2 is far from the constant 1, but the constant binding has no transform, so
    // there is nothing to compare and the count stays 1.
    Transform* unbound[2] = { &arm, nullptr };
    arm.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(CountTransformBindingsToEvaluate(set, unbound, nullptr), 1u);
}

TEST_F(AnimationBindingTest, ADestroyedBoundChildIsClearedAndSkipped)
{
    AddProbe(*m_Hand);
    const ClipCurve hand{ TransformCurve("Arm/Hand", kBindTransformPosition), { 0.0f, 0.0f, 0.0f }, true };
    const ClipCurve speed{ ProbeCurve("Arm/Hand", "m_Speed"), { 1.0f }, true };
    AnimationSetBindings& set = SetOf({ { hand, speed } });
    ControllerBindings& bindings = Bind(set);
    // Shows that the curve was bound before, so that kUnbound further down can only come from
    // destroying the hand.
    ASSERT_EQ(bindings.m_FloatBindings[0].kind, kBindFloat);
    DestroyGameObjectForTests(m_Hand);
    m_Hand = nullptr;
    EXPECT_EQ(bindings.m_BoundTransforms[0].targetObject, nullptr);
    EXPECT_EQ(bindings.m_FloatBindings[0].kind, kUnbound);
    kinetra::ValueArray& values = ValuesFor(set);
    // These calls have no result to check. They show that applying values after the loss of a
    // target passes over the cleared entries, both for fields and for transforms.
    values.m_FloatValues[0] = 3.0f;
    ApplyFloatValues(bindings, values);
    WriteBoundTransforms(bindings, values, TransformOf(*m_Root));
    WriteRootTransform(bindings, TransformOf(*m_Root), values, false);
}

namespace
{
    kinetra::builder::LayerDescription MaskedLayer(const char* name, std::vector<kinetra::builder::SkeletonMaskEntry> mask)
    {
        kinetra::builder::LayerDescription layer;
        layer.name = name;
        kinetra::builder::StateDescription idle;
        idle.name = "Idle";
        layer.stateMachine.states.push_back(idle);
        // The default state is given by name, so it has to match the name of the state pushed
        // above. An empty mask leaves the layer unrestricted, as the base layer of the next test
        // shows.
        layer.stateMachine.defaultState = "Idle";
        layer.skeletonMask = std::move(mask);
        return layer;
    }
}

TEST_F(AnimationBindingTest, AControllersCurvesDriveItsParametersAndItsLayersMaskBySkeletonPaths)
{
    kinetra::builder::ControllerDescription description;
    kinetra::builder::ParameterDescription speedParameter;
    speedParameter.name = "Speed";
    kinetra::builder::ParameterDescription jump;
    jump.name = "Jump";
    description.parameters = { jump, speedParameter };
    description.layers = { MaskedLayer("Base", {}), MaskedLayer("Arms", { { "Arm", 1.0f }, { "Arm/Hand", 0.0f } }) };
    kinetra::ControllerConstant* controller = kinetra::builder::BuildControllerConstant(description, m_Constants);
    ASSERT_NE(controller, nullptr);

    GenericBinding speed = ProbeCurve("", "Speed");
    // A curve of class 95 is matched to a controller parameter by the hash of its name, which is
    // how the clip comes to drive "Speed".
    speed.classID = 95;
    const ClipCurve curves[] = {
        { speed, { 1.0f }, true },
        { TransformCurve("Arm", kBindTransformPosition), { 0.0f, 0.0f, 0.0f }, true },
        { TransformCurve("Arm/Hand", kBindTransformPosition), { 0.0f, 0.0f, 0.0f }, true },
    };
    AnimationClip& clip = MakeBindingClip(m_Clips, std::vector<ClipCurve>(std::begin(curves), std::end(curves)));
    // The second reference is empty. It still gets its entry in the animation set, with a null
    // clip, so clip numbers used by the controller keep their meaning.
    const PPtr<AnimationClip> references[2] = { PPtr<AnimationClip>(&clip), PPtr<AnimationClip>() };
    AnimationSetBindings* set = CreateAnimationSetBindingsForController(*controller, references, 2, m_Allocator);
    ASSERT_NE(set, nullptr);
    m_Sets.push_back(set);
    const kinetra::AnimationSet& animationSet = *set->m_AnimationSet;
    ASSERT_EQ(animationSet.m_ParameterCount, 2u);
    // The place of a parameter in the controller's values is looked up and not taken from the
    // description. "Speed" maps to float slot 0; "Jump" has no curve and maps to -1.
    const int32_t speedIndex = kinetra::FindValueIndex(controller->m_Values.Get(), BindingCrc("Speed"));
    ASSERT_GE(speedIndex, 0);
    EXPECT_EQ(animationSet.m_ParameterToValue[speedIndex], 0);
    EXPECT_EQ(animationSet.m_ParameterToValue[1 - speedIndex], -1);
    EXPECT_EQ(animationSet.m_Clips[1].m_Clip, nullptr);

    ASSERT_EQ(animationSet.m_LayerCount, 2u);
    const kinetra::ValueArrayMask& base = *animationSet.m_LayerMasks[0];
    const kinetra::ValueArrayMask& arms = *animationSet.m_LayerMasks[1];
    // The skeleton mask works on transform paths only, so the float value stays enabled in both
    // layers.
    EXPECT_EQ(base.m_FloatValues[0], 1);
    EXPECT_EQ(base.m_PositionValues[0] + base.m_PositionValues[1], 2);
    EXPECT_EQ(arms.m_FloatValues[0], 1);
    // The arm is weighted, the hand has weight 0.
    uint32_t armSlot = set->m_TransformBindings[0].path == BindingCrc("Arm") ? 0 : 1;
    EXPECT_EQ(arms.m_PositionValues[armSlot], 1);
    EXPECT_EQ(arms.m_PositionValues[1 - armSlot], 0);
}

namespace
{
    // Game objects shaped as the avatar's transforms, below the fixture's root.
    void BuildAvatarHierarchy(const kinetra::builder::AvatarDescription& description, GameObject& root)
    {
        // Runs parallel to description.transforms, so a parent index can be used directly. Entry 0
        // is the given root, which keeps its own name and position.
        std::vector<GameObject*> objects(description.transforms.size(), nullptr);
        objects[0] = &root;
        for (size_t i = 1; i < description.transforms.size(); ++i)
        {
            const kinetra::builder::TransformDescription& t = description.transforms[i];
            // Needs each parent to come before its children in the description, because a later
            // parent would still be null here.
            objects[i] = &MakeGameObject(t.name.c_str(), objects[static_cast<size_t>(t.parent)]);
            TransformOf(*objects[i]).SetLocalPosition(Vector3f(t.local.t.x, t.local.t.y, t.local.t.z));
        }
    }
}

TEST_F(AnimationBindingTest, AHumanoidsSkeletonBindsItsHumanBonesAndForgetsADestroyedOne)
{
    const kinetra::builder::AvatarDescription description = kinetra::builder::MakeHumanoidAvatarDescription();
    kinetra::AvatarConstant* avatar = kinetra::builder::BuildAvatarConstant(description, m_Constants);
    ASSERT_NE(avatar, nullptr);
    ASSERT_FALSE(avatar->m_HumanSkeletonIndexArray.empty());
    // The fixture's own arm is removed, and the hand with it, so that only the avatar's transforms
    // are found below the root.
    DestroyGameObjectForTests(m_Arm);
    m_Arm = m_Hand = nullptr;
    BuildAvatarHierarchy(description, *m_Root);

    AvatarSkeletonBindings* skeleton = CreateAvatarSkeletonBindings(TransformOf(*m_Root), *avatar, m_Allocator);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->m_TransformChangeMask, 3u);
    EXPECT_EQ(skeleton->m_RootInstanceID, m_Root->GetInstanceID());
    const kinetra::Skeleton& nodes = *avatar->m_AvatarSkeleton;
    // Every human bone is bound to the transform of its path, with its local position in the pose.
    int32_t hipsNode = -1;
    for (uint32_t h = 0; h < avatar->m_HumanSkeletonIndexArray.size(); ++h)
    {
        const int32_t node = avatar->m_HumanSkeletonIndexArray[h];
        // A negative entry is a human bone that this avatar doesn't have, and it must be skipped
        // before it is used as an index.
        if (node < 0)
            continue;
        Transform* bound = skeleton->m_NodeTransforms[node];
        ASSERT_NE(bound, nullptr) << node;
        // The first human bone below the animated root.
        if (hipsNode < 0 && bound != &TransformOf(*m_Root))
            hipsNode = node;
        // A skeleton node is identified by the hash of its path from the root, so hashing the
        // bound transform's path must give the node's ID.
        EXPECT_EQ(nodes.m_ID.Get()[node], BindingCrc(Transform::CalculateTransformPath(*bound, &TransformOf(*m_Root)).c_str()));
        EXPECT_EQ(skeleton->m_SkeletonPose->m_X[static_cast<uint32_t>(node)].t.x, bound->GetLocalPosition().x);
    }
    ASSERT_GE(hipsNode, 0);
    Transform* hips = skeleton->m_NodeTransforms[hipsNode];
    ASSERT_NE(hips, nullptr);

    // Generic transform bindings on human bones stay unbound; others bind.
    GenericBinding hipsCurve = TransformCurve("", kBindTransformRotation);
    // The node's ID already is a path hash, so it replaces the one made from the empty path.
    hipsCurve.path = nodes.m_ID.Get()[hipsNode];
    const ClipCurve curves[] = { { hipsCurve, { 0.0f, 0.0f, 0.0f, 1.0f }, true } };
    AnimationSetBindings& set = SetOf({ std::vector<ClipCurve>(std::begin(curves), std::end(curves)) });
    // Created directly because Bind passes no avatar, and it is the avatar that tells which paths
    // are human bones.
    ControllerBindings* bindings = CreateControllerBindings(set, TransformOf(*m_Root), avatar, nullptr, true, m_Allocator);
    ASSERT_NE(bindings, nullptr);
    m_Bindings.push_back(bindings);
    // The human bone keeps its entry with a null target, so entries and value slots stay in step.
    // Its value is reached through the node map instead, where the second index picks the kind: 1
    // for this rotation, and 0 for a position in the optimized test.
    ASSERT_EQ(bindings->m_BoundTransformCount, 1u);
    EXPECT_EQ(bindings->m_BoundTransforms[0].targetObject, nullptr);
    EXPECT_EQ(bindings->m_SkeletonValueMap->m_NodeValueIndices[hipsNode][1], 0);

    DestroyGameObjectForTests(hips->GetGameObjectPtr());
    EXPECT_EQ(skeleton->m_NodeTransforms[hipsNode], nullptr);
    // The fixture has no list for skeleton bindings, so the test frees them itself.
    DestroyAvatarSkeletonBindings(skeleton, m_Allocator);
}

TEST_F(AnimationBindingTest, ReferenceCurvesApplyThroughTheirCustomBinding)
{
    m_Cache->RegisterIAnimationBinding(25, kRendererMaterialSlotBinding, const_cast<FakeSlotBinding*>(&s_SlotBinding));
    AddComponentUnchecked(*m_Hand, MeshRendererStandIn::kClassID, nullptr, nullptr, nullptr);
    GenericBinding slots[2];
    for (uint32_t i = 0; i < 2; ++i)
    {
        slots[i].path = i == 0 ? BindingCrc("Arm/Hand") : BindingCrc("Arm");
        slots[i].classID = 25;
        slots[i].customType = kRendererMaterialSlotBinding;
        slots[i].isPPtrCurve = 1;
        slots[i].attribute = i;
    }
    // Made on the stack with only reference bindings, and so kept out of m_Sets like the other set
    // built by hand.
    AnimationSetBindings set;
    set.m_PPtrBindingCount = 2;
    set.m_PPtrBindings = slots;
    ControllerBindings* bindings = CreateControllerBindings(set, TransformOf(*m_Root), nullptr, nullptr, true, m_Allocator);
    ASSERT_NE(bindings, nullptr);
    m_Bindings.push_back(bindings);
    // The arm has no renderer: its curve stays unbound and is skipped.
    EXPECT_EQ(bindings->m_PPtrBindings[0].kind, kRendererMaterialSlotBinding);
    EXPECT_EQ(bindings->m_PPtrBindings[1].kind, kUnbound);
    // The set has no value constant of its own, so one with two integers is made here. The second
    // value needs index 1, or both would share one place in the array.
    kinetra::ValueArrayConstant* constant = kinetra::CreateValueArrayConstant(kinetra::kValueTypeInt, 2, m_Allocator);
    constant->m_ValueArray[1].m_Index = 1;
    kinetra::ValueArray* values = kinetra::CreateValueArray(*constant, m_Allocator);
    m_Values.push_back(values);
    values->m_IntValues[0] = 41;
    values->m_IntValues[1] = 42;
    s_SlotBinding.m_Written.clear();
    ApplyPPtrValues(*bindings, *values);
    // Only 41 arrives: 42 belongs to the arm's curve, which has no target.
    EXPECT_EQ(s_SlotBinding.m_Written, std::vector<int32_t>{ 41 });
    // Freed once the array has been created from it; the array itself is left to TearDown.
    kinetra::DestroyValueArrayConstant(constant, m_Allocator);
}

TEST_F(AnimationBindingTest, SkeletonPosesWriteDirectlyOrThroughTheTransforms)
{
    Transform& arm = TransformOf(*m_Arm);
    Transform& hand = TransformOf(*m_Hand);
    arm.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    // Entry n of this array receives entry n of the pose, so both must have the same order and
    // length.
    Transform* nodes[3] = { &TransformOf(*m_Root), &arm, &hand };
    kinetra::SkeletonPose pose;
    kinetra::xform transforms[3];
    transforms[1].t = kinetra::float4(1.0f, 2.0f, 3.0f, 0.0f);
    // Not normalised: writing normalises it.
    transforms[1].q = kinetra::float4(0.0f, 0.0f, 0.0f, 2.0f);
    transforms[2].t = kinetra::float4(0.0f, 5.0f, 0.0f, 0.0f);
    transforms[2].s = kinetra::float4(4.0f, 4.0f, 4.0f, 1.0f);
    pose.m_X.m_Count = 3;
    // The pose only points at the local array, which has to outlive both writes below.
    pose.m_X.m_Data.Set(transforms);
    WriteSkeletonPoseToTransforms(nodes, 3, pose, 1);
    EXPECT_EQ(arm.GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    // The quaternion (0, 0, 0, 2) has length 2, so w becomes 1 after normalising.
    EXPECT_NEAR(arm.GetLocalRotation().w, 1.0f, 1e-5f);
    EXPECT_EQ(arm.GetPendingChanges() & 3u, 3u);
    // Sends what the direct write left pending, so the second half starts with the arm's new
    // placement already passed on.
    TransformOf(*m_Root).SendPendingChanges();

    // World positions, and a scale relative to the parent's where the flag asks for it.
    const uint8_t scaleFlags[3] = { 0, 0, 1 };
    // Null entries are skipped, which limits this write to the hand.
    Transform* handOnly[3] = { nullptr, nullptr, &hand };
    WriteSkeletonPoseThroughTransforms(handOnly, 3, pose, scaleFlags);
    // The pose's (0, 5, 0) is taken as a world position. Taken as local it would end at y = 2 + 2
    // * 5 = 12, below an arm at y = 2 with scale 2. The flagged scale is divided by the parent's:
    // 4 / 2 = 2.
    EXPECT_NEAR(hand.GetPosition().y, 5.0f, 1e-4f);
    EXPECT_EQ(hand.GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
}

TEST_F(AnimationBindingTest, OptimizedBindingsLeaveTransformsToTheSkeletonAndBindCurvesByNode)
{
    const kinetra::builder::AvatarDescription description = kinetra::builder::MakeGenericAvatarDescription(6);
    kinetra::AvatarConstant* avatar = kinetra::builder::BuildAvatarConstant(description, m_Constants);
    ASSERT_NE(avatar, nullptr);
    DestroyGameObjectForTests(m_Arm);
    m_Arm = m_Hand = nullptr;
    BuildAvatarHierarchy(description, *m_Root);
    const std::vector<std::string> paths = kinetra::builder::TransformPaths(description);
    // The first child of the root is the object built from entry 1 of the description, the one
    // that paths[1] names in the curves below.
    GameObject* owner = TransformOf(*m_Root).GetChild(0).GetGameObjectPtr();
    BindingProbe& probe = AddProbe(*owner);

    AvatarSkeletonBindings* skeleton = CreateExposedTransforms(TransformOf(*m_Root), *avatar, m_Allocator);
    ASSERT_NE(skeleton, nullptr);
    // The root's children that are skeleton nodes; without a skinned mesh each keeps its own node.
    ASSERT_EQ(skeleton->m_ExposedTransformCount, static_cast<uint32_t>(TransformOf(*m_Root).GetChildrenCount()));
    for (uint32_t i = 0; i < skeleton->m_ExposedTransformCount; ++i)
    {
        const ExposedTransform& exposed = skeleton->m_ExposedTransforms[i];
        EXPECT_EQ(exposed.transform, &TransformOf(*m_Root).GetChild(static_cast<int32_t>(i)));
        EXPECT_GE(exposed.skeletonIndex, 0);
        // Equal indices mean that the exposed transform follows its own node and not another bone.
        EXPECT_EQ(exposed.rootBoneIndex, exposed.skeletonIndex);
    }

    const ClipCurve curves[] = {
        { TransformCurve(paths[1].c_str(), kBindTransformPosition), { 0.0f, 0.0f, 0.0f }, true },
        { ProbeCurve(paths[1].c_str(), "m_Speed"), { 1.0f }, true },
    };
    AnimationSetBindings& set = SetOf({ std::vector<ClipCurve>(std::begin(curves), std::end(curves)) });
    ControllerBindings* bindings = CreateControllerBindingsOptimized(set, TransformOf(*m_Root), *avatar, nullptr, *skeleton, true, m_Allocator);
    ASSERT_NE(bindings, nullptr);
    m_Bindings.push_back(bindings);
    // The position curve has no bound transform, yet it isn't lost: the node map below leads from
    // its skeleton node to position slot 0. Only the float curve is bound to an object in the
    // hierarchy.
    EXPECT_EQ(bindings->m_BoundTransformCount, 0u);
    EXPECT_FALSE(IsRootTransformAnimated(*bindings, false));
    EXPECT_EQ(bindings->m_HasRectTransform, 0);
    ASSERT_EQ(bindings->m_FloatBindingCount, 1u);
    EXPECT_EQ(bindings->m_FloatBindings[0].targetObject, &probe);
    const int32_t node = kinetra::FindIndex(*avatar->m_AvatarSkeleton, BindingCrc(paths[1].c_str()));
    ASSERT_GE(node, 0);
    EXPECT_EQ(bindings->m_SkeletonValueMap->m_NodeValueIndices[node][0], 0);
    DestroyAvatarSkeletonBindings(skeleton, m_Allocator);
}

TEST_F(AnimationBindingTest, RectTransformsAreWrittenThroughTheirSettersWithTheirTolerance)
{
    GameObject* panel = CreateGameObject("Panel", "RectTransform", nullptr);
    ASSERT_NE(panel, nullptr);
    Transform& rect = *static_cast<Transform*>(panel->GetTransformPtr());
    // The class is checked first, because a plain transform here would let the rest run without
    // covering the setter path.
    ASSERT_TRUE(rect.IsDerivedFromClassID(224));
    // Parenting gives the panel its path for the curve and also hands it to the root, which takes
    // it along in TearDown.
    rect.SetParent(&TransformOf(*m_Root), 0);
    const ClipCurve position{ TransformCurve("Panel", kBindTransformPosition), { 0.0f, 0.0f, 0.0f }, true };
    AnimationSetBindings& set = SetOf({ { position } });
    ControllerBindings& bindings = Bind(set);
    EXPECT_EQ(bindings.m_HasRectTransform, 1);
    kinetra::ValueArray& values = ValuesFor(set);
    rect.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // Within the setters' tolerance: stored, but not a change.
    values.m_PositionValues[0] = kinetra::float4(1.000001f, 0.0f, 0.0f, 0.0f);
    WriteBoundTransforms(bindings, values, TransformOf(*m_Root));
    // The step from 1 to 1.000001 is too small to raise a change bit. The step to 2 below does,
    // and raises only the position's bit.
    EXPECT_EQ(rect.GetPendingChanges(), 0u);
    values.m_PositionValues[0] = kinetra::float4(2.0f, 0.0f, 0.0f, 0.0f);
    WriteBoundTransforms(bindings, values, TransformOf(*m_Root));
    EXPECT_EQ(rect.GetPendingChanges(), 1u);
    EXPECT_EQ(rect.GetLocalPosition().x, 2.0f);
}

TEST(GenericBindingOrder, TransformsComeFirstByAttributeThenPathAndTheRestByClassFlagTypePathScriptAttribute)
{
    // The two flags default to 0, so a row names them only where they decide the order.
    auto make = [](uint16_t classID, uint32_t path, uint32_t attribute, uint8_t pptr = 0, uint8_t custom = 0) {
        GenericBinding binding;
        binding.classID = classID;
        binding.path = path;
        binding.attribute = attribute;
        binding.isPPtrCurve = pptr;
        binding.customType = custom;
        return binding;
    };
    struct Case
    {
        GenericBinding a;
        GenericBinding b;
    };
    // Each a sorts before b, and not the other way round.
    const Case cases[] = {
        { make(4, 9, 1), make(4, 1, 2) },
        { make(4, 1, 3), make(4, 2, 3) },
        { make(4, 0xFFFFFFFFu, 3), make(1, 0, 0) },
        { make(1, 5, 5), make(95, 0, 0) },
        { make(114, 5, 5), make(114, 0, 0, 1) },
        { make(25, 5, 5, 1, 21), make(25, 0, 0, 1, 22) },
        { make(95, 1, 0xFFFFFFFFu), make(95, 2, 0) },
        { make(95, 0xFFFFFFFFu, 1), make(95, 0xFFFFFFFFu, 2) },
    };
    // Most rows give a the larger value in a lower-ranked field, so that only the intended field
    // can put it first. For example, path 5 with custom type 21 comes before path 0 with type 22,
    // and class 4 comes before class 1 although its number is larger.
    const GenericBindingLess less;
    for (const Case& c : cases)
    {
        EXPECT_TRUE(less(c.a, c.b)) << c.a.classID << " " << c.a.path << " " << c.a.attribute;
        EXPECT_FALSE(less(c.b, c.a)) << c.a.classID << " " << c.a.path << " " << c.a.attribute;
    }
    // Equal bindings must not be less than each other, or the order would not be valid for the
    // standard sorting and searching functions.
    EXPECT_FALSE(less(make(114, 5, 5), make(114, 5, 5)));
    // For class 4 the attribute sets the count: 2 is a rotation with four components, 3 has three.
    // The last line uses attribute 2 with class 95 and gets 1, so the class is looked at first.
    EXPECT_EQ(CurveCountOfBinding(make(4, 0, 2)), 4u);
    EXPECT_EQ(CurveCountOfBinding(make(4, 0, 3)), 3u);
    EXPECT_EQ(CurveCountOfBinding(make(95, 0, 2)), 1u);
}
