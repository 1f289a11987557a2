// Channels: the handles of voices. Every call needs the voice still playing.
#include <algorithm>
#include <cmath>

#include "Platform/AudioKit/AudioKitInternal.h"

namespace AudioKit
{
    namespace
    {
        bool Finite(float value) { return std::isfinite(value); }
    }

#define AUDIOKIT_VOICE()                                       \
    std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock); \
    if (m_Voice == nullptr)                                    \
        return ERR_INVALID_HANDLE;                             \
    Voice& v = *m_Voice

    RESULT Channel::setPaused(bool paused)
    {
        AUDIOKIT_ENTER("Channel::setPaused");
        AUDIOKIT_VOICE();
        v.paused = paused;
        return OK;
    }

    RESULT Channel::getPaused(bool* paused)
    {
        AUDIOKIT_ENTER("Channel::getPaused");
        if (paused == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *paused = v.paused;
        return OK;
    }

    RESULT Channel::setVolume(float volume)
    {
        AUDIOKIT_ENTER("Channel::setVolume");
        if (!Finite(volume))
            return ERR_NOT_FINITE;
        AUDIOKIT_VOICE();
        v.volume = std::max(0.0f, volume);
        return OK;
    }

    RESULT Channel::getVolume(float* volume)
    {
        AUDIOKIT_ENTER("Channel::getVolume");
        if (volume == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *volume = v.volume;
        return OK;
    }

    RESULT Channel::setFrequency(float frequency)
    {
        AUDIOKIT_ENTER("Channel::setFrequency");
        if (!Finite(frequency))
            return ERR_NOT_FINITE;
        AUDIOKIT_VOICE();
        v.frequency = frequency;
        return OK;
    }

    RESULT Channel::getFrequency(float* frequency)
    {
        AUDIOKIT_ENTER("Channel::getFrequency");
        if (frequency == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *frequency = v.frequency;
        return OK;
    }

    RESULT Channel::setPan(float pan)
    {
        AUDIOKIT_ENTER("Channel::setPan");
        if (!Finite(pan))
            return ERR_NOT_FINITE;
        AUDIOKIT_VOICE();
        v.pan = std::clamp(pan, -1.0f, 1.0f);
        return OK;
    }

    RESULT Channel::getPan(float* pan)
    {
        AUDIOKIT_ENTER("Channel::getPan");
        if (pan == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *pan = v.pan;
        return OK;
    }

    RESULT Channel::setMute(bool mute)
    {
        AUDIOKIT_ENTER("Channel::setMute");
        AUDIOKIT_VOICE();
        v.mute = mute;
        return OK;
    }

    RESULT Channel::getMute(bool* mute)
    {
        AUDIOKIT_ENTER("Channel::getMute");
        if (mute == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *mute = v.mute;
        return OK;
    }

    RESULT Channel::setPriority(int priority)
    {
        AUDIOKIT_ENTER("Channel::setPriority");
        AUDIOKIT_VOICE();
        if (priority < 0 || priority > 256)
            return ERR_INVALID_PARAM;
        v.priority = priority;
        return OK;
    }

    RESULT Channel::getPriority(int* priority)
    {
        AUDIOKIT_ENTER("Channel::getPriority");
        if (priority == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *priority = v.priority;
        return OK;
    }

    RESULT Channel::setMode(uint32_t mode)
    {
        AUDIOKIT_ENTER("Channel::setMode");
        AUDIOKIT_VOICE();
        v.mode = mode;
        return OK;
    }

    RESULT Channel::getMode(uint32_t* mode)
    {
        AUDIOKIT_ENTER("Channel::getMode");
        if (mode == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *mode = v.mode;
        return OK;
    }

    RESULT Channel::setLoopCount(int loopcount)
    {
        AUDIOKIT_ENTER("Channel::setLoopCount");
        AUDIOKIT_VOICE();
        if (loopcount < -1)
            return ERR_INVALID_PARAM;
        v.loopCount = loopcount;
        return OK;
    }

    RESULT Channel::getLoopCount(int* loopcount)
    {
        AUDIOKIT_ENTER("Channel::getLoopCount");
        if (loopcount == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *loopcount = v.loopCount;
        return OK;
    }

    RESULT Channel::isVirtual(bool* isvirtual)
    {
        AUDIOKIT_ENTER("Channel::isVirtual");
        if (isvirtual == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *isvirtual = v.isVirtual;
        return OK;
    }

    RESULT Channel::getCurrentSound(Sound** sound)
    {
        AUDIOKIT_ENTER("Channel::getCurrentSound");
        if (sound == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *sound = v.sound;
        return OK;
    }

    RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
    {
        AUDIOKIT_ENTER("Channel::set3DMinMaxDistance");
        AUDIOKIT_VOICE();
        if (!Finite(mindistance) || !Finite(maxdistance))
            return ERR_NOT_FINITE;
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
        if (mindistance != nullptr)
            *mindistance = v.minDistance;
        if (maxdistance != nullptr)
            *maxdistance = v.maxDistance;
        return OK;
    }

    RESULT Channel::set3DPanLevel(float level)
    {
        AUDIOKIT_ENTER("Channel::set3DPanLevel");
        if (!Finite(level))
            return ERR_NOT_FINITE;
        AUDIOKIT_VOICE();
        v.panLevel = std::clamp(level, 0.0f, 1.0f);
        return OK;
    }

    RESULT Channel::set3DSpread(float angle)
    {
        AUDIOKIT_ENTER("Channel::set3DSpread");
        if (!Finite(angle))
            return ERR_NOT_FINITE;
        AUDIOKIT_VOICE();
        v.spread = std::clamp(angle, 0.0f, 360.0f);
        return OK;
    }

    RESULT Channel::set3DDopplerLevel(float level)
    {
        AUDIOKIT_ENTER("Channel::set3DDopplerLevel");
        if (!Finite(level))
            return ERR_NOT_FINITE;
        AUDIOKIT_VOICE();
        v.dopplerLevel = std::clamp(level, 0.0f, 5.0f);
        return OK;
    }

    RESULT Channel::setReverbProperties(const REVERB_CHANNELPROPERTIES* properties)
    {
        AUDIOKIT_ENTER("Channel::setReverbProperties");
        if (properties == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        v.reverb = *properties;
        return OK;
    }

    RESULT Channel::getReverbProperties(REVERB_CHANNELPROPERTIES* properties)
    {
        AUDIOKIT_ENTER("Channel::getReverbProperties");
        if (properties == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *properties = v.reverb;
        return OK;
    }

    RESULT Channel::setCallback(CHANNEL_CALLBACK callback)
    {
        AUDIOKIT_ENTER("Channel::setCallback");
        AUDIOKIT_VOICE();
        v.callback = callback;
        return OK;
    }

    RESULT Channel::setUserData(void* userdata)
    {
        AUDIOKIT_ENTER("Channel::setUserData");
        AUDIOKIT_VOICE();
        v.userData = userdata;
        return OK;
    }

    RESULT Channel::getUserData(void** userdata)
    {
        AUDIOKIT_ENTER("Channel::getUserData");
        if (userdata == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *userdata = v.userData;
        return OK;
    }

    RESULT Channel::stop()
    {
        AUDIOKIT_ENTER("Channel::stop");
        AUDIOKIT_VOICE();
        m_System.EndVoiceLocked(v, true);
        return OK;
    }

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
        uint64_t frame = position;
        if (unit == TIMEUNIT_MS)
            frame = static_cast<uint64_t>(position) * static_cast<uint64_t>(v.sound->m_Rate) / 1000u;
        else if (unit != TIMEUNIT_PCM)
            return ERR_INVALID_PARAM;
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
        const uint64_t frame = static_cast<uint64_t>(std::max(0.0, v.position));
        if (unit == TIMEUNIT_PCM)
            *position = static_cast<unsigned int>(frame);
        else if (unit == TIMEUNIT_MS)
            *position = static_cast<unsigned int>(frame * 1000u / static_cast<uint64_t>(std::max(1, v.sound->m_Rate)));
        else
            return ERR_INVALID_PARAM;
        return OK;
    }

    RESULT Channel::setDelay(DELAYTYPE type, unsigned int clockhi, unsigned int clocklo)
    {
        AUDIOKIT_ENTER("Channel::setDelay");
        AUDIOKIT_VOICE();
        const uint64_t clock = (static_cast<uint64_t>(clockhi) << 32) | clocklo;
        if (type == DELAYTYPE_DSPCLOCK_START)
        {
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
        if (group == nullptr || &group->m_System != &m_System)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        v.group = group;
        return OK;
    }

    RESULT Channel::getChannelGroup(ChannelGroup** group)
    {
        AUDIOKIT_ENTER("Channel::getChannelGroup");
        if (group == nullptr)
            return ERR_INVALID_PARAM;
        AUDIOKIT_VOICE();
        *group = v.group;
        return OK;
    }

    RESULT Channel::set3DAttributes(const VECTOR* position, const VECTOR* velocity)
    {
        AUDIOKIT_ENTER("Channel::set3DAttributes");
        AUDIOKIT_VOICE();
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
        if (position != nullptr)
            *position = v.position3D;
        if (velocity != nullptr)
            *velocity = v.velocity3D;
        return OK;
    }

    RESULT Channel::getSystemObject(System** system)
    {
        AUDIOKIT_ENTER("Channel::getSystemObject");
        if (system == nullptr)
            return ERR_INVALID_PARAM;
        *system = &m_System;
        return OK;
    }

    RESULT Channel::getIndex(int* index)
    {
        AUDIOKIT_ENTER("Channel::getIndex");
        if (index == nullptr)
            return ERR_INVALID_PARAM;
        *index = m_Index;
        return OK;
    }
}
