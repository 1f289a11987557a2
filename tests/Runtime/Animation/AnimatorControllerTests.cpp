// Tests of the controller assets, the state machine run and the controller playable on a small
// skater controller built here: the stored form with its repairs, the name table, the set bindings
// rebuilt when a clip goes, conditions and exit times, selectors, transitions frame by frame under a
// fixed 1/60 s clock, triggers, interruption, the 1D blend and the parameter answers.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationPlayables.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/AnimationBindings/AnimationSet.h"
#include "Runtime/AnimationBindings/AnimationSetBindings.h"
#include "Runtime/Animation/StateMachineEvaluation.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/StateMachine.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "tests/Runtime/AnimationBindings/BindingTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

using namespace kinetra;
using kinetra::builder::HashName;

namespace
{
    // At this step the 0.25 s transitions take 15 frames and the 0.1 s ones take 6, which is where
    // the frame counts in the tests come from.
    const double kSkaterFrame = 1.0 / 60.0;
    // Clip 5 binds its "power" curve under this class id together with the hash of the parameter's
    // name. The parameter test relies on that pair to get the driven-by-curve answer.
    const uint32_t kSkaterAnimatorClassID = 95;

    // Classes go into the process-wide registry, so the static flag keeps a second test in the
    // same process from registering them again. The tables are built last, once the binding
    // classes and the controller classes are both registered.
    void EnsureSkaterControllerClasses()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        EnsureBindingTestClasses();
        RegisterAnimatorControllerClasses(ClassRegistry::Get());
        ClassRegistry::Get().BuildClassTables();
    }

    // The index is a position in the controller's clip list, so it has to agree with the order in
    // which MakeClips creates the clips. With a length of one second, normalized time and seconds
    // are the same number at speed 1.
    builder::MotionDescription SkaterClip(uint32_t index)
    {
        builder::MotionDescription motion;
        motion.clipIndex = index;
        motion.duration = 1.0f;
        return motion;
    }

    // The duration is in seconds because the transition is marked as fixed. An empty condition
    // list is allowed, but then an exit time must be set as well, since a transition with neither
    // is not taken.
    builder::TransitionDescription SkaterTo(const char* destination, std::vector<builder::ConditionDescription> conditions, float duration = 0.25f)
    {
        builder::TransitionDescription transition;
        transition.destination = destination;
        transition.conditions = std::move(conditions);
        transition.duration = duration;
        transition.hasFixedDuration = true;
        return transition;
    }

    // The game's skater: idle, skating (a 1D blend on "stance"), a shot that returns by exit time
    // and an any-state knock-down; a second layer aims on the same shot trigger. The Idle → Skating
    // transition's interruption source is the one thing the tests vary.
    builder::ControllerDescription MakeSkaterDescription(int32_t idleToSkatingInterruption)
    {
        builder::ControllerDescription controller;
        // "character" starts at 2, and the condition test compares against that value without
        // setting it first. "power" is declared as a plain float here; what makes it curve driven
        // is the binding in clip 5.
        controller.parameters = {
            { "skating", kValueTypeBool, 0.0f, 0, false },
            { "shot", kValueTypeTrigger, 0.0f, 0, false },
            { "knockDown", kValueTypeTrigger, 0.0f, 0, false },
            { "stance", kValueTypeFloat, 0.0f, 0, false },
            { "power", kValueTypeFloat, 0.0f, 0, false },
            { "character", kValueTypeInt, 0.0f, 2, false },
        };
        builder::LayerDescription base;
        base.name = "Base Layer";
        // Deliberately not 1, so that the cross-fade test can tell a forced weight of 1 on layer 0
        // from one that was merely copied from here.
        base.defaultWeight = 0.3f;
        builder::StateDescription idle;
        idle.name = "Idle";
        idle.loop = true;
        idle.motion = SkaterClip(0);
        idle.transitions = { SkaterTo("Skating", { { kConditionTrue, "skating", 0.0f } }) };
        // Idle has a single transition, so index 0 is the one to Skating. An any-state transition
        // arriving during this cross-fade is accepted or held off according to this value.
        idle.transitions[0].interruptionSource = idleToSkatingInterruption;
        builder::StateDescription skating;
        skating.name = "Skating";
        skating.loop = true;
        // Skating is a blend node rather than a clip, so its state playable has two inputs. The
        // thresholds 0 and 1 make the weights easy to predict: a "stance" of 0.25 gives 0.75 to
        // clip 1 and 0.25 to clip 2.
        skating.motion.leaf = false;
        skating.motion.blendType = kBlendType1D;
        skating.motion.parameter = "stance";
        skating.motion.children = { SkaterClip(1), SkaterClip(2) };
        skating.motion.thresholds = { 0.0f, 1.0f };
        skating.transitions = { SkaterTo("Shoot", { { kConditionTrue, "shot", 0.0f } }, 0.1f) };
        builder::StateDescription shoot;
        shoot.name = "Shoot";
        shoot.motion = SkaterClip(3);
        // There is no condition, so the exit time alone decides: the state leaves at 0.9 of its
        // one-second clip. The zero duration makes the return a cut instead of a fade.
        shoot.transitions = { SkaterTo("Skating", {}, 0.0f) };
        shoot.transitions[0].hasExitTime = true;
        shoot.transitions[0].exitTime = 0.9f;
        builder::StateDescription knock;
        knock.name = "KnockDown";
        knock.motion = SkaterClip(4);
        knock.transitions = { SkaterTo("Idle", {}, 0.2f) };
        // The exit time itself is left at the description's default, unlike the one of Shoot.
        knock.transitions[0].hasExitTime = true;
        // The order fixes the state indices: Idle 0, Skating 1, Shoot 2, KnockDown 3. The selector
        // test expects these numbers and the speed test edits state 0, so a new state belongs at
        // the end.
        base.stateMachine.states = { idle, skating, shoot, knock };
        base.stateMachine.anyStateTransitions = { SkaterTo("KnockDown", { { kConditionTrue, "knockDown", 0.0f } }, 0.1f) };
        base.stateMachine.defaultState = "Idle";

        builder::LayerDescription upper;
        upper.name = "Upper";
        upper.defaultWeight = 1.0f;
        builder::StateDescription rest;
        rest.name = "Rest";
        // A state without a motion, so the upper layer has nothing to play until "shot" moves it
        // to Aim.
        rest.hasMotion = false;
        // It listens to the same trigger as Skating → Shoot in the base layer. The trigger must
        // therefore stay set until both layers have been evaluated in a frame, which the shot test
        // checks.
        rest.transitions = { SkaterTo("Aim", { { kConditionTrue, "shot", 0.0f } }, 0.0f) };
        builder::StateDescription aim;
        aim.name = "Aim";
        aim.motion = SkaterClip(5);
        upper.stateMachine.states = { rest, aim };
        upper.stateMachine.defaultState = "Rest";
        controller.layers = { base, upper };
        return controller;
    }

    // The playable gets the address of this owner when its behaviours are created. The fixture
    // holds it as a member, so it outlives the playable, which TearDown deletes first.
    struct SkaterOwner final : IStateMachineOwner
    {
        bool valid = true;
        bool IsStillValid() const override { return valid; }
    };

    // Holds the clips, the controller built over them and the playable that runs it. MakePlayable
    // builds all three, Step drives the playable, and Current, Next and BaseMixer read the result
    // back.
    class AnimatorControllerTest : public PersistentManagerTest
    {
    protected:
        void SetUp() override
        {
            // Registration comes before the base set-up so that the classes are known by the time
            // any object is produced.
            EnsureSkaterControllerClasses();
            PersistentManagerTest::SetUp();
        }

        void TearDown() override
        {
            // The objects go while the base fixture is still up, since its tear-down follows.
            DestroyAll();
            PersistentManagerTest::TearDown();
        }

        // Goes from user to used: the playable, then the controller, then the clips. Were the
        // clips destroyed first, the controller would rebind its set for each one that goes.
        // Pointers are nulled and the list is cleared, so the call can be repeated, as the
        // knock-down test does between its rounds.
        void DestroyAll()
        {
            delete m_Playable;
            m_Playable = nullptr;
            if (m_Controller != nullptr)
                DestroyObjectImmediately(m_Controller);
            m_Controller = nullptr;
            for (AnimationClip* clip : m_Clips)
            {
                // A test that destroys a clip itself leaves null in its slot, and that slot is
                // skipped here.
                if (clip != nullptr)
                    DestroyObjectImmediately(clip);
            }
            m_Clips.clear();
            // The clock restarts for the next playable, but m_FrameID runs on, so an update id is
            // not handed out twice within a test.
            m_Time = 0.0;
        }

        // Six clips of one second: one animated probe float each; clip 5 also drives "power".
        void MakeClips()
        {
            for (uint32_t i = 0; i < 6; ++i)
            {
                std::vector<ClipCurve> curves = { { ProbeCurve("", "m_Speed"), { static_cast<float>(i) }, true } };
                // Clip 5 is the motion of Aim in the upper layer. Its extra curve is enough to
                // make "power" count as driven even while Aim is not playing, as the parameter
                // test sees before any frame has run.
                if (i == 5)
                {
                    GenericBinding power;
                    power.attribute = HashName("power");
                    power.classID = kSkaterAnimatorClassID;
                    curves.push_back({ power, { 0.5f }, true });
                }
                MakeBindingClip(m_Clips, curves);
            }
        }

        // The order matters: the clips exist before the list that points to them, and the
        // constant, the clip list and the names are all in place before AwakeFromLoad, after which
        // the set bindings can be read.
        AnimatorController& MakeController(const builder::ControllerDescription& description)
        {
            MakeClips();
            m_Controller = static_cast<AnimatorController*>(Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateNormal));
            m_Controller->SetName("Skater");
            uint32_t size = 0;
            // The constant is allocated from the controller's own blob allocator and then handed
            // to it with its size, so the test has no constant to free.
            ControllerConstant* constant = builder::BuildControllerConstant(description, m_Controller->GetBlobAllocator(), &size);
            EXPECT_NE(constant, nullptr);
            m_Controller->SetControllerConstant(constant, size);
            // Pushed in creation order, so that entry i is the clip a motion with clipIndex i
            // refers to.
            for (AnimationClip* clip : m_Clips)
                m_Controller->GetClipList().push_back(PPtr<AnimationClip>(clip));
            for (const char* name : { "Idle", "Skating", "Shoot", "KnockDown" })
                m_Controller->GetTOS().emplace(HashName(name), EngineString(name));
            m_Controller->AwakeFromLoad(kDefaultAwakeFromLoad);
            return *m_Controller;
        }

        // The playable is a raw pointer freed by DestroyAll. A test that wants a second one
        // through this method calls DestroyAll first.
        AnimatorControllerPlayable& MakePlayable(int32_t interruption = kInterruptionSource)
        {
            MakeController(MakeSkaterDescription(interruption));
            m_Playable = new AnimatorControllerPlayable();
            m_Playable->SetController(m_Controller);
            m_Playable->CreateStateMachineBehaviours(&m_Owner);
            return *m_Playable;
        }

        // One frame of the fixed clock.
        void Step()
        {
            // The frame covers the span from the previous time to the new one, and the id is
            // raised before use, so the first frame has id 1. PrepareFrame runs the controller
            // first; AdvanceFirstEvaluation follows it in each step.
            FrameData data;
            data.m_LastTime = m_Time;
            m_Time += kSkaterFrame;
            data.m_Time = m_Time;
            data.m_UpdateID = ++m_FrameID;
            m_Playable->PrepareFrame(data);
            m_Playable->AdvanceFirstEvaluation();
        }

        // Gives the name hash of the running state, or 0 if the query fails. The second argument
        // of the query picks the state: 0 for the current one, 1 for the next, 2 for the one just
        // left.
        uint32_t Current(int32_t layer = 0)
        {
            AnimationStateInformation info;
            return m_Playable->GetAnimatorStateInfo(layer, 0, info) == 1 ? info.m_NameID : 0;
        }

        // 0 here means that the layer is not in a transition, because the query for the next state
        // fails then.
        uint32_t Next(int32_t layer = 0)
        {
            AnimationStateInformation info;
            return m_Playable->GetAnimatorStateInfo(layer, 1, info) == 1 ? info.m_NameID : 0;
        }

        // The mixer of layer 0. During a transition port 0 carries the source and port 1 the
        // destination; once it is over, the destination moves to port 0.
        AnimationMixerPlayable& BaseMixer() { return *m_Playable->GetMotionSetMixer(0, 0); }

        std::vector<AnimationClip*> m_Clips;
        AnimatorController* m_Controller = nullptr;
        AnimatorControllerPlayable* m_Playable = nullptr;
        SkaterOwner m_Owner;
        double m_Time = 0.0;
        int32_t m_FrameID = 0;
    };
}

TEST_F(AnimatorControllerTest, StoredFormRoundTripsAndUnknownNamesAreEmpty)
{
    AnimatorController& source = MakeController(MakeSkaterDescription(kInterruptionSource));
    // The skater has no behaviours of its own, so one range and the single index it covers are
    // added to keep these two tables from being stored empty.
    source.GetDescription().m_StateMachineBehaviourRanges[StateKey{ 7, 0 }] = StateRange{ 0, 1 };
    source.GetDescription().m_StateMachineBehaviourIndices.push_back(0);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);

    AnimatorController* loaded = static_cast<AnimatorController*>(Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateNormal));
    ReadObjectBytes<BinaryReadTransfer>(*loaded, bytes);
    loaded->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_STREQ(loaded->GetName(), "Skater");
    EXPECT_EQ(loaded->GetControllerSize(), source.GetControllerSize());
    ASSERT_NE(loaded->GetControllerConstant(), nullptr);
    EXPECT_EQ(loaded->GetControllerConstant()->m_LayerArray.size(), 2u);
    EXPECT_EQ(loaded->GetAnimationClips().size(), m_Clips.size());
    // Writing the loaded asset again must give the same bytes, which also covers the fields that
    // have no check of their own here.
    EXPECT_EQ(WriteObjectBytes(*loaded), bytes);
    EXPECT_EQ(loaded->StringFromID(HashName("Skating")), EngineString("Skating"));
    // An id that is not in the name table answers with an empty string rather than an error.
    EXPECT_EQ(loaded->StringFromID(12345u), EngineString(""));
    // The loaded asset built its set bindings over the same clips.
    ASSERT_NE(loaded->GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(loaded->GetAnimationSetBindings()->m_AnimationSet->m_ClipCount, m_Clips.size());
    // This second controller is unknown to the fixture, so the test destroys it itself, before
    // TearDown destroys the clips both controllers share.
    DestroyObjectImmediately(loaded);
}

TEST_F(AnimatorControllerTest, BehaviourRangesAreSortedAndClampedOnLoad)
{
    AnimatorController& source = MakeController(MakeSkaterDescription(kInterruptionSource));
    StateMachineBehaviourVectorDescription& description = source.GetDescription();
    // The ranges below are a start and a count: one entry from 0 and two from 1, which together
    // use exactly these three indices.
    description.m_StateMachineBehaviourIndices = { 0, 1, 2 };
    description.m_StateMachineBehaviourRanges[StateKey{ 5, 0 }] = StateRange{ 0, 1 };
    description.m_StateMachineBehaviourRanges[StateKey{ 9, 1 }] = StateRange{ 1, 2 };
    std::vector<uint8_t> bytes = WriteObjectBytes(source);
    // Swap the two stored ranges (20 bytes each) so the stream holds them out of order, and make
    // the second one run past the index list.
    const uint8_t firstRange[] = { 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 };
    // The pattern is one stored range as four little-endian 32-bit words: 5 and 0 for the key,
    // then start 0 and count 1. Searching for it avoids a hard-coded offset into the stream.
    size_t at = 0;
    for (; at + sizeof(firstRange) <= bytes.size(); ++at)
    {
        if (std::memcmp(&bytes[at], firstRange, sizeof(firstRange)) == 0)
            break;
    }
    // Both records must lie inside the stream. This also catches a failed search: the loop then
    // ends fewer than 16 bytes from the end, so adding 32 goes past it.
    ASSERT_LT(at + 32, bytes.size());
    std::vector<uint8_t> first(bytes.begin() + at, bytes.begin() + at + 16);
    std::vector<uint8_t> second(bytes.begin() + at + 16, bytes.begin() + at + 32);
    // Byte 12 is the low byte of the count. It goes from 2 to 9, so the range starting at 1 would
    // end at 10 in a list of three.
    second[12] = 9;
    std::copy(second.begin(), second.end(), bytes.begin() + at);
    std::copy(first.begin(), first.end(), bytes.begin() + at + 16);

    AnimatorController* loaded = static_cast<AnimatorController*>(Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateNormal));
    // Opened before the read, because the message is logged while the data is being loaded.
    LogCapture capture;
    ReadObjectBytes<BinaryReadTransfer>(*loaded, bytes);
    EXPECT_TRUE(capture.Contains("past its behaviour index list"));
    const StateMachineBehaviourVectorDescription& read = loaded->GetStateMachineBehaviourVectorDescription();
    // Found by the search whatever the stored order; the long range is cut to the list.
    EXPECT_EQ(read.FindRange(5, 0), (std::pair<uint32_t, uint32_t>(0, 1)));
    // FindRange answers with a start and an end, not a count. The stored count of 9 has been cut
    // to 2, which gives 1 to 3. A key that is not stored, as in the next check, gives the empty
    // range 0 to 0.
    EXPECT_EQ(read.FindRange(9, 1), (std::pair<uint32_t, uint32_t>(1, 3)));
    EXPECT_EQ(read.FindRange(9, 0), (std::pair<uint32_t, uint32_t>(0, 0)));
    DestroyObjectImmediately(loaded);
}

TEST_F(AnimatorControllerTest, AnOversizedControllerSizeIsNotReserved)
{
    AnimatorController& source = MakeController(MakeSkaterDescription(kInterruptionSource));
    std::vector<uint8_t> bytes = WriteObjectBytes(source);
    // The size follows the name ("Skater": length word, six bytes, padding).
    const uint32_t huge = 0xFFFFFFF0u;
    // The offset is 4 bytes of length, 6 of name and 2 of padding. Renaming the controller in
    // MakeController would move it.
    std::memcpy(&bytes[12], &huge, 4);
    AnimatorController* loaded = static_cast<AnimatorController*>(Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateNormal));
    LogCapture capture;
    ReadObjectBytes<BinaryReadTransfer>(*loaded, bytes);
    EXPECT_TRUE(capture.Contains("more than its"));
    // The bad size is reported but does not fail the load: the constant is still read in full,
    // with both layers.
    ASSERT_NE(loaded->GetControllerConstant(), nullptr);
    EXPECT_EQ(loaded->GetControllerConstant()->m_LayerArray.size(), 2u);
    DestroyObjectImmediately(loaded);
}

TEST_F(AnimatorControllerTest, DeletingAClipRebindsAndTellsEveryUser)
{
    AnimatorController& controller = MakeController(MakeSkaterDescription(kInterruptionSource));
    GameObject& first = MakeGameObject("First");
    GameObject& second = MakeGameObject("Second");
    RecordingComponent& a = AddRecorder(first, "a");
    RecordingComponent& b = AddRecorder(second, "b");
    // Each link array belongs to one recorder and is tied to the controller's user list. The
    // controller reaches its users through these links when its bindings change.
    TwoWayLinkArray usersA(&a, kMemDynamicArray);
    TwoWayLinkArray usersB(&b, kMemDynamicArray);
    TwoWayLinkArray::Link(controller.GetUsers(), usersA);
    TwoWayLinkArray::Link(controller.GetUsers(), usersB);
    EXPECT_EQ(controller.GetDependencies().GetCount(), m_Clips.size());

    TestEventLog().clear();
    AnimationClip* doomed = m_Clips[3];
    // The slot is cleared before the clip is destroyed, so that the comparison below expects null
    // there and DestroyAll does not destroy the clip a second time.
    m_Clips[3] = nullptr;
    DestroyObjectImmediately(doomed);
    // Each user is told once, in the reverse of the order in which they were linked.
    EXPECT_EQ(TestEventLog(), (std::vector<std::string>{ "OnDidModifyAnimatorController b", "OnDidModifyAnimatorController a" }));
    const AnimationSetBindings* bindings = controller.GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    // The set keeps six slots and slot 3 turns null. Closing the gap would shift clips 4 and 5
    // away from the indices stored in the controller constant. The dependency list does shrink,
    // from six to five.
    ASSERT_EQ(bindings->m_AnimationSet->m_ClipCount, 6u);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(bindings->m_AnimationSet->m_Clips[i].m_Clip, i == 3 ? nullptr : m_Clips[i]) << i;
    EXPECT_EQ(controller.GetDependencies().GetCount(), 5u);

    // Destruction tells them once more and unlinks them.
    DestroyObjectImmediately(m_Controller);
    // Cleared so that DestroyAll leaves the already destroyed controller alone.
    m_Controller = nullptr;
    // Two events from the deleted clip and two from the controller's own destruction.
    EXPECT_EQ(TestEventLog().size(), 4u);
    EXPECT_EQ(usersA.GetCount(), 0u);
    DestroyGameObjectForTests(&first);
    DestroyGameObjectForTests(&second);
}

// Needs no controller, as EvaluateTransition works on plain values. Times are normalized, so the
// whole part counts finished loops.
TEST(StateMachineTransitions, ExitTimesAcrossLoopWraps)
{
    struct Case
    {
        float exitTime, previous, current;
        bool taken;
        float offset;
    };
    // An exit time below 1 comes round in every loop: from 1.7 to 2.1 the point 1.75 is passed,
    // leaving 2.1 - 1.75 = 0.35 as the offset. From 0.8 to 0.9 the next such point is 1.75, so
    // nothing happens. The value 1.5 is passed between 1.2 and 1.6, with 0.1 left over, and
    // already lies behind at 1.6.
    const Case cases[] = {
        { 0.75f, 1.7f, 2.1f, true, 0.35f },
        { 0.75f, 0.5f, 0.8f, true, 0.05f },
        { 0.75f, 0.8f, 0.9f, false, 0.0f },
        { 1.5f, 1.2f, 1.6f, true, 0.1f },
        { 1.5f, 1.6f, 1.7f, false, 0.0f },
    };
    ValueArrayConstant constant;
    ValueArray values;
    for (const Case& c : cases)
    {
        // It has no conditions, so the empty value tables are enough and the exit time decides
        // alone.
        TransitionConstant transition;
        transition.m_HasExitTime = true;
        transition.m_ExitTime = c.exitTime;
        const TransitionResult result = EvaluateTransition(transition, constant, c.previous, c.current, values);
        EXPECT_EQ(result.m_Taken, c.taken) << c.exitTime << " " << c.previous << " " << c.current;
        EXPECT_NEAR(result.m_ExitOffset, c.offset, 1e-5f) << c.previous;
    }
    // Neither exit time nor conditions: never taken.
    TransitionConstant bare;
    EXPECT_FALSE(EvaluateTransition(bare, constant, 0.0f, 5.0f, values).m_Taken);
}

TEST_F(AnimatorControllerTest, ConditionsByTypeAndMode)
{
    AnimatorControllerPlayable& playable = MakePlayable();
    const ValueArrayConstant& constant = *m_Controller->GetControllerConstant()->m_Values;
    // A reference into the playable's live memory, so the values set below are seen through it
    // without running a frame.
    const ValueArray& values = *playable.GetMemory().m_Memory->m_Values;
    playable.SetBool(HashName("skating"), true);
    playable.SetFloat(HashName("stance"), 0.5f);
    struct Case
    {
        const char* parameter;
        uint32_t mode;
        float threshold;
        bool holds;
    };
    // An unset trigger reads as false, and an integer can be compared with a fractional threshold:
    // 2 is greater than 1.5. A mode that does not suit the type, or a parameter that does not
    // exist, makes the condition fail.
    const Case cases[] = {
        { "skating", kConditionTrue, 0.0f, true },
        { "skating", kConditionFalse, 0.0f, false },
        { "shot", kConditionFalse, 0.0f, true },
        { "character", kConditionEquals, 2.0f, true },
        { "character", kConditionNotEqual, 2.0f, false },
        { "character", kConditionGreater, 1.5f, true },
        { "stance", kConditionGreater, 0.25f, true },
        { "stance", kConditionLess, 0.25f, false },
        // Float equality is no mode of a float; bools know no comparisons; mode 5 is none.
        { "stance", kConditionEquals, 0.5f, false },
        { "skating", kConditionGreater, 0.0f, false },
        { "character", 5, 2.0f, false },
        { "absent", kConditionTrue, 0.0f, false },
    };
    for (const Case& c : cases)
    {
        ConditionConstant condition;
        condition.m_EventID = HashName(c.parameter);
        condition.m_ConditionMode = c.mode;
        condition.m_EventThreshold = c.threshold;
        EXPECT_EQ(EvaluateCondition(condition, constant, values), c.holds) << c.parameter << " " << c.mode;
    }
}

TEST_F(AnimatorControllerTest, SelectorCyclesAndBadIndicesEndInStateZero)
{
    builder::ControllerDescription description = MakeSkaterDescription(kInterruptionSource);
    builder::StateMachineDescription& machine = description.layers[0].stateMachine;
    // "#n" names selector n, so A leads to B and B leads back to A, while C leads to the state
    // Shoot. None of the transitions has a condition, so each one is followed.
    machine.selectors = { { "Base Layer.A", true, { { "#1", {} } } }, { "Base Layer.B", false, { { "#0", {} } } }, { "Base Layer.C", true, { { "Shoot", {} } } } };
    AnimatorController& controller = MakeController(description);
    const StateMachineConstant& constant = *controller.GetControllerConstant()->m_StateMachineArray[0];
    memory::KinetraAllocator allocator(kMemAnimation);
    // The resolver is called directly here, so the test makes the controller memory itself instead
    // of going through a playable. The same allocator has to free it at the end.
    ControllerMemory* memory = CreateControllerMemory(*controller.GetControllerConstant(), allocator);
    ASSERT_NE(memory, nullptr);
    StateMachineMemory& machineMemory = *memory->m_StateMachineMemory[0];
    StateMachineWorkspace workspace;
    // The resolver is given the parameter layout through the workspace and the current values
    // through the input, so both are filled in by hand.
    workspace.m_ValueConstant = controller.GetControllerConstant()->m_Values.Get();
    StateMachineInput input;
    input.m_Values = memory->m_Values.Get();

    // References from kSelectorStateIndexBase upwards mean selectors; lower ones are plain state
    // indices. Base + 2 is selector C and ends in Shoot, which is state 2, while the 3 below is
    // returned unchanged.
    EXPECT_EQ(ResolveDestinationState(constant, input, machineMemory, workspace, kSelectorStateIndexBase + 2), 2u);
    // Resolving also writes to the machine's memory: the bit of value 2 is set after the way
    // through selector C.
    EXPECT_EQ(machineMemory.m_TransitionType & 2, 2);
    EXPECT_EQ(ResolveDestinationState(constant, input, machineMemory, workspace, 3u), 3u);
    EXPECT_EQ(ResolveDestinationState(constant, input, machineMemory, workspace, kNoStateReference), 0u);
    {
        LogCapture capture;
        // The walk from A to B and back to A has to be noticed, or it would not end. It falls back
        // to state 0 with a message. Each of the two bad cases has its own capture, so one message
        // cannot satisfy both checks.
        EXPECT_EQ(ResolveDestinationState(constant, input, machineMemory, workspace, kSelectorStateIndexBase), 0u);
        EXPECT_TRUE(capture.Contains("cycle"));
    }
    {
        LogCapture capture;
        EXPECT_EQ(ResolveDestinationState(constant, input, machineMemory, workspace, kSelectorStateIndexBase + 40), 0u);
        EXPECT_TRUE(capture.Contains("does not exist"));
    }
    DestroyControllerMemory(memory, allocator);
}

TEST_F(AnimatorControllerTest, IdleToSkatingCrossFadesFrameByFrame)
{
    AnimatorControllerPlayable& playable = MakePlayable();
    // Idle has no way out while "skating" is false, so ten frames must change nothing.
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(Current(), HashName("Idle"));
    EXPECT_FALSE(playable.IsInTransition(0));

    EXPECT_EQ(playable.SetBool(HashName("skating"), true), kParameterDone);
    Step();
    // The transition starts in the frame of the change, at weight 0.
    ASSERT_TRUE(playable.IsInTransition(0));
    EXPECT_EQ(Next(), HashName("Skating"));
    EXPECT_FLOAT_EQ(BaseMixer().GetInputWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(BaseMixer().GetInputWeight(1), 0.0f);
    // 0.25 s fixed: a fifteenth of the way per 1/60 s frame.
    for (int j = 1; j <= 14; ++j)
    {
        Step();
        ASSERT_TRUE(playable.IsInTransition(0)) << j;
        EXPECT_NEAR(BaseMixer().GetInputWeight(1), j / 15.0f, 1e-4f) << j;
        EXPECT_NEAR(BaseMixer().GetInputWeight(0), 1.0f - j / 15.0f, 1e-4f) << j;
    }
    // The fifteenth frame after the start completes the 0.25 s. The second step leaves room for
    // rounding, so the test does not pin down which of the two closes the transition.
    Step();
    Step();
    EXPECT_FALSE(playable.IsInTransition(0));
    EXPECT_EQ(Current(), HashName("Skating"));
    AnimationStateInformation left;
    ASSERT_EQ(playable.GetAnimatorStateInfo(0, 2, left), 1);
    EXPECT_EQ(left.m_NameID, HashName("Idle"));
    // Promoted: the destination plays in port 0 alone.
    Step();
    EXPECT_EQ(BaseMixer().GetAnimationInput(1), nullptr);
    EXPECT_FLOAT_EQ(BaseMixer().GetInputWeight(0), 1.0f);
    // Layer 0 plays at weight 1 whatever its default weight (0.3).
    EXPECT_FLOAT_EQ(playable.GetLayerMixer()->GetInputWeight(0), 1.0f);
}

TEST_F(AnimatorControllerTest, ShotTriggerFiresOnceForBothLayersAndReturnsByExitTime)
{
    AnimatorControllerPlayable& playable = MakePlayable();
    playable.SetBool(HashName("skating"), true);
    // Half a second, twice the length of the cross-fade, so Skating has settled before the shot.
    for (int i = 0; i < 30; ++i)
        Step();
    ASSERT_EQ(Current(), HashName("Skating"));

    EXPECT_EQ(playable.SetTrigger(HashName("shot")), kParameterDone);
    Step();
    EXPECT_EQ(Next(), HashName("Shoot"));
    // The upper layer saw the same trigger in the same frame; its zero-length transition is over.
    EXPECT_EQ(Current(1), HashName("Aim"));
    // Starts as true, so the check below fails if the getter leaves it untouched. A trigger can be
    // read as a bool, and it is false again because the transitions have used it up.
    bool shot = true;
    EXPECT_EQ(playable.GetBool(HashName("shot"), shot), kParameterDone);
    EXPECT_FALSE(shot);

    int starts = 0;
    // The shot is already under way, so it must not count as a new start. The counter goes up when
    // the state or its transition appears again after being gone.
    bool wasInShot = true;
    // Two seconds are well beyond the exit at 0.9, which leaves time for a second shot if the
    // trigger had stayed set.
    for (int i = 0; i < 120; ++i)
    {
        Step();
        const bool inShot = Current() == HashName("Shoot") || Next() == HashName("Shoot");
        starts += inShot && !wasInShot ? 1 : 0;
        wasInShot = inShot;
    }
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(Current(), HashName("Skating"));
    EXPECT_FALSE(playable.IsInTransition(0));
}

TEST_F(AnimatorControllerTest, AnyStateKnockDownInterruptsUnlessTheSourceForbidsIt)
{
    for (int32_t source : { kInterruptionSource, kInterruptionNone })
    {
        SCOPED_TRACE(source);
        // Each round needs a new controller, because the interruption source is built into its
        // constant.
        DestroyAll();
        AnimatorControllerPlayable& playable = MakePlayable(source);
        Step();
        playable.SetBool(HashName("skating"), true);
        // The first step starts the cross-fade at weight 0 and the second moves it to 1/15, so the
        // knock-down arrives in the middle of a blend.
        Step();
        Step();
        ASSERT_EQ(Next(), HashName("Skating"));
        playable.SetTrigger(HashName("knockDown"));
        Step();
        ASSERT_TRUE(playable.IsInTransition(0));
        if (source == kInterruptionSource)
        {
            EXPECT_EQ(Next(), HashName("KnockDown"));
            // The blend reached so far is frozen as the source of the new transition.
            EXPECT_NE(dynamic_cast<AnimationPosePlayable*>(BaseMixer().GetAnimationInput(0)), nullptr);
        }
        else
        {
            // The knock-down does not break in, and the running cross-fade keeps its destination.
            EXPECT_EQ(Next(), HashName("Skating"));
        }
    }
}

TEST_F(AnimatorControllerTest, OneDimensionalBlendFollowsItsFloat)
{
    AnimatorControllerPlayable& playable = MakePlayable();
    playable.SetBool(HashName("skating"), true);
    for (int i = 0; i < 30; ++i)
        Step();
    ASSERT_EQ(Current(), HashName("Skating"));
    // The end values sit exactly on the thresholds and 0.25 lies between them. One step after each
    // change is enough for the weights to follow.
    for (float stance : { 0.0f, 0.25f, 1.0f })
    {
        playable.SetFloat(HashName("stance"), stance);
        Step();
        AnimationPlayable* state = BaseMixer().GetAnimationInput(0);
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(state->GetInputCount(), 2);
        EXPECT_NEAR(state->GetInputWeight(0), 1.0f - stance, 1e-5f) << stance;
        EXPECT_NEAR(state->GetInputWeight(1), stance, 1e-5f) << stance;
    }
}

TEST_F(AnimatorControllerTest, ParameterAnswersInTheirOrder)
{
    // Has no controller, which is what the first group of answers is about.
    AnimatorControllerPlayable before;
    EXPECT_EQ(before.SetTrigger(HashName("shot")), kParameterNotInitialised);
    // A value other than 0, to show that a getter clears its output even when it fails.
    float f = 3.0f;
    EXPECT_EQ(before.GetFloat(HashName("stance"), f), kParameterNotInitialised);
    EXPECT_EQ(f, 0.0f);

    AnimatorControllerPlayable& playable = MakePlayable();
    EXPECT_EQ(playable.SetTrigger(HashName("stance")), kParameterWrongType);
    // "power" is a float, so a trigger call has the wrong type as well. The curve answer wins,
    // which shows that it is checked before the type.
    EXPECT_EQ(playable.SetTrigger(HashName("power")), kParameterDrivenByCurve);
    EXPECT_EQ(playable.SetTrigger(HashName("nothing")), kParameterMissing);
    EXPECT_EQ(playable.SetInteger(HashName("character"), 7), kParameterDone);
    int32_t i = 0;
    EXPECT_EQ(playable.GetInteger(HashName("character"), i), kParameterDone);
    EXPECT_EQ(i, 7);
    // A getter reads a driven parameter; the wrong type answers 2 and gives 0.
    EXPECT_EQ(playable.GetFloat(HashName("power"), f), kParameterDone);
    EXPECT_EQ(playable.GetInteger(HashName("stance"), i), kParameterWrongType);
    EXPECT_EQ(i, 0);
    float stance = 1.0f;
    // Still at its default of 0: the refused SetTrigger on "stance" left the value alone.
    playable.GetFloat(HashName("stance"), stance);
    EXPECT_EQ(stance, 0.0f);
}

TEST_F(AnimatorControllerTest, StateQueriesCheckTheLayerIndex)
{
    AnimatorControllerPlayable& playable = MakePlayable();
    AnimationStateInformation info;
    LogCapture capture;
    // The skater has layers 0 and 1, so 2 is the first index out of range. A negative index is
    // refused in the same way.
    EXPECT_EQ(playable.GetAnimatorStateInfo(2, 0, info), 0);
    EXPECT_TRUE(capture.Contains("Invalid Layer Index '2'"));
    EXPECT_EQ(playable.GetAnimatorStateInfo(-1, 0, info), 0);
    // Next is none outside a transition.
    EXPECT_EQ(playable.GetAnimatorStateInfo(0, 1, info), 0);
    // No frame has run yet, but the default state can already be queried.
    ASSERT_EQ(playable.GetAnimatorStateInfo(0, 0, info), 1);
    EXPECT_EQ(info.m_NameID, HashName("Idle"));
    EXPECT_EQ(info.m_Loop, 1u);
}

TEST_F(AnimatorControllerTest, ZeroDurationEndsInItsFirstFrameAndSpeedZeroStillEnds)
{
    // A non-fixed transition out of a state at speed 0 would take an infinite unit.
    builder::ControllerDescription description = MakeSkaterDescription(kInterruptionSource);
    description.layers[0].stateMachine.states[0].speed = 0.0f;
    description.layers[0].stateMachine.states[0].transitions[0].hasFixedDuration = false;
    MakeController(description);
    // Built by hand because MakePlayable uses the unchanged description. No behaviours are created
    // for it.
    m_Playable = new AnimatorControllerPlayable();
    m_Playable->SetController(m_Controller);
    Step();
    m_Playable->SetBool(HashName("skating"), true);
    // In the first round the layer must not be in a transition yet, and that step starts it; later
    // rounds go on while it lasts. Both loops stop at 40 frames, so an endless transition fails
    // the check below instead of hanging the test.
    for (int i = 0; i < 40 && m_Playable->IsInTransition(0) == (i > 0); ++i)
        Step();
    for (int i = 0; i < 40 && m_Playable->IsInTransition(0); ++i)
        Step();
    EXPECT_FALSE(m_Playable->IsInTransition(0));
    EXPECT_EQ(Current(), HashName("Skating"));

    // Upper layer: Rest → Aim has duration 0 and is over in the frame it starts.
    m_Playable->SetTrigger(HashName("shot"));
    Step();
    EXPECT_EQ(Current(1), HashName("Aim"));
    EXPECT_FALSE(m_Playable->IsInTransition(1));
}

TEST_F(AnimatorControllerTest, MemoryImagesRestoreARecordedState)
{
    AnimatorControllerPlayable& recorded = MakePlayable();
    recorded.SetBool(HashName("skating"), true);
    for (int i = 0; i < 30; ++i)
        Step();
    ASSERT_EQ(Current(), HashName("Skating"));

    // A second playable on the same controller, which receives what the first one recorded. Being
    // a local, it is gone before TearDown destroys the controller.
    AnimatorControllerPlayable player;
    player.SetController(m_Controller);
    player.MakeMemoryImage();
    const uint32_t imageSize = player.GetMemory().m_ImageSize;
    ASSERT_NE(imageSize, 0u);
    AnimationStateInformation info;
    ASSERT_EQ(player.GetAnimatorStateInfo(0, 0, info), 1);
    // A new image holds the start state, so the Skating found later must come from the recorded
    // memory.
    EXPECT_EQ(info.m_NameID, HashName("Idle"));

    player.SetMemoryImage(*recorded.GetMemory().m_Memory);
    // Both memories are laid out from the same controller constant, so the size must not change.
    EXPECT_EQ(player.GetMemory().m_ImageSize, imageSize);
    EXPECT_TRUE(player.GetMemory().m_Memory->m_InPlayback);
    ASSERT_EQ(player.GetAnimatorStateInfo(0, 0, info), 1);
    EXPECT_EQ(info.m_NameID, HashName("Skating"));
    bool skating = false;
    EXPECT_EQ(player.GetBool(HashName("skating"), skating), kParameterDone);
    EXPECT_TRUE(skating);
    // The state playables go; a forced run recreates them for the restored state.
    EXPECT_EQ(player.GetMotionSetMixer(0, 0)->GetAnimationInput(0), nullptr);
    FrameData data;
    data.m_Time = kSkaterFrame;
    player.UpdateController(data, true);
    AnimationPlayable* state = player.GetMotionSetMixer(0, 0)->GetAnimationInput(0);
    ASSERT_NE(state, nullptr);
    // Two inputs show that the blend of Skating was rebuilt, as Idle plays a single clip.
    EXPECT_EQ(state->GetInputCount(), 2);
}

TEST_F(AnimatorControllerTest, GotoRequestsAndMessageKindsFollowTheStates)
{
    AnimatorControllerPlayable& playable = MakePlayable();
    Step();
    // Taken once and read after several steps, since each evaluation writes into the same output.
    const StateMachineOutput& output = *playable.GetMemory().m_Workspace->m_StateMachineOutput[0];
    // The first evaluation enters the default state; later ones update it.
    EXPECT_EQ(output.m_CurrentStateMessages, kStateMessagesEntered);
    Step();
    EXPECT_EQ(output.m_CurrentStateMessages, kStateMessagesUpdated);

    // A script's cross-fade to Shoot: 0.1 s fixed, from normalized time 0.5.
    LayerRequestView request = {};
    request.m_StateID = HashName("Shoot");
    request.m_NormalizedTime = 0.5f;
    request.m_TransitionDuration = 0.1f;
    request.m_FixedDuration = true;
    WriteLayerRequest(playable.GetMemory().m_Input->m_LayerRequests[0], request);
    StateMachineMemory& memory = *playable.GetMemory().m_Memory->m_StateMachineMemory[0];
    // The request is only data in the input; this flag in the machine's memory is set along with
    // it to start the cross-fade.
    memory.m_ActiveGotoState = true;
    Step();
    ASSERT_TRUE(playable.IsInTransition(0));
    EXPECT_TRUE(memory.m_InDynamicTransition);
    EXPECT_EQ(Next(), HashName("Shoot"));
    EXPECT_EQ(output.m_NextStateMessages, kStateMessagesEntered);
    AnimationStateInformation next;
    ASSERT_EQ(playable.GetAnimatorStateInfo(0, 1, next), 1);
    // The requested start time still stands in the first frame, as the destination has not moved
    // on yet.
    EXPECT_NEAR(next.m_NormalizedTime, 0.5f, 1e-4f);
    bool ended = false;
    // 0.1 s are six frames, and ten give some slack. The loop stops in the very frame the
    // transition ends, because one more step would overwrite the messages checked below.
    for (int i = 0; i < 10 && !ended; ++i)
    {
        Step();
        ended = !playable.IsInTransition(0);
    }
    ASSERT_TRUE(ended);
    // In this frame the two answers differ: the output still reports the exit from the old state,
    // while the state query already names Shoot.
    EXPECT_EQ(output.m_CurrentStateMessages, kStateMessagesExited);
    EXPECT_EQ(Current(), HashName("Shoot"));
}

TEST_F(AnimatorControllerTest, AStateMachineWithMoreMotionSetsThanLayersIsRefused)
{
    AnimatorController& controller = MakeController(MakeSkaterDescription(kInterruptionSource));
    ControllerConstant& constant = *controller.GetControllerConstant();
    // The check returns null for a sound constant and a text for a bad one. Passing here first
    // ties the later failure to the count changed below.
    EXPECT_EQ(CheckControllerConstant(constant), nullptr);
    // Stored damage: the per-animator memory would be sized by this count.
    StateMachineConstant& upper = *constant.m_StateMachineArray[1];
    // Without states nothing else checks the count.
    const uint32_t storedSets = upper.m_MotionSetCount;
    const uint32_t storedStates = upper.m_StateConstantArray.m_Count;
    upper.m_StateConstantArray.m_Count = 0;
    // Far more than the two layers. The check has to compare the count itself, before any memory
    // is sized by it.
    upper.m_MotionSetCount = 0x40000000u;
    const char* fault = CheckControllerConstant(constant);
    ASSERT_NE(fault, nullptr);
    EXPECT_NE(std::string(fault).find("more motion sets"), std::string::npos) << fault;
    // Both counts are put back so that the controller is whole again when TearDown destroys it.
    upper.m_MotionSetCount = storedSets;
    upper.m_StateConstantArray.m_Count = storedStates;
}
