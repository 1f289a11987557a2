// The audio component tests' world: sources and a listener on game objects, clips of the data
// writer's sine, and frames stepped on the null output.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "tests/Runtime/Audio/AudioTestSupport.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/AudioClipWriter.h"

class GameObject;

// The audio classes and the game-object machinery the components need, once per process.
void EnsureAudioComponentEnvironment();

// A scene with audio running on the stepped null output: game objects with sources and a listener,
// clips of the writer's sine in a resource file, and the frames the test steps.
struct AudioWorld
{
    AudioWorld();
    ~AudioWorld();
    AudioWorld(const AudioWorld&) = delete;
    AudioWorld& operator=(const AudioWorld&) = delete;

    // A clip of the writer's sine (16-bit WAV, or Ogg Vorbis when compressed) at the mixer's rate.
    AudioClip& MakeClip(const SineClipSettings& sine, bool vorbis = false, bool loadInBackground = false);
    // An active game object at the position with a source (play-on-awake off, no Doppler shift).
    AudioSource& MakeSource(const Vector3f& position, AudioClip* clip);
    AudioListener& MakeListener(const Vector3f& position);
    GameObject& MakeObject(const char* name, const Vector3f& position);

    // One player frame of audio: the manager's update (scheduled starts, components, kit update
    // with its mix and end notices), then the sound manager's passes.
    void Frame();
    // Everything the null output mixed since the last call, interleaved stereo, and the DSP clock
    // of its first frame.
    std::vector<float> TakeCapture(uint64_t* firstFrame = nullptr);
    int SampleRate() const { return m_Rate; }
    AudioKit::System& System() const { return *scope->manager.GetFMODSystem(); }

    struct FileSystemHold
    {
        FileSystemHold();
        ~FileSystemHold();
    };
    FileSystemHold files;
    AudioManagerScope* scope;
    TempFolder folder;
    std::vector<GameObject*> objects;
    std::vector<AudioClip*> clips;

private:
    int m_Rate = 0;
    int m_ClipCount = 0;
    uint64_t m_CapturedUpTo = 0;
};
