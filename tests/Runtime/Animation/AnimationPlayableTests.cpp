// Tests of the animation playables on a 30-bone generic rig: a hand-built graph (two clips in a
// mixer, under a layer mixer with an override and a masked additive layer) against the clips' own
// curves and the root motion of the clips blended directly; the mixer's blending path; a clip
// without curves that keeps its layer's values; events on entry; the base's broadcasts and the
// destruction of a subgraph; and the integer table of sampled values.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationPlayables.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/AnimationClips/AnimationEvent.h"
#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ClipRootMotion.h"
#include "Runtime/Kinetra/HumanCurveNames.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/MotionOutput.h"
#include "Runtime/Kinetra/NodeNameTable.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tools/KinetraBuilder/ClipBuilder.h"

using namespace kinetra;

namespace
{
    constexpr uint32_t kBones = 30;

    // Tests can run in any order or alone, so each fixture calls this and the work is done once
    // per process. The class is registered only if nothing else has done so.
    void EnsureClipClass()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        EnsurePersistentManagerTestClasses();
        EnsureGameObjectTestEnvironment();
        // An entry may exist without a registration, so both pointers are checked before the class
        // counts as known.
        const ClassRegistrationEntry* entry = ClassRegistry::Get().GetRegistrationEntry(AnimationClip::kClassID);
        if (entry != nullptr && entry->registration != nullptr)
            return;
        // The tables are built from the registrations, so the class has to be registered before
        // BuildClassTables runs.
        RegisterAnimationClipClass(ClassRegistry::Get());
        ClassRegistry::Get().BuildClassTables();
    }

    // Curve k of a clip: value(t) = a + b t over [0, 1], exact under every curve kind.
    struct Line
    {
        float a, b;
        float At(float t) const { return a + b * t; }
    };

    // Uses one slope on both sides of the key. When it equals the slope between the keys, the
    // cubic curve through them is a straight line.
    Keyframe Key(float t, float v, float slope)
    {
        Keyframe key(t, v);
        key.inSlope = key.outSlope = slope;
        return key;
    }

    // continuesGroup marks a lane that belongs with the curve before it, such as y and z of a
    // position. A humanSlot of -1 means the curve has no such slot.
    void AddLine(builder::ClipDescription& description, const Line& line, bool continuesGroup, int32_t humanSlot = -1)
    {
        builder::ClipCurveDescription curve;
        // The keys lie one second apart, so the slope between them is (a + b) - a = b, the same as
        // the key slopes. That keeps the sampled values equal to Line::At.
        const Keyframe keys[2] = { Key(0.0f, line.At(0.0f), line.b), Key(1.0f, line.At(1.0f), line.b) };
        curve.curve.Assign(keys, keys + 2);
        curve.continuesGroup = continuesGroup;
        curve.humanSlot = humanSlot;
        description.curves.push_back(curve);
    }

    // The position lanes of bone b in clip k.
    Line PositionLine(uint32_t k, uint32_t b, uint32_t c)
    {
        // Start and slope both depend on clip, bone and lane, so a mixed-up index shows in the
        // result. For clip 1, bone 2, lane 0 the start is 0.2 + 0 + 1 = 1.2 and the slope 0.5 -
        // 0.2 + 0.02 = 0.32, giving 1.392 at time 0.6.
        return Line{ 0.1f * static_cast<float>(b) + static_cast<float>(c) + static_cast<float>(k), 0.5f * static_cast<float>(c + 1) - 0.2f * static_cast<float>(k) + 0.01f * static_cast<float>(b) };
    }

    // A clip animating the positions of bones [0, positions), float 0 when k is 0 else float 1,
    // and a root motion walking along x at 1 + k per cycle.
    struct TestClip
    {
        // Destroyed by the fixture's TearDown, not by this struct.
        AnimationClip* clip = nullptr;
        // For each bone, the number of its first position curve in the built clip, or -1 when the
        // clip does not animate it.
        std::vector<int32_t> positions;
        // The same for the two float values of the rig.
        std::vector<int32_t> floats;
        AnimationClipBinding binding;
    };

    class AnimationPlayableTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureClipClass();
            // Raw memory from the allocator with the object constructed in place, which is why
            // TearDown hands it back through Deallocate and not delete.
            m_Constant = static_cast<ValueArrayConstant*>(m_Allocator.Allocate(sizeof(ValueArrayConstant), alignof(ValueArrayConstant)));
            new (m_Constant) ValueArrayConstant();
            // 93 values: position, rotation and scale for each of the 30 bones, then two floats
            // and one integer.
            const uint32_t count = 3 * kBones + 3;
            ValueConstant* entries = memory::ConstructArray<ValueConstant>(m_Allocator, count);
            m_Constant->m_ValueArray.m_Data.Set(entries);
            m_Constant->m_ValueArray.m_Count = count;
            const uint32_t types[3] = { kValueTypePosition, kValueTypeQuaternion, kValueTypeScale };
            for (uint32_t t = 0; t < 3; ++t)
            {
                for (uint32_t b = 0; b < kBones; ++b)
                {
                    // The id is unique over the whole table, while the index counts within one
                    // type. The rotation of bone 4 is entry 34 with id 2004 and index 4.
                    entries[t * kBones + b].m_ID = 1000 * (t + 1) + b;
                    entries[t * kBones + b].m_Type = types[t];
                    entries[t * kBones + b].m_Index = b;
                }
            }
            entries[3 * kBones] = ValueConstant{ 1, 0, kValueTypeFloat, 0 };
            entries[3 * kBones + 1] = ValueConstant{ 2, 0, kValueTypeFloat, 1 };
            entries[3 * kBones + 2] = ValueConstant{ 3, 0, kValueTypeInt, 0 };
            // The array is sized from the constant, so the entries above have to be complete
            // first.
            m_Defaults = CreateValueArray(*m_Constant, m_Allocator);
            ASSERT_NE(m_Defaults, nullptr);
            for (uint32_t b = 0; b < kBones; ++b)
            {
                // Negative x values do not occur in either clip between times 0 and 1, so a
                // default cannot be taken for a sampled position. Bone 20, for example, has -21.
                m_Defaults->m_PositionValues[b] = float4(-1.0f - static_cast<float>(b), 2.0f, 3.0f, 0.0f);
                m_Defaults->m_QuaternionValues[b] = float4(0.0f, 0.0f, 0.0f, 1.0f);
                m_Defaults->m_ScaleValues[b] = float4(1.0f, 1.0f, 1.0f, 1.0f);
            }
            // The tests' expected numbers use 5, 6 and 7 directly, so a change here has to be
            // followed there.
            m_Defaults->m_FloatValues[0] = 5.0f;
            m_Defaults->m_FloatValues[1] = 6.0f;
            m_Defaults->m_IntValues[0] = 7;
            m_Evaluation.m_ValueConstant = m_Constant;
            m_Evaluation.m_DefaultValues = m_Defaults;
            m_Evaluation.m_HasRootMotion = true;
            // Clip 0 animates all 30 bones and clip 1 only the first 15, which leaves bones 15 to
            // 29 for the cases where a blend is incomplete.
            m_Clips[0] = MakeClip(0, kBones);
            m_Clips[1] = MakeClip(1, 15);
            // These are copies. FinishBindings later writes the curve pointers into them and not
            // into the binding inside TestClip.
            m_ClipBindings[0] = m_Clips[0].binding;
            m_ClipBindings[1] = m_Clips[1].binding;
            m_Bindings.m_Constant = &m_Evaluation;
            m_Bindings.m_Clips = m_ClipBindings;
            m_Bindings.m_ClipCount = 2;
            // The finishing step divides the root motion by this time, hence the 0.2 in the
            // velocity checks.
            m_Frame.m_DeltaTime = 0.2f;
            // Holds a pointer to m_Frame, so a test can change the frame's values afterwards
            // without setting up the input again.
            m_Input.m_FrameInput = &m_Frame;
            m_Output = CreateEvaluationOutput(*m_Constant, true, false, true, m_Allocator);
            ASSERT_NE(m_Output, nullptr);
        }

        // Also runs when SetUp stopped at an assertion, so the constant and the clips are checked
        // for null. The two arrays laid out by the constant are released before it.
        void TearDown() override
        {
            DestroyEvaluationOutput(m_Output, m_Allocator);
            DestroyValueArray(m_Defaults, m_Allocator);
            if (m_Constant != nullptr)
            {
                // The pointer to the entries is stored inside the constant, so they have to be
                // released first.
                m_Allocator.Deallocate(m_Constant->m_ValueArray.m_Data.Get());
                m_Allocator.Deallocate(m_Constant);
            }
            for (TestClip& clip : m_Clips)
            {
                if (clip.clip != nullptr)
                    DestroyObjectImmediately(clip.clip);
            }
        }

        // Describes the curves, builds the clip from them and then translates positions in the
        // description into the built clip's curve numbers. The caller's fixture owns the clip that
        // is returned.
        TestClip MakeClip(uint32_t k, uint32_t positions)
        {
            TestClip result;
            result.clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateNormal));
            builder::ClipDescription description;
            // Index in the description of each bone's x lane. The builder numbers curves in its
            // own way, so these indices are not used for binding before they have gone through
            // curveNumbers.
            std::vector<uint32_t> firstOfBone;
            for (uint32_t b = 0; b < positions; ++b)
            {
                firstOfBone.push_back(static_cast<uint32_t>(description.curves.size()));
                for (uint32_t c = 0; c < 3; ++c)
                    AddLine(description, PositionLine(k, b, c), c != 0);
            }
            const uint32_t floatCurve = static_cast<uint32_t>(description.curves.size());
            // Clip 0 gives 10 + t and clip 1 gives 20 + t.
            AddLine(description, Line{ 10.0f * static_cast<float>(k + 1), 1.0f }, false);
            // Clip 1 carries a gravity weight.
            if (k == 1)
            {
                // A flat curve, so the expected weight is 0.25 whatever the clip's time. It is
                // recognised by the hash set as its id, not by a binding.
                AddLine(description, Line{ 0.25f, 0.0f }, false);
                description.curves.back().id = NodeNameTable::GetHash(NodeNameTable::kGravityWeight);
            }
            const uint32_t motion = static_cast<uint32_t>(description.curves.size());
            // Three position lanes followed by the four of a rotation. Clip 0 moves 1 along x per
            // cycle and clip 1 moves 2, both drift 0.25 along z, and the rotation stays (0, 0, 0,
            // 1).
            const Line lanes[7] = { { 0.0f, 1.0f + static_cast<float>(k) }, { 0.0f, 0.0f }, { 0.0f, 0.25f }, { 0.0f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f }, { 1.0f, 0.0f } };
            for (uint32_t lane = 0; lane < 7; ++lane)
                AddLine(description, lanes[lane], lane != 0, static_cast<int32_t>(kMotionCurveStart + lane));
            (void)motion;
            // Built in the clip's own allocator, because SetMuscleClip below gives the result to
            // the clip.
            const builder::BuiltClip built = builder::BuildClipMuscleConstant(description, result.clip->GetBlobAllocator());
            // An expectation and not an assertion, since a fatal assertion cannot be used in a
            // function that returns a value.
            EXPECT_NE(built.constant, nullptr);
            result.clip->SetMuscleClip(built.constant, built.byteSize);
            // Bones without curves keep -1, which makes their value count as not written by this
            // clip.
            result.positions.assign(kBones, -1);
            for (uint32_t b = 0; b < positions; ++b)
                result.positions[b] = static_cast<int32_t>(built.curveNumbers[firstOfBone[b]]);
            result.floats.assign(2, -1);
            // The clips drive different floats, so each of the two values has one clip that leaves
            // it alone.
            result.floats[k == 0 ? 0 : 1] = static_cast<int32_t>(built.curveNumbers[floatCurve]);
            result.binding.m_Clip = result.clip;
            return result;
        }

        // Points the bindings at the storage of the vectors in m_Clips. Those vectors must not be
        // resized while a playable uses the bindings, and the call has to come before
        // AllocateMemoryRecursive in tests that sample these clips.
        void FinishBindings()
        {
            for (uint32_t i = 0; i < 2; ++i)
            {
                m_ClipBindings[i].m_Values.m_PositionCurves = m_Clips[i].positions.data();
                m_ClipBindings[i].m_Values.m_FloatCurves = m_Clips[i].floats.data();
            }
        }

        // Sets the time twice because a clip playable works on a step: the first call supplies the
        // previous time and the second the current one. Root motion and events cover the span
        // between them.
        AnimationClipPlayable* NewClip(uint32_t k, float previous, float time)
        {
            AnimationClipPlayable* playable = AnimationPlayable::Create<AnimationClipPlayable>(m_Allocator);
            playable->SetClip(m_Clips[k].clip);
            playable->SetTime(previous);
            playable->SetTime(time);
            return playable;
        }

        // The root motion a clip gives between the times, straight from the kinetra functions.
        MotionOutput MotionOf(uint32_t k, float previous, float time)
        {
            const ClipMuscleConstant& muscle = *GetMuscleClipIfValid(*m_Clips[k].clip);
            // Scratch memory of this call's own, so that sampling here leaves the state of the
            // playables under test alone.
            ClipMemory* memory = CreateClipMemory(*muscle.m_Clip, GetClipCurveCount(*muscle.m_Clip), m_Allocator);
            ClipMotionInput input;
            input.m_PreviousTime = previous;
            input.m_Time = time;
            MotionOutput motion;
            ResetMotionOutput(motion);
            EvaluateClipRootMotion(muscle, input, motion, *memory);
            DestroyClipMemory(memory, m_Allocator);
            // As a clip playable hands it on: the step of its own time, not a velocity.
            motion.m_Velocity = kinetra::math::Scale(motion.m_Velocity, motion.m_DeltaTime);
            motion.m_AngularVelocity = kinetra::math::Scale(motion.m_AngularVelocity, motion.m_DeltaTime);
            return motion;
        }

        // The order matters. PrepareEvaluation may still read the last result, as a capturing pose
        // does, so the output is cleared only after it. Finishing comes last: it fills the values
        // nobody wrote with defaults and turns the motion step into a velocity.
        void Evaluate(AnimationPlayable& root)
        {
            root.PrepareEvaluation(m_Evaluation, *m_Output);
            PrepareEvaluationOutput(m_Evaluation, *m_Output);
            root.Evaluate(m_Evaluation, m_Input, *m_Output);
            FinishEvaluationOutput(m_Evaluation, m_Input, *m_Output);
        }

        // Declared first and therefore destroyed last, after the members whose memory came from
        // it.
        memory::KinetraAllocator m_Allocator{ kMemAnimation };
        ValueArrayConstant* m_Constant = nullptr;
        ValueArray* m_Defaults = nullptr;
        AnimationEvaluationConstant m_Evaluation;
        TestClip m_Clips[2];
        AnimationClipBinding m_ClipBindings[2];
        AnimationPlayableBindings m_Bindings;
        AvatarInput m_Frame;
        AnimationEvaluationInput m_Input;
        AnimationEvaluationOutput* m_Output = nullptr;
    };

    // Compares all four lanes. With a tolerance of 0 the values have to be equal, which is used
    // where a value should be copied and not computed.
    void ExpectNear(const float4& a, const float4& b, float tolerance, const char* what, uint32_t index)
    {
        EXPECT_NEAR(a.x, b.x, tolerance) << what << " " << index;
        EXPECT_NEAR(a.y, b.y, tolerance) << what << " " << index;
        EXPECT_NEAR(a.z, b.z, tolerance) << what << " " << index;
        EXPECT_NEAR(a.w, b.w, tolerance) << what << " " << index;
    }

    // Not clamped; w = 0 gives a and w = 1 gives b.
    float4 Lerp(const float4& a, const float4& b, float w)
    {
        return float4(a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w, a.w + (b.w - a.w) * w);
    }

    // The expected position straight from the line formulas, without sampling a clip. The fourth
    // lane is 0.
    float4 Position(uint32_t k, uint32_t b, float t)
    {
        return float4(PositionLine(k, b, 0).At(t), PositionLine(k, b, 1).At(t), PositionLine(k, b, 2).At(t), 0.0f);
    }
}

// Expected values are computed in the order the layers apply, from the mixer through the override
// to the additive layer, so each step below matches one part of the graph.
TEST_F(AnimationPlayableTest, MixedAndLayeredGraphGivesTheBlendOfTheClips)
{
    FinishBindings();
    // Layer 0: clips 0 and 1 mixed 0.3 / 0.7. Layer 1: clip 1 again, override at 0.5. Layer 2:
    // clip 0 again, additive at 0.8, masked to the positions of bones 0-9.
    AnimationClipPlayable* a = NewClip(0, 0.2f, 0.4f);
    // The four clip playables stand at different times, so a value taken from the wrong one
    // differs even where two of them share a clip.
    AnimationClipPlayable* b = NewClip(1, 0.3f, 0.6f);
    AnimationClipPlayable* over = NewClip(1, 0.1f, 0.25f);
    AnimationClipPlayable* add = NewClip(0, 0.5f, 0.8f);
    AnimationMixerPlayable* mixer = AnimationPlayable::Create<AnimationMixerPlayable>(m_Allocator);
    AnimationLayerMixerPlayable* layers = AnimationPlayable::Create<AnimationLayerMixerPlayable>(m_Allocator);
    ASSERT_TRUE(ConnectAnimationPlayables(a, mixer, 0, -1));
    ASSERT_TRUE(ConnectAnimationPlayables(b, mixer, 0, -1));
    mixer->SetInputWeight(0, 0.3f);
    mixer->SetInputWeight(1, 0.7f);
    // Makes by hand both halves of the link, the input on the parent and the output on the child,
    // where ConnectAnimationPlayables does it in one call.
    ASSERT_TRUE(layers->SetInputConnection(mixer, -1) && mixer->SetOutputConnection(layers, 0));
    EXPECT_TRUE(layers->IsGraphChanged()) << "a connection made outside the animation operations marks the graph";
    // Ports are filled in the order of connection, so this becomes layer 1 and the next one layer
    // 2.
    ASSERT_TRUE(ConnectAnimationPlayables(over, layers, 0, -1));
    ASSERT_TRUE(ConnectAnimationPlayables(add, layers, 0, -1));
    // Layer 0 keeps the weight it has from being connected, which the expected values take as 1.
    layers->SetInputWeight(1, 0.5f);
    layers->SetInputWeight(2, 0.8f);
    ValueArrayMask* mask = CreateValueArrayMask(*m_Constant, m_Allocator);
    ASSERT_NE(mask, nullptr);
    // The rest of the mask stays unset, floats included. That is why the additive clip 0 does not
    // show up in the expected float 0.
    for (uint32_t i = 0; i < 10; ++i)
        mask->m_PositionValues[i] = 1;
    ASSERT_NE(layers->GetLayer(2), nullptr);
    // The additive layer is not given root motion, so the expected motion further down is made
    // from the other two layers only.
    layers->GetLayer(0)->m_RootMotion = true;
    layers->GetLayer(1)->m_RootMotion = true;
    layers->GetLayer(2)->m_Additive = true;
    layers->GetLayer(2)->m_ValueMask = mask;
    // Comes after the connections and the layer settings are complete. The graph-changed mark seen
    // above must be gone once the graph has been evaluated.
    AllocateMemoryRecursive(layers, &m_Bindings);
    Evaluate(*layers);
    EXPECT_FALSE(layers->IsGraphChanged());

    const ValueArray& values = *m_Output->m_Values;
    for (uint32_t bone = 0; bone < kBones; ++bone)
    {
        // Clip 1 animates bones 0-14 only: past them the mixer completes clip 0's 0.3 by defaults.
        const float4 other = bone < 15 ? Position(1, bone, 0.6f) : m_Defaults->m_PositionValues[bone];
        // For bone 20, x is 2.28 in clip 0 at time 0.4 and -21 by default, so the mix is 0.3 *
        // 2.28 + 0.7 * -21 = -14.016.
        float4 expected = Lerp(Position(0, bone, 0.4f), other, 0.7f);
        // Clip 1 has no curves for the other bones, so the override layer leaves them as the mixer
        // made them, with no blending towards defaults.
        if (bone < 15)
            expected = Lerp(expected, Position(1, bone, 0.25f), 0.5f);
        if (bone < 10)
        {
            // Additive: what the clip changed since its first frame.
            const float4 d = kinetra::math::Sub(Position(0, bone, 0.8f), Position(0, bone, 0.0f));
            // For bone 0 the x lane rises by 0.5 * 0.8 = 0.4 since the clip's start, so the layer
            // adds 0.8 * 0.4 = 0.32.
            expected = float4(expected.x + 0.8f * d.x, expected.y + 0.8f * d.y, expected.z + 0.8f * d.z, expected.w + 0.8f * d.w);
        }
        ExpectNear(values.m_PositionValues[bone], expected, 1e-5f, "position", bone);
        // No clip here animates rotation or scale, so the defaults must arrive unchanged.
        ExpectNear(values.m_QuaternionValues[bone], m_Defaults->m_QuaternionValues[bone], 0.0f, "rotation", bone);
        ExpectNear(values.m_ScaleValues[bone], m_Defaults->m_ScaleValues[bone], 0.0f, "scale", bone);
    }
    // Float 0 is clip 0's only: 0.3 of it, 0.7 of the default; float 1 is clip 1's, then layered.
    EXPECT_NEAR(values.m_FloatValues[0], 0.3f * (10.0f + 0.4f) + 0.7f * 5.0f, 1e-5f);
    // The mixer gives 0.3 * 6 + 0.7 * 20.6 = 16.22, and half of that plus half of 20.25 is 18.235.
    EXPECT_NEAR(values.m_FloatValues[1], 0.5f * (0.3f * 6.0f + 0.7f * (20.0f + 0.6f)) + 0.5f * (20.0f + 0.25f), 1e-5f);
    EXPECT_EQ(values.m_IntValues[0], 7);

    // Root motion: the two clips' motion accumulated by the mixer's weights, the override layer's
    // laid over it by 0.5, then divided by the frame's time.
    MotionOutput expected;
    // Accumulating starts from a cleared output, adds each motion with its weight and ends with
    // the total weight of 1. The layers are blended into a separate output that starts from a
    // reset one.
    ClearMotionOutput(expected);
    const HumanPoseMask none;
    const MotionOutput ma = MotionOf(0, 0.2f, 0.4f);
    const MotionOutput mb = MotionOf(1, 0.3f, 0.6f);
    AccumulateMotionOutput(expected, ma, 0.3f, true, false, none);
    AccumulateMotionOutput(expected, mb, 0.7f, true, false, none);
    FinishMotionOutput(expected, 1.0f, true, false, none);
    MotionOutput layered;
    ResetMotionOutput(layered);
    BlendMotionOutput(layered, expected, 1.0f, true, false, none);
    BlendMotionOutput(layered, MotionOf(1, 0.1f, 0.25f), 0.5f, true, false, none);
    const MotionOutput& motion = *m_Output->m_MotionOutput;
    // The frame's time, not one of the clip steps, which are 0.2, 0.3 and 0.15 long.
    EXPECT_EQ(motion.m_DeltaTime, 0.2f);
    ExpectNear(motion.m_Velocity, float4(layered.m_Velocity.x / 0.2f, layered.m_Velocity.y / 0.2f, layered.m_Velocity.z / 0.2f, layered.m_Velocity.w / 0.2f), 1e-5f, "velocity", 0);
    // Guards the comparison above, which would also hold if both velocities were zero.
    EXPECT_GT(std::fabs(layered.m_Velocity.x), 0.01f) << "the clips walk";
    // The current motion is a placement and not a rate, so it is compared without dividing by the
    // time.
    ExpectNear(motion.m_MotionX[kMotionCurrent].t, layered.m_MotionX[kMotionCurrent].t, 1e-5f, "current motion", 0);

    // Frees the evaluation memory down the tree but keeps the nodes, so a, two levels below, can
    // still be asked. DestroyGraph then removes the nodes, and the mask goes after the layer that
    // points to it.
    ReleaseRecursive(layers);
    EXPECT_FALSE(a->IsMemoryAllocated());
    layers->DestroyGraph(m_Allocator);
    DestroyValueArrayMask(mask, m_Allocator);
}

TEST_F(AnimationPlayableTest, MixerShortcutAndBlendingPath)
{
    FinishBindings();
    AnimationClipPlayable* a = NewClip(0, 0.0f, 0.4f);
    AnimationClipPlayable* b = NewClip(1, 0.0f, 0.6f);
    AnimationMixerPlayable* mixer = AnimationPlayable::Create<AnimationMixerPlayable>(m_Allocator);
    ASSERT_TRUE(ConnectAnimationPlayables(a, mixer, 0, -1));
    ASSERT_TRUE(ConnectAnimationPlayables(b, mixer, 0, -1));
    // Port 0 keeps its weight of 1 from the connection, leaving exactly one weighted input.
    mixer->SetInputWeight(1, 0.0f);
    AllocateMemoryRecursive(mixer, &m_Bindings);
    // Connecting and allocating do not move time: the mixer is still at 0 and the clip at the 0.4
    // it was given.
    EXPECT_EQ(mixer->GetTime(), 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(a->GetTime()), 0.4f);

    // One input at weight 1: evaluated straight into the output.
    Evaluate(*mixer);
    ExpectNear(m_Output->m_Values->m_PositionValues[20], Position(0, 20, 0.4f), 1e-5f, "straight", 20);
    // Float 1 belongs to clip 1, whose weight is 0, so the default must come through exactly.
    EXPECT_NEAR(m_Output->m_Values->m_FloatValues[1], 6.0f, 0.0f);

    // At 0.999 it is blended, and the defaults complete the rest.
    mixer->SetInputWeight(0, 0.999f);
    Evaluate(*mixer);
    const float4 p = Position(0, 20, 0.4f);
    const float4 d = m_Defaults->m_PositionValues[20];
    // For x that is 0.999 * 2.28 - 0.001 * 21 = 2.25672, far enough from the unblended 2.28 for
    // the tolerance to tell the two paths apart.
    ExpectNear(m_Output->m_Values->m_PositionValues[20], float4(0.999f * p.x + 0.001f * d.x, 0.999f * p.y + 0.001f * d.y, 0.999f * p.z + 0.001f * d.z, 0.0f), 1e-5f, "blended", 20);
    EXPECT_NEAR(m_Output->m_Values->m_FloatValues[0], 0.999f * 10.4f + 0.001f * 5.0f, 1e-5f);

    // The missing 0.001 of weight must not pull the value away from 1.
    EXPECT_EQ(m_Output->m_MotionOutput->m_GravityWeight, 1.0f) << "clip 0 has no gravity weight";

    // Clip 1 alone: its gravity weight reaches the motion output.
    mixer->SetInputWeight(0, 0.0f);
    mixer->SetInputWeight(1, 1.0f);
    Evaluate(*mixer);
    EXPECT_FLOAT_EQ(m_Output->m_MotionOutput->m_GravityWeight, 0.25f);

    // No weighted input: every value takes its default.
    mixer->SetInputWeight(1, 0.0f);
    Evaluate(*mixer);
    ExpectNear(m_Output->m_Values->m_PositionValues[3], m_Defaults->m_PositionValues[3], 0.0f, "none", 3);
    ReleaseRecursive(mixer);
    mixer->DestroyGraph(m_Allocator);
}

TEST_F(AnimationPlayableTest, ClipWithoutCurvesKeepsTheLayersValuesWhenItWritesNoDefaults)
{
    // Gets no muscle data, so there is nothing to sample. It is not among the fixture's clips
    // either, so the test destroys it itself after the playable that refers to it.
    AnimationClip* empty = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateNormal));
    AnimationClipPlayable* playable = AnimationPlayable::Create<AnimationClipPlayable>(m_Allocator);
    playable->SetClip(empty);
    AllocateMemoryRecursive(playable, &m_Bindings);
    ValueArray* layer = CreateValueArray(*m_Constant, m_Allocator);
    ASSERT_NE(layer, nullptr);
    // Starts equal to the defaults and then differs in two values, which are the ones that show
    // whether the layer or the defaults were used.
    CopyValueArray(*m_Defaults, *layer);
    layer->m_PositionValues[4] = float4(9.0f, 8.0f, 7.0f, 0.0f);
    layer->m_FloatValues[1] = -3.0f;
    // A copy, so that the fixture's input does not keep a pointer to the layer array released at
    // the end.
    AnimationEvaluationInput input = m_Input;
    input.m_LayerValues = layer;

    // The layer's values have to survive FinishEvaluationOutput, which replaces values that count
    // as unwritten by their defaults.
    playable->m_WriteDefaultValues = false;
    PrepareEvaluationOutput(m_Evaluation, *m_Output);
    playable->Evaluate(m_Evaluation, input, *m_Output);
    FinishEvaluationOutput(m_Evaluation, input, *m_Output);
    ExpectNear(m_Output->m_Values->m_PositionValues[4], float4(9.0f, 8.0f, 7.0f, 0.0f), 0.0f, "kept", 4);
    EXPECT_EQ(m_Output->m_Values->m_FloatValues[1], -3.0f);

    // Writing defaults, the same clip leaves every value to the defaults.
    playable->m_WriteDefaultValues = true;
    PrepareEvaluationOutput(m_Evaluation, *m_Output);
    playable->Evaluate(m_Evaluation, input, *m_Output);
    FinishEvaluationOutput(m_Evaluation, input, *m_Output);
    ExpectNear(m_Output->m_Values->m_PositionValues[4], m_Defaults->m_PositionValues[4], 0.0f, "default", 4);
    playable->DestroyGraph(m_Allocator);
    DestroyValueArray(layer, m_Allocator);
    DestroyObjectImmediately(empty);
}

TEST_F(AnimationPlayableTest, PosePlayableReplaysWhatItCaptured)
{
    AnimationPosePlayable* pose = AnimationPlayable::Create<AnimationPosePlayable>(m_Allocator);
    AllocateMemoryRecursive(pose, &m_Bindings);
    // Before any capture it replays the defaults it was given.
    Evaluate(*pose);
    ExpectNear(m_Output->m_Values->m_PositionValues[7], m_Defaults->m_PositionValues[7], 0.0f, "defaults", 7);
    // The layer's last output, captured at the next preparation.
    m_Output->m_Values->m_PositionValues[7] = float4(4.0f, 5.0f, 6.0f, 0.0f);
    m_Output->m_Values->m_FloatValues[0] = 42.0f;
    // Marks all values as written, because the capture takes the mask along with the values and
    // the replay is checked for it below.
    SetValueArrayMask(*m_Output->m_ValueMask, 1);
    m_Output->m_MotionOutput->m_Velocity = float4(1.0f, 0.0f, 0.0f, 0.0f);
    // A request for a single capture: PrepareEvaluation takes the copy and clears the flag, so
    // later frames do not overwrite the pose.
    pose->m_Capture = true;
    pose->PrepareEvaluation(m_Evaluation, *m_Output);
    EXPECT_FALSE(pose->m_Capture);
    // Whatever the output holds later, the pose comes back.
    PrepareEvaluationOutput(m_Evaluation, *m_Output);
    // Spoils the output after the capture, so the 42 expected below can only come from the pose's
    // own copy.
    m_Output->m_Values->m_FloatValues[0] = -1.0f;
    pose->Evaluate(m_Evaluation, m_Input, *m_Output);
    ExpectNear(m_Output->m_Values->m_PositionValues[7], float4(4.0f, 5.0f, 6.0f, 0.0f), 0.0f, "replayed", 7);
    EXPECT_EQ(m_Output->m_Values->m_FloatValues[0], 42.0f);
    EXPECT_EQ(m_Output->m_ValueMask->m_FloatValues[0], 1);
    // Still 1 because FinishEvaluationOutput is not called here; it would divide by the 0.2 of the
    // frame and give 5.
    EXPECT_EQ(m_Output->m_MotionOutput->m_Velocity.x, 1.0f);
    ReleaseRecursive(pose);
    pose->DestroyGraph(m_Allocator);
}

TEST_F(AnimationPlayableTest, EventsAtTheClipsStartFireOnEntry)
{
    AnimationClip& clip = *m_Clips[0].clip;
    AnimationEvent atStart;
    atStart.time = 0.0f;
    atStart.functionName = "Begin";
    // The clip is made anew for each test, so the event does not reach the others.
    clip.m_Events.push_back(atStart);
    AnimationClipPlayable* playable = NewClip(0, 0.0f, 0.1f);
    // Leaves the playable with a step from 0 to 0.1, so the event lies exactly on the start of the
    // step.
    playable->SetTime(0.0f);
    playable->SetTime(0.1f);
    struct Count
    {
        // The untyped pointer is the counter passed to VisitEventsInInterval.
        static void Visit(AnimationEvent&, void* n) { ++*static_cast<int*>(n); }
    };
    std::vector<AnimationEventRecord> events;
    // A record is collected in both rounds, as the weight is 1, but its range differs. In an
    // ordinary step an event on the start does not fire, since it belongs to the step that ended
    // there. On entry there was no such step, so the range has to take it in.
    for (uint32_t kinds : { 0u, uint32_t(AnimationClipPlayable::kMessageEntered) })
    {
        SCOPED_TRACE(kinds);
        events.clear();
        playable->SetMessageKinds(kinds);
        playable->CollectAnimationEvents(1.0f, events);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].m_Clip, &clip);
        EXPECT_EQ(events[0].m_ClipInstanceID, clip.GetInstanceID());
        int fired = 0;
        // Uses the range from the record as it is, so the test covers the collecting and the
        // visiting together.
        VisitEventsInInterval(clip.m_Events.data(), clip.m_Events.size(), events[0].m_RangeStart, events[0].m_RangeEnd, false, &Count::Visit, &fired);
        EXPECT_EQ(fired, kinds != 0 ? 1 : 0) << events[0].m_RangeStart << " .. " << events[0].m_RangeEnd;
    }
    // Without weight and without entry or exit nothing is collected.
    events.clear();
    playable->SetMessageKinds(0);
    playable->CollectAnimationEvents(0.0f, events);
    EXPECT_TRUE(events.empty());
    playable->DestroyGraph(m_Allocator);
}

namespace
{
    // Has to point to a live vector whenever a TracedMixer is destroyed, as the destructor writes
    // through it without a check.
    std::vector<int>* s_Destroyed = nullptr;

    // Records its destruction, and checks that its inputs are gone by then.
    class TracedMixer : public AnimationMixerPlayable
    {
    public:
        ~TracedMixer() override
        {
            s_Destroyed->push_back(id);
            // The ports themselves may still be there; what must be gone is the playable in each
            // of them.
            for (int32_t i = 0; i < GetInputCount(); ++i)
                EXPECT_EQ(GetAnimationInput(i), nullptr) << "input " << i << " of " << id << " still connected";
        }
        int id = 0;
    };

    class Parameters : public AnimationPlayable
    {
    public:
        // Stands in for a controller that knows the single parameter 5. For other ids it answers
        // that the parameter is missing, which differs from the 0 of a graph where nobody answers.
        uint32_t SetFloat(uint32_t id, float) override { return id == 5 ? kParameterDone : kParameterMissing; }
    };
}

TEST_F(AnimationPlayableTest, BroadcastsAndSubgraphDestruction)
{
    // Parameters: without a controller playable nothing answers (0), not "done".
    AnimationMixerPlayable* bare = AnimationPlayable::Create<AnimationMixerPlayable>(m_Allocator);
    AnimationMixerPlayable* inner = AnimationPlayable::Create<AnimationMixerPlayable>(m_Allocator);
    ASSERT_TRUE(ConnectAnimationPlayables(inner, bare, 0, -1));
    // An animation graph is never checked on a worker thread.
    EXPECT_FALSE(inner->CanPrepareOnWorkerThread());
    PlayableTraversal traversal;
    traversal.visitor = &PrepareFrameVisitor;
    FrameData frame;
    // The traversal starts at the upper mixer, and since its nodes refuse worker threads the
    // result must be not worker-safe.
    TraversePlayables(traversal, frame, bare, nullptr, 0, nullptr);
    EXPECT_EQ(traversal.workerSafe, 0);
    EXPECT_EQ(bare->SetFloat(5, 1.0f), 0u);
    EXPECT_EQ(bare->SetTrigger(5), 0u);
    Parameters* controller = AnimationPlayable::Create<Parameters>(m_Allocator);
    ASSERT_TRUE(ConnectAnimationPlayables(controller, inner, 0, -1));
    // The call is made on the upper mixer and reaches the controller two levels down, whose answer
    // is handed back up.
    EXPECT_EQ(bare->SetFloat(5, 1.0f), uint32_t(kParameterDone));
    EXPECT_EQ(bare->SetFloat(6, 1.0f), uint32_t(kParameterMissing));
    // An emptied port is skipped.
    DisconnectAnimationInput(inner, 0);
    EXPECT_EQ(bare->SetFloat(5, 1.0f), 0u);
    // After the disconnection the mixers no longer reach the controller, so it is destroyed by a
    // call of its own.
    controller->DestroyGraph(m_Allocator);
    bare->DestroyGraph(m_Allocator);

    // Three levels: children are destroyed (and so leave their parents' ports) before parents.
    std::vector<int> destroyed;
    s_Destroyed = &destroyed;
    TracedMixer* nodes[7];
    for (int i = 0; i < 7; ++i)
    {
        nodes[i] = AnimationPlayable::Create<TracedMixer>(m_Allocator);
        nodes[i]->id = i;
    }
    // Node i hangs under node (i - 1) / 2: nodes 1 and 2 under 0, nodes 3 and 4 under 1, nodes 5
    // and 6 under 2.
    for (int i = 1; i < 7; ++i)
        ASSERT_TRUE(ConnectAnimationPlayables(nodes[i], nodes[(i - 1) / 2], 0, -1));
    AllocateMemoryRecursive(nodes[0], &m_Bindings);
    // Node 6 is on the lowest level, so it shows that allocating and releasing go all the way
    // down.
    EXPECT_TRUE(nodes[6]->IsMemoryAllocated());
    ReleaseRecursive(nodes[0]);
    EXPECT_FALSE(nodes[6]->IsMemoryAllocated());
    nodes[0]->DestroyGraph(m_Allocator);
    // Each parent follows its own children: 3 and 4 before 1, 5 and 6 before 2, and the root last.
    EXPECT_EQ(destroyed, (std::vector<int>{ 3, 4, 1, 5, 6, 2, 0 }));
    // The vector is local to this test, so the pointer must not outlive it.
    s_Destroyed = nullptr;
}

TEST(AnimationClipValues, IntegerCurvesReadTheTableOnlyWithinIt)
{
    memory::KinetraAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = CreateValueArrayConstant(kValueTypeInt, 6, allocator);
    ASSERT_NE(constant, nullptr);
    ValueArray* defaults = CreateValueArray(*constant, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    // Defaults are negative and differ per value, so a result shows whether it came from the table
    // and, if not, from which default.
    for (uint32_t i = 0; i < 6; ++i)
        defaults->m_IntValues[i] = -100 - static_cast<int32_t>(i);
    // Curve values: in range, past the table, negative, not a number, infinite, and an index past
    // the clip's output.
    float curves[5] = { 2.0f, 3.0f, -1.0f, std::nanf(""), INFINITY };
    ClipOutput output;
    output.m_Values = curves;
    // The binding below also names curve 5, the first index past these five.
    output.m_Count = 5;
    const int32_t intCurves[6] = { 0, 1, 2, 3, 4, 5 };
    ClipValueBinding binding;
    binding.m_IntCurves = intCurves;
    // Two entries per value; a curve value of 2 reads entry 4.
    const int32_t table[6] = { 10, 11, 12, 13, 14, 15 };
    // Six entries, two per value. Curve value 2 reads entry 2 * 2 = 4, which is 14, while curve
    // value 3 would read entry 6, just past the end, and takes its default.
    ClipIntegerTable integers{ table, 6, 2 };
    ValuesFromClipOutput(*defaults, output, binding, integers, *values, *mask, 1);
    // Negative, NaN and infinite curve values have to be turned away before they become an index,
    // because converting such a float to an unsigned or too small integer type is undefined in
    // C++.
    const int32_t expected[6] = { 14, -101, -102, -103, -104, -105 };
    // A value that fell back to its default is not marked as written.
    const uint8_t flags[6] = { 1, 0, 0, 0, 0, 0 };
    for (uint32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(values->m_IntValues[i], expected[i]) << i;
        EXPECT_EQ(mask->m_IntValues[i], flags[i]) << i;
    }
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArray(defaults, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST_F(AnimationPlayableTest, FinishingTurnsTheStepIntoVelocitiesUnlessTheyBlendLinearly)
{
    struct Case
    {
        float dt;
        uint8_t linear;
        float velocity;
    };
    // A step of 2 over 0.5 seconds becomes a velocity of 4. With linear blending it stays 2, and a
    // frame of zero length gives 0 instead of a division by zero.
    const Case cases[] = { { 0.5f, 0, 4.0f }, { 0.5f, 1, 2.0f }, { 0.0f, 0, 0.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dt);
        // Clears the marks of the round before, so that float 1 counts as unwritten again.
        PrepareEvaluationOutput(m_Evaluation, *m_Output);
        m_Output->m_MotionOutput->m_Velocity = float4(2.0f, 0.0f, 0.0f, 0.0f);
        m_Output->m_MotionOutput->m_AngularVelocity = float4(0.0f, 2.0f, 0.0f, 0.0f);
        // Both floats are set to 99 but only this one is marked, so it is the mark and not the
        // number that decides which one is kept.
        m_Output->m_ValueMask->m_FloatValues[0] = 1;
        m_Output->m_Values->m_FloatValues[0] = 99.0f;
        m_Output->m_Values->m_FloatValues[1] = 99.0f;
        // The evaluation input points to m_Frame, so these changes reach FinishEvaluationOutput
        // directly.
        m_Frame.m_DeltaTime = c.dt;
        m_Frame.m_LinearVelocityBlending = c.linear;
        FinishEvaluationOutput(m_Evaluation, m_Input, *m_Output);
        EXPECT_EQ(m_Output->m_MotionOutput->m_DeltaTime, c.dt);
        EXPECT_FLOAT_EQ(m_Output->m_MotionOutput->m_Velocity.x, c.velocity);
        EXPECT_FLOAT_EQ(m_Output->m_MotionOutput->m_AngularVelocity.y, c.velocity);
        // What was written stays; what was not takes its default.
        EXPECT_EQ(m_Output->m_Values->m_FloatValues[0], 99.0f);
        EXPECT_EQ(m_Output->m_Values->m_FloatValues[1], 6.0f);
    }
}

TEST(AnimationClipValues, SetBindingsRecordOwnsWhatItPointsTo)
{
    memory::KinetraAllocator allocator(kMemAnimation);
    // Two layers, three clips and four parameters; the checks look at the last element of the
    // layers and clips to cover the full length.
    kinetra::AnimationSet* bindings = CreateAnimationSetBindingsRecord(2, 3, 4, allocator);
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->m_ClipCount, 3u);
    EXPECT_EQ(bindings->m_Clips[2].m_Clip, nullptr);
    EXPECT_EQ(bindings->m_Clips[2].m_Values.m_FloatCurves, nullptr);
    // -1 stands for not bound, since 0 is a valid index.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(bindings->m_ParameterToValue[i], -1);
    EXPECT_EQ(bindings->m_LayerMasks[1], nullptr);
    EXPECT_EQ(bindings->m_GravityWeightIndex, -1);
    EXPECT_EQ(bindings->m_ReservedIndex, -1);
    EXPECT_EQ(bindings->m_Flags, 0u);
    // Filled as the animation set's binding would: freeing it frees all of it (checked by the
    // address sanitizer's leak report).
    bindings->m_Values = CreateValueArrayConstant(kValueTypeFloat, 2, allocator);
    // Only one of the two layer masks and one of the three clips are filled, so destruction also
    // meets entries that are still null.
    bindings->m_LayerMasks[0] = CreateValueArrayMask(*bindings->m_Values, allocator);
    // Allocated from the same allocator that is handed to the destroying call, because the record
    // takes ownership of these arrays.
    bindings->m_Clips[1].m_Values.m_FloatCurves = memory::ConstructArray<int32_t>(allocator, 2);
    bindings->m_Clips[1].m_Values.m_IntCurves = memory::ConstructArray<int32_t>(allocator, 1);
    DestroyAnimationSetBindingsRecord(bindings, allocator);
    // A null record is accepted and ignored.
    DestroyAnimationSetBindingsRecord(nullptr, allocator);
    // With all counts at 0 the record itself still exists, but its clip array is null and not an
    // empty allocation.
    kinetra::AnimationSet* empty = CreateAnimationSetBindingsRecord(0, 0, 0, allocator);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_Clips, nullptr);
    DestroyAnimationSetBindingsRecord(empty, allocator);
}
