// Clips: where a sound's encoded data lies in a resource file, how the kit should open it (sample,
// compressed sample or stream; blocking or not), and the shared sound handle channels are made from.
// A clip loads its sound when it is loaded, or on request, and can release it again.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Runtime/Audio/Sound/SoundManager.h"
#include "Runtime/Tarmic/ScriptingTypes.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/StreamedResource.h"

class ClassRegistry;
class WWW;

class SampleClip : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 271;
    static constexpr const char* kClassName = "SampleClip";
    static constexpr bool kIsAbstract = false;

    explicit SampleClip(MemLabelId label);
    ~SampleClip() override;

    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The load state of the sound handle; 0 while audio is disabled.
    virtual int32_t GetLoadState() const;

    // Creates the kit sound from the resource: nothing with audio disabled, for a clip neither
    // preloaded nor loaded on request, or without a resource path.
    void LoadSound();
    bool LoadAudioData();
    bool UnloadAudioData();
    int32_t GetCompressionFormat() const { return m_CompressionFormat; }

    // The mode the kit is asked for and the handle flags, from the stored fields; the effective
    // load type, or -1 when the stored one is unknown.
    struct OpenParameters
    {
        uint32_t mode = 0;
        uint32_t flags = 0;
        int32_t loadType = -1;
    };
    OpenParameters GetOpenParameters(bool logBackgroundTracker) const;

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    float m_Length = 0.0f;
    int32_t m_LoadType = 0;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;
    SoundListNode<SampleClip> m_ModifiedNode;
    bool m_LoadedDynamically = false;
};

class AudioClip : public SampleClip
{
public:
    typedef SampleClip Super;
    static constexpr int32_t kClassID = 83;
    static constexpr const char* kClassName = "AudioClip";
    static constexpr bool kIsAbstract = false;

    explicit AudioClip(MemLabelId label);
    ~AudioClip() override;

    int32_t GetClassIDVirtual() const override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    SoundHandle CreateSound();
    bool ReloadSound();
    // A channel of the clip's sound, started at the DSP clock startTime when that is not 0.
    SoundChannel CreateChannel(bool paused, uint64_t startTime = 0);
    // Seconds: the stored length, or for a download clip its sound's (0 until the sound is made).
    float GetLength() const;

    // The audio type of a file extension: "ogg" 14, "mp2"/"mp3" 13, "wav" 20, "it" 10, "xm" 21,
    // "s3m" 17, "mod" 12, else 0.
    static int32_t GetTypeFromExtension(const char* extension);
    // True for a name whose extension the kit decodes (tracker modules are not played).
    static bool IsFormatSupported(const char* name);

    // A clip whose samples come from script keeps the two script entries of its script object that
    // the kit's PCM callbacks call: the reader (one float array) and the set-position entry (one
    // int). Set them before the clip's sound plays; null marks the clip as not fed by script.
    // Nothing in the engine feeds a clip from script yet: the kit's user sounds are still to come.
    struct ScriptPCMMethods
    {
        ScriptingMethodRef read;
        ScriptingMethodRef setPosition;
    };
    void SetScriptPCMMethods(const ScriptPCMMethods* methods);
    bool IsFedByScript() const { return m_FedByScript.load(std::memory_order_acquire); }

    // The kit's PCM callbacks of such a clip's sound, on the kit's streaming thread. The clip comes
    // from the sound's user data (the kit's code when there is none); a clip not fed by script logs
    // "Trying to call %s on non-legacy AudioClip!" and makes no call. A thread the script runtime
    // does not know is attached first. The reader fills length bytes from a script array of
    // length / 4 floats taken under the audio manager's PCM lock; a script exception is logged and
    // leaves the buffer silent.
    static AudioKit::RESULT ScriptPCMReadCallback(AudioKit::Sound* sound, void* data, unsigned int length);
    static AudioKit::RESULT ScriptPCMSetPositionCallback(AudioKit::Sound* sound, int subSound, unsigned int position, AudioKit::TIMEUNIT unit);

    // A clip fed by a web download (the audio module's clips from a stream): the audio type comes
    // from the URL's extension when audioType is 0. False, logged, for a type that cannot be
    // determined, a tracker module asked to stream, or Ogg Vorbis; otherwise the clip holds a
    // reference on the request and makes its sound.
    bool InitStream(WWW* stream, bool streamed, bool compressed, int32_t audioType);
    bool IsDownloadClip() const { return m_Legacy != nullptr && m_Legacy->downloadBacked; }
    bool IsStreamedDownloadClip() const { return IsDownloadClip() && m_Legacy->streamed; }
    int32_t GetDownloadAudioType() const { return m_Legacy != nullptr ? m_Legacy->audioType : 0; }
    void CleanupBeforeDestroy() override;

private:
    struct LegacyClipData
    {
        int32_t audioType = 0;
        int32_t format = 0;
        WWW* stream = nullptr;
        bool downloadBacked = false;
        bool streamed = false;
        bool compressed = false;
    };
    std::unique_ptr<LegacyClipData> m_Legacy;
    ScriptPCMMethods m_ScriptPCM;
    std::atomic<bool> m_FedByScript{ false };
};

void RegisterAudioClipClasses(ClassRegistry& registry);
