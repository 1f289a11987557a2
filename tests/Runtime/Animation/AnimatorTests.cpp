// Tests of the Animator on the generic 30-bone character: the frame update against the clips sampled
// at the states' times and blended by the transition (the clips move every bone along a line, so
// the pose is known exactly); culling without renderers and the first-evaluation rule; 300
// animators on the heap job list; the setters' codes; the name hash; the avatar root search; the
// recorder and its playback fault; unbinding and rebinding; the skeleton indices and skin matrices
// of the animation module; the owner link mended after loading.
#include <cmath>
#include <deque>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationPlayables.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarEvaluation.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Renderers/AnimatorSkinning.h"
#include "tests/Runtime/AnimationBindings/BindingTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"
#include "tools/KinetraBuilder/AnimatedCharacter.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

namespace
{
    // Sixty of these steps make one second of playback, which the root motion test relies on when
    // it expects a clip running at 2 a second to cover 2 units.
    const float kAnimatorFrame = 1.0f / 60.0f;

    // Runs from the fixture's SetUp before each test. The static flag lets the registrations
    // happen once per process, since the registry is shared by all tests of the binary.
    void EnsureAnimatorClasses()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        EnsureBindingTestClasses();
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAvatarClass(registry);
        // Other tests of this binary may have registered the controller classes already.
        if (registry.GetRegistrationEntry(AnimatorController::kClassID) == nullptr || registry.GetRegistrationEntry(AnimatorController::kClassID)->registration == nullptr)
            RegisterAnimatorControllerClasses(registry);
        RegisterDirectorPlayerClass(registry);
        RegisterAnimatorClass(registry);
        // Comes last, after all registrations above, so the class tables are built from the
        // complete set.
        registry.BuildClassTables();
    }

    // The cast is unchecked, so the object passed in must have a Transform.
    Vector3f LocalPosition(GameObject& gameObject)
    {
        return static_cast<Transform*>(gameObject.GetTransformPtr())->GetLocalPosition();
    }

    // One frame of the animator alone, as its catch-up after becoming visible runs it.
    void StepAnimator(Animator& animator, float delta)
    {
        // A fatal assertion returns from this helper alone: the calling test goes on to its next
        // line. The macro also needs a function returning void.
        DirectorPlayerData* data = animator.GetPlayerData();
        ASSERT_NE(data, nullptr);
        // The last time has to be taken before the time moves on, so that the two differ by
        // exactly the delta. A delta of 0 leaves them equal, which is how a frame without progress
        // is made.
        data->m_FrameData.m_LastTime = data->m_FrameData.m_Time;
        data->m_FrameData.m_Time += delta;
        PhaseRecordArray records;
        records.push_back(PhaseRecord{ data, &animator, 0, animator.GetControllerPlayable(), 0 });
        Animator::UpdateAnimators(records, true, true, true);
    }

    // Puts all animators into one record array and updates them with a single call, so they go
    // through as one batch. Calling StepAnimator in a loop would give batches of one and would not
    // reach the job paths the crowd tests are about. Each animator must already have its player
    // data.
    void StepAnimators(std::vector<Animator*>& animators, float delta)
    {
        PhaseRecordArray records;
        for (Animator* animator : animators)
        {
            DirectorPlayerData* data = animator->GetPlayerData();
            data->m_FrameData.m_LastTime = data->m_FrameData.m_Time;
            data->m_FrameData.m_Time += delta;
            records.push_back(PhaseRecord{ data, animator, 0, animator->GetControllerPlayable(), 0 });
        }
        Animator::UpdateAnimators(records, true, true, true);
    }

    // What the pose of bone b must be now: the current state's clip at its time, blended with the
    // next state's by the transition's progress.
    Vector3f ExpectedBone(const AnimatedCharacter& character, uint32_t bone)
    {
        // Both the playable and the memory of layer 0 are dereferenced, so the animator must have
        // a running controller when a pose is asked for.
        const AnimatorControllerPlayable& playable = *character.animator->GetControllerPlayable();
        const kinetra::StateMachineMemory& memory = *playable.GetStateMachineMemory(0);
        AnimationStateInformation current;
        AnimationStateInformation next;
        playable.GetAnimatorStateInfo(0, 0, current);
        const float length = character.settings.clipLength;
        auto sample = [&](uint32_t state, const AnimationStateInformation& info) {
            // The normalized time counts whole loops as well, so its fraction is taken before
            // scaling to seconds. For a clip of 2 seconds, 1.25 becomes 0.25 and samples the clip
            // at 0.5.
            const float t = std::fmod(info.m_NormalizedTime, 1.0f) * length;
            return AnimatedCharacterBonePosition(character.settings, state, bone, t);
        };
        Vector3f pose = sample(memory.m_CurrentStateIndex, current);
        // The next state's information is fetched inside the condition, and an answer of 0 means
        // there is none. The pose then stays that of the current state alone.
        if (memory.m_InTransition && playable.GetAnimatorStateInfo(0, 1, next) != 0)
        {
            // Clamped so that the two weights stay between 0 and 1 and sum to 1. A progress of
            // 0.25 gives three quarters of the current state's pose and one quarter of the next
            // state's.
            const float w = std::min(std::max(memory.m_TransitionTime, 0.0f), 1.0f);
            pose = pose * (1.0f - w) + sample(memory.m_NextStateIndex, next) * w;
        }
        return pose;
    }

    // Owns the characters of a test and the job scheduler they are evaluated on. Tests get
    // characters from Make and leave them to TearDown, so a failed assertion in the middle of a
    // test still cleans up.
    class AnimatorTest : public testing::Test
    {
    protected:
        // Evaluation, retargeting and pose writing run on two workers.
        void SetUp() override
        {
            EnsureAnimatorClasses();
            CreateJobScheduler(2);
        }

        void TearDown() override
        {
            // The scheduler goes before the characters, so no worker is left running when the
            // objects its jobs wrote to are destroyed.
            DestroyJobScheduler();
            for (AnimatedCharacter& character : m_Characters)
                DestroyAnimatedCharacter(character);
            m_Characters.clear();
        }

        // The returned reference stays valid until TearDown, also when the test makes further
        // characters.
        AnimatedCharacter& Make(AnimatedCharacterSettings settings = AnimatedCharacterSettings())
        {
            m_Characters.emplace_back();
            AnimatedCharacter& character = m_Characters.back();
            // EXPECT rather than ASSERT: a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(MakeAnimatedCharacter(settings, character));
            return character;
        }

        // Checks the transforms in the scene against the pose computed from the state machine's
        // own memory, so it must run after a step and before the next. The comparison starts at
        // bone 1. The first wrong coordinate ends the call, which keeps a broken frame from
        // printing a failure for each remaining bone.
        void ExpectPose(const AnimatedCharacter& character, const char* when)
        {
            for (uint32_t b = 1; b < character.bones.size(); ++b)
            {
                const Vector3f expected = ExpectedBone(character, b);
                const Vector3f actual = LocalPosition(*character.bones[b]);
                ASSERT_NEAR(actual.x, expected.x, 1e-5f) << when << " bone " << b;
                ASSERT_NEAR(actual.y, expected.y, 1e-5f) << when << " bone " << b;
                ASSERT_NEAR(actual.z, expected.z, 1e-5f) << when << " bone " << b;
            }
        }

        // A deque: characters made later leave the earlier ones where they are.
        std::deque<AnimatedCharacter> m_Characters;
    };
}

// Plays 90 frames, a second and a half, and checks the pose after each one. The bool set at frame
// 20 starts the transition, so the run covers the first state, the blend and the second state.
TEST_F(AnimatorTest, EachFrameTheBonesHoldTheClipsSampledAtTheStatesTimesAndBlended)
{
    AnimatedCharacter& character = Make();
    Animator& animator = *character.animator;
    ASSERT_TRUE(animator.IsBound());
    ASSERT_NE(animator.GetControllerPlayable(), nullptr);
    // Remembers whether a frame was ever inside a transition. Without it the test could pass with
    // the blending branch of ExpectedBone never taken.
    bool sawTransition = false;
    for (int frame = 1; frame <= 90; ++frame)
    {
        if (frame == 20)
        {
            // Set before the step of the same frame, so frame 20 is already evaluated with the new
            // value. Code 1 is the answer for a set that succeeded.
            EXPECT_EQ(animator.SetBool(Animator::StringToHash("skating", 7), true), 1u);
        }
        StepAnimator(animator, kAnimatorFrame);
        sawTransition = sawTransition || animator.GetControllerPlayable()->IsInTransition(0);

        // The temporary string lives until the end of the full expression, so the pointer from
        // c_str holds for the whole call.
        ExpectPose(character, ("frame " + std::to_string(frame)).c_str());
    }
    EXPECT_TRUE(sawTransition);
    EXPECT_EQ(animator.GetControllerPlayable()->GetStateMachineMemory(0)->m_CurrentStateIndex, 1u) << "Skating after the transition";
}

TEST_F(AnimatorTest, CullingWithoutRenderersDecidesWhatIsWrittenAndTheFirstEvaluationRule)
{
    // A culling mode and whether the bones are expected to move under it.
    struct Case
    {
        int32_t mode;
        bool written;
    };
    for (const Case& c : { Case{ kAnimatorCullAlwaysAnimate, true }, Case{ kAnimatorCullUpdateTransforms, false }, Case{ kAnimatorCullCompletely, false } })
    {
        SCOPED_TRACE(c.mode);
        // A new character for each mode, since a pose written or a first evaluation used up under
        // one mode would spoil the check of the next.
        AnimatedCharacter& character = Make();
        Animator& animator = *character.animator;
        animator.SetCullingMode(c.mode);
        EXPECT_EQ(animator.IsVisible(), c.mode == kAnimatorCullAlwaysAnimate) << "no renderer below it";
        // Read before the first step, while the bone still has the position it was built with.
        // After five frames a different value means the animator wrote the transform.
        const Vector3f bind = LocalPosition(*character.bones[5]);
        for (int frame = 0; frame < 5; ++frame)
            StepAnimator(animator, kAnimatorFrame);
        const Vector3f now = LocalPosition(*character.bones[5]);
        EXPECT_EQ(now != bind, c.written);
        // Every mode evaluated: the state's time moved on.
        AnimationStateInformation info;
        animator.GetControllerPlayable()->GetAnimatorStateInfo(0, 0, info);
        EXPECT_GT(info.m_NormalizedTime, 0.0f);
        // An animator that is never written keeps its first evaluation, so mode 2 goes on evaluating.
        EXPECT_EQ(animator.GetAvatarBindings().m_AvatarMemory->m_FirstEval, !c.written);
    }
}

// Steps once with no time passing and once with a real frame. The first evaluation flag has to
// survive the empty frame and be cleared by the first one that moves time.
TEST_F(AnimatorTest, AZeroDeltaFrameKeepsTheFirstEvaluationOfWhatItWrites)
{
    AnimatedCharacter& character = Make();
    Animator& animator = *character.animator;
    ASSERT_TRUE(animator.IsBound());
    StepAnimator(animator, 0.0f);
    EXPECT_TRUE(animator.GetAvatarBindings().m_AvatarMemory->m_FirstEval);
    StepAnimator(animator, kAnimatorFrame);
    EXPECT_FALSE(animator.GetAvatarBindings().m_AvatarMemory->m_FirstEval);
}

// Runs one character by itself and 300 equal ones as a batch through the same 12 frames, then
// demands the same pose from all. A result that depended on the job's place in the list or on its
// thread would show as a difference.
TEST_F(AnimatorTest, ThreeHundredAnimatorsOnTheHeapJobListMatchOneAlone)
{
    AnimatedCharacterSettings small;
    small.boneCount = 8;
    AnimatedCharacter& reference = Make(small);
    std::vector<Animator*> crowd;
    for (int i = 0; i < 300; ++i)
        crowd.push_back(Make(small).animator);
    // Ties the test to the constant: if the stack limit were raised to 300 or more, this fails
    // instead of the test quietly no longer using the heap list.
    ASSERT_GT(crowd.size(), Animator::kMaxStackJobs);
    for (int frame = 1; frame <= 12; ++frame)
    {
        if (frame == 4)
        {
            // The reference and the crowd get the bool before the same frame. Set a frame apart,
            // their transitions would run at different times and the poses could not be equal.
            reference.animator->SetBool(Animator::StringToHash("skating", 7), true);
            for (Animator* animator : crowd)
                animator->SetBool(Animator::StringToHash("skating", 7), true);
        }
        StepAnimator(*reference.animator, kAnimatorFrame);
        StepAnimators(crowd, kAnimatorFrame);
    }
    for (size_t i = 0; i < crowd.size(); ++i)
    {
        // The reference was made first and sits at index 0, so animator i of the crowd belongs to
        // character i + 1.
        const AnimatedCharacter& character = m_Characters[i + 1];
        // Compared with equality instead of a tolerance, because both sides are meant to run the
        // same arithmetic on the same input.
        for (uint32_t b = 1; b < reference.bones.size(); ++b)
            ASSERT_EQ(LocalPosition(*character.bones[b]), LocalPosition(*reference.bones[b])) << "animator " << i << " bone " << b;
    }
}

// Small batches run on the updating thread and larger ones on the workers: every animator of a
// batch of either size holds the pose its clips give at its states' times, frame after frame.
TEST_F(AnimatorTest, EveryAnimatorOfACrowdOfAnySizeHoldsItsSampledPose)
{
    AnimatedCharacterSettings small;
    small.boneCount = 8;
    for (size_t crowdSize : { size_t(2), size_t(4), size_t(5), size_t(16), size_t(17), size_t(40) })
    {
        SCOPED_TRACE(crowdSize);
        // Characters of the earlier sizes stay in the fixture until TearDown, so this crowd starts
        // behind them. For the third size, 5, the first index is 2 + 4 = 6.
        const size_t first = m_Characters.size();
        std::vector<Animator*> crowd;
        for (size_t i = 0; i < crowdSize; ++i)
            crowd.push_back(Make(small).animator);
        for (int frame = 1; frame <= 30; ++frame)
        {
            if (frame == 10)
                for (Animator* animator : crowd)
                    animator->SetBool(Animator::StringToHash("skating", 7), true);
            StepAnimators(crowd, kAnimatorFrame);
            for (size_t i = 0; i < crowd.size(); ++i)
                ExpectPose(m_Characters[first + i], ("animator " + std::to_string(i) + " frame " + std::to_string(frame)).c_str());
        }
        // Confirms that 30 frames were enough to get through the transition, so the pose checks
        // above covered both states and the blend between them.
        EXPECT_EQ(crowd.back()->GetControllerPlayable()->GetStateMachineMemory(0)->m_CurrentStateIndex, 1u) << "Skating after the transition";
    }
}

// The answers are bit codes: 1 for a parameter set, 4 for one that does not exist, 8 for a
// controller playable without a controller, and 64 where there is nothing to receive the call.
// With several controller playables the codes are combined by or.
TEST_F(AnimatorTest, SettersAnswerTheirCodesWithoutPlayableWithoutControllerPlayableAndWithTwo)
{
    AnimatedCharacter& character = Make();
    Animator& animator = *character.animator;
    // The length is passed along with the text; both names used here have seven letters.
    const uint32_t skating = Animator::StringToHash("skating", 7);
    const uint32_t missing = Animator::StringToHash("missing", 7);

    // The graph built by hand belongs to this test: its playables are created from this allocator
    // and returned to it at the end.
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    AnimationMixerPlayable* mixer = AnimationPlayable::Create<AnimationMixerPlayable>(allocator);
    AnimatorControllerPlayable* first = AnimationPlayable::Create<AnimatorControllerPlayable>(allocator);
    AnimatorControllerPlayable* second = AnimationPlayable::Create<AnimatorControllerPlayable>(allocator);
    // The first playable alone gets a controller. The second is left without one on purpose, which
    // makes its share of an answer recognizable as code 8.
    first->SetController(character.controller);
    // Both controller playables are connected with -1 as the input. They end up at inputs 0 and 1,
    // the two that are disconnected at the end of the test.
    ConnectAnimationPlayables(first, mixer, 0, -1);

    // A handed graph drops the own controller; a graph without controller playable answers 0 to
    // float and bool sets and 64 to triggers.
    Animator* bare = Make().animator;
    AnimationMixerPlayable* empty = AnimationPlayable::Create<AnimationMixerPlayable>(allocator);
    bare->SetPlayable(empty);
    EXPECT_EQ(bare->GetRuntimeAnimatorController(), nullptr);
    EXPECT_EQ(bare->SetFloat(skating, 1.0f), 0u);
    EXPECT_EQ(bare->SetBool(skating, true), 0u);
    EXPECT_EQ(bare->SetTrigger(skating), 64u);
    EXPECT_EQ(bare->ResetTrigger(skating), 64u);
    bare->SetPlayable(nullptr);
    // Without a playable all four setters answer 64, unlike the empty graph above, where float and
    // bool sets answered 0.
    for (uint32_t code : { bare->SetFloat(skating, 1.0f), bare->SetBool(skating, true), bare->SetTrigger(skating), bare->ResetTrigger(skating) })
        EXPECT_EQ(code, 64u) << "no playable";

    // Two controller playables: a bool reaches both, a trigger only the first (the second has no
    // controller and would add code 8).
    ConnectAnimationPlayables(second, mixer, 0, -1);
    animator.SetPlayable(mixer);
    // The first playable sets the bool and answers 1, the second adds 8, so the sum is 9. The
    // value is then read back from the first directly, to show the set took effect and not just
    // the code.
    EXPECT_EQ(animator.SetBool(skating, true), 1u | 8u);
    bool value = false;
    EXPECT_EQ(first->GetBool(skating, value), 1u);
    EXPECT_TRUE(value);
    // An answer of 4 alone shows that the trigger stopped at the first playable; had it gone on to
    // the second, the answer would be 12, as it is for the float below.
    EXPECT_EQ(animator.SetTrigger(missing), 4u);
    EXPECT_EQ(animator.SetFloat(missing, 2.0f), 4u | 8u);
    // The animator lets go of the graph and the inputs are disconnected before anything is
    // destroyed, so neither the animator nor the mixer is left holding a playable that no longer
    // exists.
    animator.SetPlayable(nullptr);
    DisconnectAnimationInput(mixer, 1);
    DisconnectAnimationInput(mixer, 0);
    // The casts give the braced list one element type; the playable types differ and the list
    // could not be deduced without them.
    for (AnimationPlayable* playable : { static_cast<AnimationPlayable*>(second), static_cast<AnimationPlayable*>(first), static_cast<AnimationPlayable*>(mixer), static_cast<AnimationPlayable*>(empty) })
        playable->Destroy(allocator);
}

// Makes five reports and expects two messages: one for the three about Jump, one for the wrong
// type, and none for the code that means success.
TEST_F(AnimatorTest, AFailingParameterIsReportedOncePerNameAndController)
{
    AnimatedCharacter& character = Make();
    // Starts after the character is made, so messages logged while building it would not enter the
    // count.
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        character.animator->ReportParameterError(kParameterMissing, "Jump");
    character.animator->ReportParameterError(kParameterWrongType, "skating");
    character.animator->ReportParameterError(kParameterDone, "skating");
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("Parameter 'Jump' does not exist."), std::string::npos);
    EXPECT_NE(messages[1].find("Parameter type 'skating' does not match."), std::string::npos);
}

TEST_F(AnimatorTest, AfterLoadingItsGameObjectListsTheAnimatorAndDestroyingItTakesTheAnimatorAlong)
{
    for (bool listed : { true, false })
    {
        AnimatedCharacter& character = Make();
        GameObject& root = *character.root;
        Animator* animator = character.animator;
        // Kept because the pointer is of no use after the destruction; the identifier can still be
        // looked up then.
        const int32_t animatorID = animator->GetInstanceID();
        // Counted while the animator is still listed. The same count after the check proves that a
        // missing animator was added back and a listed one was not added a second time.
        const size_t components = root.GetComponentCount();
        // Loaded data can name the game object in the animator and leave the animator out of that
        // game object's list; destroying the game object then left the animator behind, pointing
        // at freed memory.
        if (!listed)
        {
            GameObject::Container& list = root.GetComponentContainerForLoading();
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].component == animator)
                {
                    // The loop ends right after the erase, since the positions behind the removed
                    // entry have shifted.
                    list.erase(list.begin() + static_cast<ptrdiff_t>(i));
                    break;
                }
            ASSERT_EQ(root.GetComponentIndex(animator), -1);
        }
        LogCapture log;
        animator->CheckConsistency();
        EXPECT_EQ(log.Contains("CheckConsistency: GameObject does not reference component Animator. Fixing."), !listed) << listed;
        EXPECT_NE(root.GetComponentIndex(animator), -1) << listed;
        EXPECT_EQ(root.GetComponentCount(), components) << listed;
        EXPECT_EQ(animator->GetGameObjectPtr(), &root) << listed;

        DestroyObjectImmediately(&root);
        // The objects are gone, so the fixture's record of them is emptied. TearDown would
        // otherwise work on freed pointers when it destroys this character.
        character.root = nullptr;
        character.animator = nullptr;
        character.bones.clear();
        EXPECT_EQ(Object::IDToPointer(animatorID), nullptr) << listed;
    }
}

// Needs neither a character nor workers, so it runs without the fixture. The hash must agree with
// the builder's, because names in built content are stored as hashes and are looked up by this
// one.
TEST(AnimatorNameHash, IsTheCrcOfTheNameWithZeroForNothing)
{
    EXPECT_EQ(Animator::StringToHash("Base", 4), 0x6086515Fu);
    EXPECT_EQ(Animator::StringToHash("", 0), 0u);
    EXPECT_EQ(Animator::StringToHash(nullptr, 0), 0u);
    EXPECT_EQ(Animator::StringToHash("skating", 7), kinetra::builder::HashName("skating"));
}

TEST_F(AnimatorTest, TheSkeletonRootSearchScoresSubtreesByPathsOrChildNames)
{
    // Six nodes: the root and the five bones whose shape is rebuilt with game objects below.
    const kinetra::builder::AvatarDescription description = kinetra::builder::MakeGenericAvatarDescription(6);
    kinetra::memory::ChainedAllocator allocator{ 4096 };
    kinetra::AvatarConstant* avatar = kinetra::builder::BuildAvatarConstant(description, allocator);
    ASSERT_NE(avatar, nullptr);
    const kinetra::Skeleton& skeleton = *avatar->m_AvatarSkeleton;
    // Points into the avatar's own array, so it is valid as long as the allocator holding the
    // avatar.
    const uint32_t* names = avatar->m_SkeletonNameIDArray.begin();
    // Holds the objects without a parent, which the loop at the end destroys; children are left to
    // their parents.
    std::vector<GameObject*> made;
    auto make = [&](const char* name, GameObject* parent) -> GameObject& {
        GameObject& g = MakeGameObject(name, parent);
        if (parent == nullptr)
            made.push_back(&g);
        return g;
    };
    // The avatar's shape: Bone1, Bone2, Bone3 under the root, Bone4 under Bone1, Bone5 under Bone2.
    auto build = [&](GameObject& root, bool reversed) {
        const char* top[3] = { "Bone1", "Bone2", "Bone3" };
        GameObject* children[3] = {};
        for (int i = 0; i < 3; ++i)
        {
            // Changes the order of creation but not the slots: reversed, k runs 2, 1, 0 and Bone3
            // is made first. The children array is still indexed by name, so Bone4 lands under
            // Bone1 either way.
            const int k = reversed ? 2 - i : i;
            children[k] = &make(top[k], &root);
        }
        make("Bone4", children[0]);
        make("Bone5", children[1]);
    };
    GameObject& direct = make("Direct", nullptr);
    build(direct, false);
    // The last argument chooses the scoring: true compares paths below the candidate, false the
    // names of its direct children.
    EXPECT_EQ(FindSkeletonRoot(skeleton, names, TransformOf(direct), true), &TransformOf(direct));
    GameObject& holder = make("Holder", nullptr);
    GameObject& inner = make("Inner", &holder);
    build(inner, true);
    EXPECT_EQ(FindSkeletonRoot(skeleton, names, TransformOf(holder), true), &TransformOf(inner)) << "a child, its children in another order";
    GameObject& slashed = make("Slashed", nullptr);
    // This single child has the same text as the path of Bone4 under Bone1, yet it must not count
    // as that path.
    make("Bone1/Bone4", &slashed);
    EXPECT_EQ(FindSkeletonRoot(skeleton, names, TransformOf(slashed), true), nullptr) << "a name with a slash is not a path";
    GameObject& flat = make("Flat", nullptr);
    // None of the nesting is there, and Bone4 and Bone5 belong one level deeper in the avatar.
    // Scoring by child names still finds all three.
    for (const char* name : { "Bone4", "Bone2", "Bone5" })
        make(name, &flat);
    EXPECT_EQ(FindSkeletonRoot(skeleton, names, TransformOf(flat), false), &TransformOf(flat)) << "names of direct children";
    EXPECT_EQ(CountChildNameMatches(TransformOf(flat), skeleton, names), 3);
    GameObject& none = make("Nothing", nullptr);
    make("Other", &none);
    // Without a match the search answers null and does not fall back to the transform it was
    // given.
    EXPECT_EQ(FindSkeletonRoot(skeleton, names, TransformOf(none), true), nullptr);
    for (GameObject* g : made)
        DestroyGameObjectForTests(g);
}

namespace
{
    // The stored form of an older animator: "m_AnimatePhysics" in place of the update mode.
    struct OldAnimator
    {
        int16_t version = 2;
        bool hasAnimatePhysics = true;
        bool animatePhysics = true;
        uint8_t enabled = 1;
        int32_t cullingMode = 1;
        PPtr<Object> avatar;
        PPtr<Object> controller;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Writes the fields in their stored order. The type description and the bytes are both
            // produced through this one method, so they cannot disagree about the layout.
            transfer.SetVersion(version);
            transfer.Transfer(enabled, "m_Enabled");
            transfer.Align();
            transfer.Transfer(avatar, "m_Avatar");
            transfer.Transfer(controller, "m_Controller");
            transfer.Transfer(cullingMode, "m_CullingMode");
            // Skipped, the field is missing from the type description as well as from the bytes,
            // which is how data without it is imitated.
            if (hasAnimatePhysics)
                transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            transfer.Align();
        }
        // Gives the description the name of the real class, so the data is read as an animator's.
        static const char* GetTypeString() { return "Animator"; }
    };

    // Refuses every allocation, as an exhausted heap would.
    class RefusingAllocator final : public kinetra::memory::Allocator
    {
    public:
        void* Allocate(size_t, size_t) override { return nullptr; }
        // Releasing still works; allocation alone is refused.
        void Deallocate(void* pointer) override { m_Engine.Deallocate(pointer); }

    private:
        kinetra::memory::KinetraAllocator m_Engine{ kMemAnimation };
    };
}

TEST_F(AnimatorTest, StoredVersionTwoTakesItsUpdateModeFromAnimatePhysics)
{
    struct Case
    {
        bool has;
        bool value;
        int32_t mode;
    };
    for (const Case& c : { Case{ true, true, kAnimatorUpdateAnimatePhysics }, Case{ true, false, kAnimatorUpdateNormal }, Case{ false, false, kAnimatorUpdateNormal } })
    {
        OldAnimator old;
        old.hasAnimatePhysics = c.has;
        old.animatePhysics = c.value;
        TypeTree tree;
        DescribeObject(old, tree);
        const std::vector<uint8_t> bytes = WriteObjectBytes(old);
        AnimatedCharacter& character = Make();
        // Starts from a mode that none of the cases expects. A normal mode afterwards therefore
        // comes from the conversion and not from a value left in place, including the case where
        // the field is absent.
        character.animator->SetUpdateMode(kAnimatorUpdateUnscaledTime);
        ASSERT_FALSE(ConvertObjectBytes(*character.animator, tree, bytes).outOfBounds);
        EXPECT_EQ(character.animator->GetUpdateMode(), c.mode) << c.has << c.value;
        // Taken from the stored culling mode of 1, to show that ordinary fields are read along
        // with the converted one.
        EXPECT_EQ(character.animator->GetCullingMode(), 1);
        EXPECT_TRUE(character.animator->GetHasTransformHierarchy()) << "a field the data lacks keeps its value";
    }
}

// Goes through three stages on one animator: recording without storage, a ring of three frames
// with playback from it, and a playback whose memory request is refused. The order matters, as the
// playback checks rely on the recorded times.
TEST_F(AnimatorTest, TheRecorderKeepsARingPlaysBackFromTheFrameBeforeAndKeepsItsMemoryWhenRefused)
{
    AnimatedCharacter& character = Make();
    Animator& animator = *character.animator;
    AvatarPlayback& recorder = animator.GetRecorder();
    {
        LogCapture log;
        StepAnimator(animator, kAnimatorFrame);
        Animator::TestAccess::SetRecorderMode(animator, kAnimatorRecorderRecord);
        StepAnimator(animator, kAnimatorFrame);
        EXPECT_TRUE(log.Contains("Could not record Animator. Frame allocation has failed.")) << "no frame storage";
    }
    Animator::TestAccess::SetRecorderFrameCount(animator, 3);
    // Five frames go into three slots. The times 0, 0.1 and 0.2 fill slots 0 to 2, then 0.3
    // replaces slot 0 and 0.4 replaces slot 1. The oldest frame kept is 0.2 in slot 2 and the
    // newest 0.4 in slot 1.
    for (int frame = 0; frame < 5; ++frame)
        StepAnimator(animator, 0.1f);
    ASSERT_EQ(recorder.GetFrames().size(), 3u);
    EXPECT_EQ(recorder.GetStartIndex(), 2) << "the third recorded frame is the oldest kept";
    EXPECT_EQ(recorder.GetStopIndex(), 1);
    EXPECT_NEAR(recorder.GetStopTime(), 0.4f, 1e-6f);
    EXPECT_NEAR(recorder.GetFrames()[2].m_Time, 0.2f, 1e-6f);

    // The frames kept are at 0.2, 0.3 and 0.4. For 0.35 the playback takes 0.3, which lies in slot
    // 0, and the remaining 0.05 becomes the delta.
    animator.SetPlaybackTime(0.35f);
    EXPECT_NEAR(Animator::TestAccess::GetPlaybackDeltaTime(animator), 0.05f, 1e-6f) << "between two frames: the earlier one";
    EXPECT_NEAR(Animator::TestAccess::GetRecorderTime(animator), 0.35f, 1e-6f);
    EXPECT_EQ(recorder.GetCursorIndex(), 0);
    // The oldest frame is at 0.2, so a time of 0.05 gives 0.05 - 0.2 = -0.15.
    animator.SetPlaybackTime(0.05f);
    EXPECT_NEAR(Animator::TestAccess::GetPlaybackDeltaTime(animator), -0.15f, 1e-6f) << "before the first: the first, a negative delta";

    // A frame copy that does not fit its block needs a new one; refused, the animator keeps the
    // memory it has (the frame update reads it) and the playback resets.
    const kinetra::AvatarMemory* before = animator.GetAvatarBindings().m_AvatarMemory;
    ASSERT_NE(before, nullptr);
    RefusingAllocator refusing;
    Animator::TestAccess::SetPlaybackAllocator(animator, &refusing);
    Animator::TestAccess::SetRecorderFrameCount(animator, 0);
    Animator::TestAccess::SetRecorderMode(animator, kAnimatorRecorderRecord);
    StepAnimator(animator, 0.1f);
    // Pretends the animator's block is one byte long, so the recorded copy cannot fit and a new
    // block has to be requested from the refusing allocator. The cast is needed because the
    // accessor hands out a const reference.
    const_cast<AnimatorAvatarBindings&>(animator.GetAvatarBindings()).m_AvatarMemorySize = 1;
    animator.SetPlaybackTime(0.0f);
    EXPECT_EQ(animator.GetAvatarBindings().m_AvatarMemory, before);
    EXPECT_EQ(Animator::TestAccess::GetPlaybackDeltaTime(animator), 0.0f);
    EXPECT_EQ(Animator::TestAccess::GetRecorderTime(animator), 0.0f);
    const_cast<AnimatorAvatarBindings&>(animator.GetAvatarBindings()).m_AvatarMemorySize = 0;
    // The refusing allocator is local to this test while the animator lives until TearDown, so the
    // pointer has to be taken back before the test returns.
    Animator::TestAccess::SetPlaybackAllocator(animator, nullptr);
    Animator::TestAccess::SetRecorderMode(animator, kAnimatorRecorderNormal);
    StepAnimator(animator, kAnimatorFrame);
    EXPECT_TRUE(animator.IsBound());
}

// Covers two separate things on one character: bindings that are cleared and rebuilt by the next
// frame without an explicit rebind, and a disabled animator that leaves its bones where they are.
TEST_F(AnimatorTest, ClearingTheBindingsUnbindsUntilTheNextFrameAndADisabledAnimatorHoldsItsPose)
{
    AnimatedCharacter& character = Make();
    Animator& animator = *character.animator;
    StepAnimator(animator, kAnimatorFrame);
    ASSERT_TRUE(animator.IsBound());
    // What "OnDidModifyAvatar" runs.
    animator.ClearBindings();
    EXPECT_EQ(animator.GetControllerBindings().m_GenericBindings, nullptr);
    EXPECT_FALSE(animator.GetAvatarBindings().m_AvatarBound);
    StepAnimator(animator, kAnimatorFrame);
    EXPECT_NE(animator.GetControllerBindings().m_GenericBindings, nullptr) << "rebound by the frame";

    animator.SetEnabled(false);
    const Vector3f held = LocalPosition(*character.bones[7]);
    // Built by hand because StepAnimator passes true for the last argument of the update, and here
    // it has to be false.
    PhaseRecordArray records;
    records.push_back(PhaseRecord{ animator.GetPlayerData(), &animator, 0, animator.GetControllerPlayable(), 0 });
    for (int frame = 0; frame < 10; ++frame)
        Animator::UpdateAnimators(records, true, true, false);
    EXPECT_EQ(LocalPosition(*character.bones[7]), held);
}

// A scale of zero has no inverse, so a division by it would spread infinities or NaN through the
// pose. Twenty frames give such a value the chance to reach the bones.
TEST_F(AnimatorTest, ACharacterShrunkToNothingStaysFinite)
{
    AnimatedCharacter& character = Make();
    static_cast<Transform*>(character.root->GetTransformPtr())->SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
    character.animator->OnTransformChanged(8);
    for (int frame = 0; frame < 20; ++frame)
        StepAnimator(*character.animator, kAnimatorFrame);
    for (GameObject* bone : character.bones)
    {
        // World positions are read, not local ones, so the zero scale of the root takes part in
        // the result.
        const Vector3f p = static_cast<Transform*>(bone->GetTransformPtr())->GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

TEST_F(AnimatorTest, SkeletonIndicesNeedAnAnimatorWithoutHierarchyAndEveryBone)
{
    KinetraAnimation module;
    AnimatedCharacter& withHierarchy = Make();
    // The hashes are of paths below the root, so Bone4 is named through its parent.
    uint32_t hashes[3] = { kinetra::builder::HashName("Bone1"), kinetra::builder::HashName("Bone1/Bone4"), kinetra::builder::HashName("Bone3") };
    // The 7 is a marker: none of the expected indices equals it, so an entry still holding it was
    // not written.
    uint16_t indices[3] = { 7, 7, 7 };
    {
        LogCapture log;
        EXPECT_EQ(module.GetSkeletonIndices(withHierarchy.animator, hashes, 3, indices), 0);
        EXPECT_TRUE(log.Messages().empty()) << "refused without a word";
    }
    AnimatedCharacterSettings optimized;
    optimized.hasTransformHierarchy = false;
    AnimatedCharacter& character = Make(optimized);
    EXPECT_EQ(module.GetSkeletonIndices(character.animator, hashes, 0, indices), 1);
    EXPECT_EQ(indices[0], 7) << "a count of 0 writes nothing";
    ASSERT_EQ(module.GetSkeletonIndices(character.animator, hashes, 3, indices), 1);
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 4);
    EXPECT_EQ(indices[2], 3);
    // The unknown bone is placed in the middle. The marker 9 behind it then shows that the work
    // stops at the first miss.
    hashes[1] = kinetra::builder::HashName("Nowhere");
    indices[2] = 9;
    LogCapture log;
    EXPECT_EQ(module.GetSkeletonIndices(character.animator, hashes, 3, indices), 0);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("The input bones do not match the skeleton of the Avatar(CharacterAvatar)."), std::string::npos);
    EXPECT_EQ(indices[2], 9) << "the indices after the missing bone stay unwritten";
    // Compares addresses: the module has to hand out the animator's own fence, not a copy of it.
    EXPECT_EQ(module.GetAnimatorJobFence(character.animator), &character.animator->GetEvaluationFence());
}

// Uses a character without a transform hierarchy, so the matrices have to come from the animator's
// skeleton pose. The expected values are computed from the same pose by hand.
TEST_F(AnimatorTest, SkinMatricesAreTheBonesSeenFromTheRootBoneTimesTheirBindPoses)
{
    AnimatedCharacterSettings optimized;
    optimized.hasTransformHierarchy = false;
    AnimatedCharacter& character = Make(optimized);
    StepAnimator(*character.animator, kAnimatorFrame);
    bool temporary = false;
    kinetra::SkeletonPose* pose = character.animator->GetGlobalSkeletonPose(temporary);
    ASSERT_NE(pose, nullptr);
    EXPECT_FALSE(temporary) << "the written frame's pose";
    // The exposed children of the root follow the pose without a hierarchy to write.
    const Vector3f bone1 = static_cast<Transform*>(character.bones[1]->GetTransformPtr())->GetPosition();
    EXPECT_NEAR(bone1.x, pose->m_X[1].t.x, 1e-5f);

    Matrix4x4f outputs[3];
    SkinMatricesJobData* job = AllocateSkinMatricesJobData(3);
    ASSERT_NE(job, nullptr);
    job->animator = character.animator;
    // Bone 4 is also chosen as the root bone. Seen from itself it must come out as the identity,
    // which checks the inverse without knowing the pose.
    job->boneIndices[0] = 4;
    job->boneIndices[1] = 1;
    job->boneIndices[2] = 7;
    job->rootIndex = 4;
    job->output = outputs;
    CalculateAnimatorSkinMatrices(job);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_TRUE(CompareApproximately(outputs[0], identity, 1e-5f)) << "the root bone itself";
    // Bone 7 seen from bone 4 (both unit scale): the root's inverse rotation of their offset.
    const kinetra::xform root = pose->m_X[4];
    const kinetra::xform bone = pose->m_X[7];
    // Takes the offset from root bone to bone and turns it into the root bone's space. Elements 12
    // to 14 checked below are the translation of the matrix.
    const Vector3f expected = RotateVectorByQuat(Inverse(Quaternionf(root.q.x, root.q.y, root.q.z, root.q.w)),
        Vector3f(bone.t.x - root.t.x, bone.t.y - root.t.y, bone.t.z - root.t.z));
    EXPECT_NEAR(outputs[2].m_Data[12], expected.x, 1e-5f);
    EXPECT_NEAR(outputs[2].m_Data[13], expected.y, 1e-5f);
    EXPECT_NEAR(outputs[2].m_Data[14], expected.z, 1e-5f);
    // Node 7 is bone 7 of the character: its pose moved with the clip, not left at the bind pose.
    EXPECT_NE(bone.t.x, 0.0f);

    // Without a pose: the error and identity matrices, so the mesh keeps its bind pose.
    character.animator->ClearBindings();
    SkinMatricesJobData* lost = AllocateSkinMatricesJobData(1);
    lost->animator = character.animator;
    lost->boneIndices[0] = 1;
    lost->output = outputs;
    // The first job left an identity in this matrix. Spoiling one element makes sure that the
    // identity found below was written by the failing job.
    outputs[0].m_Data[0] = 5.0f;
    LogCapture log;
    CalculateAnimatorSkinMatrices(lost);
    EXPECT_TRUE(log.Contains("no animated pose. thread failure."));
    // No tolerance here: the identity is expected to be written as it is, not to be the result of
    // a calculation.
    EXPECT_TRUE(CompareApproximately(outputs[0], identity, 0.0f));
}

TEST_F(AnimatorTest, AppliedRootMotionMovesTheCharacterByTheClipsDelta)
{
    AnimatedCharacterSettings settings;
    settings.rootMotionSpeed = 2.0f;
    // Whether root motion is applied and whether a component on the root takes the move instead.
    struct Case
    {
        bool apply;
        bool taker;
    };
    for (const Case& c : { Case{ true, false }, Case{ false, false }, Case{ true, true } })
    {
        SCOPED_TRACE(testing::Message() << "apply " << c.apply << " taker " << c.taker);
        // The character itself moves in the first case alone. In the third the flag is set as
        // well, but the receiver gets the motion and the position stays at 0.
        const bool apply = c.apply && !c.taker;
        AnimatedCharacter& character = Make(settings);
        // A component that handles "OnAnimatorMoveBuiltin", as a rigidbody does, takes the move.
        RecordingComponent* taker = c.taker ? &AddRecorder(*character.root, "taker") : nullptr;
        character.animator->SetApplyRootMotion(c.apply);
        // Follows the receiver and the flag, so the animator is bound with both in place.
        character.animator->Rebind();
        for (int frame = 0; frame < 60; ++frame)
            StepAnimator(*character.animator, kAnimatorFrame);
        // A second of a clip whose root runs at 2 a second, across its loop.
        const Vector3f position = static_cast<Transform*>(character.root->GetTransformPtr())->GetPosition();
        // Sixty frames of 2 / 60 units add up to 2. The tolerance is wider than elsewhere because
        // the position is a sum of sixty rounded steps.
        EXPECT_NEAR(position.x, apply ? 2.0f : 0.0f, 1e-3f);
        EXPECT_NEAR(position.z, 0.0f, 1e-5f);
        EXPECT_NEAR(character.animator->GetVelocity().x, 2.0f, 1e-3f) << "the frame's root motion is known either way";
        if (taker != nullptr)
        {
            EXPECT_NEAR(taker->m_RootMotionTaken, 2.0f, 1e-3f) << "the receiver was handed every frame's delta";
        }
    }
}

// Checks no exact pose, as the retargeted result has no simple formula here; the bones must stay
// finite and nothing may be logged over half a second.
TEST_F(AnimatorTest, AHumanoidRunsItsRetargetIKAndPosePassesToAFinitePose)
{
    AnimatedCharacterSettings settings;
    settings.humanoid = true;
    settings.amplitude = 0.1f;
    AnimatedCharacter& character = Make(settings);
    Animator& animator = *character.animator;
    ASSERT_TRUE(animator.IsBound());
    // Guards the purpose of the test: with a generic avatar the humanoid passes would be skipped
    // and the checks below could pass all the same.
    ASSERT_TRUE(kinetra::IsHumanAvatar(*animator.GetAvatarBindings().m_AvatarConstant));
    LogCapture log;
    for (int frame = 0; frame < 30; ++frame)
        StepAnimator(animator, kAnimatorFrame);
    for (GameObject* bone : character.bones)
    {
        const Vector3f p = static_cast<Transform*>(bone->GetTransformPtr())->GetPosition();
        const Quaternionf q = static_cast<Transform*>(bone->GetTransformPtr())->GetRotation();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << bone->GetName();
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.w)) << bone->GetName();
    }
    // The streamed part is evaluated on failure only, when there is at least one message, so front
    // is not called on an empty list.
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
}
