// The audio kit the engine plays through: a software mixer of voices, channel groups and effect
// units, sounds decoded from files or memory, and a null or SDL2 output. Every call takes the
// system's lock, which the mixer also holds for each block, so any thread may call in.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AudioKit/AudioKitResults.h"

namespace AudioKit
{
    class System;
    class Channel;
    class ChannelGroup;
    class DSP;
    class DSPConnection;
    class Sound;
    class Output;
    class Decoder;
    struct Voice;

    struct VECTOR
    {
        float x, y, z;
    };

    enum OUTPUTTYPE : int32_t
    {
        OUTPUTTYPE_AUTODETECT = 0,
        OUTPUTTYPE_UNKNOWN = 1,
        OUTPUTTYPE_NOSOUND = 2,
        OUTPUTTYPE_SDL = 3,
    };

    enum SPEAKERMODE : int32_t
    {
        SPEAKERMODE_RAW = 0,
        SPEAKERMODE_MONO = 1,
        SPEAKERMODE_STEREO = 2,
        SPEAKERMODE_QUAD = 3,
        SPEAKERMODE_SURROUND = 4,
        SPEAKERMODE_5POINT1 = 5,
        SPEAKERMODE_7POINT1 = 6,
        SPEAKERMODE_SRS5_1_MATRIX = 7,
    };

    enum SOUND_FORMAT : int32_t
    {
        SOUND_FORMAT_NONE = 0,
        SOUND_FORMAT_PCM8 = 1,
        SOUND_FORMAT_PCM16 = 2,
        SOUND_FORMAT_PCM24 = 3,
        SOUND_FORMAT_PCM32 = 4,
        SOUND_FORMAT_PCMFLOAT = 5,
    };

    enum DSP_RESAMPLER : int32_t
    {
        DSP_RESAMPLER_NOINTERP = 0,
        DSP_RESAMPLER_LINEAR = 1,
    };

    enum SOUND_TYPE : int32_t
    {
        SOUND_TYPE_UNKNOWN = 0,
        SOUND_TYPE_AIFF = 1,
        SOUND_TYPE_FLAC = 2,
        SOUND_TYPE_SOUNDBANK = 3,
        SOUND_TYPE_IT = 4,
        SOUND_TYPE_MOD = 5,
        SOUND_TYPE_MPEG = 6,
        SOUND_TYPE_OGGVORBIS = 7,
        SOUND_TYPE_RAW = 8,
        SOUND_TYPE_S3M = 9,
        SOUND_TYPE_WAV = 10,
        SOUND_TYPE_XM = 11,
        SOUND_TYPE_OPUS = 12,
    };

    enum TIMEUNIT : uint32_t
    {
        TIMEUNIT_MS = 1,
        TIMEUNIT_PCM = 2,
        TIMEUNIT_PCMBYTES = 4,
        TIMEUNIT_RAWBYTES = 8,
    };

    enum DELAYTYPE : int32_t
    {
        DELAYTYPE_DSPCLOCK_START = 0,
        DELAYTYPE_DSPCLOCK_END = 1,
    };

    enum DSP_TYPE : int32_t
    {
        DSP_TYPE_UNKNOWN = 0,
        DSP_TYPE_MIXER = 1,
        DSP_TYPE_OSCILLATOR = 2,
        DSP_TYPE_LOWPASS = 3,
        DSP_TYPE_HIGHPASS = 4,
        DSP_TYPE_ECHO = 5,
        DSP_TYPE_REVERB = 6,
    };

    enum OPENSTATE : int32_t
    {
        OPENSTATE_READY = 0,
        OPENSTATE_LOADING = 1,
        OPENSTATE_ERROR = 2,
    };

    enum SYSTEM_CALLBACKTYPE : int32_t
    {
        SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
    };

    enum CHANNEL_CALLBACKTYPE : int32_t
    {
        CHANNEL_CALLBACKTYPE_END = 0,
    };

    enum CHANNELINDEX : int32_t
    {
        CHANNEL_FREE = -1,
        CHANNEL_REUSE = -2,
    };

    // Sound and voice modes, combinable.
    enum MODE : uint32_t
    {
        MODE_DEFAULT = 0x0,
        MODE_LOOP_OFF = 0x1,
        MODE_LOOP_NORMAL = 0x2,
        MODE_2D = 0x8,
        MODE_3D = 0x10,
        MODE_CREATESTREAM = 0x80,
        MODE_CREATESAMPLE = 0x100,
        MODE_CREATECOMPRESSEDSAMPLE = 0x200,
        MODE_OPENUSER = 0x400,
        MODE_OPENMEMORY = 0x800,
        MODE_OPENRAW = 0x1000,
        MODE_NONBLOCKING = 0x10000,
    };

    // Memory types the allocation callbacks are told (the low 16 bits of the type word).
    enum MEMORY_TYPE : uint32_t
    {
        MEMORY_NORMAL = 0x0,
        MEMORY_STREAM_FILE = 0x1,
        MEMORY_STREAM_DECODE = 0x2,
        MEMORY_SAMPLEDATA = 0x4,
        MEMORY_DSP_OUTPUTBUFFER = 0x8,
        MEMORY_ALL = 0xFFFFFFFF,
    };

    enum CAPS : uint32_t
    {
        CAPS_NONE = 0,
        CAPS_OUTPUT_MULTICHANNEL = 0x1,
    };

    typedef void* (*MEMORY_ALLOCCALLBACK)(unsigned int size, uint32_t type);
    typedef void* (*MEMORY_REALLOCCALLBACK)(void* pointer, unsigned int size, uint32_t type);
    typedef void (*MEMORY_FREECALLBACK)(void* pointer, uint32_t type);

    typedef RESULT (*FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
    typedef RESULT (*FILE_CLOSECALLBACK)(void* handle, void* userdata);
    typedef RESULT (*FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
    typedef RESULT (*FILE_SEEKCALLBACK)(void* handle, unsigned int pos, void* userdata);
    // Asynchronous file reads are not offered; the two slots keep the call's shape.
    typedef RESULT (*FILE_ASYNCCALLBACK)(void* info, void* userdata);

    typedef RESULT (*SYSTEM_CALLBACK)(System* system, SYSTEM_CALLBACKTYPE type, void* data1, void* data2);
    typedef RESULT (*CHANNEL_CALLBACK)(Channel* channel, CHANNEL_CALLBACKTYPE type, void* data1, void* data2);
    // The gain of a 3D voice at a distance, asked on the mixer thread for every block.
    typedef float (*CB_3D_ROLLOFFCALLBACK)(Channel* channel, float distance);

    struct DSP_STATE
    {
        DSP* instance;
        void* plugindata;
        uint16_t speakermask;
    };

    typedef RESULT (*DSP_CREATECALLBACK)(DSP_STATE* state);
    typedef RESULT (*DSP_RELEASECALLBACK)(DSP_STATE* state);
    typedef RESULT (*DSP_RESETCALLBACK)(DSP_STATE* state);
    typedef RESULT (*DSP_READCALLBACK)(DSP_STATE* state, float* inbuffer, float* outbuffer, unsigned int length, int inchannels, int outchannels);
    typedef RESULT (*DSP_SETPOSITIONCALLBACK)(DSP_STATE* state, unsigned int pos);
    typedef RESULT (*DSP_SETPARAMCALLBACK)(DSP_STATE* state, int index, float value);
    typedef RESULT (*DSP_GETPARAMCALLBACK)(DSP_STATE* state, int index, float* value, char* valuestr);

    struct DSP_PARAMETERDESC
    {
        float min;
        float max;
        float defaultval;
        char name[16];
        char label[16];
        const char* description;
    };

    struct DSP_DESCRIPTION
    {
        char name[32];
        unsigned int version;
        int channels;
        DSP_CREATECALLBACK create;
        DSP_RELEASECALLBACK release;
        DSP_RESETCALLBACK reset;
        DSP_READCALLBACK read;
        DSP_SETPOSITIONCALLBACK setposition;
        int numparameters;
        DSP_PARAMETERDESC* paramdesc;
        DSP_SETPARAMCALLBACK setparameter;
        DSP_GETPARAMCALLBACK getparameter;
        void* config;
        void* userdata;
    };

    struct CREATESOUNDEXINFO
    {
        int cbsize;
        // Bytes of the sound inside the file or memory block; 0 for "to the end".
        unsigned int length;
        // Where the sound starts inside the file or memory block.
        unsigned int fileoffset;
        // For MODE_OPENRAW: channels, rate and sample format of the data.
        int numchannels;
        int defaultfrequency;
        SOUND_FORMAT format;
        SOUND_TYPE suggestedsoundtype;
        void* userdata;
    };

    struct REVERB_CHANNELPROPERTIES
    {
        int direct;
        int room;
        unsigned int flags;
        DSP* connectionpoint;
    };

    // Memory hooks for everything the kit allocates itself; set before System_Create.
    RESULT Memory_Initialize(void* poolmem, int poollen, MEMORY_ALLOCCALLBACK useralloc, MEMORY_REALLOCCALLBACK userrealloc, MEMORY_FREECALLBACK userfree, uint32_t memtypeflags);
    RESULT System_Create(System** system);
    RESULT Debug_SetLevel(uint32_t level);
    uint32_t Debug_GetLevel();
    // Functions every mixer thread runs once before its first block and once as it ends: they
    // register the thread with runtimes whose code the mixer calls (a collector, a script runtime).
    // Set before the system starts; null for none.
    void SetMixerThreadHooks(void (*attach)(), void (*detach)());

    class DSPConnection
    {
    public:
        RESULT setMix(float volume);
        RESULT getMix(float* volume);
        RESULT getInput(DSP** input);
        RESULT getOutput(DSP** output);

        // The kit's own state from here on: only the kit's sources touch it.
    public:
        friend class DSP;
        friend class System;
        DSP* m_Input = nullptr;
        DSP* m_Output = nullptr;
        float m_Mix = 1.0f;
    };

    class DSP
    {
    public:
        RESULT release();
        // Leaves the chain it is in (what fed it feeds its outputs); the unit stays alive.
        RESULT remove();
        RESULT addInput(DSP* target, DSPConnection** connection);
        RESULT disconnectFrom(DSP* target);
        RESULT disconnectAll(bool inputs, bool outputs);
        RESULT getNumInputs(int* count);
        RESULT getNumOutputs(int* count);
        RESULT getInput(int index, DSP** input, DSPConnection** connection);
        RESULT getOutput(int index, DSP** output, DSPConnection** connection);
        RESULT setActive(bool active);
        RESULT getActive(bool* active);
        RESULT setBypass(bool bypass);
        RESULT getBypass(bool* bypass);
        RESULT setParameter(int index, float value);
        RESULT getParameter(int index, float* value, char* valuestr, int valuestrlen);
        RESULT getNumParameters(int* count);
        RESULT getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight);
        RESULT reset();
        RESULT setUserData(void* userdata);
        RESULT getUserData(void** userdata);
        RESULT getSystemObject(System** system);

        // The kit's own state from here on: only the kit's sources touch it.
    public:
        friend class System;
        friend class ChannelGroup;
        enum Kind : int32_t
        {
            kUser,
            kBuiltinLowPass,
            kGroupHead,
            kGroupMix,
            kSoundCard,
        };
        DSP(System& system, Kind kind);
        ~DSP();
        // Fills the unit's buffer for the block; inputs first.
        float* Process(unsigned int frames, int channels, uint32_t pass);
        // Whether the unit's buffer holds nothing but zeros: a silent input adds nothing.
        bool Silent() const { return m_BufferUsed == 0; }
        // Zeroes what earlier blocks left in the buffer.
        void ClearBuffer();
        void ProcessLowPass(const float* in, float* out, unsigned int frames, int channels);
        void DisconnectAllLocked(bool inputs, bool outputs);

        System& m_System;
        Kind m_Kind;
        DSP_DESCRIPTION m_Description{};
        DSP_STATE m_State{};
        ChannelGroup* m_Group = nullptr;
        std::vector<DSPConnection*> m_Inputs;
        std::vector<DSPConnection*> m_Outputs;
        float* m_Buffer = nullptr;
        float* m_Scratch = nullptr;
        // How much of both buffers is zeroed: only what a block reaches, so pages of channels never
        // mixed are never touched.
        size_t m_ZeroedFloats = 0;
        // The buffer is zero past its first m_BufferUsed floats; 0 when it is all silence. An idle
        // channel group's units keep it at 0, so no block is cleared or summed for them.
        size_t m_BufferUsed = 0;
        uint32_t m_LastPass = 0;
        bool m_Active = true;
        bool m_Bypass = false;
        void* m_UserData = nullptr;
        // The built-in low-pass: cutoff (Hz) and resonance, and its per-channel filter memory.
        float m_Cutoff = 5000.0f;
        float m_Resonance = 1.0f;
        float m_FilterState[8][2] = {};
    };

    class ChannelGroup
    {
    public:
        RESULT release();
        RESULT addGroup(ChannelGroup* group);
        RESULT addDSP(DSP* dsp, DSPConnection** connection);
        RESULT getDSPHead(DSP** dsp);
        RESULT setVolume(float volume);
        RESULT getVolume(float* volume);
        RESULT setPitch(float pitch);
        RESULT getPitch(float* pitch);
        RESULT setMute(bool mute);
        RESULT getMute(bool* mute);
        RESULT setPaused(bool paused);
        RESULT getPaused(bool* paused);
        RESULT stop();
        RESULT getName(char* name, int namelen);
        RESULT getNumGroups(int* count);
        RESULT getGroup(int index, ChannelGroup** group);
        RESULT getParentGroup(ChannelGroup** group);
        RESULT getNumChannels(int* count);
        // The channel of the group's index-th playing voice, in the order voices were started.
        RESULT getChannel(int index, Channel** channel);
        RESULT setUserData(void* userdata);
        RESULT getUserData(void** userdata);

        // The kit's own state from here on: only the kit's sources touch it.
    public:
        friend class System;
        friend class Channel;
        friend class DSP;
        ChannelGroup(System& system, const char* name);
        ~ChannelGroup();
        void Detach();
        float EffectivePitch() const;
        bool EffectivePaused() const;
        float EffectiveVolume() const;

        System& m_System;
        std::string m_Name;
        ChannelGroup* m_Parent = nullptr;
        std::vector<ChannelGroup*> m_Children;
        DSP* m_Head = nullptr;
        DSP* m_Mix = nullptr;
        float m_Volume = 1.0f;
        float m_Pitch = 1.0f;
        bool m_Mute = false;
        bool m_Paused = false;
        void* m_UserData = nullptr;
    };

    class Channel
    {
    public:
        RESULT stop();
        RESULT setPaused(bool paused);
        RESULT getPaused(bool* paused);
        RESULT setVolume(float volume);
        RESULT getVolume(float* volume);
        RESULT setFrequency(float frequency);
        RESULT getFrequency(float* frequency);
        RESULT setPan(float pan);
        RESULT getPan(float* pan);
        RESULT setMute(bool mute);
        RESULT getMute(bool* mute);
        RESULT setPriority(int priority);
        RESULT getPriority(int* priority);
        RESULT setMode(uint32_t mode);
        RESULT getMode(uint32_t* mode);
        RESULT setLoopCount(int loopcount);
        RESULT getLoopCount(int* loopcount);
        RESULT setPosition(unsigned int position, TIMEUNIT unit);
        RESULT getPosition(unsigned int* position, TIMEUNIT unit);
        RESULT setDelay(DELAYTYPE type, unsigned int clockhi, unsigned int clocklo);
        RESULT getDelay(DELAYTYPE type, unsigned int* clockhi, unsigned int* clocklo);
        RESULT setChannelGroup(ChannelGroup* group);
        RESULT getChannelGroup(ChannelGroup** group);
        RESULT isPlaying(bool* playing);
        RESULT isVirtual(bool* isvirtual);
        RESULT getCurrentSound(Sound** sound);
        RESULT set3DAttributes(const VECTOR* position, const VECTOR* velocity);
        RESULT get3DAttributes(VECTOR* position, VECTOR* velocity);
        RESULT set3DMinMaxDistance(float mindistance, float maxdistance);
        RESULT get3DMinMaxDistance(float* mindistance, float* maxdistance);
        RESULT set3DPanLevel(float level);
        RESULT set3DSpread(float angle);
        RESULT set3DDopplerLevel(float level);
        RESULT setReverbProperties(const REVERB_CHANNELPROPERTIES* properties);
        RESULT getReverbProperties(REVERB_CHANNELPROPERTIES* properties);
        RESULT setCallback(CHANNEL_CALLBACK callback);
        RESULT setUserData(void* userdata);
        RESULT getUserData(void** userdata);
        RESULT getSystemObject(System** system);
        RESULT getIndex(int* index);

        // The kit's own state from here on: only the kit's sources touch it.
    public:
        friend class System;
        Channel(System& system, int index) : m_System(system), m_Index(index) {}
        System& m_System;
        int m_Index;
        // Null while the channel plays nothing.
        Voice* m_Voice = nullptr;
    };

    class Sound
    {
    public:
        RESULT release();
        RESULT getLength(unsigned int* length, TIMEUNIT unit);
        RESULT getFormat(SOUND_TYPE* type, SOUND_FORMAT* format, int* channels, int* bits);
        RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority);
        RESULT setDefaults(float frequency, float volume, float pan, int priority);
        RESULT setMode(uint32_t mode);
        RESULT getMode(uint32_t* mode);
        RESULT getOpenState(OPENSTATE* state, unsigned int* percentbuffered, bool* starving);
        RESULT getNumSubSounds(int* count);
        RESULT getSubSound(int index, Sound** subsound);
        RESULT setUserData(void* userdata);
        RESULT getUserData(void** userdata);
        RESULT getSystemObject(System** system);

        // The kit's own state from here on: only the kit's sources touch it.
    public:
        friend class System;
        friend struct Voice;
        Sound(System& system, uint32_t mode) : m_System(system), m_Mode(mode) {}
        ~Sound();
        RESULT Open(const char* nameOrData, const CREATESOUNDEXINFO* exinfo);
        // Open without touching the open state; Open publishes its result.
        RESULT OpenSource(const char* nameOrData, const CREATESOUNDEXINFO* exinfo);

        System& m_System;
        uint32_t m_Mode;
        std::atomic<int32_t> m_OpenState{ OPENSTATE_LOADING };
        RESULT m_OpenResult = OK;
        std::thread m_Opener;
        SOUND_TYPE m_Type = SOUND_TYPE_UNKNOWN;
        SOUND_FORMAT m_Format = SOUND_FORMAT_NONE;
        int m_Channels = 0;
        int m_Rate = 0;
        uint64_t m_Frames = 0;
        // Samples: the decoded frames. Compressed samples: the coded bytes, decoded per voice.
        // Streams: one decoder over the file, used by the one voice that plays the stream.
        float* m_Samples = nullptr;
        uint8_t* m_Coded = nullptr;
        size_t m_CodedSize = 0;
        Decoder* m_Stream = nullptr;
        bool m_StreamInUse = false;
        // The system's file callbacks when the sound was made; an opening thread reads only these.
        FILE_OPENCALLBACK m_FileOpen = nullptr;
        FILE_CLOSECALLBACK m_FileClose = nullptr;
        FILE_READCALLBACK m_FileRead = nullptr;
        FILE_SEEKCALLBACK m_FileSeek = nullptr;
        float m_DefaultFrequency = 0.0f;
        float m_DefaultVolume = 1.0f;
        float m_DefaultPan = 0.0f;
        int m_DefaultPriority = 128;
        void* m_UserData = nullptr;
    };

    class System
    {
    public:
        RESULT release();
        RESULT init(int maxchannels, uint32_t flags, void* extradriverdata);
        RESULT close();
        RESULT update();

        RESULT setOutput(OUTPUTTYPE output);
        RESULT getOutput(OUTPUTTYPE* output);
        RESULT getNumDrivers(int* count);
        RESULT getDriver(int* driver);
        RESULT setDriver(int driver);
        RESULT getDriverCaps(int id, uint32_t* caps, int* controlpaneloutputrate, SPEAKERMODE* controlpanelspeakermode);
        RESULT setSpeakerMode(SPEAKERMODE mode);
        RESULT getSpeakerMode(SPEAKERMODE* mode);
        RESULT setDSPBufferSize(unsigned int bufferlength, int numbuffers);
        RESULT getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);
        RESULT setSoftwareFormat(int samplerate, SOUND_FORMAT format, int numoutputchannels, int maxinputchannels, DSP_RESAMPLER resamplemethod);
        RESULT getSoftwareFormat(int* samplerate, SOUND_FORMAT* format, int* numoutputchannels, int* maxinputchannels, DSP_RESAMPLER* resamplemethod, int* bits);
        RESULT setSoftwareChannels(int numsoftwarechannels);
        RESULT getSoftwareChannels(int* numsoftwarechannels);
        RESULT setStreamBufferSize(unsigned int filebuffersize, TIMEUNIT unit);
        RESULT setCallback(SYSTEM_CALLBACK callback);
        RESULT set3DRolloffCallback(CB_3D_ROLLOFFCALLBACK callback);
        RESULT set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
        RESULT get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale);
        RESULT set3DListenerAttributes(int listener, const VECTOR* pos, const VECTOR* vel, const VECTOR* forward, const VECTOR* up);
        RESULT get3DListenerAttributes(int listener, VECTOR* pos, VECTOR* vel, VECTOR* forward, VECTOR* up);
        RESULT setFileSystem(FILE_OPENCALLBACK useropen, FILE_CLOSECALLBACK userclose, FILE_READCALLBACK userread, FILE_SEEKCALLBACK userseek, FILE_ASYNCCALLBACK userasyncread, FILE_ASYNCCALLBACK userasynccancel, int blockalign);

        RESULT getMasterChannelGroup(ChannelGroup** group);
        RESULT createChannelGroup(const char* name, ChannelGroup** group);
        RESULT createDSP(const DSP_DESCRIPTION* description, DSP** dsp);
        RESULT createDSPByType(DSP_TYPE type, DSP** dsp);
        RESULT createSound(const char* nameOrData, uint32_t mode, CREATESOUNDEXINFO* exinfo, Sound** sound);
        RESULT createStream(const char* nameOrData, uint32_t mode, CREATESOUNDEXINFO* exinfo, Sound** sound);
        RESULT playSound(CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel);
        // Plays a user unit as a voice: each block its read callback makes the voice's signal from
        // silence (the unit must not sit in a chain). The voice loops until stopped; releasing the
        // unit ends it.
        RESULT playDSP(CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel);
        RESULT getChannelsPlaying(int* channels);
        RESULT getDSPClock(unsigned int* hi, unsigned int* lo);
        RESULT setUserData(void* userdata);
        RESULT getUserData(void** userdata);

        // The null output, stepped by its caller instead of a real-time thread: with a step rate,
        // every update mixes the blocks due after one more 1/rate second; 0 brings the thread back.
        // Taken at init.
        RESULT setOutputStepRate(int updatesPerSecond);
        // Mixes whole blocks at once (tests and stepped outputs); frames are rounded up to blocks.
        RESULT mixFrames(unsigned int frames);
        // The null output's capture of what it mixed since the last call: interleaved floats.
        RESULT takeOutputCapture(std::vector<float>& samples);
        // Sample frames mixed since init.
        uint64_t GetMixedFrames() const { return m_DSPClock.load(std::memory_order_relaxed); }

        // What the outputs and the mixer use.
        void MixBlockLocked(float* out);
        void RaiseDeviceListChanged();
        int OutputChannelCount() const { return m_OutputChannels; }
        unsigned int BlockLength() const { return m_BlockLength; }
        int SampleRate() const { return m_SampleRate; }
        std::recursive_mutex& Lock() { return m_Lock; }

        // The kit's own state from here on: only the kit's sources touch it.
    public:
        friend class Channel;
        friend class ChannelGroup;
        friend class DSP;
        friend class Sound;
        friend struct Voice;
        friend RESULT System_Create(System** system);
        System();
        ~System();
        void ReleaseObjectsLocked();
        // Whether any voice was mixed into the buffer.
        bool MixVoicesInto(ChannelGroup* group, float* buffer, unsigned int frames, int channels);
        void ChooseRealVoices();
        Voice* FindVoice(const Channel* channel) const;
        void EndVoiceLocked(Voice& voice, bool notify);
        // The channel a new voice plays on: the caller's when it asks to reuse one of this system's
        // (its voice ended first), else the first free one; null when none is free.
        Channel* TakeChannelLocked(CHANNELINDEX channelid, Channel* previous);
        RESULT StartOutputLocked();

        // Held by every call and by the mixer for each block; callbacks from the mixer may call in.
        std::recursive_mutex m_Lock;
        // Held, before m_Lock, while an output is made, started, stopped or deleted: those steps
        // run partly without m_Lock (an output's thread takes it for each block), and must not
        // interleave. No output thread takes it.
        std::mutex m_OutputLifecycle;
        // Set by the output when its device list changed; update() calls the system callback.
        std::atomic<bool> m_DeviceListChanged{ false };
        bool m_Initialized = false;
        OUTPUTTYPE m_OutputType = OUTPUTTYPE_AUTODETECT;
        int m_Driver = 0;
        SPEAKERMODE m_SpeakerMode = SPEAKERMODE_STEREO;
        int m_OutputChannels = 2;
        int m_SampleRate = 48000;
        SOUND_FORMAT m_Format = SOUND_FORMAT_PCMFLOAT;
        DSP_RESAMPLER m_Resampler = DSP_RESAMPLER_LINEAR;
        int m_MaxInputChannels = 8;
        unsigned int m_BlockLength = 1024;
        int m_NumBuffers = 4;
        int m_SoftwareChannels = 64;
        int m_MaxChannels = 0;
        unsigned int m_StreamBufferSize = 16384;
        int m_StepRate = 0;
        uint64_t m_StepCount = 0;
        std::atomic<uint64_t> m_DSPClock{ 0 };
        uint32_t m_Pass = 0;
        SYSTEM_CALLBACK m_Callback = nullptr;
        CB_3D_ROLLOFFCALLBACK m_RolloffCallback = nullptr;
        float m_DopplerScale = 1.0f;
        float m_DistanceFactor = 1.0f;
        float m_RolloffScale = 1.0f;
        VECTOR m_ListenerPos{ 0, 0, 0 };
        VECTOR m_ListenerVel{ 0, 0, 0 };
        VECTOR m_ListenerForward{ 0, 0, 1 };
        VECTOR m_ListenerUp{ 0, 1, 0 };
        FILE_OPENCALLBACK m_FileOpen = nullptr;
        FILE_CLOSECALLBACK m_FileClose = nullptr;
        FILE_READCALLBACK m_FileRead = nullptr;
        FILE_SEEKCALLBACK m_FileSeek = nullptr;
        ChannelGroup* m_Master = nullptr;
        DSP* m_SoundCard = nullptr;
        std::vector<ChannelGroup*> m_Groups;
        std::vector<DSP*> m_DSPs;
        std::vector<Sound*> m_Sounds;
        std::vector<Channel*> m_Channels;
        std::vector<Voice*> m_Voices;
        std::vector<Voice*> m_Ended;
        std::vector<float> m_Capture;
        size_t m_CaptureOldest = 0; // where the oldest block starts once the capture is full
        Output* m_Output = nullptr;
        void* m_UserData = nullptr;
    };
}
