// The audio component tests' world.
#include "tests/Runtime/Audio/AudioWorld.h"

#include <cstdio>

#include "Runtime/Audio/Sound/SoundManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

// Builds a small audio scene for component tests: a one-time class setup, then a world owning an
// AudioManagerScope, the game objects and the clips it makes. Tests create clips, sources and a
// listener, call Frame to advance the managers, and read the mixed output with TakeCapture.
// Teardown runs from objects to clips to the manager scope, so users go before what they use.
void EnsureAudioComponentEnvironment()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    // Set before the work, so a nested call returns at once and the setup is not repeated.
    s_Done = true;
    EnsureEngineClassesRegistered();
    // Before the game-object environment, whose stand-ins take the audio IDs otherwise.
    ClassRegistry& registry = ClassRegistry::Get();
    if (registry.GetClassInfo(AudioSource::kClassID) == nullptr)
    {
        RegisterAudioClasses(registry);
        registry.BuildClassTables();
    }
    EnsureGameObjectTestEnvironment();
    AudioListener::InitializeClass();
    AudioSource::InitializeClass();
    SetupMessageHandlerTables();
}

AudioWorld::FileSystemHold::FileSystemHold() { CreateFileSystem(); }
AudioWorld::FileSystemHold::~FileSystemHold() { DestroyFileSystem(); }

AudioWorld::AudioWorld()
{
    EnsureAudioComponentEnvironment();
    scope = new AudioManagerScope();
    scope->manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    System().getSoftwareFormat(&m_Rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The mixer may already have counted frames, so the first capture is measured from here rather
    // than from zero.
    m_CapturedUpTo = System().GetMixedFrames();
}

AudioWorld::~AudioWorld()
{
    // Newest first. The test reads i before decrementing it, so three objects are visited as 2, 1,
    // 0 and an empty list ends at once without the unsigned index wrapping.
    for (size_t i = objects.size(); i-- > 0;)
        DestroyGameObjectForTests(objects[i]);
    for (AudioClip* clip : clips)
        DestroySingleObject(clip);
    delete scope;
}

AudioClip& AudioWorld::MakeClip(const SineClipSettings& sine, bool vorbis, bool loadInBackground)
{
    std::string bytes;
    EncodeSineClip(sine, vorbis, bytes);
    // The counter gives each clip its own file, clip0.resource then clip1.resource, so a later
    // clip can't overwrite data an earlier one refers to by path.
    const std::string path = folder.Child("clip" + std::to_string(m_ClipCount++) + ".resource");
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateNormal));
    clip->m_Channels = sine.channels;
    clip->m_Frequency = sine.sampleRate;
    clip->m_BitsPerSample = 16;
    clip->m_Length = sine.seconds;
    clip->m_LoadType = 0;
    clip->m_CompressionFormat = vorbis ? 1 : 0;
    clip->m_LoadInBackground = loadInBackground;
    clip->m_Resource.m_Source = path;
    clip->m_Resource.m_Offset = 0;
    clip->m_Resource.m_Size = bytes.size();
    // Comes after the file is closed and the fields are filled in, because loading works from
    // them.
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    clips.push_back(clip);
    return *clip;
}

GameObject& AudioWorld::MakeObject(const char* name, const Vector3f& position)
{
    GameObject& gameObject = MakeGameObject(name);
    TransformOf(gameObject).SetPosition(position);
    objects.push_back(&gameObject);
    return gameObject;
}

AudioSource& AudioWorld::MakeSource(const Vector3f& position, AudioClip* clip)
{
    GameObject& gameObject = MakeObject("source", position);
    // The source is added and configured while its object is inactive, so activation finds the
    // clip set and play-on-awake already off.
    gameObject.Deactivate(kNormalDeactivate);
    AudioSource* source = static_cast<AudioSource*>(AddComponent(gameObject, AudioSource::kClassID, nullptr, nullptr));
    source->SetPlayOnAwake(false);
    source->SetDopplerLevel(0.0f);
    source->SetAudioClip(clip);
    gameObject.Activate();
    return *source;
}

AudioListener& AudioWorld::MakeListener(const Vector3f& position)
{
    GameObject& gameObject = MakeObject("listener", position);
    return *static_cast<AudioListener*>(AddComponent(gameObject, AudioListener::kClassID, nullptr, nullptr));
}

void AudioWorld::Frame()
{
    scope->manager.Update();
    // Skipped when there is no sound manager; otherwise it updates after the audio manager.
    if (SoundManager* sounds = GetSoundManager())
        sounds->Update();
}

std::vector<float> AudioWorld::TakeCapture(uint64_t* firstFrame)
{
    std::vector<float> samples;
    System().takeOutputCapture(samples);
    // Reports the old mark before it moves. If the mark is 1000 and 512 frames are then mixed,
    // this call gives 1000 and the next gives 1512.
    if (firstFrame != nullptr)
        *firstFrame = m_CapturedUpTo;
    m_CapturedUpTo = System().GetMixedFrames();
    return samples;
}
