// Script audio filters: fixture scripts whose "OnAudioFilterRead" halves, throws or writes a sine,
// on sources mixed by the stepped null output, and filters made and destroyed while the kit's own
// mixer thread runs their callbacks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioScriptBufferCache.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/Object.h"
#include "tests/Runtime/Audio/AudioWorld.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace AudioFilterFixtures
{
    // Atomic, because the scripts write them on whichever thread mixes, which in the last test is
    // the kit's own, while the test thread reads them. SetUp puts the call count back to 0. The
    // other two keep the values of the latest call by whichever fixture script ran, so read them
    // after a call has been counted.
    std::atomic<int> s_Calls{ 0 };
    std::atomic<uint32_t> s_LastLength{ 0 };
    std::atomic<int> s_LastChannels{ 0 };

    // The scripts call this before they touch the samples. A null array is recorded as length 0.
    void Seen(Tarmic::Array<float>* data, int32_t channels)
    {
        s_Calls.fetch_add(1);
        s_LastLength.store(data != nullptr ? data->Length() : 0);
        s_LastChannels.store(channels);
    }

    // Scales every float in place without looking at the channel count: the array holds the
    // channels interleaved, so one pass over its length reaches them all.
    struct Halver : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Halver, OrvixEngine::TarmicBehaviour, "AudioFilterTests", "Halver")
        TARMIC_METHOD(OnAudioFilterRead)

        void OnAudioFilterRead(Tarmic::Array<float>* data, int32_t channels)
        {
            Seen(data, channels);
            for (uint32_t i = 0; i < data->Length(); ++i)
                (*data)[i] *= 0.5f;
        }
    };

    struct Thrower : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Thrower, OrvixEngine::TarmicBehaviour, "AudioFilterTests", "Thrower")
        TARMIC_METHOD(OnAudioFilterRead)

        void OnAudioFilterRead(Tarmic::Array<float>* data, int32_t channels)
        {
            // Counted before the throw, so a failing call still shows in s_Calls and can be
            // compared with the number of mixed blocks.
            Seen(data, channels);
            // The samples are spoiled before the throw: none of it may reach the output.
            for (uint32_t i = 0; i < data->Length(); ++i)
                (*data)[i] = 9.0f;
            Tarmic::RaiseInvalidOperation("the fixture's filter fails");
        }
    };

    // A tone generator: it writes a 750 Hz sine of amplitude 0.5 into every channel.
    struct SineWriter : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(SineWriter, OrvixEngine::TarmicBehaviour, "AudioFilterTests", "SineWriter")
        TARMIC_METHOD(OnAudioFilterRead)

        // One generator plays at a time; its phase runs on across blocks.
        static inline double s_Phase = 0.0;

        // Overwrites what came in rather than adding to it, so the filter can stand in for a clip
        // on a source that has none.
        void OnAudioFilterRead(Tarmic::Array<float>* data, int32_t channels)
        {
            Seen(data, channels);
            // The length counts floats over all channels: 2048 floats at 2 channels are 1024
            // frames. The channel count must be above 0 here.
            const uint32_t frames = data->Length() / static_cast<uint32_t>(channels);
            for (uint32_t i = 0; i < frames; ++i)
            {
                const float value = 0.5f * static_cast<float>(std::sin(s_Phase));
                // Advanced once per frame, not per channel, so all channels of a frame carry the
                // same value. 750 / 48000 is 1 / 64: a cycle takes 64 frames and a block of 1024
                // frames holds 16 whole cycles. At another output rate the tone would change its
                // pitch but not its level.
                s_Phase += 2.0 * 3.14159265358979 * 750.0 / 48000.0;
                for (int32_t c = 0; c < channels; ++c)
                    (*data)[i * static_cast<uint32_t>(channels) + static_cast<uint32_t>(c)] = value;
            }
        }
    };
}

// The assembly name has to match the one ScriptEnvironment puts in the manager's list of assembly
// names.
TARMIC_REGISTER_CLASS("AudioFilterTests.dll", AudioFilterFixtures::Halver)
TARMIC_REGISTER_CLASS("AudioFilterTests.dll", AudioFilterFixtures::Thrower)
TARMIC_REGISTER_CLASS("AudioFilterTests.dll", AudioFilterFixtures::SineWriter)

namespace
{
    using namespace AudioFilterFixtures;

    // The real script behaviour takes class ID 114 before the game-object support would put its
    // stand-in there.
    const bool s_BehaviourRegistered = [] {
        // Runs as the initialiser of a namespace-scope constant, so the registration is done
        // before main and before any test or environment starts.
        ClassRegistry::Get().RegisterClassCallback(TarmicBehaviour::kClassID, &RegisterObjectClass<TarmicBehaviour>, nullptr, nullptr, nullptr);
        // Says nothing about whether the registration worked; it just gives the constant a value,
        // which SetUp names so that it counts as used.
        return true;
    }();

    // GoogleTest sets this up once before the first test of the binary and tears it down after the
    // last, so all tests share one scripting runtime and one manager.
    class ScriptEnvironment : public testing::Environment
    {
    public:
        // The scripting manager knows the common classes the message checks compare with
        // ("OnAudioFilterRead" takes a float array and an int).
        void SetUp() override
        {
            // A failure here leaves SetUp at once with m_Manager still null. TearDown copes with
            // that, since deleting a null pointer does nothing.
            ASSERT_TRUE(ScriptingRuntimeStart("Data/Managed"));
            m_Manager = new TarmicManager(kMemBaseObject);
            m_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "AudioFilterTests.dll" };
            // Holds the log until SetUp returns, which covers both the manager's awakening and its
            // entry in the context.
            LogCapture quiet;
            m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            SetManagerInContext(kTarmicManagerSlot, m_Manager);
        }
        void TearDown() override
        {
            // The slot is emptied before the manager is deleted, so nothing can fetch a dangling
            // pointer from it; the runtime goes down last, after the manager that was built on it.
            SetManagerInContext(kTarmicManagerSlot, nullptr);
            delete m_Manager;
            ScriptingRuntimeShutdown();
        }

    private:
        TarmicManager* m_Manager = nullptr;
    };
    // GoogleTest takes ownership of the environment and deletes it. It has to be added before the
    // tests are run, which a namespace-scope initialiser ensures.
    testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ScriptEnvironment());

    // Root mean square over all interleaved samples, summed in double so long captures keep their
    // precision. An empty capture gives 0 instead of a division by zero, so a check for a level
    // above some bound also fails when nothing was captured.
    double RMS(const std::vector<float>& samples)
    {
        double sum = 0.0;
        for (float s : samples)
            sum += static_cast<double>(s) * s;
        return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    }

    struct ScriptFilterTest : testing::Test
    {
        void SetUp() override
        {
            (void)s_BehaviourRegistered;
            EnsureAudioComponentEnvironment();
            CreateAudioModule();
            s_Calls.store(0);
        }
        // GoogleTest calls this after the test body has returned, so an AudioWorld declared in the
        // body is gone before the module is destroyed.
        void TearDown() override { DestroyAudioModule(); }

        // A behaviour of the script class on the game object, bound after it joined (as adding a
        // script component does).
        TarmicBehaviour& AddScript(GameObject& gameObject, ScriptingClassPtr klass)
        {
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(gameObject, TarmicBehaviour::kClassID, nullptr, nullptr));
            behaviour->SetScriptClass(klass, nullptr);
            return *behaviour;
        }

        // The clip loops, so its end cannot cut into a measurement and levels taken at different
        // times of the same test can be compared.
        AudioSource& LoopingSourceOf(AudioWorld& world)
        {
            SineClipSettings sine;
            sine.sampleRate = world.SampleRate();
            sine.seconds = 2.0f;
            AudioSource& source = world.MakeSource(Vector3f(0, 0, 0), &world.MakeClip(sine));
            source.SetLoop(true);
            return source;
        }

        // What the null output mixed over that many player frames; what came before is dropped.
        std::vector<float> Listen(AudioWorld& world, int playerFrames)
        {
            // Taking the capture empties it, so the second call returns just the frames mixed in
            // the loop.
            world.TakeCapture();
            for (int i = 0; i < playerFrames; ++i)
                world.Frame();
            return world.TakeCapture();
        }
    };

    // Measures the same looping source twice, first with the script disabled and then enabled, and
    // compares the ratio. The clip's own level and the pan therefore drop out of the result.
    TEST_F(ScriptFilterTest, AHalvingScriptHalvesTheSourcesMixAndSeesStereoBlocksAs2048FloatsAnd2Channels)
    {
        AudioWorld world;
        AudioSource& source = LoopingSourceOf(world);
        TarmicBehaviour& halver = AddScript(source.GetGameObject(), Halver::Class());
        halver.SetEnabled(false);
        source.Play(0.0);
        world.Frame();
        const double full = RMS(Listen(world, 6));
        // Keeps the later division by this level meaningful: a silent source would otherwise give
        // a ratio of no value.
        ASSERT_GT(full, 0.1);
        EXPECT_EQ(s_Calls.load(), 0) << "a disabled behaviour's filter is bypassed";

        halver.SetEnabled(true);
        const double halved = RMS(Listen(world, 6));
        EXPECT_NEAR(halved / full, 0.5, 0.01);
        EXPECT_GT(s_Calls.load(), 0);
        // 1024 frames of 2 channels each.
        EXPECT_EQ(s_LastLength.load(), 2048u);
        EXPECT_EQ(s_LastChannels.load(), 2);
    }

    // Follows one pooled array through the cache: the same length returns the same array, while
    // another length returns a new array filled from the pooled one.
    TEST_F(ScriptFilterTest, TheCacheLendsItsPooledArrayForABlockAndAFreshCopyForAnyOtherLength)
    {
        AudioWorld world;
        AudioScriptBufferCache& cache = GetAudioManager().GetScriptBufferCache();
        // A stereo block of the kit's 1024 frames, so the usual callback allocates nothing.
        ASSERT_EQ(cache.GetFilterLength(), 2048u);
        EXPECT_EQ(cache.GetPCMLength(), 4096u);
        ScriptingArrayPtr pooled = cache.GetFilterBuffer(2048);
        ASSERT_NE(pooled, nullptr);
        EXPECT_EQ(cache.GetFilterBuffer(2048), pooled);
        // Elements 0 and 99 are the first and last that a request for 100 floats covers. Finding
        // both values in the shorter array shows that the copy takes the pooled contents over its
        // full length.
        static_cast<float*>(ScriptingArrayElementAddress4(pooled, 0))[0] = 0.25f;
        static_cast<float*>(ScriptingArrayElementAddress4(pooled, 0))[99] = -0.5f;
        ScriptingArrayPtr shorter = cache.GetFilterBuffer(100);
        ASSERT_NE(shorter, nullptr);
        EXPECT_NE(shorter, pooled);
        EXPECT_EQ(ScriptingArrayLength(shorter), 100u);
        EXPECT_EQ(static_cast<float*>(ScriptingArrayElementAddress4(shorter, 0))[0], 0.25f);
        EXPECT_EQ(static_cast<float*>(ScriptingArrayElementAddress4(shorter, 0))[99], -0.5f);
        EXPECT_EQ(ScriptingArrayLength(cache.GetPCMBuffer(4096)), 4096u);
        // 5000 is more than the pooled 4096, so the cache must hand out an array of just that
        // length rather than the pooled one.
        EXPECT_EQ(ScriptingArrayLength(cache.GetPCMBuffer(5000)), 5000u);
        // Reallocated (the output changed): new arrays of the same sizes.
        AudioManager::ReleaseScriptBuffers();
        // The pointer in pooled is not used past the release; arrays have to be asked for again.
        EXPECT_EQ(cache.GetFilterLength(), 2048u);
        EXPECT_EQ(ScriptingArrayLength(cache.GetFilterBuffer(2048)), 2048u);
    }

    TEST_F(ScriptFilterTest, AThrowingFilterLogsOneExceptionPerBlockAndPassesItsInputThrough)
    {
        AudioWorld world;
        AudioSource& source = LoopingSourceOf(world);
        TarmicBehaviour& thrower = AddScript(source.GetGameObject(), Thrower::Class());
        // The first capture is taken with the script bypassed and serves as the reference level
        // for both later ones.
        thrower.SetEnabled(false);
        source.Play(0.0);
        world.Frame();
        const std::vector<float> clean = Listen(world, 4);

        thrower.SetEnabled(true);
        LogCapture log;
        const uint64_t before = world.System().GetMixedFrames();
        const std::vector<float> thrown = Listen(world, 4);
        // The mixer counts frames, and a block has 1024: 4096 more frames mean 4 blocks, hence 4
        // calls and 4 logged exceptions.
        const uint64_t blocks = (world.System().GetMixedFrames() - before) / 1024;
        // With no block mixed, the comparisons below would hold as 0 == 0 and prove nothing.
        ASSERT_GT(blocks, 0u);
        size_t logged = 0;
        for (const std::string& message : log.Messages())
            logged += message.find("the fixture's filter fails") != std::string::npos ? 1 : 0;
        EXPECT_EQ(logged, blocks);
        EXPECT_EQ(static_cast<uint64_t>(s_Calls.load()), blocks);
        EXPECT_NEAR(RMS(thrown), RMS(clean), 0.01 * RMS(clean));
        // The script wrote 9.0 into each sample, far above the sine's own peak, so a single
        // spoiled sample is enough to break the limit.
        for (float s : thrown)
            ASSERT_LT(std::fabs(s), 1.0f) << "the script's spoiled samples reached the output";

        // A disabled behaviour whose unit runs anyway (nothing bypassed it) passes the block on.
        thrower.SetEnabled(false);
        // Disabling the behaviour bypassed its unit, so the bypass is lifted on the unit itself to
        // make the kit call it all the same.
        AudioKit::DSP* dsp = static_cast<AudioKit::DSP*>(GetAudioFilterDSP(thrower));
        ASSERT_NE(dsp, nullptr);
        ASSERT_EQ(dsp->setBypass(false), AudioKit::OK);
        // Cleared so that the 0 expected below speaks for this stretch alone.
        s_Calls.store(0);
        const std::vector<float> passed = Listen(world, 4);
        EXPECT_EQ(s_Calls.load(), 0);
        EXPECT_NEAR(RMS(passed), RMS(clean), 0.01 * RMS(clean));
    }

    TEST_F(ScriptFilterTest, AFilterPlayedInPlaceOfAClipIsHeardAndItsDestructionStopsTheSourceAndItsOneShotsFirst)
    {
        AudioWorld world;
        SineClipSettings sine;
        sine.sampleRate = world.SampleRate();
        sine.seconds = 2.0f;
        AudioClip& clip = world.MakeClip(sine);
        // Without a clip, Play looks for a filter on the source's game object, so the script must
        // be added before Play is called.
        AudioSource& source = world.MakeSource(Vector3f(0, 0, 0), nullptr);
        TarmicBehaviour& writer = AddScript(source.GetGameObject(), SineWriter::Class());
        source.Play(0.0);
        ASSERT_NE(source.GetPlayingDSP(), nullptr);
        world.Frame();
        const std::vector<float> heard = Listen(world, 4);
        // A 2D sine of amplitude 0.5 in both channels of a stereo block: RMS 0.5 / sqrt 2.
        EXPECT_NEAR(RMS(heard), 0.5 / std::sqrt(2.0), 0.02);
        EXPECT_TRUE(source.IsPlaying());

        // The two-second clip outlasts the frames mixed here, so it is the filter's destruction
        // and not the clip's end that empties the one-shot list.
        source.PlayOneShot(clip, 1.0f);
        world.Frame();
        ASSERT_EQ(source.GetOneShotCount(), 1u);
        void* userData = nullptr;
        // The unit's user data is the filter object, and that knows which source plays it. This
        // link is what lets a dying filter stop its source.
        ASSERT_EQ(source.GetPlayingDSP()->getUserData(&userData), AudioKit::OK);
        EXPECT_EQ(static_cast<AudioCustomFilter*>(userData)->GetPlayingSource(), &source);

        // The reference writer dangles from here on; the checks below look at the source.
        DestroyComponentForTests(&writer);
        EXPECT_EQ(source.GetPlayingDSP(), nullptr);
        EXPECT_EQ(source.GetOneShotCount(), 0u);
        EXPECT_FALSE(source.IsPlaying());
        // One frame is left out of the measurement, so what was still in the mix at the stop does
        // not count as sound.
        world.Frame();
        EXPECT_LT(RMS(Listen(world, 3)), 1e-6);
    }

    TEST_F(ScriptFilterTest, AListenersFilterSitsInFXIgnoreVolAndKeepsItsBypassStateAcrossAReset)
    {
        AudioWorld world;
        AudioSource& source = LoopingSourceOf(world);
        AudioListener& listener = world.MakeListener(Vector3f(0, 0, 0));
        TarmicBehaviour& halver = AddScript(listener.GetGameObject(), Halver::Class());
        // Puts the script's unit into the group's chain. Input 0 of the group's head is the unit
        // that feeds it directly, which is where the filter is looked for.
        listener.ApplyFilters();
        AudioKit::DSP* dsp = static_cast<AudioKit::DSP*>(GetAudioFilterDSP(halver));
        ASSERT_NE(dsp, nullptr);
        AudioKit::DSP* head = nullptr;
        AudioKit::DSP* first = nullptr;
        ASSERT_EQ(GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&head), AudioKit::OK);
        ASSERT_EQ(head->getInput(0, &first, nullptr), AudioKit::OK);
        EXPECT_EQ(first, dsp);

        // Every source below the listener-side group is filtered.
        source.Play(0.0);
        world.Frame();
        // The bypass is switched on the unit and not through SetEnabled, so the behaviour stays
        // enabled for both measurements.
        ASSERT_EQ(dsp->setBypass(true), AudioKit::OK);
        const double full = RMS(Listen(world, 4));
        ASSERT_EQ(dsp->setBypass(false), AudioKit::OK);
        EXPECT_NEAR(RMS(Listen(world, 4)) / full, 0.5, 0.01);

        // A source on the listener's game object may not play the listener's filter.
        AudioSource* second = static_cast<AudioSource*>(AddComponent(listener.GetGameObject(), AudioSource::kClassID, nullptr, nullptr));
        LogCapture log;
        second->SetPlayOnAwake(false);
        second->Play(0.0);
        EXPECT_TRUE(log.Contains("GameObject has both an AudioSource and an AudioListener attached."));
        EXPECT_EQ(second->GetPlayingDSP(), nullptr);

        // Both states are tried, because a unit that came back with a fixed state would pass one
        // of the rounds by chance.
        for (const bool bypass : { true, false })
        {
            ASSERT_EQ(static_cast<AudioKit::DSP*>(GetAudioFilterDSP(halver))->setBypass(bypass), AudioKit::OK);
            GetAudioManager().ResetSoundSystem();
            // The reset replaced the kit's objects, so the unit, and below it the group's head,
            // are fetched again instead of using the pointers from before.
            AudioKit::DSP* rebuilt = static_cast<AudioKit::DSP*>(GetAudioFilterDSP(halver));
            ASSERT_NE(rebuilt, nullptr) << "the filter has a unit on the new kit";
            // Starts as the opposite of the expected state, so a call that wrote nothing would be
            // noticed.
            bool restored = !bypass;
            ASSERT_EQ(rebuilt->getBypass(&restored), AudioKit::OK);
            EXPECT_EQ(restored, bypass);
            ASSERT_EQ(GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&head), AudioKit::OK);
            ASSERT_EQ(head->getInput(0, &first, nullptr), AudioKit::OK);
            EXPECT_EQ(first, rebuilt) << "the listener put it back";
        }
    }

    TEST_F(ScriptFilterTest, TheModulesFilterOperationsForwardAndTakeNull)
    {
        AudioWorld world;
        IAudio* audio = GetIAudio();
        ASSERT_NE(audio, nullptr);
        // A null filter is accepted: destroying it does nothing and both getters answer null.
        audio->DestroyCustomFilter(nullptr);
        EXPECT_EQ(audio->GetCustomFilterDSP(nullptr), nullptr);
        EXPECT_EQ(audio->GetCustomFilterDSPIfCreated(nullptr), nullptr);
        GameObject& gameObject = world.MakeObject("plain", Vector3f(0, 0, 0));
        TarmicBehaviour& behaviour = AddScript(gameObject, Halver::Class());
        AudioCustomFilter* filter = audio->CreateCustomFilter(&behaviour);
        ASSERT_NE(filter, nullptr);
        AudioKit::DSP* dsp = audio->GetCustomFilterDSPIfCreated(filter);
        ASSERT_NE(dsp, nullptr);
        bool bypass = false;
        ASSERT_EQ(dsp->getBypass(&bypass), AudioKit::OK);
        EXPECT_TRUE(bypass) << "a new filter starts bypassed";
        EXPECT_EQ(audio->SetDSPBypass(dsp, false), AudioKit::OK);
        // Cleanup drops the unit but keeps the filter object. The getter that does not create has
        // to be asked first, because the other one makes a new unit.
        filter->Cleanup();
        EXPECT_EQ(audio->GetCustomFilterDSPIfCreated(filter), nullptr);
        EXPECT_NE(audio->GetCustomFilterDSP(filter), nullptr) << "made again on demand";
        audio->DestroyCustomFilter(filter);
    }

    TEST_F(ScriptFilterTest, FiltersMadeAndDestroyedWhileTheMixerThreadRunsNeverRunAfterTheirRelease)
    {
        EnsureAudioComponentEnvironment();
        AudioManagerScope scope;
        // The kit's own real-time thread with short blocks, so many callbacks meet the main thread.
        SetAudioSteppedOutputRate(0);
        // Set before the manager awakens, which is when the sound system is started. At 48 kHz, 64
        // frames last about 1.3 ms.
        scope.manager.m_DSPBufferSize = 64;
        scope.manager.AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(scope.manager.GetFMODSystem(), nullptr);

        GameObject& gameObject = MakeGameObject("filters");
        // Inactive while the source is added, so play-on-awake can be switched off before the
        // source first becomes active.
        gameObject.Deactivate(kNormalDeactivate);
        AudioSource* source = static_cast<AudioSource*>(AddComponent(gameObject, AudioSource::kClassID, nullptr, nullptr));
        source->SetPlayOnAwake(false);
        gameObject.Activate();
        AddScript(gameObject, SineWriter::Class());
        source->Play(0.0);
        scope.manager.Update();

        // Waits for a running total, not for a number of new calls. The two-second deadline turns
        // a stalled mixer into a failed check instead of an endless loop.
        const auto waitForCalls = [](int atLeast) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (s_Calls.load() < atLeast && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            return s_Calls.load() >= atLeast;
        };
        ASSERT_TRUE(waitForCalls(2)) << "the mixer thread runs the played filter";
        for (int round = 0; round < 40; ++round)
        {
            TarmicBehaviour& halver = AddScript(gameObject, Halver::Class());
            source->ApplyFilters();
            ASSERT_NE(GetAudioFilterDSP(halver), nullptr);
            // The count is shared with the sine writer, which plays on through all rounds, so the
            // two further calls may come from either script.
            const int seen = s_Calls.load();
            EXPECT_TRUE(waitForCalls(seen + 2));
            // Destroyed at once: the release waits for a callback in progress.
            DestroyComponentForTests(&halver);
        }
        // With every filter gone but the played one stopped too, no script runs any more.
        source->Stop(true);
        DestroyGameObjectForTests(&gameObject);
        // Read after the game object and its scripts are gone. At 48 kHz the 10 ms pause spans
        // about 7 blocks, enough for a leftover callback to show.
        const int settled = s_Calls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(s_Calls.load(), settled);
    }
}
