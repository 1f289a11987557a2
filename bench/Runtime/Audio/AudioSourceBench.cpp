// AudioSource::Update over 100 playing sources around a listener beside a plain loop that computes
// the same distance, logarithmic rolloff, spatial blend, spread, pan and reverb level for 100
// records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Sound/SoundManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
    constexpr int kSources = 100;

    // Runs its body once per process. Both registration calls come before BuildClassTables, and
    // the InitializeClass calls come before SetupMessageHandlerTables; a new class should keep to
    // that order.
    void EnsureClasses()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAllClasses(registry);
        RegisterAudioClasses(registry);
        registry.BuildClassTables();
        GetManagerContext().Initialize();
        GameObject::InitializeClass();
        Behaviour::InitializeClass();
        InitializeMessageHandlers();
        AudioListener::InitializeClass();
        AudioSource::InitializeClass();
        SetupMessageHandlerTables();
    }

    // Lays the sources out on a grid of ten by ten, three units apart, with x from -15 to 12 and z
    // from 1 to 28. Source 37 lands at (6, 0, 10). As z starts at 1, none sits on the origin.
    Vector3f Place(int i)
    {
        return Vector3f(static_cast<float>(i % 10) * 3.0f - 15.0f, 0.0f, static_cast<float>(i / 10) * 3.0f + 1.0f);
    }

    void BM_AudioSourceUpdate_Orvix(benchmark::State& state)
    {
        EnsureClasses();
        SetAudioSteppedOutputRate(1000);
        AudioManager manager(kMemBaseObject);
        SetManagerInContext(kAudioManagerSlot, &manager);
        manager.AwakeFromLoad(kDefaultAwakeFromLoad);
        // 4800 samples at 48000 Hz last a tenth of a second, so the sound has to loop for the
        // sources to keep playing through the run.
        std::vector<float> samples(4800, 0.25f);
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateNormal));
        AudioKit::CREATESOUNDEXINFO info{};
        // The length is in bytes: 4800 * 4 = 19200.
        info.length = static_cast<unsigned int>(samples.size() * sizeof(float));
        info.numchannels = 1;
        info.defaultfrequency = 48000;
        info.format = AudioKit::SOUND_FORMAT_PCMFLOAT;
        // Raw samples carry no header, so the channel count, rate and format have to come from
        // info. The sound goes straight into the clip's m_Sound.
        GetSoundManager()->createSound(reinterpret_cast<const char*>(samples.data()), AudioKit::MODE_OPENMEMORY | AudioKit::MODE_OPENRAW | AudioKit::MODE_3D | AudioKit::MODE_LOOP_NORMAL, &info, clip->m_Sound, kSoundFlagShareable, 0);

        std::vector<GameObject*> objects;
        objects.push_back(CreateGameObject("listener", "Transform", "AudioListener", nullptr));
        std::vector<AudioSource*> sources;
        for (int i = 0; i < kSources; ++i)
        {
            GameObject* gameObject = CreateGameObject("source", "Transform", nullptr);
            static_cast<Transform*>(gameObject->GetTransformPtr())->SetPosition(Place(i));
            AudioSource* source = static_cast<AudioSource*>(AddComponent(*gameObject, AudioSource::kClassID, nullptr, nullptr));
            source->SetAudioClip(clip);
            source->SetLoop(true);
            source->Play(0.0);
            objects.push_back(gameObject);
            sources.push_back(source);
        }
        manager.Update();
        // Only the sources' own Update is timed; the manager's update ran once beforehand and is
        // not repeated here.
        for (auto _ : state)
            for (AudioSource* source : sources)
                source->Update();
        // Reported as a counter so that a run can be checked: below 100, some sources had stopped
        // and the timing does not describe 100 playing ones.
        int playing = 0;
        for (AudioSource* source : sources)
            playing += source->IsPlaying() ? 1 : 0;
        state.counters["playing"] = playing;
        // Teardown goes from user to used: the objects with their sources, then the clip they
        // play, then the manager.
        for (GameObject* gameObject : objects)
            DestroyObjectImmediately(gameObject);
        DestroySingleObject(clip);
        manager.CleanupBeforeDestroy();
        SetManagerInContext(kAudioManagerSlot, nullptr);
        SetAudioSteppedOutputRate(0);
    }

    // Holds the inputs and the results of the plain loop. The results are stored so that the work
    // has an effect the compiler must keep.
    struct PlainSource
    {
        Vector3f position;
        float minDistance = 1.0f, maxDistance = 500.0f, volume = 1.0f, pan2D = 0.0f;
        float gain = 0.0f, blend = 0.0f, spread = 0.0f, pan = 0.0f;
        int room = 0;
    };

    void BM_AudioSourceUpdate_PlainLoop(benchmark::State& state)
    {
        std::vector<PlainSource> sources(kSources);
        for (int i = 0; i < kSources; ++i)
            sources[i].position = Place(i);
        const Vector3f listener(0.0f, 0.0f, 0.0f);
        for (auto _ : state)
        {
            for (PlainSource& s : sources)
            {
                const float distance = Magnitude(s.position - listener);
                // Full volume up to minDistance, then falling as its ratio to the distance. Source
                // 37 is about 11.66 away and gets a gain of about 0.086. The lower bound of 1e-6
                // prevents a division by zero, and the cap turns such a case into 1.
                s.gain = s.volume * std::min(1.0f, s.minDistance / std::max(distance, 1e-6f));
                s.blend = std::clamp(1.0f, 0.0f, 1.0f);
                s.spread = std::clamp(0.0f, 0.0f, 1.0f) * 360.0f;
                s.pan = std::clamp(s.pan2D, -1.0f, 1.0f);
                const float mix = std::clamp(1.0f, 0.0f, 1.1f);
                // Zero has no logarithm, so it maps to -10000 directly. Up to 1 the scale is
                // logarithmic, with 0.5 giving -602, and above 1 it is linear. The mix of 1 used
                // here gives 0.
                s.room = mix <= 0.0f ? -10000 : (mix <= 1.0f ? static_cast<int>(std::log10(mix) * 2000.0f) : static_cast<int>((mix - 1.0f) * 10000.0f));
            }
            benchmark::DoNotOptimize(sources.data());
            // Together with the line above, this makes the compiler write the results out on every
            // pass instead of dropping the repeated work.
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK(BM_AudioSourceUpdate_Orvix);
BENCHMARK(BM_AudioSourceUpdate_PlainLoop);
