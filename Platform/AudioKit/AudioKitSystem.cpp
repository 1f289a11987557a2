// The system object: set-up before and after init, the outputs, updates, 3D settings, the file
// hooks and the objects it creates.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/AudioKit/AudioKitInternal.h"
#include "Platform/AudioKit/AudioKitTesting.h"

namespace AudioKit
{
    namespace
    {
        // The highest maxchannels init accepts: 4095 passes, 4096 returns ERR_TOO_MANY_VOICES.
        constexpr int kMaxVirtualVoices = 4095;
        // The ceiling for setSoftwareChannels, separate from the count given to init: 255 passes,
        // 256 is refused.
        constexpr int kMaxRealVoices = 255;
        // What a stepped output keeps of its mix before the oldest samples are dropped.
        constexpr size_t kMaxCaptureFloats = size_t(1) << 22;

        // The output width follows from the speaker mode alone. init stores the result, and
        // getSoftwareFormat calls this before init so that it reports the same number init would
        // choose.
        int ChannelsOfSpeakerMode(SPEAKERMODE mode)
        {
            switch (mode)
            {
                case SPEAKERMODE_MONO: return 1;
                case SPEAKERMODE_QUAD: return 4;
                case SPEAKERMODE_SURROUND: return 5;
                case SPEAKERMODE_5POINT1: return 6;
                case SPEAKERMODE_7POINT1: return 8;
                // The matrix mode is encoded into two channels.
                default: return 2;
            }
        }
    }

    // Allocates the object and nothing else. The settings that refuse a running system (output,
    // step rate, speaker mode, buffer size, software format, software channels) belong between
    // this call and init.
    RESULT System_Create(System** system)
    {
        AUDIOKIT_ENTER("System_Create");
        if (system == nullptr)
            return ERR_INVALID_PARAM;
        *system = KitNew<System>();
        return *system != nullptr ? OK : ERR_MEMORY;
    }

    System::System() = default;

    System::~System() = default;

    // The output and the created objects have to go while the system's locks and lists still
    // exist, so close() runs before the delete. The destructor does no teardown of its own, and
    // the pointer is dead once this returns.
    RESULT System::release()
    {
        AUDIOKIT_ENTER("System::release");
        close();
        KitDelete(this);
        return OK;
    }

    // Builds the unit graph and the channels first and starts the output last, so there is a
    // complete graph to mix from the first block on. Every failure after the first allocation
    // undoes what was built, which leaves the system ready for another init.
    RESULT System::init(int maxchannels, uint32_t flags, void* extradriverdata)
    {
        // Recorded before the entry check, so an armed failure still shows what was asked.
        Testing::RecordInitCall(Testing::InitCall{ maxchannels, flags, extradriverdata, m_OutputType });
        AUDIOKIT_ENTER("System::init");
        // Lock order is m_OutputLifecycle, then m_Lock, here and in close and setDriver. The first
        // one covers the stretches where m_Lock has to be dropped while an output is being
        // started, stopped or deleted.
        std::lock_guard<std::mutex> lifecycle(m_OutputLifecycle);
        std::unique_lock<std::recursive_mutex> lock(m_Lock);
        if (m_Initialized)
            return ERR_ALREADY_INITIALIZED;
        if (maxchannels < 1)
            return ERR_INVALID_PARAM;
        if (maxchannels > kMaxVirtualVoices)
            return ERR_TOO_MANY_VOICES;
        // Neither output reads extra driver data: there is no platform audio session to set up.
        m_MaxChannels = maxchannels;
        m_OutputChannels = ChannelsOfSpeakerMode(m_SpeakerMode);
        // The clock and the step count restart together because update compares them. If a second
        // init kept the old clock, the frames due would lag behind it and a stepped output would
        // stay silent until they caught up.
        m_DSPClock.store(0);
        m_StepCount = 0;

        m_SoundCard = KitNew<DSP>(*this, DSP::kSoundCard);
        m_Master = KitNew<ChannelGroup>(*this, "Master");
        // One of the two may exist. ReleaseObjectsLocked works from the system's lists, so it
        // copes with a half-built set here and in the channel loop below.
        if (m_SoundCard == nullptr || m_Master == nullptr)
        {
            ReleaseObjectsLocked();
            return ERR_MEMORY;
        }
        // Hooks the master group's head unit to the sound card unit, so whatever plays into the
        // master group reaches the end of the graph.
        m_SoundCard->addInput(m_Master->m_Head, nullptr);
        m_Channels.reserve(static_cast<size_t>(maxchannels));
        for (int i = 0; i < maxchannels; ++i)
        {
            Channel* channel = KitNew<Channel>(*this, i);
            if (channel == nullptr)
            {
                ReleaseObjectsLocked();
                return ERR_MEMORY;
            }
            m_Channels.push_back(channel);
        }
        // Raised before the output starts and taken back below if the start fails. m_Lock is held
        // across both, so another caller that locks first does not see the state in between.
        m_Initialized = true;
        const RESULT started = StartOutputLocked();
        if (started != OK)
        {
            // The flag and the pointer are cleared before the lock is dropped, so a call that
            // slips into the gap gets ERR_UNINITIALIZED. The delete happens unlocked because an
            // output's thread may be waiting for m_Lock. The pointer is null when no output was
            // created, and deleting null does nothing.
            m_Initialized = false;
            Output* output = m_Output;
            m_Output = nullptr;
            lock.unlock();
            delete output;
            lock.lock();
            ReleaseObjectsLocked();
            return started;
        }
        // The pointer is copied under the lock and used after it. m_OutputLifecycle is still held,
        // so close and setDriver cannot delete the output before Resume returns.
        Output* output = m_Output;
        lock.unlock();
        output->Resume();
        return OK;
    }

    // The caller holds m_Lock. Autodetect is settled here: with at least one SDL device it becomes
    // OUTPUTTYPE_SDL, with none OUTPUTTYPE_NOSOUND. On a failed Start m_Output stays set, and init
    // disposes of it.
    RESULT System::StartOutputLocked()
    {
        OUTPUTTYPE type = m_OutputType;
        if (type == OUTPUTTYPE_AUTODETECT)
            type = CountSDLOutputDevices() > 0 ? OUTPUTTYPE_SDL : OUTPUTTYPE_NOSOUND;
        if (type == OUTPUTTYPE_SDL)
            m_Output = CreateSDLOutput(*this);
        else if (type == OUTPUTTYPE_NOSOUND)
            m_Output = CreateNullOutput(*this, m_StepRate > 0);
        else
            return ERR_OUTPUT_START;
        if (m_Output == nullptr)
            return ERR_MEMORY;
        // Storing the settled type lets getOutput and setDriver see what really runs. It also
        // outlasts close: a later init uses this type again unless setOutput changes it.
        m_OutputType = type;
        return m_Output->Start();
    }

    // The caller holds m_Lock and has already detached the output, so nothing mixes from these
    // objects any more. Voices go first because they point at channels, and the groups and units
    // they played through go last.
    void System::ReleaseObjectsLocked()
    {
        // EndVoiceLocked has to take the voice out of m_Voices, or this loop would not end. It
        // runs ahead of the m_Ended loop so that any voice it moves there is freed as well.
        while (!m_Voices.empty())
            EndVoiceLocked(*m_Voices.back(), false);
        // Voices that ended after the last update still wait for their notice; nobody will take it.
        for (Voice* voice : m_Ended)
            KitDelete(voice);
        m_Ended.clear();
        while (!m_Sounds.empty())
        {
            Sound* sound = m_Sounds.back();
            m_Sounds.pop_back();
            // The thread that opens the sound must be finished before the sound it works on is
            // freed.
            if (sound->m_Opener.joinable())
                sound->m_Opener.join();
            KitDelete(sound);
        }
        for (Channel* channel : m_Channels)
            KitDelete(channel);
        m_Channels.clear();
        // Unlike the sounds above, nothing is popped here: the loop ends because deleting a group
        // removes it from m_Groups. The loop over m_DSPs below counts on the same.
        while (!m_Groups.empty())
            KitDelete(m_Groups.back());
        m_Master = nullptr;
        // User units the caller did not release go with the system; their release callbacks run.
        while (!m_DSPs.empty())
        {
            DSP* dsp = m_DSPs.back();
            // The callback is handed the state stored inside the unit, so it must run before the
            // delete. Units of other kinds carry no caller's callback and skip this.
            if (dsp->m_Kind == DSP::kUser && dsp->m_Description.release != nullptr)
                dsp->m_Description.release(&dsp->m_State);
            KitDelete(dsp);
        }
        m_SoundCard = nullptr;
        // Swapping with an empty vector gives the memory back, which clear() would not do. Any
        // capture not yet taken is lost at this point.
        std::vector<float>().swap(m_Capture);
        m_CaptureOldest = 0;
    }

    // Closing a system that is not running returns OK, so it can be called twice and release can
    // call it blindly. Afterwards the settings can be changed and init called again.
    RESULT System::close()
    {
        AUDIOKIT_ENTER("System::close");
        std::lock_guard<std::mutex> lifecycle(m_OutputLifecycle);
        std::unique_lock<std::recursive_mutex> lock(m_Lock);
        if (!m_Initialized)
            return OK;
        // Lowered before the lock is dropped, so calls that arrive while the output is stopping
        // are turned away and do not touch objects about to be deleted.
        m_Initialized = false;
        Output* output = m_Output;
        m_Output = nullptr;
        // The output's thread takes the lock for each block: it is stopped without the lock held.
        lock.unlock();
        if (output != nullptr)
        {
            output->Stop();
            delete output;
        }
        lock.lock();
        ReleaseObjectsLocked();
        return OK;
    }

    // Has two jobs: it drives the mix when the output is stepped, then delivers the notices
    // collected since the last call. m_Lock is held throughout but is recursive, so a callback may
    // call back into the kit on this thread.
    RESULT System::update()
    {
        AUDIOKIT_ENTER("System::update");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (!m_Initialized)
            return ERR_UNINITIALIZED;
        if (m_Output != nullptr && m_Output->Stepped() && m_StepRate > 0)
        {
            ++m_StepCount;
            // Computed from the total step count, not added up per step, so rounding does not pile
            // up. At 48000 Hz, 60 steps a second and 1024-frame blocks, step 1 has 800 frames due
            // and mixes nothing; step 2 has 1600 due and mixes one block of 1024.
            const uint64_t due = m_StepCount * static_cast<uint64_t>(m_SampleRate) / static_cast<uint64_t>(m_StepRate);
            const uint64_t mixed = m_DSPClock.load(std::memory_order_relaxed);
            // Besides waiting for a full block, this test keeps the unsigned due - mixed from
            // wrapping when direct mixFrames calls have pushed the clock ahead. The division then
            // rounds down to whole blocks, and the rest stays due for a later step.
            if (due >= mixed + m_BlockLength)
                mixFrames(static_cast<unsigned int>((due - mixed) / m_BlockLength * m_BlockLength));
        }
        // End notices go out here, on the caller's thread, never from the mixer.
        std::vector<Voice*> ended;
        // Taken into a local list because a callback may end further voices. Those go into m_Ended
        // for the next update and cannot disturb this loop.
        ended.swap(m_Ended);
        for (Voice* voice : ended)
        {
            // The channel may already carry a new voice, so the ended voice's user data goes along.
            Channel* channel = voice->channel;
            // Everything the notice needs is copied out first, since the voice is already freed
            // when the callback runs.
            CHANNEL_CALLBACK callback = voice->callback;
            void* userData = voice->userData;
            KitDelete(voice);
            if (callback != nullptr)
                callback(channel, CHANNEL_CALLBACKTYPE_END, userData, nullptr);
        }
        // The exchange comes first in the test, so the flag is used up even with no callback set:
        // one installed later does not hear of old changes. Several changes between two updates
        // arrive as one notice.
        if (m_DeviceListChanged.exchange(false) && m_Callback != nullptr)
            m_Callback(this, SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
        return OK;
    }

    // Mixes into the capture in whole blocks, rounding up: 1500 frames with 1024-frame blocks mix
    // two blocks, and 0 frames mix none. An output that is not stepped does its own mixing, so the
    // call is refused there.
    RESULT System::mixFrames(unsigned int frames)
    {
        AUDIOKIT_ENTER("System::mixFrames");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (!m_Initialized)
            return ERR_UNINITIALIZED;
        if (m_Output != nullptr && !m_Output->Stepped())
            return ERR_BADCOMMAND;
        const size_t blockFloats = static_cast<size_t>(m_BlockLength) * static_cast<size_t>(m_OutputChannels);
        // A full capture is a ring of whole blocks: the newest block overwrites the oldest in place
        // (moving the whole capture down one block per mix is most of a batch-mode frame).
        const size_t ringFloats = std::max<size_t>(kMaxCaptureFloats / blockFloats, 1) * blockFloats;
        for (unsigned int done = 0; done < frames; done += m_BlockLength)
        {
            if (m_Capture.size() + blockFloats <= ringFloats)
            {
                // The old size is kept because resize changes it, and the address is taken after
                // resize because growing may move the storage.
                const size_t at = m_Capture.size();
                m_Capture.resize(at + blockFloats);
                MixBlockLocked(m_Capture.data() + at);
                continue;
            }
            MixBlockLocked(m_Capture.data() + m_CaptureOldest);
            // The offset counts floats and is a multiple of the block size. In the 4190208-float
            // ring the last block starts at 4184064; adding 6144 reaches the end and wraps to 0.
            m_CaptureOldest = (m_CaptureOldest + blockFloats) % m_Capture.size();
        }
        return OK;
    }

    // Hands over the mix gathered since the last call, oldest sample first, and leaves the capture
    // empty. The caller's vector loses its old contents even when there is nothing to take.
    RESULT System::takeOutputCapture(std::vector<float>& samples)
    {
        AUDIOKIT_ENTER("System::takeOutputCapture");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        samples.clear();
        // Puts a wrapped ring back in time order: blocks stored as 5 6 3 4 with the oldest at the
        // third become 3 4 5 6. Until the ring has wrapped, the offset is 0 and nothing moves.
        std::rotate(m_Capture.begin(), m_Capture.begin() + static_cast<std::ptrdiff_t>(m_CaptureOldest), m_Capture.end());
        // The capture is about to be empty, and an offset left over would point past its end at
        // the next take.
        m_CaptureOldest = 0;
        samples.swap(m_Capture);
        return OK;
    }

    // A rate above 0 makes the silent output a stepped one, mixed by update on the caller's
    // thread; 0 leaves it unstepped. The SDL output does not use it. It is fixed once init has run
    // because the output is created from it.
    RESULT System::setOutputStepRate(int updatesPerSecond)
    {
        AUDIOKIT_ENTER("System::setOutputStepRate");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_Initialized)
            return ERR_ALREADY_INITIALIZED;
        if (updatesPerSecond < 0 || updatesPerSecond > 100000)
            return ERR_INVALID_PARAM;
        m_StepRate = updatesPerSecond;
        return OK;
    }

    // Just records the wish; autodetect is resolved when init starts the output. A type outside
    // these three is refused here with the same code StartOutputLocked would give.
    RESULT System::setOutput(OUTPUTTYPE output)
    {
        AUDIOKIT_ENTER("System::setOutput");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_Initialized)
            return ERR_ALREADY_INITIALIZED;
        if (output != OUTPUTTYPE_AUTODETECT && output != OUTPUTTYPE_NOSOUND && output != OUTPUTTYPE_SDL)
            return ERR_OUTPUT_START;
        m_OutputType = output;
        return OK;
    }

    // Before the first init this may still be autodetect; afterwards it is the type that was
    // chosen.
    RESULT System::getOutput(OUTPUTTYPE* output)
    {
        AUDIOKIT_ENTER("System::getOutput");
        return WriteOutLocked(m_Lock, output, m_OutputType);
    }

    // The silent output counts as one driver, so a caller that lists drivers finds something to
    // pick. For the other types the SDL devices are counted, also before init, and a count of 0
    // still returns OK.
    RESULT System::getNumDrivers(int* count)
    {
        AUDIOKIT_ENTER("System::getNumDrivers");
        if (count == nullptr)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_OutputType == OUTPUTTYPE_NOSOUND)
        {
            *count = 1;
            return OK;
        }
        std::string whyNone;
        *count = CountSDLOutputDevices(&whyNone);
        // The one thing a player without sound must be told, once: the program itself goes on.
        static std::atomic<bool> s_Told{ false };
        // The exchange is reached only when the count is 0, so a successful count does not use up
        // the message. The flag is static and therefore shared by every system in the process.
        if (*count == 0 && !s_Told.exchange(true))
            std::fprintf(stderr, "No sound device could be opened (%s): the game runs silent.\n", whyNone.c_str());
        return OK;
    }

    RESULT System::getDriver(int* driver)
    {
        AUDIOKIT_ENTER("System::getDriver");
        return WriteOutLocked(m_Lock, driver, m_Driver);
    }

    // On a running SDL output this replaces the output while the channels, voices and groups live
    // on. In other cases it just stores the number.
    RESULT System::setDriver(int driver)
    {
        AUDIOKIT_ENTER("System::setDriver");
        int count = 0;
        getNumDrivers(&count);
        std::lock_guard<std::mutex> lifecycle(m_OutputLifecycle);
        std::unique_lock<std::recursive_mutex> lock(m_Lock);
        // Driver 0 is accepted even when no device was counted, so choosing the default works on a
        // machine without sound. With 3 devices, 0 to 2 are valid.
        if (driver < 0 || driver >= std::max(count, 1))
            return ERR_INVALID_PARAM;
        m_Driver = driver;
        if (!m_Initialized || m_OutputType != OUTPUTTYPE_SDL)
            return OK;
        // The SDL output follows the system's default device: reopening it picks the new one.
        Output* output = m_Output;
        // The system stays initialized during the swap, so the pointer is cleared before
        // unlocking: an update that arrives meanwhile finds no output and skips its mixing step
        // instead of using one being deleted.
        m_Output = nullptr;
        lock.unlock();
        output->Stop();
        delete output;
        lock.lock();
        m_Output = CreateSDLOutput(*this);
        if (m_Output == nullptr)
            return ERR_MEMORY;
        const RESULT started = m_Output->Start();
        if (started != OK)
            return started;
        output = m_Output;
        lock.unlock();
        output->Resume();
        return OK;
    }

    // The answers are constants and no device is asked, so every id from 0 up gets the same ones.
    // A null pointer skips that answer.
    RESULT System::getDriverCaps(int id, uint32_t* caps, int* controlpaneloutputrate, SPEAKERMODE* controlpanelspeakermode)
    {
        AUDIOKIT_ENTER("System::getDriverCaps");
        if (id < 0)
            return ERR_INVALID_PARAM;
        if (caps != nullptr)
            *caps = CAPS_OUTPUT_MULTICHANNEL;
        if (controlpaneloutputrate != nullptr)
            *controlpaneloutputrate = 48000;
        if (controlpanelspeakermode != nullptr)
            *controlpanelspeakermode = SPEAKERMODE_STEREO;
        return OK;
    }

    RESULT System::setSpeakerMode(SPEAKERMODE mode)
    {
        AUDIOKIT_ENTER("System::setSpeakerMode");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_Initialized)
            return ERR_ALREADY_INITIALIZED;
        // Relies on the enum's order, with SPEAKERMODE_RAW first and SPEAKERMODE_SRS5_1_MATRIX
        // last; a mode added outside that range would be refused.
        if (mode < SPEAKERMODE_RAW || mode > SPEAKERMODE_SRS5_1_MATRIX)
            return ERR_INVALID_PARAM;
        m_SpeakerMode = mode;
        return OK;
    }

    RESULT System::getSpeakerMode(SPEAKERMODE* mode)
    {
        AUDIOKIT_ENTER("System::getSpeakerMode");
        return WriteOutLocked(m_Lock, mode, m_SpeakerMode);
    }

    // The block length is the unit of all stepped mixing and sets the size of the capture ring, so
    // it cannot change while running. The minimum of 16 also keeps it from being 0, which update
    // and mixFrames divide by.
    RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
    {
        AUDIOKIT_ENTER("System::setDSPBufferSize");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_Initialized)
            return ERR_ALREADY_INITIALIZED;
        if (bufferlength < 16 || bufferlength > 8192 || numbuffers < 2 || numbuffers > 16)
            return ERR_INVALID_PARAM;
        m_BlockLength = bufferlength;
        m_NumBuffers = numbuffers;
        return OK;
    }

    RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
    {
        AUDIOKIT_ENTER("System::getDSPBufferSize");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (bufferlength != nullptr)
            *bufferlength = m_BlockLength;
        if (numbuffers != nullptr)
            *numbuffers = m_NumBuffers;
        return OK;
    }

    // All values are checked before the first is stored, so a refused call changes nothing.
    // numoutputchannels is range-checked but not kept, since the width comes from the speaker
    // mode. update uses the sample rate to work out how many frames are due.
    RESULT System::setSoftwareFormat(int samplerate, SOUND_FORMAT format, int numoutputchannels, int maxinputchannels, DSP_RESAMPLER resamplemethod)
    {
        AUDIOKIT_ENTER("System::setSoftwareFormat");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_Initialized)
            return ERR_ALREADY_INITIALIZED;
        if (samplerate < 8000 || samplerate > 192000 || maxinputchannels < 1 || maxinputchannels > 8 || numoutputchannels < 0 || numoutputchannels > 8)
            return ERR_INVALID_PARAM;
        m_SampleRate = samplerate;
        m_Format = format;
        m_MaxInputChannels = maxinputchannels;
        m_Resampler = resamplemethod;
        return OK;
    }

    RESULT System::getSoftwareFormat(int* samplerate, SOUND_FORMAT* format, int* numoutputchannels, int* maxinputchannels, DSP_RESAMPLER* resamplemethod, int* bits)
    {
        AUDIOKIT_ENTER("System::getSoftwareFormat");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (samplerate != nullptr)
            *samplerate = m_SampleRate;
        if (format != nullptr)
            *format = m_Format;
        // m_OutputChannels is filled in by init, so before that the answer is worked out from the
        // current speaker mode.
        if (numoutputchannels != nullptr)
            *numoutputchannels = m_Initialized ? m_OutputChannels : ChannelsOfSpeakerMode(m_SpeakerMode);
        if (maxinputchannels != nullptr)
            *maxinputchannels = m_MaxInputChannels;
        if (resamplemethod != nullptr)
            *resamplemethod = m_Resampler;
        if (bits != nullptr)
            *bits = 32;
        return OK;
    }

    // Zero is accepted. A negative count and one that is too high give different errors, so the
    // caller can tell a bad argument from a limit.
    RESULT System::setSoftwareChannels(int numsoftwarechannels)
    {
        AUDIOKIT_ENTER("System::setSoftwareChannels");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_Initialized)
            return ERR_ALREADY_INITIALIZED;
        if (numsoftwarechannels < 0)
            return ERR_INVALID_PARAM;
        if (numsoftwarechannels > kMaxRealVoices)
            return ERR_TOO_MANY_VOICES;
        m_SoftwareChannels = numsoftwarechannels;
        return OK;
    }

    RESULT System::getSoftwareChannels(int* numsoftwarechannels)
    {
        AUDIOKIT_ENTER("System::getSoftwareChannels");
        return WriteOutLocked(m_Lock, numsoftwarechannels, m_SoftwareChannels);
    }

    // The size is stored as given for either byte unit, with no conversion; other units, such as
    // times, are refused. There is no check for a running system, so it may be changed after init.
    RESULT System::setStreamBufferSize(unsigned int filebuffersize, TIMEUNIT unit)
    {
        AUDIOKIT_ENTER("System::setStreamBufferSize");
        if (filebuffersize < 256 || (unit != TIMEUNIT_RAWBYTES && unit != TIMEUNIT_PCMBYTES))
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_StreamBufferSize = filebuffersize;
        return OK;
    }

    // May be set at any time, and null turns the notices off. The callback runs inside update,
    // with m_Lock held.
    RESULT System::setCallback(SYSTEM_CALLBACK callback)
    {
        AUDIOKIT_ENTER("System::setCallback");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Callback = callback;
        return OK;
    }

    void System::RaiseDeviceListChanged()
    {
        // Raised from inside SDL's event watch, which holds SDL's lock: taking the kit's lock here
        // would order the two locks against every kit call that reaches SDL. update() delivers it.
        m_DeviceListChanged.store(true);
    }

    RESULT System::set3DRolloffCallback(CB_3D_ROLLOFFCALLBACK callback)
    {
        AUDIOKIT_ENTER("System::set3DRolloffCallback");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_RolloffCallback = callback;
        return OK;
    }

    RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
    {
        AUDIOKIT_ENTER("System::set3DSettings");
        // Tested before the ranges because a comparison with NaN is false: a NaN would pass every
        // check below and be stored.
        if (!std::isfinite(dopplerscale) || !std::isfinite(distancefactor) || !std::isfinite(rolloffscale))
            return ERR_NOT_FINITE;
        // The two scales may be 0, but the distance factor must be above it. Nothing is stored
        // unless all three pass.
        if (dopplerscale < 0.0f || distancefactor <= 0.0f || rolloffscale < 0.0f)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_DopplerScale = dopplerscale;
        m_DistanceFactor = distancefactor;
        m_RolloffScale = rolloffscale;
        return OK;
    }

    RESULT System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale)
    {
        AUDIOKIT_ENTER("System::get3DSettings");
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (dopplerscale != nullptr)
            *dopplerscale = m_DopplerScale;
        if (distancefactor != nullptr)
            *distancefactor = m_DistanceFactor;
        if (rolloffscale != nullptr)
            *rolloffscale = m_RolloffScale;
        return OK;
    }

    // A null pointer leaves that attribute as it was, so a caller can move the listener without
    // restating its direction. The vectors are stored as given, without being normalized, and
    // change together under one lock.
    RESULT System::set3DListenerAttributes(int listener, const VECTOR* pos, const VECTOR* vel, const VECTOR* forward, const VECTOR* up)
    {
        AUDIOKIT_ENTER("System::set3DListenerAttributes");
        // One listener: the engine places only listener 0.
        if (listener != 0)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (pos != nullptr)
            m_ListenerPos = *pos;
        if (vel != nullptr)
            m_ListenerVel = *vel;
        if (forward != nullptr)
            m_ListenerForward = *forward;
        if (up != nullptr)
            m_ListenerUp = *up;
        return OK;
    }

    RESULT System::get3DListenerAttributes(int listener, VECTOR* pos, VECTOR* vel, VECTOR* forward, VECTOR* up)
    {
        AUDIOKIT_ENTER("System::get3DListenerAttributes");
        if (listener != 0)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (pos != nullptr)
            *pos = m_ListenerPos;
        if (vel != nullptr)
            *vel = m_ListenerVel;
        if (forward != nullptr)
            *forward = m_ListenerForward;
        if (up != nullptr)
            *up = m_ListenerUp;
        return OK;
    }

    // Four null hooks are valid and clear the ones set before. The set is replaced under one lock,
    // so code that reads it under m_Lock does not mix old hooks with new ones.
    RESULT System::setFileSystem(FILE_OPENCALLBACK useropen, FILE_CLOSECALLBACK userclose, FILE_READCALLBACK userread, FILE_SEEKCALLBACK userseek, FILE_ASYNCCALLBACK userasyncread, FILE_ASYNCCALLBACK userasynccancel, int blockalign)
    {
        AUDIOKIT_ENTER("System::setFileSystem");
        (void)blockalign;
        if (userasyncread != nullptr || userasynccancel != nullptr)
            return ERR_UNSUPPORTED;
        // All four or none: a partial set could open a file it can never close.
        const bool any = useropen != nullptr || userclose != nullptr || userread != nullptr || userseek != nullptr;
        const bool all = useropen != nullptr && userclose != nullptr && userread != nullptr && userseek != nullptr;
        if (any && !all)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_FileOpen = useropen;
        m_FileClose = userclose;
        m_FileRead = userread;
        m_FileSeek = userseek;
        return OK;
    }

    // The group stays the system's own: close deletes it, and after a new init the pointer has to
    // be fetched again.
    RESULT System::getMasterChannelGroup(ChannelGroup** group)
    {
        AUDIOKIT_ENTER("System::getMasterChannelGroup");
        if (group == nullptr)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (!m_Initialized)
            return ERR_UNINITIALIZED;
        *group = m_Master;
        return OK;
    }

    // A null name is stored as an empty one. A group that still exists at close is deleted there,
    // so its pointer must not be used afterwards.
    RESULT System::createChannelGroup(const char* name, ChannelGroup** group)
    {
        AUDIOKIT_ENTER("System::createChannelGroup");
        if (group == nullptr)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (!m_Initialized)
            return ERR_UNINITIALIZED;
        ChannelGroup* created = KitNew<ChannelGroup>(*this, name != nullptr ? name : "");
        if (created == nullptr)
            return ERR_MEMORY;
        // A new group plays into the master group until it is added elsewhere.
        m_Master->addGroup(created);
        *group = created;
        return OK;
    }

    // Makes a unit that runs the caller's code. The create callback is called with m_Lock held,
    // and *dsp is written only once it has succeeded.
    RESULT System::createDSP(const DSP_DESCRIPTION* description, DSP** dsp)
    {
        AUDIOKIT_ENTER("System::createDSP");
        if (description == nullptr || dsp == nullptr || description->numparameters < 0 || (description->numparameters > 0 && description->paramdesc == nullptr))
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (!m_Initialized)
            return ERR_UNINITIALIZED;
        DSP* created = KitNew<DSP>(*this, DSP::kUser);
        if (created == nullptr)
            return ERR_MEMORY;
        // A plain struct copy: the paramdesc pointer is copied, not what it points to, so the
        // caller has to keep the parameter descriptions alive as long as the unit uses them.
        created->m_Description = *description;
        // A caller may have filled the whole name array, so the last byte is forced to end the
        // string.
        created->m_Description.name[sizeof(created->m_Description.name) - 1] = '\0';
        // Set before the create callback runs, so the callback can get from the state it is handed
        // to the unit itself.
        created->m_State.instance = created;
        // The description's user data is the new unit's: the engine hands each instance its state
        // that way.
        created->m_UserData = description->userdata;
        if (description->create != nullptr)
        {
            const RESULT result = description->create(&created->m_State);
            // The callback's own error goes back to the caller. The description's release callback
            // is not called on this path, so a failing create has to undo its own work.
            if (result != OK)
            {
                KitDelete(created);
                return result;
            }
        }
        *dsp = created;
        return OK;
    }

    RESULT System::createDSPByType(DSP_TYPE type, DSP** dsp)
    {
        AUDIOKIT_ENTER("System::createDSPByType");
        if (dsp == nullptr)
            return ERR_INVALID_PARAM;
        // The one built-in effect is the low-pass filter.
        if (type != DSP_TYPE_LOWPASS)
            return ERR_UNSUPPORTED;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (!m_Initialized)
            return ERR_UNINITIALIZED;
        // The kind marks the filter as built in, so at close ReleaseObjectsLocked does not look
        // for a caller's release callback in its description.
        DSP* created = KitNew<DSP>(*this, DSP::kBuiltinLowPass);
        if (created == nullptr)
            return ERR_MEMORY;
        std::strcpy(created->m_Description.name, "Lowpass");
        created->m_Description.numparameters = 2;
        created->m_State.instance = created;
        *dsp = created;
        return OK;
    }

    // Counts the voices in m_Voices; voices in m_Ended that still wait for their end notice are
    // not included.
    RESULT System::getChannelsPlaying(int* channels)
    {
        AUDIOKIT_ENTER("System::getChannelsPlaying");
        return WriteCountLocked(m_Lock, channels, m_Voices);
    }

    // Reads the clock without taking m_Lock, so it does not wait for a block being mixed. One load
    // feeds both halves, so they belong together: 4294967301 gives hi 1 and lo 5. At 48000 Hz lo
    // alone wraps after just under 25 hours.
    RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
    {
        AUDIOKIT_ENTER("System::getDSPClock");
        const uint64_t clock = m_DSPClock.load(std::memory_order_acquire);
        if (hi != nullptr)
            *hi = static_cast<unsigned int>(clock >> 32);
        if (lo != nullptr)
            *lo = static_cast<unsigned int>(clock & 0xFFFFFFFFu);
        return OK;
    }

    // Stored for the caller and not passed to the system callback, which gets the system as its
    // first argument and can call getUserData on it.
    RESULT System::setUserData(void* userdata)
    {
        AUDIOKIT_ENTER("System::setUserData");
        m_UserData = userdata;
        return OK;
    }

    RESULT System::getUserData(void** userdata)
    {
        AUDIOKIT_ENTER("System::getUserData");
        return WriteOut(userdata, m_UserData);
    }
}
