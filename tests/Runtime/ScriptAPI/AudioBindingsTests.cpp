// The audio script API from script code: a delayed Play starts one second later to the sample with
// its warning, refused pitches, clips in and out, one-shots with a null clip, the null-reference
// failure of a destroyed source, and the configuration handler.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <thread>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Audio/AudioScriptBufferCache.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Scripts/Engine/Audio.h"
#include "tests/Runtime/Audio/AudioWorld.h"
#include "tests/Support/LogCapture.h"

namespace
{
    ScriptingClassPtr AudioScriptClassFor(int32_t classID)
    {
        switch (classID)
        {
            case ::AudioSource::kClassID: return OrvixEngine::AudioSource::Class();
            case ::AudioClip::kClassID: return OrvixEngine::AudioClip::Class();
            default: return nullptr;
        }
    }

    template<class T>
    T* ScriptOf(Object& native)
    {
        return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(&native)));
    }

    struct ScriptAudioWorld : AudioWorld
    {
        ScriptAudioWorld() { SetScriptClassForClassIDLookup(&AudioScriptClassFor); }
        ~ScriptAudioWorld() { SetScriptClassForClassIDLookup(nullptr); }
    };

    SineClipSettings ShortSine(int rate)
    {
        SineClipSettings sine;
        sine.sampleRate = rate;
        sine.seconds = 0.05f;
        return sine;
    }
}

TEST(AudioScriptAPI, PlayWithADelayInSamplesStartsThatLaterToTheSampleAndWarns)
{
    struct DelayCase { uint64_t delay; bool warns; };
    for (const DelayCase c : { DelayCase{ 0, false }, DelayCase{ 44100, true }, DelayCase{ 22050, true } })
    {
        SCOPED_TRACE(c.delay);
        LogCapture log;
        ScriptAudioWorld world;
        const SineClipSettings sine = ShortSine(world.SampleRate());
        ::AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), &world.MakeClip(sine));
        OrvixEngine::AudioSource* script = ScriptOf<OrvixEngine::AudioSource>(source);
        world.TakeCapture();
        const uint64_t clock = world.scope->manager.GetDSPClock();
        EXPECT_EQ(Tarmic::CatchAtBoundary([&] {
            if (c.delay == 0)
                script->Play();
            else
                script->Play(c.delay);
        }), nullptr);
        EXPECT_TRUE(script->get_isPlaying());
        EXPECT_EQ(log.Contains("Delayed playback via the optional argument of Play is deprecated."), c.warns);
        for (int frame = 0; frame < 40; ++frame)
            world.Frame();
        uint64_t first = 0;
        const std::vector<float> capture = world.TakeCapture(&first);
        // The sine is 0 at its first frame, so the first sound is one frame after the start.
        const uint64_t start = clock + static_cast<uint64_t>(static_cast<double>(c.delay) / 44100.0 * world.SampleRate());
        size_t firstSound = capture.size();
        for (size_t i = 0; i < capture.size(); i += 2)
            if (capture[i] != 0.0f)
            {
                firstSound = i / 2;
                break;
            }
        EXPECT_EQ(first + firstSound, start + 1);
    }
}

TEST(AudioScriptAPI, PitchVolumeClipsAndOneShotsCrossTheBoundary)
{
    LogCapture log;
    ScriptAudioWorld world;
    ::AudioClip& clip = world.MakeClip(ShortSine(world.SampleRate()));
    ::AudioSource& source = world.MakeSource(Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    OrvixEngine::AudioSource* script = ScriptOf<OrvixEngine::AudioSource>(source);
    OrvixEngine::AudioClip* scriptClip = ScriptOf<OrvixEngine::AudioClip>(clip);

    EXPECT_EQ(script->get_clip(), nullptr);
    script->set_clip(scriptClip);
    EXPECT_EQ(source.GetAudioClip(), &clip);
    EXPECT_EQ(script->get_clip(), scriptClip);
    EXPECT_FLOAT_EQ(scriptClip->get_length(), 0.05f);

    script->set_pitch(2.0f);
    for (float refused : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        script->set_pitch(refused);
    EXPECT_EQ(script->get_pitch(), 2.0f);
    EXPECT_TRUE(log.Contains("Attempt to set pitch to infinite value from script ignored!"));
    EXPECT_TRUE(log.Contains("Attempt to set pitch to NaN value from script ignored!"));
    script->set_volume(3.0f);
    EXPECT_EQ(script->get_volume(), 1.0f);
    script->set_loop(true);
    script->set_mute(true);
    script->set_playOnAwake(false);
    EXPECT_TRUE(source.GetLoop());
    EXPECT_TRUE(source.GetMute());
    EXPECT_FALSE(source.GetPlayOnAwake());

    script->PlayOneShot(scriptClip);
    EXPECT_EQ(source.GetOneShotCount(), 1u);
    script->Stop();
    EXPECT_FALSE(script->get_isPlaying());
    script->set_clip(nullptr);
    EXPECT_EQ(source.GetAudioClip(), nullptr);

    // A null clip does nothing, and the source is not even looked at.
    DestroyObjectImmediately(&source);
    EXPECT_EQ(Tarmic::CatchAtBoundary([&] { script->PlayOneShot(nullptr, 1.0f); }), nullptr);
    using Call = void (*)(OrvixEngine::AudioSource*);
    const Call calls[] = {
        [](OrvixEngine::AudioSource* s) { s->Play(); },
        [](OrvixEngine::AudioSource* s) { s->Stop(); },
        [](OrvixEngine::AudioSource* s) { s->get_isPlaying(); },
        [](OrvixEngine::AudioSource* s) { s->set_volume(1.0f); },
        [](OrvixEngine::AudioSource* s) { s->set_pitch(1.0f); },
        [](OrvixEngine::AudioSource* s) { s->get_clip(); },
    };
    for (Call call : calls)
    {
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { call(script); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());
    }
}

TEST(AudioScriptAPI, AResetOfTheSoundSystemReachesTheConfigurationHandlerWhenOneIsSet)
{
    static std::vector<bool> s_Calls;
    s_Calls.clear();
    ScriptAudioWorld world;
    // Without the listener's stand-in the manager calls the script method itself.
    SetAudioHostHooks(AudioHostHooks());
    OrvixEngine::AudioSettings::OnAudioConfigurationChanged = OrvixEngine::AudioConfigurationHandler::FromLambda([](bool changed) { s_Calls.push_back(changed); });
    world.scope->manager.ResetSoundSystem();
    OrvixEngine::AudioSettings::OnAudioConfigurationChanged = nullptr;
    world.scope->manager.ResetSoundSystem();
    EXPECT_EQ(s_Calls, std::vector<bool>{ false });
}

// The kit's PCM callbacks of a clip fed by script, called from a thread of their own as the kit's
// streaming thread calls them: the reader's floats reach the kit's buffer, a length that is not a
// whole number of floats copies only what the array holds (the rest silent, nothing past it
// written), a throwing reader leaves the buffer as it was, the set-position entry gets the
// position, and a clip not fed by script makes no call.
TEST(AudioScriptAPI, PCMCallbacksOfAClipFedByScriptRunOnTheStreamingThread)
{
    static uint32_t s_ReadLength;
    static bool s_ReadOffMain;
    static bool s_Throw;
    static std::vector<int32_t> s_Positions;
    s_ReadLength = 0;
    s_ReadOffMain = false;
    s_Throw = false;
    s_Positions.clear();
    ScriptAudioWorld world;
    LogCapture log;
    ::AudioClip& clip = world.MakeClip(ShortSine(world.SampleRate()));
    SoundHandle handle = clip.CreateSound();
    ASSERT_NE(handle.Get(), nullptr);
    AudioKit::Sound* sound = handle->m_Sound != nullptr ? handle->m_Sound : handle->m_FSB;
    ASSERT_NE(sound, nullptr);
    OrvixEngine::AudioClip* script = ScriptOf<OrvixEngine::AudioClip>(clip);
    script->m_PCMReaderCallback = OrvixEngine::AudioPcmReaderHandler::FromLambda([](Tarmic::Array<float>* data) {
        s_ReadLength = static_cast<uint32_t>(data->m_Length);
        s_ReadOffMain = !CurrentThread::IsMainThread();
        for (uint32_t i = 0; i < s_ReadLength; ++i)
            (*data)[i] = 0.25f * static_cast<float>(i + 1);
        if (s_Throw)
            (*data)[s_ReadLength] = 0.0f;
    });
    script->m_PCMSetPositionCallback = OrvixEngine::AudioPcmSetPositionHandler::FromLambda([](int32_t position) { s_Positions.push_back(position); });

    auto onStreamingThread = [](auto call) {
        std::thread thread([&] {
            call();
            DetachAudioMixerThreadFromScripts();
        });
        thread.join();
    };
    uint8_t buffer[64];
    AudioKit::RESULT result = AudioKit::OK;

    // Not yet fed by script: the message, no call.
    std::memset(buffer, 0xAB, sizeof(buffer));
    onStreamingThread([&] { result = ::AudioClip::ScriptPCMReadCallback(sound, buffer, 32); });
    EXPECT_EQ(result, AudioKit::OK);
    EXPECT_EQ(s_ReadLength, 0u);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Trying to call PCMReaderCallback on non-legacy AudioClip!");
    EXPECT_EQ(::AudioClip::ScriptPCMReadCallback(nullptr, buffer, 32), AudioKit::ERR_INVALID_PARAM);

    ::AudioClip::ScriptPCMMethods methods;
    ASSERT_TRUE(ScriptingFindMethodByName(methods.read, OrvixEngine::AudioClip::Class(), "InvokePCMReaderCallback_Internal", 1));
    ASSERT_TRUE(ScriptingFindMethodByName(methods.setPosition, OrvixEngine::AudioClip::Class(), "InvokePCMSetPositionCallback_Internal", 1));
    clip.SetScriptPCMMethods(&methods);

    // 34 bytes: an array of 8 floats, the last two bytes silent, the guard beyond untouched.
    std::memset(buffer, 0xAB, sizeof(buffer));
    onStreamingThread([&] { result = ::AudioClip::ScriptPCMReadCallback(sound, buffer, 34); });
    EXPECT_EQ(result, AudioKit::OK);
    EXPECT_EQ(s_ReadLength, 8u);
    EXPECT_TRUE(s_ReadOffMain);
    float floats[8];
    std::memcpy(floats, buffer, sizeof(floats));
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(floats[i], 0.25f * static_cast<float>(i + 1));
    EXPECT_EQ(buffer[32], 0);
    EXPECT_EQ(buffer[33], 0);
    EXPECT_EQ(buffer[34], 0xAB);

    // A throwing reader: logged, nothing copied.
    s_Throw = true;
    std::memset(buffer, 0xAB, sizeof(buffer));
    const size_t before = log.Messages().size();
    onStreamingThread([&] { result = ::AudioClip::ScriptPCMReadCallback(sound, buffer, 16); });
    EXPECT_EQ(result, AudioKit::OK);
    EXPECT_GT(log.Messages().size(), before);
    EXPECT_EQ(buffer[0], 0xAB);

    onStreamingThread([&] { result = ::AudioClip::ScriptPCMSetPositionCallback(sound, 0, 1234, AudioKit::TIMEUNIT_PCM); });
    EXPECT_EQ(result, AudioKit::OK);
    EXPECT_EQ(s_Positions, std::vector<int32_t>{ 1234 });
    clip.SetScriptPCMMethods(nullptr);
}
