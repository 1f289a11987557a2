// Channels: the handles of voices. Every call needs the voice still playing.
#include <algorithm>
#include <cmath>

#include "Platform/AudioKit/AudioKitInternal.h"

namespace AudioKit
{
    namespace
    {
        // A voice field through an out-pointer: a null pointer is refused before the handle is.
        template<class T, class F>
        RESULT ReadVoice(Channel& channel, T* out, F Voice::*field)
        {
            if (out == nullptr)
                return ERR_INVALID_PARAM;
            std::lock_guard<std::recursive_mutex> lock(channel.m_System.m_Lock);
            if (channel.m_Voice == nullptr)
                return ERR_INVALID_HANDLE;
            *out = channel.m_Voice->*field;
            return OK;
        }

        // F is deduced from both the member pointer and the value, so the two types must match
        // exactly; ReadVoice has a separate T and lets the assignment convert. A setter that uses
        // this helper accepts whatever value its type can hold.
        template<class F>
        RESULT StoreVoice(Channel& channel, F Voice::*field, const F& value)
        {
            // The null test and the write share one hold of the system lock. The mutex is
            // recursive, so a thread that already holds it can call a setter without blocking
            // itself.
            std::lock_guard<std::recursive_mutex> lock(channel.m_System.m_Lock);
            if (channel.m_Voice == nullptr)
                return ERR_INVALID_HANDLE;
            channel.m_Voice->*field = value;
            return OK;
        }

        // A float voice field: NaN and infinities are refused before the handle, the value is kept
        // to [low, high] as StoreFinite keeps it.
        RESULT StoreVoiceFinite(Channel& channel, float Voice::*field, float value, float low = std::numeric_limits<float>::lowest(), float high = std::numeric_limits<float>::max())
        {
            // This must come before the clamp: std::max(low, NaN) yields low, so a NaN would be
            // stored as a valid-looking bound, and an infinity would become the other limit.
            if (!std::isfinite(value))
                return ERR_NOT_FINITE;
            return StoreVoice(channel, field, std::min(std::max(low, value), high));
        }
    }

// Expands to statements in the caller's own scope, not a block, so the lock is held until the
// method returns and v stays usable. It can return ERR_INVALID_HANDLE itself, so it fits only
// Channel methods returning RESULT, once per scope, and what is written before it runs without the
// lock and wins over the handle error.
#define AUDIOKIT_VOICE()                                       \
    std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock); \
    if (m_Voice == nullptr)                                    \
        return ERR_INVALID_HANDLE;                             \
    Voice& v = *m_Voice

    RESULT Channel::setPaused(bool paused)
    {
        AUDIOKIT_ENTER("Channel::setPaused");
        return StoreVoice(*this, &Voice::paused, paused);
    }

    RESULT Channel::getPaused(bool* paused)
    {
        AUDIOKIT_ENTER("Channel::getPaused");
        return ReadVoice(*this, paused, &Voice::paused);
    }

    RESULT Channel::setVolume(float volume)
    {
        AUDIOKIT_ENTER("Channel::setVolume");
        // Only the floor is given: -0.5 is stored as 0 and still returns OK, while 4.0 is stored
        // unchanged.
        return StoreVoiceFinite(*this, &Voice::volume, volume, 0.0f);
    }

    RESULT Channel::getVolume(float* volume)
    {
        AUDIOKIT_ENTER("Channel::getVolume");
        return ReadVoice(*this, volume, &Voice::volume);
    }

    RESULT Channel::setFrequency(float frequency)
    {
        AUDIOKIT_ENTER("Channel::setFrequency");
        // With no bounds given the limits are the whole float range, so a finite frequency, zero
        // and negative ones included, is stored as it is.
        return StoreVoiceFinite(*this, &Voice::frequency, frequency);
    }

    RESULT Channel::getFrequency(float* frequency)
    {
        AUDIOKIT_ENTER("Channel::getFrequency");
        return ReadVoice(*this, frequency, &Voice::frequency);
    }

    RESULT Channel::setPan(float pan)
    {
        AUDIOKIT_ENTER("Channel::setPan");
        // Out-of-range pans are clamped, not refused: 2.5 is stored as 1 and the call returns OK.
        return StoreVoiceFinite(*this, &Voice::pan, pan, -1.0f, 1.0f);
    }

    RESULT Channel::getPan(float* pan)
    {
        AUDIOKIT_ENTER("Channel::getPan");
        return ReadVoice(*this, pan, &Voice::pan);
    }

    RESULT Channel::setMute(bool mute)
    {
        AUDIOKIT_ENTER("Channel::setMute");
        return StoreVoice(*this, &Voice::mute, mute);
    }

    RESULT Channel::getMute(bool* mute)
    {
        AUDIOKIT_ENTER("Channel::getMute");
        return ReadVoice(*this, mute, &Voice::mute);
    }

    RESULT Channel::setPriority(int priority)
    {
        AUDIOKIT_ENTER("Channel::setPriority");
        AUDIOKIT_VOICE();
        // Unlike the float setters this refuses instead of clamping: 0 and 256 pass, -1 and 257
        // leave the old priority in place. The handle was tested first, so a handle without a
        // voice reports that error even for a bad priority.
        if (priority < 0 || priority > 256)
            return ERR_INVALID_PARAM;
        v.priority = priority;
        return OK;
    }

    RESULT Channel::getPriority(int* priority)
    {
        AUDIOKIT_ENTER("Channel::getPriority");
        return ReadVoice(*this, priority, &Voice::priority);
    }

    RESULT Channel::setMode(uint32_t mode)
    {
        AUDIOKIT_ENTER("Channel::setMode");
        // Each group of flags given replaces that group only: a loop mode leaves the placement
        // alone, and the other way round.
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        if (m_Voice == nullptr)
            return ERR_INVALID_HANDLE;
        constexpr uint32_t kLoop = MODE_LOOP_OFF | MODE_LOOP_NORMAL | 0x4;
        constexpr uint32_t kPlacement = MODE_2D | MODE_3D;
        constexpr uint32_t kMixing = 0x20 | 0x40;
        // Works on a copy, which is written back once all groups are merged.
        uint32_t current = m_Voice->mode;
        // A group with no bit in mode is skipped. A voice at MODE_LOOP_OFF | MODE_3D given
        // MODE_LOOP_NORMAL loses its loop bits, gains the new one and keeps MODE_3D. Bits outside
        // the three groups are ignored without an error, and a mode of 0 changes nothing.
        for (const uint32_t group : { kLoop, kPlacement, kMixing })
            if ((mode & group) != 0)
                current = (current & ~group) | (mode & group);
        m_Voice->mode = current;
        return OK;
    }

    RESULT Channel::getMode(uint32_t* mode)
    {
        AUDIOKIT_ENTER("Channel::getMode");
        return ReadVoice(*this, mode, &Voice::mode);
    }

    RESULT Channel::setLoopCount(int loopcount)
    {
        AUDIOKIT_ENTER("Channel::setLoopCount");
        AUDIOKIT_VOICE();
        // -1 is the lowest count accepted; it and everything above are stored as given.
        if (loopcount < -1)
            return ERR_INVALID_PARAM;
        v.loopCount = loopcount;
        return OK;
    }

    RESULT Channel::getLoopCount(int* loopcount)
    {
        AUDIOKIT_ENTER("Channel::getLoopCount");
        return ReadVoice(*this, loopcount, &Voice::loopCount);
    }

    RESULT Channel::isVirtual(bool* isvirtual)
    {
        AUDIOKIT_ENTER("Channel::isVirtual");
        return ReadVoice(*this, isvirtual, &Voice::isVirtual);
    }

    RESULT Channel::getCurrentSound(Sound** sound)
    {
        AUDIOKIT_ENTER("Channel::getCurrentSound");
        // OK does not promise a sound: a voice that plays a unit has a null one, so callers must
        // test the pointer as well as the result.
        return ReadVoice(*this, sound, &Voice::sound);
    }

    RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
    {
        AUDIOKIT_ENTER("Channel::set3DMinMaxDistance");
        AUDIOKIT_VOICE();
        // NaN compares false with everything, so it would slip through both range tests below if
        // it were not refused here.
        if (!std::isfinite(mindistance) || !std::isfinite(maxdistance))
            return ERR_NOT_FINITE;
        // Equal distances are allowed, so 1 and 1 pass while 5 and 2 do not. Both values are
        // checked before either is stored, so a refused call leaves the old pair intact.
        if (mindistance <= 0.0f || maxdistance < mindistance)
            return ERR_INVALID_PARAM;
        v.minDistance = mindistance;
        v.maxDistance = maxdistance;
        return OK;
    }

    RESULT Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance)
    {
        AUDIOKIT_ENTER("Channel::get3DMinMaxDistance");
        AUDIOKIT_VOICE();
        // Either pointer may be null to skip that value, unlike the single-value getters, which
        // refuse null.
        if (mindistance != nullptr)
            *mindistance = v.minDistance;
        if (maxdistance != nullptr)
            *maxdistance = v.maxDistance;
        return OK;
    }

    RESULT Channel::set3DPanLevel(float level)
    {
        AUDIOKIT_ENTER("Channel::set3DPanLevel");
        return StoreVoiceFinite(*this, &Voice::panLevel, level, 0.0f, 1.0f);
    }

    RESULT Channel::set3DSpread(float angle)
    {
        AUDIOKIT_ENTER("Channel::set3DSpread");
        // Angles are clamped, not wrapped: 400 is stored as 360, not 40.
        return StoreVoiceFinite(*this, &Voice::spread, angle, 0.0f, 360.0f);
    }

    RESULT Channel::set3DDopplerLevel(float level)
    {
        AUDIOKIT_ENTER("Channel::set3DDopplerLevel");
        return StoreVoiceFinite(*this, &Voice::dopplerLevel, level, 0.0f, 5.0f);
    }

    RESULT Channel::setReverbProperties(const REVERB_CHANNELPROPERTIES* properties)
    {
        AUDIOKIT_ENTER("Channel::setReverbProperties");
        if (properties == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        // The structure is copied into the voice, so the caller's own need not outlive the call.
        v.reverb = *properties;
        return OK;
    }

    RESULT Channel::getReverbProperties(REVERB_CHANNELPROPERTIES* properties)
    {
        AUDIOKIT_ENTER("Channel::getReverbProperties");
        return ReadVoice(*this, properties, &Voice::reverb);
    }

    RESULT Channel::setCallback(CHANNEL_CALLBACK callback)
    {
        AUDIOKIT_ENTER("Channel::setCallback");
        return StoreVoice(*this, &Voice::callback, callback);
    }

    RESULT Channel::setUserData(void* userdata)
    {
        AUDIOKIT_ENTER("Channel::setUserData");
        return StoreVoice(*this, &Voice::userData, userdata);
    }

    RESULT Channel::getUserData(void** userdata)
    {
        AUDIOKIT_ENTER("Channel::getUserData");
        return ReadVoice(*this, userdata, &Voice::userData);
    }

    RESULT Channel::stop()
    {
        AUDIOKIT_ENTER("Channel::stop");
        AUDIOKIT_VOICE();
        // Runs with the lock from the macro still held. v is not used afterwards, so keep any
        // further work on the voice above this call.
        m_System.EndVoiceLocked(v, true);
        return OK;
    }

    // A missing voice is an answer here, not an error, which is why neither the macro nor
    // ReadVoice is used. Only the pointer is tested, so a paused voice still counts as playing.
    RESULT Channel::isPlaying(bool* playing)
    {
        AUDIOKIT_ENTER("Channel::isPlaying");
        if (playing == nullptr)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        *playing = m_Voice != nullptr;
        return OK;
    }

    RESULT Channel::setPosition(unsigned int position, TIMEUNIT unit)
    {
        AUDIOKIT_ENTER("Channel::setPosition");
        AUDIOKIT_VOICE();
        // A unit played as a voice has no frames to seek in; it is always at its start.
        if (v.sound == nullptr)
            return position == 0 ? OK : ERR_BAD_POSITION;
        // Widened to 64 bits because milliseconds times rate outgrows 32: 100000 ms at 48000 is
        // 4800000000 before the division. The result rounds down, so 1500 ms at 44100 gives frame
        // 66150.
        uint64_t frame = position;
        if (unit == TIMEUNIT_MS)
            frame = static_cast<uint64_t>(position) * static_cast<uint64_t>(v.sound->m_Rate) / 1000u;
        else if (unit != TIMEUNIT_PCM)
            return ERR_INVALID_PARAM;
        // The last valid frame is m_Frames - 1; a position equal to the length is refused, and the
        // voice stays where it was.
        if (frame >= v.sound->m_Frames)
            return ERR_BAD_POSITION;
        v.position = static_cast<double>(frame);
        return OK;
    }

    RESULT Channel::getPosition(unsigned int* position, TIMEUNIT unit)
    {
        AUDIOKIT_ENTER("Channel::getPosition");
        if (position == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        // Converting a negative double to an unsigned type is undefined, so the position is raised
        // to 0 first. The cast then drops any fraction of a frame.
        const uint64_t frame = static_cast<uint64_t>(std::max(0.0, v.position));
        // Milliseconds round down here as well as in setPosition, so a value may not read back the
        // same: 1 ms at 44100 seeks to frame 44, which reads as 0 ms. A voice without a sound uses
        // the system's rate, and the floor of 1 prevents a division by zero. An unknown unit
        // leaves the output unwritten.
        if (unit == TIMEUNIT_PCM)
            *position = static_cast<unsigned int>(frame);
        else if (unit == TIMEUNIT_MS)
            *position = static_cast<unsigned int>(frame * 1000u / static_cast<uint64_t>(std::max(1, v.sound != nullptr ? v.sound->m_Rate : m_System.m_SampleRate)));
        else
            return ERR_INVALID_PARAM;
        return OK;
    }

    RESULT Channel::setDelay(DELAYTYPE type, unsigned int clockhi, unsigned int clocklo)
    {
        AUDIOKIT_ENTER("Channel::setDelay");
        AUDIOKIT_VOICE();
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined. Halves 1 and 5 make 4294967301.
        const uint64_t clock = (static_cast<uint64_t>(clockhi) << 32) | clocklo;
        if (type == DELAYTYPE_DSPCLOCK_START)
        {
            // Clock 0 means no start point: it clears one set earlier, so 0 itself cannot be
            // scheduled. The end point below works the same way.
            v.hasStart = clock != 0;
            v.startClock = clock;
        }
        else if (type == DELAYTYPE_DSPCLOCK_END)
        {
            v.hasEnd = clock != 0;
            v.endClock = clock;
        }
        else
        {
            return ERR_INVALID_PARAM;
        }
        return OK;
    }

    RESULT Channel::getDelay(DELAYTYPE type, unsigned int* clockhi, unsigned int* clocklo)
    {
        AUDIOKIT_ENTER("Channel::getDelay");
        AUDIOKIT_VOICE();
        // An unset point reads as 0, the same value that clears it in setDelay, so a start or end
        // that was read can be written back unchanged.
        const uint64_t clock = type == DELAYTYPE_DSPCLOCK_START ? (v.hasStart ? v.startClock : 0) : (v.hasEnd ? v.endClock : 0);
        if (clockhi != nullptr)
            *clockhi = static_cast<unsigned int>(clock >> 32);
        if (clocklo != nullptr)
            *clocklo = static_cast<unsigned int>(clock & 0xFFFFFFFFu);
        return OK;
    }

    RESULT Channel::setChannelGroup(ChannelGroup* group)
    {
        AUDIOKIT_ENTER("Channel::setChannelGroup");
        // The group must belong to the very same System object, compared by address. Null is
        // refused too, so a voice can be moved to another group but not left without one.
        if (group == nullptr || &group->m_System != &m_System)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        v.group = group;
        return OK;
    }

    RESULT Channel::getChannelGroup(ChannelGroup** group)
    {
        AUDIOKIT_ENTER("Channel::getChannelGroup");
        return ReadVoice(*this, group, &Voice::group);
    }

    RESULT Channel::set3DAttributes(const VECTOR* position, const VECTOR* velocity)
    {
        AUDIOKIT_ENTER("Channel::set3DAttributes");
        AUDIOKIT_VOICE();
        // The test uses the voice's current mode, so a 2D voice needs setMode with MODE_3D before
        // it can be placed. A null vector below leaves that attribute as it was.
        if ((v.mode & MODE_3D) == 0)
            return ERR_NEEDS3D;
        if (position != nullptr)
            v.position3D = *position;
        if (velocity != nullptr)
            v.velocity3D = *velocity;
        return OK;
    }

    RESULT Channel::get3DAttributes(VECTOR* position, VECTOR* velocity)
    {
        AUDIOKIT_ENTER("Channel::get3DAttributes");
        AUDIOKIT_VOICE();
        // No mode check on reading: a 2D voice returns the vectors it holds.
        if (position != nullptr)
            *position = v.position3D;
        if (velocity != nullptr)
            *velocity = v.velocity3D;
        return OK;
    }

    RESULT Channel::getSystemObject(System** system)
    {
        AUDIOKIT_ENTER("Channel::getSystemObject");
        // Neither the lock nor m_Voice is used here, so a handle without a voice is not turned
        // away for that; getIndex behaves alike.
        return WriteOut(system, &m_System);
    }

    RESULT Channel::getIndex(int* index)
    {
        AUDIOKIT_ENTER("Channel::getIndex");
        return WriteOut(index, m_Index);
    }
}
