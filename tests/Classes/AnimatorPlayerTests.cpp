// The animator in the headless player: the real start-up loads a level the data writer made with a
// 30-bone character (generic avatar, the skater's controller, an event on its idle clip) and the
// fixture assembly's Skater script, and the player loop, under a virtual 60 Hz clock, animates it.
// Each frame the bones hold the clips sampled at the states' times and blended, within 1e-5; the
// script turns "skating" on; the event calls the script once per loop; "OnDidModifyAvatar"
// unbinds until the next frame; a disabled animator holds its pose; one shrunk to nothing stays
// finite. The scenario starts the engine once, so it runs in a child process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/OrvixAppController.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/AnimationBindings/GenericAnimationBindingCache.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "tests/Classes/Fixtures/AnimatorFixtures.h"
#include "tests/Classes/BatchModePlayer.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/KinetraBuilder/AnimatedCharacter.h"

namespace AnimatorPlayerScenario
{
    // Used on both sides: the writer stores it in the script's field, and the checks count the
    // event calls made before that update. At 60 updates a second, 150 is 2.5 seconds of play.
    const int kSkateAtUpdate = 150;
    const double kFrameSeconds = 1.0 / 60.0;

    // Both the bundle's writer and the scenario's expected poses start from these settings, so a
    // change here moves the character and what is expected of it together.
    AnimatedCharacterSettings CharacterSettings()
    {
        AnimatedCharacterSettings settings;
        settings.name = "Skater";
        settings.eventFunction = "OnStep";
        return settings;
    }

    // ---- the bundle, written in a forked writer so the test process's class registry stays clean ----

    std::vector<Object*> s_Written;

    // Hands the result through and names the failed step on stderr. That lets each step stand
    // directly in a condition, and the message tells which one of a long sequence ended the
    // writing.
    bool Written(bool ok, const char* what)
    {
        if (!ok)
            fprintf(stderr, "writing the animator bundle failed at: %s\n", what);
        return ok;
    }

    // Called back by WriteMainData through content.addLevel. The callback gets only the writer, so
    // the objects come from s_Written, which WriteCharacterData has to fill before that call. They
    // are added in the list's order.
    bool AddCharacterLevel(SerializedFileWriter& writer)
    {
        std::vector<Object*> managers;
        Object::FindObjectsOfType(TarmicManager::kClassID, managers, false);
        for (Object* object : s_Written)
        {
            if (!Written(writer.AddObject(object), object->GetName()))
                return false;
            // Every script asset of the level is also registered with each script manager found,
            // not only written as an object.
            if (object->IsDerivedFromClassID(TarmicScript::kClassID))
                for (Object* manager : managers)
                    static_cast<TarmicManager*>(manager)->RegisterScript(*static_cast<TarmicScript*>(object));
        }
        return true;
    }

    // Fills s_Written with the objects of the three characters, then writes the data files. The
    // first failing step ends it with false, and the files written up to then stay in the folder.
    bool WriteCharacterData(const std::string& dataFolder)
    {
        // The script runtime comes first because the steps below ask for the fixture's script
        // classes and need an instance of one.
        if (!Written(InitializeScriptRuntime(nullptr, dataFolder.c_str(), 0, nullptr) != 0, "the script runtime"))
            return false;
        TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
        // The assembly names are set before the manager awakes, and the manager is in its slot by
        // then too.
        manager->GetAssemblyNames() = { "OrvixEngine.dll", AnimatorFixtures::kImageName };
        SetManagerInContext(kTarmicManagerSlot, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        if (!Written(GetFileSystem()->CreateDirectories(AppendPathName(dataFolder, "Managed").c_str()), "the folders"))
            return false;
        AnimatedCharacter character;
        if (!Written(MakeAnimatedCharacter(CharacterSettings(), character), "the character"))
            return false;
        // Two characters whose root runs along x at 2 a second, with root motion applied: "Runner"
        // alone, and "Mover" with a script that takes the move for itself.
        for (const char* name : { "Runner", "Mover" })
        {
            AnimatedCharacterSettings moving;
            moving.name = name;
            moving.boneCount = 4;
            moving.rootMotionSpeed = 2.0f;
            AnimatedCharacter mover;
            if (!Written(MakeAnimatedCharacter(moving, mover), name))
                return false;
            mover.animator->SetApplyRootMotion(true);
            // The start positions come back in the scenario's checks: Runner must end at 100 plus
            // the distance it ran, Mover at exactly 200. A change here needs the same change
            // there.
            static_cast<Transform*>(mover.root->GetTransformPtr())->SetPosition(Vector3f(std::string(name) == "Runner" ? 100.0f : 200.0f, 0.0f, 0.0f));
            if (std::string(name) == "Mover")
            {
                // The script asset is made from the fixture's class, and the behaviour is tied to
                // it before it joins the object. The asset goes into s_Written by hand, as it is
                // no part of the character's hierarchy.
                TarmicScript* taker = CreateTarmicScriptForClass(AnimatorFixtures::MoveTaker::Class());
                TarmicBehaviour* takes = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
                if (!Written(taker != nullptr, "the move taker"))
                    return false;
                takes->SetScript(taker);
                takes->SetEnabled(true);
                mover.root->AddComponentRaw(takes);
                s_Written.push_back(taker);
            }
            s_Written.insert(s_Written.end(), mover.assets.begin(), mover.assets.end());
            CollectHierarchy(*mover.root, s_Written);
        }
        TarmicScript* script = CreateTarmicScriptForClass(AnimatorFixtures::Skater::Class());
        if (!Written(script != nullptr, "the script"))
            return false;
        TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
        behaviour->SetScript(script);
        // The instance is needed for the field written next, so a behaviour without one ends the
        // writing here.
        if (!Written(behaviour->GetInstance() != nullptr, "the behaviour"))
            return false;
        // The field is set on the live instance before the level is written. The scenario plays
        // the level in another process, so the bundle is the only way the number gets there.
        static_cast<AnimatorFixtures::Skater*>(static_cast<TarmicObject*>(behaviour->GetInstance()))->m_SkateAtUpdate = kSkateAtUpdate;
        behaviour->SetEnabled(true);
        character.root->AddComponentRaw(behaviour);
        s_Written.insert(s_Written.end(), character.assets.begin(), character.assets.end());
        s_Written.push_back(script);
        CollectHierarchy(*character.root, s_Written);
        MainDataContent content;
        content.extraAssemblies = { AnimatorFixtures::kImageName };
        content.addLevel = &AddCharacterLevel;
        // The files are written in this order, and a failure skips the ones after it.
        return Written(WriteMainData(dataFolder, GetStoredGlobalManagerClasses(), content), "mainData") &&
            Written(WriteDefaultLevels(dataFolder), "the levels") && Written(WriteBuiltinResourcesFile(dataFolder), "the built-in resources");
    }

    // The objects the writer makes, and its filled s_Written, stay in the child process. The
    // caller gets the folder's contents and whether the writing succeeded, nothing else.
    bool WriteCharacterBundle(const std::string& bundle)
    {
        return RunToolInChildProcess([&bundle] { return WriteCharacterData(AppendPathName(bundle, "Data")); });
    }

    // ---- the child's checks ----

    std::string s_CharacterBundle;
    ChildChecks s_Checks;

    void Expect(bool condition, const std::string& text)
    {
        s_Checks.Expect(condition, text);
    }

    // Callers rely on this not returning: after a failed set-up check, the code that follows uses
    // the pointers without testing them again.
    [[noreturn]] void Finish()
    {
        s_Checks.Finish(s_CharacterBundle);
    }

    // Game time follows the 60 Hz clock.
    struct HeadlessPlayer : BatchModePlayer
    {
        bool Start() { return BatchModePlayer::Start(s_CharacterBundle); }
        // Each call moves the clock by a 60th of a second, so the 240 frames of the main loop make
        // 4 seconds.
        void Frame() { BatchModePlayer::Frame(kFrameSeconds); }
    };

    // The position relative to the parent, which is what the clip samples are compared with; a
    // parent's movement doesn't enter into it.
    Vector3f BonePosition(GameObject& bone)
    {
        return static_cast<Transform*>(bone.GetTransformPtr())->GetLocalPosition();
    }

    // The current state's clip at its time, blended with the next state's by the transition.
    Vector3f Expected(const AnimatedCharacterSettings& settings, const AnimatorControllerPlayable& playable, uint32_t bone)
    {
        // Works out the pose from the state machine's own memory, read after the frame, rather
        // than from a clock kept by the test. The bones are therefore checked against the state
        // times the animator itself reports.
        const kinetra::StateMachineMemory& memory = *playable.GetStateMachineMemory(0);
        AnimationStateInformation current;
        AnimationStateInformation next;
        playable.GetAnimatorStateInfo(0, 0, current);
        // The normalized time counts whole loops before the point, and only its fraction picks the
        // place in the clip: 2.25 with a clip of one second samples at 0.25 s. The state's index
        // is used as the clip's index, so this holds only while state i plays clip i.
        auto sample = [&](uint32_t clip, const AnimationStateInformation& info) {
            return AnimatedCharacterBonePosition(settings, clip, bone, std::fmod(info.m_NormalizedTime, 1.0f) * settings.clipLength);
        };
        Vector3f pose = sample(memory.m_CurrentStateIndex, current);
        // The next state counts only during a transition for which the playable can report it;
        // otherwise the current clip alone is the pose.
        if (memory.m_InTransition && playable.GetAnimatorStateInfo(0, 1, next) != 0)
        {
            // The weight is kept within 0 to 1. At 0.25 the pose is three quarters of the current
            // clip and one quarter of the next.
            const float w = std::min(std::max(memory.m_TransitionTime, 0.0f), 1.0f);
            pose = pose * (1.0f - w) + sample(memory.m_NextStateIndex, next) * w;
        }
        return pose;
    }

    // Appends the object itself first, then each child's whole subtree, so a parent stands before
    // its children in the list.
    void CollectBones(GameObject& gameObject, std::vector<GameObject*>& out)
    {
        out.push_back(&gameObject);
        Transform* transform = static_cast<Transform*>(gameObject.GetTransformPtr());
        for (Transform* child : transform->GetChildren())
            CollectBones(child->GetGameObject(), out);
    }

    // Runs in the child process and ends it through Finish on every path. The later steps build on
    // the earlier ones: the root motion check needs the time played by the main loop, and the
    // disabled and shrunk checks change the character, so they come last.
    void CharacterScenario()
    {
        s_CharacterBundle = MakeTempFolder("orvix-animator");
        if (s_CharacterBundle.empty())
        {
            Expect(false, "mkdtemp");
            Finish();
        }
        if (!WriteCharacterBundle(s_CharacterBundle))
        {
            Expect(false, "the bundle was written");
            Finish();
        }
        HeadlessPlayer player;
        if (!player.Start())
        {
            Expect(false, "the player started");
            Finish();
        }
        Transform* rootTransform = Transform::FindByPath("/Skater");
        // A missing character, a missing animator and an animator without a playable all end at
        // the same check below.
        Animator* animator = rootTransform != nullptr ? static_cast<Animator*>(rootTransform->GetGameObject().FindComponentExact(Animator::kClassID)) : nullptr;
        if (animator == nullptr || animator->GetControllerPlayable() == nullptr)
        {
            Expect(false, "the level's animator plays its controller");
            Finish();
        }
        // Bones by avatar node: the character's hierarchy is made in node order, depth first by
        // parent, so node i is the i-th transform the builder made; match them by name instead.
        std::vector<GameObject*> walked;
        CollectBones(rootTransform->GetGameObject(), walked);
        const AnimatedCharacterSettings settings = CharacterSettings();
        // One slot for each avatar node, empty until its bone is found. The root has no numbered
        // name, so slot 0 is filled by hand.
        std::vector<GameObject*> bones(settings.boneCount, nullptr);
        bones[0] = &rootTransform->GetGameObject();
        for (GameObject* g : walked)
        {
            const std::string name = g->GetName();
            // Tests for the prefix, then reads the number behind its four letters: "Bone12" goes
            // to slot 12. Other objects of the hierarchy are passed over.
            if (name.rfind("Bone", 0) == 0)
                bones[static_cast<size_t>(std::atoi(name.c_str() + 4))] = g;
        }
        Expect(std::find(bones.begin() + 1, bones.end(), nullptr) == bones.end(), "every bone was loaded");

        // With the animation module present, the renderer, sprite and behaviour bindings registered.
        const GenericAnimationBindingCache* cache = GenericAnimationBindingCache::Get();
        Expect(cache != nullptr && cache->GetCustomBindingClassID(21) == 25 && cache->GetCustomBindingClassID(22) == 25
                && cache->GetCustomBindingClassID(23) == 212 && cache->GetCustomBindingClassID(24) == 114,
            "the custom animation bindings registered through the module");
        Expect(GetIAnimation() != nullptr, "the animation module is in its slot");

        AnimatorFixtures::Counters& counters = AnimatorFixtures::GetCounters();
        const AnimatorControllerPlayable& playable = *animator->GetControllerPlayable();
        int worstFrame = -1;
        float worst = 0.0f;
        bool skated = false;
        int stepsBeforeSkating = -1;
        for (int frame = 1; frame <= 240; ++frame)
        {
            player.Frame();
            // Starts at 1, leaving the root out, and stops at the first empty slot, so a bone that
            // was not loaded fails the check above instead of being read through a null pointer.
            for (uint32_t b = 1; b < bones.size() && bones[b] != nullptr; ++b)
            {
                const Vector3f expected = Expected(settings, playable, b);
                const Vector3f actual = BonePosition(*bones[b]);
                // The largest difference along one axis, not the distance. Only the worst over all
                // bones and frames is kept, with its frame, so the loop ends in one check and one
                // message.
                const float error = std::max({ std::fabs(actual.x - expected.x), std::fabs(actual.y - expected.y), std::fabs(actual.z - expected.z) });
                if (error > worst)
                {
                    worst = error;
                    worstFrame = frame;
                }
            }
            // Takes the event count while the script has made 149 updates, the last moment before
            // it turns skating on. If that count is never seen, the value stays at -1 and the
            // check for 3 fails.
            if (counters.updates == kSkateAtUpdate - 1)
                stepsBeforeSkating = counters.steps;
            // Stays true once the state with index 1 has been current, since the check is that the
            // character got there, not that it ends there.
            skated = skated || playable.GetStateMachineMemory(0)->m_CurrentStateIndex == 1;
        }
        Expect(worst <= 1e-5f, "the bones follow the clips within 1e-5; worst " + std::to_string(worst) + " at frame " + std::to_string(worstFrame));
        Expect(skated, "SetBool(\"skating\", true) from the script turned the state to Skating");
        // Idle's clip loops once a second with its event at a quarter: before the script's update
        // 150 (about 2.5 s of play) it passed 0.25, 1.25 and 2.25.
        Expect(stepsBeforeSkating == 3, "the event called the script once per loop: " + std::to_string(stepsBeforeSkating));
        // Root motion at 2 a second over the time Runner's graph has played: applied, unless
        // "OnAnimatorMove" takes it.
        Transform* runner = Transform::FindByPath("/Runner");
        Transform* mover = Transform::FindByPath("/Mover");
        Animator* running = runner != nullptr ? static_cast<Animator*>(runner->GetGameObject().FindComponentExact(Animator::kClassID)) : nullptr;
        // Without an animator or its player data the time is 0, which fails the check below before
        // it touches the runner.
        const double played = running != nullptr && running->GetPlayerData() != nullptr ? running->GetPlayerData()->m_FrameData.m_Time : 0.0;
        // The expected place follows from the time the graph itself played: after 4.0 s it is 100
        // + 2 * 4.0 = 108. The lower bound of 3.9 keeps a graph that hardly ran from passing with
        // a runner that hardly moved.
        Expect(played > 3.9 && runner != nullptr && std::fabs(runner->GetPosition().x - (100.0 + 2.0 * played)) < 1e-3,
            "the applied root motion moved Runner by the clip's delta: " + std::to_string(runner != nullptr ? runner->GetPosition().x : 0.0f) + " after " + std::to_string(played) + " s");
        // Compared exactly, since a position nobody moved keeps the value it was written with.
        Expect(mover != nullptr && mover->GetPosition().x == 200.0f, "Mover's script took the move");
        // The bound leaves room for one of the 240 frames to pass without a call.
        Expect(counters.moves >= 239, "OnAnimatorMove every frame: " + std::to_string(counters.moves));

        // "OnDidModifyAvatar" unbinds; the next frame binds again.
        animator->GetAvatar()->NotifyUsers();
        // Has to be looked at before another frame runs, because that frame binds the animator
        // again.
        Expect(animator->GetControllerBindings().m_GenericBindings == nullptr, "the avatar's change unbound the animator");
        player.Frame();
        Expect(animator->GetControllerBindings().m_GenericBindings != nullptr, "the next frame bound it again");

        // Disabled, it holds its pose.
        animator->SetEnabled(false);
        // Read after the animator is disabled and compared exactly after five frames, so even a
        // tiny change of the bone shows.
        const Vector3f held = BonePosition(*bones[9]);
        for (int frame = 0; frame < 5; ++frame)
            player.Frame();
        Expect(BonePosition(*bones[9]) == held, "a disabled animator holds its pose");
        // Enabled again, so that the animator is at work during the frames at scale 0.
        animator->SetEnabled(true);

        // Shrunk to nothing, it stays finite.
        rootTransform->SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
        for (int frame = 0; frame < 10; ++frame)
            player.Frame();
        for (GameObject* bone : bones)
        {
            // The world position this time, as it is the one that passes through the root's zero
            // scale. The loop takes in the root too.
            const Vector3f p = static_cast<Transform*>(bone->GetTransformPtr())->GetPosition();
            Expect(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), std::string("finite at scale 0: ") + bone->GetName());
        }
        fflush(stdout);
        player.application.Terminate();
        Finish();
    }

    class AnimatorPlayer : public testing::Test
    {
    protected:
        // In this style googletest starts the test binary anew for the child instead of going on
        // from a plain fork, so the scenario begins in a process where no engine has run.
        void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    };

    TEST_F(AnimatorPlayer, TheCharacterFollowsItsClipsScriptsAndEventsUnderTheVirtualClock)
    {
        // What Expect records stays in the child, so the parent learns the outcome through the
        // exit code, and the child's own output tells which check failed.
        EXPECT_EXIT(CharacterScenario(), testing::ExitedWithCode(0), "");
    }
}
