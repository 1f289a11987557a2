// What the kit's sources share: its memory, the call entry check, voices, decoders and outputs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
    void* KitAllocate(size_t size, uint32_t type);
    void KitFree(void* pointer, uint32_t type);

    template<class T, class... Args>
    T* KitNew(Args&&... args)
    {
        void* memory = KitAllocate(sizeof(T), MEMORY_NORMAL);
        return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
    }

    template<class T>
    void KitDelete(T* object)
    {
        if (object == nullptr)
            return;
        object->~T();
        KitFree(object, MEMORY_NORMAL);
    }

    float* KitAllocateFloats(size_t count, uint32_t type);

    // Counts one input block added into a unit's block, for the testing interface.
    void CountSummedInput();

    // Counts the call and answers a failure armed for it by the testing interface, else OK.
    RESULT EnterCall(const char* name);
#define AUDIOKIT_ENTER(name)                                      \
    do                                                            \
    {                                                             \
        if (const RESULT entered = EnterCall(name); entered != OK) \
            return entered;                                       \
    } while (0)

    // The tail of a getter: a null out-pointer is refused, else the value is written. The value is
    // taken by reference, so a field is read only once the pointer has passed.
    template<class T, class V>
    RESULT WriteOut(T* out, const V& value)
    {
        if (out == nullptr)
            return ERR_INVALID_PARAM;
        *out = value;
        return OK;
    }

    // The same for a field a setter or the mixer writes under the system's lock: read under it.
    template<class T, class V>
    RESULT WriteOutLocked(std::recursive_mutex& mutex, T* out, const V& value)
    {
        if (out == nullptr)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(mutex);
        *out = value;
        return OK;
    }

    // The size of a list the kit changes under the system's lock, as a count.
    template<class T>
    RESULT WriteCountLocked(std::recursive_mutex& mutex, int* count, const std::vector<T>& list)
    {
        if (count == nullptr)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(mutex);
        *count = static_cast<int>(list.size());
        return OK;
    }

    // The tail of a setter whose field the mixer or a getter reads under the system's lock.
    template<class V>
    RESULT StoreLocked(std::recursive_mutex& mutex, V& field, const V& value)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        field = value;
        return OK;
    }

    // The tail of a float setter: NaN and infinities are refused before the lock, the value is
    // kept to [low, high] and stored under it. max before min, so -0 is stored as 0 at a bound of 0.
    inline RESULT StoreFinite(std::recursive_mutex& mutex, float& field, float value, float low = std::numeric_limits<float>::lowest(), float high = std::numeric_limits<float>::max())
    {
        if (!std::isfinite(value))
            return ERR_NOT_FINITE;
        std::lock_guard<std::recursive_mutex> lock(mutex);
        field = std::min(std::max(low, value), high);
        return OK;
    }

    // Where a sound's bytes come from: a memory block, or the system's file callbacks; both seen
    // from an offset, with a length.
    struct ByteSource
    {
        const uint8_t* memory = nullptr;
        void* file = nullptr;
        FILE_READCALLBACK read = nullptr;
        FILE_SEEKCALLBACK seek = nullptr;
        FILE_CLOSECALLBACK close = nullptr;
        uint64_t base = 0;
        uint64_t length = 0;
        uint64_t position = 0;
        bool filePositionKnown = false;
    };

    // One libsndfile decoder over a byte source; owns the source's file handle.
    class Decoder
    {
    public:
        // Raw data is read as exinfo describes it; everything else is recognised from its bytes.
        static RESULT Open(const ByteSource& source, const CREATESOUNDEXINFO* exinfo, bool raw, Decoder** decoder);
        ~Decoder();
        uint64_t Read(float* out, uint64_t frames);
        bool Seek(uint64_t frame);

        int channels = 0;
        int rate = 0;
        uint64_t frames = 0;
        SOUND_TYPE type = SOUND_TYPE_UNKNOWN;
        SOUND_FORMAT format = SOUND_FORMAT_NONE;
        ByteSource source;

    private:
        void* m_File = nullptr;
    };

    // One playing sound on a channel.
    struct Voice
    {
        Channel* channel = nullptr;
        // Exactly one of the two: the sound the voice reads, or the unit that makes its signal.
        Sound* sound = nullptr;
        DSP* dsp = nullptr;
        ChannelGroup* group = nullptr;
        // Own decoder of a compressed sample, or the stream's; null for samples.
        Decoder* decoder = nullptr;
        bool ownsDecoder = false;
        // A window of decoded frames of a coded sound, [windowStart, windowStart + windowFrames).
        float* window = nullptr;
        uint64_t windowStart = 0;
        unsigned int windowFrames = 0;
        double position = 0.0;
        float frequency = 48000.0f;
        float volume = 1.0f;
        float pan = 0.0f;
        bool mute = false;
        bool paused = false;
        int priority = 128;
        uint32_t mode = 0;
        int loopCount = -1;
        bool hasStart = false;
        bool hasEnd = false;
        uint64_t startClock = 0;
        uint64_t endClock = 0;
        VECTOR position3D{ 0, 0, 0 };
        VECTOR velocity3D{ 0, 0, 0 };
        float minDistance = 1.0f;
        float maxDistance = 10000.0f;
        float panLevel = 1.0f;
        float spread = 0.0f;
        float dopplerLevel = 1.0f;
        REVERB_CHANNELPROPERTIES reverb{ 0, 0, 0, nullptr };
        CHANNEL_CALLBACK callback = nullptr;
        void* userData = nullptr;
        bool isVirtual = false;
        float audibility = 0.0f;

        bool Loops() const { return (mode & MODE_LOOP_NORMAL) != 0 && loopCount != 0; }
        // Frame i (clamped to the sound), channel c, of the voice's sound.
        float SampleAt(uint64_t frame, int c);
    };

    class Output
    {
    public:
        virtual ~Output() = default;
        virtual RESULT Start() = 0;
        // Lets a started device pull blocks. Called without the kit's lock: a device thread that
        // holds a lock of its own while it takes the kit's would otherwise deadlock against it.
        virtual void Resume() {}
        virtual void Stop() = 0;
        // Stepped outputs mix only when asked (update, mixFrames) and keep what they mixed.
        virtual bool Stepped() const = 0;
    };

    Output* CreateNullOutput(System& system, bool stepped);
    Output* CreateSDLOutput(System& system);
    // The SDL output devices there are; 0 when SDL's audio cannot start, with SDL's reason.
    int CountSDLOutputDevices(std::string* whyNone = nullptr);
}
