// The mixer: the unit network with its connections, channel groups, voices on channels, the
// choice of real voices and the block mix.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/AudioKit/AudioKitInternal.h"

namespace AudioKit
{
    // Called at most once per thread, from the first block that thread mixes while the hook is
    // set. Null means there is nothing to call.
    extern void (*g_MixerThreadAttachHook)();
    // Called as a thread that ran the attach hook exits. It is read at that moment, so a hook set
    // or cleared in the meantime counts.
    extern void (*g_MixerThreadDetachHook)();

    namespace
    {
        // Bounds the per-voice gain matrix, the channels the low-pass filters and the capacity of
        // each unit's buffers. Raising it grows each unit's two buffers by a block length of
        // floats per channel.
        constexpr int kMaxMixChannels = 8;
        // Distance units per second before MixVoicesInto scales it by m_DistanceFactor; used for
        // the Doppler shift alone.
        constexpr float kSpeedOfSound = 340.0f;

        // Dot(v, v) is a squared length, which is how the distances below are made.
        float Dot(const VECTOR& a, const VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
        // Points from b to a, so Sub(voice, listener) is the way from the listener to the voice.
        VECTOR Sub(const VECTOR& a, const VECTOR& b) { return VECTOR{ a.x - b.x, a.y - b.y, a.z - b.z }; }
        // The order of the arguments sets the sign: up (0,1,0) crossed with forward (0,0,1) gives
        // (1,0,0), the listener's right. Swapping them would swap left and right in the 3D pan.
        VECTOR Cross(const VECTOR& a, const VECTOR& b) { return VECTOR{ a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }

        // False for NaN as well as for both infinities.
        bool Finite(float value) { return std::isfinite(value); }

        // The connection at an index of a unit's inputs or outputs, and the unit at its far end.
        RESULT ConnectionAt(std::recursive_mutex& mutex, const std::vector<DSPConnection*>& list, int index, DSP* DSPConnection::*end, DSP** unit, DSPConnection** connection)
        {
            // The size check and the read share one lock, so the list cannot shrink between them.
            std::lock_guard<std::recursive_mutex> lock(mutex);
            if (index < 0 || static_cast<size_t>(index) >= list.size())
            {
                // On a bad index the unit is nulled but the connection pointer is left as the
                // caller had it.
                if (unit != nullptr)
                    *unit = nullptr;
                return ERR_INVALID_PARAM;
            }
            DSPConnection* found = list[static_cast<size_t>(index)];
            // The member pointer picks the far end: m_Input when walking a unit's inputs, m_Output
            // when walking its outputs. Either out-pointer may be null.
            if (unit != nullptr)
                *unit = found->*end;
            if (connection != nullptr)
                *connection = found;
            return OK;
        }

        // Removes each entry equal to the value and keeps the order of the rest; a value that is
        // not in the list changes nothing. The kept order matters for m_Voices, where it breaks
        // ties in ChooseRealVoices.
        template<class T>
        void EraseValue(std::vector<T>& list, T value)
        {
            list.erase(std::remove(list.begin(), list.end(), value), list.end());
        }
    }

    // ---- connections -------------------------------------------------------------------------

    RESULT DSPConnection::setMix(float volume)
    {
        // No lower bound is passed, so a negative mix is accepted and inverts the input's signal;
        // NaN and infinities are refused.
        AUDIOKIT_ENTER("DSPConnection::setMix");
        // The mixer reads the mix for every block, under the lock of the units' system.
        return StoreFinite(m_Input->m_System.m_Lock, m_Mix, volume);
    }

    RESULT DSPConnection::getMix(float* volume)
    {
        AUDIOKIT_ENTER("DSPConnection::getMix");
        return WriteOutLocked(m_Input->m_System.m_Lock, volume, m_Mix);
    }

    // Needs no lock: addInput sets m_Input before the connection is handed out, and nothing in the
    // mixer moves it afterwards.
    RESULT DSPConnection::getInput(DSP** input)
    {
        AUDIOKIT_ENTER("DSPConnection::getInput");
        return WriteOut(input, m_Input);
    }

    // Unlike m_Input, the output end can change on a live connection, because ChannelGroup::addDSP
    // hands the head's connections to the new unit. Hence the lock.
    RESULT DSPConnection::getOutput(DSP** output)
    {
        AUDIOKIT_ENTER("DSPConnection::getOutput");
        return WriteOutLocked(m_Input->m_System.m_Lock, output, m_Output);
    }

    // ---- units -------------------------------------------------------------------------------

    DSP::DSP(System& system, Kind kind) : m_System(system), m_Kind(kind)
    {
        // The unit is listed with its system from construction, and the destructor takes it off
        // again.
        m_System.m_DSPs.push_back(this);
    }

    DSP::~DSP()
    {
        // Connections go first, while the lists they are erased from still exist, so no neighbour
        // keeps a pointer to this unit.
        DisconnectAllLocked(true, true);
        EraseValue(m_System.m_DSPs, this);
        KitFree(m_Buffer, MEMORY_DSP_OUTPUTBUFFER);
        KitFree(m_Scratch, MEMORY_DSP_OUTPUTBUFFER);
    }

    // Destroys the connections on the chosen sides and takes each out of the far unit's list. The
    // caller holds the system's lock. Pointers to these connections that callers got from addInput
    // or getInput are invalid afterwards.
    void DSP::DisconnectAllLocked(bool inputs, bool outputs)
    {
        if (inputs)
        {
            // Walking the live list works because the erase touches the far unit's list, and
            // addInput refuses to connect a unit to itself. This unit's own list is cleared after
            // the loop.
            for (DSPConnection* connection : m_Inputs)
            {
                EraseValue(connection->m_Input->m_Outputs, connection);
                KitDelete(connection);
            }
            m_Inputs.clear();
        }
        if (outputs)
        {
            for (DSPConnection* connection : m_Outputs)
            {
                EraseValue(connection->m_Output->m_Inputs, connection);
                KitDelete(connection);
            }
            m_Outputs.clear();
        }
    }

    // Destroys the unit, so the pointer is dead once this returns OK. The lock is recursive, which
    // lets the steps below call addInput, which locks again.
    RESULT DSP::release()
    {
        AUDIOKIT_ENTER("DSP::release");
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        // A group's head and mix belong to their ChannelGroup, and the sound card unit is the root
        // that each block is pulled from; none of them can be released by hand.
        if (m_Kind == kGroupHead || m_Kind == kGroupMix || m_Kind == kSoundCard)
            return ERR_BADCOMMAND;
        // A unit inside a chain leaves the chain closed behind it: what fed it feeds its outputs.
        for (DSPConnection* out : std::vector<DSPConnection*>(m_Outputs))
            for (DSPConnection* in : std::vector<DSPConnection*>(m_Inputs))
                out->m_Output->addInput(in->m_Input, nullptr);
        // Comes after the bridging, which reads both lists. Each input is joined to each output:
        // two inputs and one output give two new connections. These are fresh objects with the
        // default mix, not the mix of the ones dropped here.
        DisconnectAllLocked(true, true);
        // A voice the unit plays ends with it, so no block reads a unit that is gone.
        for (Voice* voice : std::vector<Voice*>(m_System.m_Voices))
            if (voice->dsp == this)
                m_System.EndVoiceLocked(*voice, true);
        // The unit's own release callback runs once nothing can pull the unit any more, and before
        // the memory holding its state goes.
        if (m_Description.release != nullptr)
            m_Description.release(&m_State);
        KitDelete(this);
        return OK;
    }

    // Unlike release, this leaves a voice that plays the unit running and does not call the
    // release callback, so the unit can be added to a chain again.
    RESULT DSP::remove()
    {
        AUDIOKIT_ENTER("DSP::remove");
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        if (m_Kind == kGroupHead || m_Kind == kGroupMix || m_Kind == kSoundCard)
            return ERR_BADCOMMAND;
        // Like release, the chain closes behind the unit, which stays alive and unconnected.
        for (DSPConnection* out : std::vector<DSPConnection*>(m_Outputs))
            for (DSPConnection* in : std::vector<DSPConnection*>(m_Inputs))
                out->m_Output->addInput(in->m_Input, nullptr);
        // Needed after the bridging: otherwise the signal would reach the outputs twice, once
        // through the unit and once past it.
        DisconnectAllLocked(true, true);
        return OK;
    }

    // Makes target feed this unit. Adding the same target twice gives two connections, and its
    // block is then summed twice, each time with that connection's own mix. Longer loops, such as
    // A into B into A, are accepted here; Process breaks them by its pass number.
    RESULT DSP::addInput(DSP* target, DSPConnection** connection)
    {
        AUDIOKIT_ENTER("DSP::addInput");
        // A self-connection would make DisconnectAllLocked erase from the list it is walking.
        if (target == nullptr || target == this)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        // Created before any list is touched, so running out of memory leaves both units as they
        // were.
        DSPConnection* created = KitNew<DSPConnection>();
        if (created == nullptr)
            return ERR_MEMORY;
        created->m_Input = target;
        created->m_Output = this;
        // A connection is held by both ends: the output's inputs and the input's outputs. Code
        // that removes one must erase it from both lists before deleting it.
        m_Inputs.push_back(created);
        target->m_Outputs.push_back(created);
        if (connection != nullptr)
            *connection = created;
        return OK;
    }

    // Drops the first connection from target; a second one to the same unit stays and needs
    // another call. A null target matches nothing and gives ERR_DSP_NOTFOUND.
    RESULT DSP::disconnectFrom(DSP* target)
    {
        AUDIOKIT_ENTER("DSP::disconnectFrom");
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        for (DSPConnection* connection : std::vector<DSPConnection*>(m_Inputs))
        {
            if (connection->m_Input != target)
                continue;
            // Both lists let go before the delete, so neither is left with a dangling entry.
            EraseValue(m_Inputs, connection);
            EraseValue(target->m_Outputs, connection);
            KitDelete(connection);
            return OK;
        }
        return ERR_DSP_NOTFOUND;
    }

    RESULT DSP::disconnectAll(bool inputs, bool outputs)
    {
        AUDIOKIT_ENTER("DSP::disconnectAll");
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        DisconnectAllLocked(inputs, outputs);
        return OK;
    }

    RESULT DSP::getNumInputs(int* count)
    {
        AUDIOKIT_ENTER("DSP::getNumInputs");
        return WriteCountLocked(m_System.m_Lock, count, m_Inputs);
    }

    RESULT DSP::getNumOutputs(int* count)
    {
        AUDIOKIT_ENTER("DSP::getNumOutputs");
        return WriteCountLocked(m_System.m_Lock, count, m_Outputs);
    }

    // The far end of an input connection is the unit that feeds this one.
    RESULT DSP::getInput(int index, DSP** input, DSPConnection** connection)
    {
        AUDIOKIT_ENTER("DSP::getInput");
        return ConnectionAt(m_System.m_Lock, m_Inputs, index, &DSPConnection::m_Input, input, connection);
    }

    // The far end of an output connection is the unit this one feeds.
    RESULT DSP::getOutput(int index, DSP** output, DSPConnection** connection)
    {
        AUDIOKIT_ENTER("DSP::getOutput");
        return ConnectionAt(m_System.m_Lock, m_Outputs, index, &DSPConnection::m_Output, output, connection);
    }

    // What inactive means depends on the kind, see Process: a group head stops pulling what is
    // below it, while an effect still pulls its inputs but puts out silence.
    RESULT DSP::setActive(bool active)
    {
        AUDIOKIT_ENTER("DSP::setActive");
        return StoreLocked(m_System.m_Lock, m_Active, active);
    }

    RESULT DSP::getActive(bool* active)
    {
        AUDIOKIT_ENTER("DSP::getActive");
        return WriteOutLocked(m_System.m_Lock, active, m_Active);
    }

    // A bypassed effect passes its summed input on unchanged. It matters for effects alone; the
    // group units do not look at it.
    RESULT DSP::setBypass(bool bypass)
    {
        AUDIOKIT_ENTER("DSP::setBypass");
        return StoreLocked(m_System.m_Lock, m_Bypass, bypass);
    }

    RESULT DSP::getBypass(bool* bypass)
    {
        AUDIOKIT_ENTER("DSP::getBypass");
        return WriteOutLocked(m_System.m_Lock, bypass, m_Bypass);
    }

    // Out-of-range values are treated differently by kind: the built-in low-pass clamps them, so a
    // cutoff of 5 is stored as 10, while a user unit with parameter descriptions refuses them with
    // ERR_INVALID_PARAM.
    RESULT DSP::setParameter(int index, float value)
    {
        AUDIOKIT_ENTER("DSP::setParameter");
        if (!Finite(value))
            return ERR_NOT_FINITE;
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        // Checked before the index is used on paramdesc, which is taken to hold numparameters
        // entries.
        if (index < 0 || index >= m_Description.numparameters)
            return ERR_INVALID_PARAM;
        if (m_Kind == kBuiltinLowPass)
        {
            if (index == 0)
                m_Cutoff = std::clamp(value, 10.0f, 22000.0f);
            else
                m_Resonance = std::clamp(value, 1.0f, 10.0f);
            return OK;
        }
        // Without descriptions there is no range to check, and the value goes to the callback as
        // it is.
        if (m_Description.paramdesc != nullptr)
        {
            const DSP_PARAMETERDESC& desc = m_Description.paramdesc[index];
            if (value < desc.min || value > desc.max)
                return ERR_INVALID_PARAM;
        }
        // The callback runs under the system's lock, so it cannot overlap the mixer's call of
        // read. A unit without the callback reports OK and drops the value.
        return m_Description.setparameter != nullptr ? m_Description.setparameter(&m_State, index, value) : OK;
    }

    // Either out-pointer may be null; the caller gets whichever it asked for.
    RESULT DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
    {
        AUDIOKIT_ENTER("DSP::getParameter");
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        if (index < 0 || index >= m_Description.numparameters)
            return ERR_INVALID_PARAM;
        if (m_Kind == kBuiltinLowPass)
        {
            if (value != nullptr)
                *value = index == 0 ? m_Cutoff : m_Resonance;
            // The built-in filter has no text form, so the caller gets an empty string rather than
            // whatever the buffer held.
            if (valuestr != nullptr && valuestrlen > 0)
                valuestr[0] = '\0';
            return OK;
        }
        // The callback writes into this fixed buffer, not into the caller's, whose length it is
        // not told. The text must fit 32 characters with its terminator.
        char text[32] = {};
        float read = 0.0f;
        // With no callback the value reads as 0 and the text as empty, with OK.
        const RESULT result = m_Description.getparameter != nullptr ? m_Description.getparameter(&m_State, index, &read, text) : OK;
        if (value != nullptr)
            *value = read;
        if (valuestr != nullptr && valuestrlen > 0)
        {
            // strncpy does not terminate a text that fills its limit, hence the explicit zero
            // after it. A valuestrlen of 4 leaves room for three characters.
            std::strncpy(valuestr, text, static_cast<size_t>(valuestrlen) - 1);
            valuestr[valuestrlen - 1] = '\0';
        }
        return result;
    }

    RESULT DSP::getNumParameters(int* count)
    {
        AUDIOKIT_ENTER("DSP::getNumParameters");
        return WriteOut(count, m_Description.numparameters);
    }

    // A name buffer must hold 32 characters, since index 31 is written even for a short name.
    RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight)
    {
        AUDIOKIT_ENTER("DSP::getInfo");
        if (name != nullptr)
        {
            // The group and sound card units are named by their kind; the others use the name in
            // their description.
            const char* text = m_Kind == kGroupHead ? "ChannelGroup" : m_Kind == kGroupMix ? "ChannelGroup Mix" : m_Kind == kSoundCard ? "SoundCard Unit" : m_Description.name;
            std::strncpy(name, text, 31);
            name[31] = '\0';
        }
        if (version != nullptr)
            *version = m_Description.version;
        if (channels != nullptr)
            *channels = m_Description.channels;
        if (configwidth != nullptr)
            *configwidth = 0;
        if (configheight != nullptr)
            *configheight = 0;
        return OK;
    }

    RESULT DSP::reset()
    {
        AUDIOKIT_ENTER("DSP::reset");
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        // Clears the low-pass memory of each channel, so nothing played earlier rings on into the
        // next block. It runs under the lock because ProcessLowPass updates the same state.
        std::memset(m_FilterState, 0, sizeof(m_FilterState));
        return m_Description.reset != nullptr ? m_Description.reset(&m_State) : OK;
    }

    RESULT DSP::setUserData(void* userdata)
    {
        AUDIOKIT_ENTER("DSP::setUserData");
        m_UserData = userdata;
        return OK;
    }

    RESULT DSP::getUserData(void** userdata)
    {
        AUDIOKIT_ENTER("DSP::getUserData");
        return WriteOut(userdata, m_UserData);
    }

    RESULT DSP::getSystemObject(System** system)
    {
        AUDIOKIT_ENTER("DSP::getSystemObject");
        return WriteOut(system, &m_System);
    }

    // Filters interleaved samples channel by channel. Each channel keeps its two state values in
    // m_FilterState, so the filter runs on across block borders without a jump.
    void DSP::ProcessLowPass(const float* in, float* out, unsigned int frames, int channels)
    {
        // A two-pole low-pass whose feedback grows with the resonance.
        const float rate = static_cast<float>(m_System.m_SampleRate);
        // The frequency coefficient is 2 sin(pi * cutoff / rate). A 5000 Hz cutoff at 48000 Hz
        // gives about 0.64. The cap of 0.99 bounds the feedback; at 48000 Hz it is reached at
        // roughly 7900 Hz, so higher cutoffs sound the same there.
        const float f = std::min(0.99f, 2.0f * std::sin(3.14159265f * m_Cutoff / rate));
        // Damping is the inverse of the resonance: 1 gives 1.0, and 10 gives 0.1, a sharp peak at
        // the cutoff. setParameter keeps the resonance at 1 or more, which rules out a division by
        // zero.
        const float q = 1.0f / m_Resonance;
        for (int c = 0; c < channels && c < kMaxMixChannels; ++c)
        {
            float low = m_FilterState[c][0];
            float band = m_FilterState[c][1];
            for (unsigned int i = 0; i < frames; ++i)
            {
                const float x = in[i * static_cast<unsigned int>(channels) + static_cast<unsigned int>(c)];
                // The order of the three updates is part of the filter: low takes the previous
                // sample's band, high takes the new low, and band takes the new high.
                low += f * band;
                const float high = x - low - q * band;
                band += f * high;
                out[i * static_cast<unsigned int>(channels) + static_cast<unsigned int>(c)] = low;
            }
            m_FilterState[c][0] = low;
            m_FilterState[c][1] = band;
        }
    }

    // Pulls one block through the network: each unit asks its inputs for their blocks, sums them
    // by connection mix, then does its own work. The result is the unit's own buffer, valid until
    // a later pass overwrites it, or null when memory ran out. Runs under the system's lock.
    float* DSP::Process(unsigned int frames, int channels, uint32_t pass)
    {
        const size_t floats = static_cast<size_t>(frames) * static_cast<size_t>(channels);
        const size_t capacity = static_cast<size_t>(m_System.m_BlockLength) * kMaxMixChannels;
        // Buffers are made on the first pull, for a full block of kMaxMixChannels channels, so a
        // later call with more channels needs no new allocation. If one of the two fails, the unit
        // returns null and the other is kept for the next try.
        if (m_Buffer == nullptr || m_Scratch == nullptr)
        {
            // Zeroed as blocks reach into them, below: a unit sees zeros wherever nothing was
            // written yet, as if the whole capacity had been cleared here.
            if (m_Buffer == nullptr)
                m_Buffer = static_cast<float*>(KitAllocate(capacity * sizeof(float), MEMORY_DSP_OUTPUTBUFFER));
            if (m_Scratch == nullptr)
                m_Scratch = static_cast<float*>(KitAllocate(capacity * sizeof(float), MEMORY_DSP_OUTPUTBUFFER));
            m_ZeroedFloats = 0;
            m_BufferUsed = 0;
            if (m_Buffer == nullptr || m_Scratch == nullptr)
                return nullptr;
        }
        // Only the part not reached before is cleared. A first block of 512 stereo frames clears
        // floats 0 to 1023; a later one of 8 channels clears 1024 to 4095.
        if (floats > m_ZeroedFloats)
        {
            const size_t zeroed = floats < capacity ? floats : capacity;
            std::memset(m_Buffer + m_ZeroedFloats, 0, (zeroed - m_ZeroedFloats) * sizeof(float));
            std::memset(m_Scratch + m_ZeroedFloats, 0, (zeroed - m_ZeroedFloats) * sizeof(float));
            m_ZeroedFloats = zeroed;
        }
        // A unit read by several outputs, or met again through a loop, gives this block's result.
        if (m_LastPass == pass)
            return m_Buffer;
        // Marked before the inputs are pulled. In a loop the unit is then met with its pass
        // already set and hands back its buffer as it stands, instead of recursing without end.
        m_LastPass = pass;
        // An inactive group head is silent and pulls nothing: what plays below it stands still.
        if (m_Kind == kGroupHead && !m_Active)
        {
            // Children's heads and the group's voices are reached through this head, so returning
            // here also keeps their positions from moving.
            ClearBuffer();
            return m_Buffer;
        }

        // A group's units sum straight into their buffer, which stays silent until something is
        // added; an effect sums into its scratch and writes the buffer from it.
        const bool effect = m_Kind == kUser || m_Kind == kBuiltinLowPass;
        // An effect needs input and output apart, because its read callback gets both. Group units
        // add in place and skip that copy.
        float* in = effect ? m_Scratch : m_Buffer;
        if (effect)
            std::memset(in, 0, floats * sizeof(float));
        else
            ClearBuffer();
        // Inputs are pulled even for an inactive or bypassed effect, so the sounds below it keep
        // their time.
        for (DSPConnection* connection : m_Inputs)
        {
            DSP& input = *connection->m_Input;
            const float* source = input.Process(frames, channels, pass);
            // A silent input, times any finite mix, would add zeros: no value of the sum moves.
            if (source == nullptr || input.Silent())
                continue;
            CountSummedInput();
            // m_BufferUsed is how many floats at the front may be non-zero. It must cover whatever
            // is written, since ClearBuffer wipes no more than that. An effect writes its buffer
            // later and raises the count there.
            if (!effect)
                m_BufferUsed = std::max(m_BufferUsed, floats);
            const float mix = connection->m_Mix;
            for (size_t i = 0; i < floats; ++i)
                in[i] += source[i] * mix;
        }

        // By now the inputs are summed; each kind adds its own part.
        switch (m_Kind)
        {
            // Voices are added on top of the child groups already summed into this buffer.
            case kGroupMix:
                if (m_System.MixVoicesInto(m_Group, m_Buffer, frames, channels))
                    m_BufferUsed = std::max(m_BufferUsed, floats);
                break;
            case kGroupHead:
            {
                // The group's volume is applied here, once, to voices, child groups and effects
                // together. Voices must not apply it again; with groups nested at 0.5 and 0.5, the
                // two heads multiply to 0.25.
                const float gain = m_Group->m_Mute ? 0.0f : m_Group->m_Volume;
                if (gain != 1.0f && !Silent())
                    for (size_t i = 0; i < floats; ++i)
                        m_Buffer[i] *= gain;
                break;
            }
            case kSoundCard:
                break;
            case kBuiltinLowPass:
            case kUser:
                // The input was summed but is thrown away: the effect is silent while what feeds
                // it plays on.
                if (!m_Active)
                {
                    ClearBuffer();
                    break;
                }
                m_BufferUsed = std::max(m_BufferUsed, floats);
                // The input passes through unchanged when the unit is bypassed, has no read
                // callback or its callback fails, so a failing effect does not mute the chain.
                if (m_Bypass || (m_Kind == kUser && m_Description.read == nullptr))
                    std::memcpy(m_Buffer, in, floats * sizeof(float));
                else if (m_Kind == kBuiltinLowPass)
                    ProcessLowPass(in, m_Buffer, frames, channels);
                else if (m_Description.read(&m_State, in, m_Buffer, frames, channels, channels) != OK)
                    std::memcpy(m_Buffer, in, floats * sizeof(float));
                break;
        }
        return m_Buffer;
    }

    // Clears just the used front part, which makes a unit that stayed silent cost nothing. Process
    // calls it once the buffers exist.
    void DSP::ClearBuffer()
    {
        std::memset(m_Buffer, 0, m_BufferUsed * sizeof(float));
        m_BufferUsed = 0;
    }

    // ---- channel groups ----------------------------------------------------------------------

    ChannelGroup::ChannelGroup(System& system, const char* name) : m_System(system), m_Name(name)
    {
        // A group is a small chain: the mix unit gathers voices and child groups, and the head
        // sits on top and applies volume and mute. Effects go between the two. A parent connects
        // to the child's head and never to its mix.
        m_Head = KitNew<DSP>(system, DSP::kGroupHead);
        m_Mix = KitNew<DSP>(system, DSP::kGroupMix);
        m_Head->m_Group = this;
        m_Mix->m_Group = this;
        m_Head->addInput(m_Mix, nullptr);
        m_System.m_Groups.push_back(this);
    }

    // Child groups and voices move to the master group. When the master itself is destroyed there
    // is no heir: children become roots and voices are left without a group, which
    // ChooseRealVoices treats as paused.
    ChannelGroup::~ChannelGroup()
    {
        Detach();
        ChannelGroup* heir = m_System.m_Master != this ? m_System.m_Master : nullptr;
        // A copy is walked because both branches call Detach on the child, which erases it from
        // m_Children.
        for (ChannelGroup* child : std::vector<ChannelGroup*>(m_Children))
        {
            if (heir != nullptr)
                heir->addGroup(child);
            else
                child->Detach();
        }
        for (Voice* voice : m_System.m_Voices)
            if (voice->group == this)
                voice->group = heir;
        // Units added to the chain stay alive; they only leave the group.
        for (DSPConnection* connection : std::vector<DSPConnection*>(m_Head->m_Inputs))
            if (connection->m_Input != m_Mix && connection->m_Input->m_Kind == DSP::kUser)
                connection->m_Input->DisconnectAllLocked(true, false);
        // The DSP destructor drops the connections that are left on either side.
        KitDelete(m_Head);
        KitDelete(m_Mix);
        EraseValue(m_System.m_Groups, this);
    }

    // Takes the group out of its parent in both structures, the unit network and the child list,
    // which must stay in step. A group without a parent is left as it is.
    void ChannelGroup::Detach()
    {
        if (m_Parent != nullptr)
        {
            m_Parent->m_Mix->disconnectFrom(m_Head);
            EraseValue(m_Parent->m_Children, this);
            m_Parent = nullptr;
        }
    }

    // Pitches multiply up the tree: 2.0 inside a group of 0.5 gives 1.0. MixVoicesInto and the
    // virtual voices' clock both use it, so a voice moves at the same group pitch whether heard or
    // not.
    float ChannelGroup::EffectivePitch() const
    {
        float pitch = 1.0f;
        for (const ChannelGroup* group = this; group != nullptr; group = group->m_Parent)
            pitch *= group->m_Pitch;
        return pitch;
    }

    // One paused group on the way up is enough.
    bool ChannelGroup::EffectivePaused() const
    {
        for (const ChannelGroup* group = this; group != nullptr; group = group->m_Parent)
            if (group->m_Paused)
                return true;
        return false;
    }

    // Serves the ranking of voices in ChooseRealVoices. The signal itself gets these volumes from
    // the group heads in Process. Volumes 0.5 and 0.8 give 0.4; a mute anywhere above gives 0.
    float ChannelGroup::EffectiveVolume() const
    {
        float volume = 1.0f;
        for (const ChannelGroup* group = this; group != nullptr; group = group->m_Parent)
            volume *= group->m_Mute ? 0.0f : group->m_Volume;
        return volume;
    }

    RESULT ChannelGroup::release()
    {
        AUDIOKIT_ENTER("ChannelGroup::release");
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        // The master is the heir of each released group and the group new voices start in, so it
        // cannot be released here.
        if (this == m_System.m_Master)
            return ERR_BADCOMMAND;
        KitDelete(this);
        return OK;
    }

    // Moves a group below this one, out of any parent it has. Adding a present child again puts it
    // at the end of the list.
    RESULT ChannelGroup::addGroup(ChannelGroup* group)
    {
        AUDIOKIT_ENTER("ChannelGroup::addGroup");
        if (group == nullptr || group == this || group == m_System.m_Master)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        // Refuses a group that is already above this one, since the parent walks would then go
        // round without end. The check precedes Detach, so a refusal leaves the group where it
        // was.
        for (const ChannelGroup* up = this; up != nullptr; up = up->m_Parent)
            if (up == group)
                return ERR_DSP_CONNECTION;
        group->Detach();
        group->m_Parent = this;
        m_Children.push_back(group);
        return m_Mix->addInput(group->m_Head, nullptr);
    }

    RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
    {
        AUDIOKIT_ENTER("ChannelGroup::addDSP");
        if (dsp == nullptr || (dsp->m_Kind != DSP::kUser && dsp->m_Kind != DSP::kBuiltinLowPass))
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        // A unit sits in one place: whatever it was connected to before is dropped first.
        dsp->DisconnectAllLocked(true, true);
        // The unit goes first in the chain, right below the group's head: it takes over what fed
        // the head.
        for (DSPConnection* in : m_Head->m_Inputs)
        {
            // The connection objects are moved, not remade, so their mixes and the pointers
            // callers hold stay valid. The feeding unit already lists the same connection, so just
            // the output end changes. Adding A, then B, gives mix to A to B to head.
            in->m_Output = dsp;
            dsp->m_Inputs.push_back(in);
        }
        // The connections now belong to the new unit. Left here, the head would sum them a second
        // time beside the effect.
        m_Head->m_Inputs.clear();
        return m_Head->addInput(dsp, connection);
    }

    RESULT ChannelGroup::getDSPHead(DSP** dsp)
    {
        AUDIOKIT_ENTER("ChannelGroup::getDSPHead");
        return WriteOut(dsp, m_Head);
    }

    RESULT ChannelGroup::setVolume(float volume)
    {
        AUDIOKIT_ENTER("ChannelGroup::setVolume");
        // Negative volumes are stored as 0; values above 1 are kept and amplify.
        return StoreFinite(m_System.m_Lock, m_Volume, volume, 0.0f);
    }

    RESULT ChannelGroup::getVolume(float* volume)
    {
        AUDIOKIT_ENTER("ChannelGroup::getVolume");
        return WriteOutLocked(m_System.m_Lock, volume, m_Volume);
    }

    RESULT ChannelGroup::setPitch(float pitch)
    {
        AUDIOKIT_ENTER("ChannelGroup::setPitch");
        // A pitch of 0 holds the group's voices on one sample position without pausing them.
        // Negative values become 0, so a group cannot reverse its sounds.
        return StoreFinite(m_System.m_Lock, m_Pitch, pitch, 0.0f);
    }

    RESULT ChannelGroup::getPitch(float* pitch)
    {
        AUDIOKIT_ENTER("ChannelGroup::getPitch");
        return WriteOutLocked(m_System.m_Lock, pitch, m_Pitch);
    }

    RESULT ChannelGroup::setMute(bool mute)
    {
        AUDIOKIT_ENTER("ChannelGroup::setMute");
        // The volume is kept apart from the mute, so unmuting brings the old level back. Muted
        // voices still move on, unlike paused ones.
        return StoreLocked(m_System.m_Lock, m_Mute, mute);
    }

    RESULT ChannelGroup::getMute(bool* mute)
    {
        AUDIOKIT_ENTER("ChannelGroup::getMute");
        return WriteOutLocked(m_System.m_Lock, mute, m_Mute);
    }

    RESULT ChannelGroup::setPaused(bool paused)
    {
        AUDIOKIT_ENTER("ChannelGroup::setPaused");
        return StoreLocked(m_System.m_Lock, m_Paused, paused);
    }

    RESULT ChannelGroup::getPaused(bool* paused)
    {
        AUDIOKIT_ENTER("ChannelGroup::getPaused");
        return WriteOutLocked(m_System.m_Lock, paused, m_Paused);
    }

    // Ends the voices of this group and of the groups below it, with notification for those that
    // have a callback. The list is copied because EndVoiceLocked erases from it.
    RESULT ChannelGroup::stop()
    {
        AUDIOKIT_ENTER("ChannelGroup::stop");
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        for (Voice* voice : std::vector<Voice*>(m_System.m_Voices))
            for (const ChannelGroup* up = voice->group; up != nullptr; up = up->m_Parent)
                if (up == this)
                {
                    // The voice may be destroyed by this call, so it is not touched after it.
                    m_System.EndVoiceLocked(*voice, true);
                    break;
                }
        return OK;
    }

    // The name is cut to fit: with a namelen of 4, "Music" is returned as "Mus".
    RESULT ChannelGroup::getName(char* name, int namelen)
    {
        AUDIOKIT_ENTER("ChannelGroup::getName");
        if (name == nullptr || namelen <= 0)
            return ERR_INVALID_PARAM;
        std::strncpy(name, m_Name.c_str(), static_cast<size_t>(namelen) - 1);
        name[namelen - 1] = '\0';
        return OK;
    }

    RESULT ChannelGroup::getNumGroups(int* count)
    {
        AUDIOKIT_ENTER("ChannelGroup::getNumGroups");
        return WriteCountLocked(m_System.m_Lock, count, m_Children);
    }

    RESULT ChannelGroup::getGroup(int index, ChannelGroup** group)
    {
        AUDIOKIT_ENTER("ChannelGroup::getGroup");
        if (group == nullptr)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        if (index < 0 || static_cast<size_t>(index) >= m_Children.size())
            return ERR_INVALID_PARAM;
        *group = m_Children[static_cast<size_t>(index)];
        return OK;
    }

    RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
    {
        AUDIOKIT_ENTER("ChannelGroup::getParentGroup");
        return WriteOutLocked(m_System.m_Lock, group, m_Parent);
    }

    // Counts the voices placed directly in this group; those of child groups are left out.
    RESULT ChannelGroup::getNumChannels(int* count)
    {
        AUDIOKIT_ENTER("ChannelGroup::getNumChannels");
        if (count == nullptr)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        *count = static_cast<int>(std::count_if(m_System.m_Voices.begin(), m_System.m_Voices.end(), [this](const Voice* v) { return v->group == this; }));
        return OK;
    }

    RESULT ChannelGroup::getChannel(int index, Channel** channel)
    {
        AUDIOKIT_ENTER("ChannelGroup::getChannel");
        if (channel == nullptr)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        int seen = 0;
        // The counter moves for this group's voices alone, because the first test short-circuits.
        // The index follows the order in which voices were started and shifts when an earlier one
        // ends. A negative index matches nothing and yields null.
        for (Voice* voice : m_System.m_Voices)
            if (voice->group == this && seen++ == index)
            {
                *channel = voice->channel;
                return OK;
            }
        *channel = nullptr;
        return ERR_INVALID_PARAM;
    }

    RESULT ChannelGroup::setUserData(void* userdata)
    {
        AUDIOKIT_ENTER("ChannelGroup::setUserData");
        m_UserData = userdata;
        return OK;
    }

    RESULT ChannelGroup::getUserData(void** userdata)
    {
        AUDIOKIT_ENTER("ChannelGroup::getUserData");
        return WriteOut(userdata, m_UserData);
    }

    // ---- voices ------------------------------------------------------------------------------

    float Voice::SampleAt(uint64_t frame, int c)
    {
        // Holds the last frame past the end. It relies on a sound with at least one frame, which
        // playSound checks; with none, the subtraction would wrap.
        if (frame >= sound->m_Frames)
            frame = sound->m_Frames - 1;
        const int channels = sound->m_Channels;
        if (decoder == nullptr)
            return sound->m_Samples[frame * static_cast<uint64_t>(channels) + static_cast<uint64_t>(c)];
        // Coded sounds are decoded in windows of 2048 frames. The decoder is asked again when the
        // frame falls outside [windowStart, windowStart + windowFrames).
        if (window == nullptr || frame < windowStart || frame >= windowStart + windowFrames)
        {
            constexpr unsigned int kWindowFrames = 2048;
            if (window == nullptr)
                window = KitAllocateFloats(static_cast<size_t>(kWindowFrames) * static_cast<size_t>(channels), MEMORY_STREAM_DECODE);
            if (window == nullptr)
                return 0.0f;
            // Backwards play reads the window that ends at the frame.
            const uint64_t start = frequency < 0.0f && frame + 1 >= kWindowFrames ? frame + 1 - kWindowFrames : frame;
            // For reversed play at frame 5000 the window starts at 2953 and ends with 5000, so the
            // frames needed next are already there. Starting at 5000 would cost a seek and a
            // decode for each step back.
            windowStart = start;
            windowFrames = decoder->Seek(start) ? static_cast<unsigned int>(decoder->Read(window, kWindowFrames)) : 0;
            // A failed seek or a short read is heard as silence. The empty window makes the next
            // call try again rather than index past what was decoded.
            if (windowFrames == 0 || frame >= windowStart + windowFrames)
            {
                windowFrames = 0;
                return 0.0f;
            }
        }
        return window[(frame - windowStart) * static_cast<uint64_t>(channels) + static_cast<uint64_t>(c)];
    }

    // A channel holds its current voice, or null when nothing plays on it; a null channel also
    // gives null.
    Voice* System::FindVoice(const Channel* channel) const
    {
        return channel != nullptr ? channel->m_Voice : nullptr;
    }

    // The one way a listed voice ends: it leaves the list, frees its channel and gives up its
    // window and decoder. The caller holds the lock, and must walk a copy of m_Voices if it calls
    // this in a loop. Without a pending notification the voice is destroyed here.
    void System::EndVoiceLocked(Voice& voice, bool notify)
    {
        EraseValue(m_Voices, &voice);
        if (voice.channel != nullptr)
            voice.channel->m_Voice = nullptr;
        KitFree(voice.window, MEMORY_STREAM_DECODE);
        voice.window = nullptr;
        // A decoder made for this voice goes with it. A stream's decoder belongs to the sound and
        // is just marked free for the next play.
        if (voice.ownsDecoder)
            KitDelete(voice.decoder);
        else if (voice.decoder != nullptr)
            voice.sound->m_StreamInUse = false;
        voice.decoder = nullptr;
        // A voice whose callback is still due is kept in m_Ended instead of being destroyed. It
        // has already left its channel by then, so the channel can be taken again.
        if (notify && voice.callback != nullptr)
            m_Ended.push_back(&voice);
        else
            KitDelete(&voice);
    }

    // Gives a channel with no voice on it, or null when all are busy. With CHANNEL_REUSE the
    // caller's own channel is taken and its voice ended without a notification; a null channel or
    // one of another system falls back to the search.
    Channel* System::TakeChannelLocked(CHANNELINDEX channelid, Channel* previous)
    {
        if (channelid == CHANNEL_REUSE && previous != nullptr && &previous->m_System == this)
        {
            if (previous->m_Voice != nullptr)
                EndVoiceLocked(*previous->m_Voice, false);
            return previous;
        }
        for (Channel* candidate : m_Channels)
            if (candidate->m_Voice == nullptr)
                return candidate;
        return nullptr;
    }

    RESULT System::playSound(CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel)
    {
        AUDIOKIT_ENTER("System::playSound");
        if (sound == nullptr || channel == nullptr)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (!m_Initialized)
            return ERR_UNINITIALIZED;
        // The state is atomic and read anew here, since a sound may still be loading when it is
        // played.
        if (sound->m_OpenState.load() == OPENSTATE_LOADING)
            return ERR_NOTREADY;
        if (sound->m_OpenState.load() == OPENSTATE_ERROR || sound->m_Frames == 0)
            return ERR_FORMAT;
        // The channel pointer is input as well as output: TakeChannelLocked gets the value it
        // holds and, with CHANNEL_REUSE, reads through it. It must then hold null or a live
        // channel.
        Channel* target = TakeChannelLocked(channelid, *channel);
        if (target == nullptr)
            return ERR_VOICE_ALLOC;
        Voice* voice = KitNew<Voice>();
        if (voice == nullptr)
            return ERR_MEMORY;
        voice->channel = target;
        voice->sound = sound;
        voice->group = m_Master;
        // A default frequency of 0 or less means the sound's own rate.
        voice->frequency = sound->m_DefaultFrequency > 0.0f ? sound->m_DefaultFrequency : static_cast<float>(sound->m_Rate);
        voice->volume = sound->m_DefaultVolume;
        voice->pan = sound->m_DefaultPan;
        voice->priority = sound->m_DefaultPriority;
        voice->mode = sound->m_Mode;
        voice->paused = paused;
        // Three sources of samples: a stream lends its single decoder, a coded sample gets a
        // decoder per voice, and a decoded sample leaves the decoder null and is read from memory.
        if (sound->m_Stream != nullptr)
        {
            // A stream has one read position: a second play takes it over.
            for (Voice* other : std::vector<Voice*>(m_Voices))
                if (other->sound == sound)
                    EndVoiceLocked(*other, true);
            voice->decoder = sound->m_Stream;
            // Set after the loop above, because ending the earlier voice clears this flag.
            sound->m_StreamInUse = true;
        }
        else if (sound->m_Coded != nullptr)
        {
            // Each voice opens its own decoder over the shared coded bytes, so several voices can
            // play one sample at different positions.
            ByteSource source;
            source.memory = sound->m_Coded;
            source.length = sound->m_CodedSize;
            // Raw bytes carry no header, so the layout known from loading the sound is handed over
            // again.
            CREATESOUNDEXINFO exinfo{};
            exinfo.numchannels = sound->m_Channels;
            exinfo.defaultfrequency = sound->m_Rate;
            exinfo.format = sound->m_Format;
            const RESULT opened = Decoder::Open(source, &exinfo, sound->m_Type == SOUND_TYPE_RAW, &voice->decoder);
            if (opened != OK)
            {
                // A plain delete is enough: the voice is not yet in the list or on the channel.
                KitDelete(voice);
                return opened;
            }
            voice->ownsDecoder = true;
        }
        // The voice becomes visible to the mixer from here, after each step that can fail.
        target->m_Voice = voice;
        m_Voices.push_back(voice);
        *channel = target;
        return OK;
    }

    RESULT System::playDSP(CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel)
    {
        AUDIOKIT_ENTER("System::playDSP");
        if (dsp == nullptr || channel == nullptr || &dsp->m_System != this || dsp->m_Kind != DSP::kUser)
            return ERR_INVALID_PARAM;
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (!m_Initialized)
            return ERR_UNINITIALIZED;
        // A unit inside a chain would be pulled twice per block, once by the chain and once here.
        if (!dsp->m_Inputs.empty() || !dsp->m_Outputs.empty())
            return ERR_DSP_CONNECTION;
        Channel* target = TakeChannelLocked(channelid, *channel);
        if (target == nullptr)
            return ERR_VOICE_ALLOC;
        Voice* voice = KitNew<Voice>();
        if (voice == nullptr)
            return ERR_MEMORY;
        voice->channel = target;
        voice->dsp = dsp;
        voice->group = m_Master;
        // A unit makes its block at the output's rate, so this frequency takes no part in the mix.
        voice->frequency = static_cast<float>(m_SampleRate);
        // A unit has no length and so no end of its own; the voice runs until it is stopped or its
        // end clock comes.
        voice->mode = MODE_LOOP_NORMAL;
        voice->paused = paused;
        target->m_Voice = voice;
        m_Voices.push_back(voice);
        *channel = target;
        return OK;
    }

    // Marks which unpaused voices are mixed this block and which are virtual, keeping time
    // unheard. At most m_SoftwareChannels are real.
    void System::ChooseRealVoices()
    {
        // Real voices by priority (lower first), then by how loud they would be.
        std::vector<Voice*>& voices = m_Voices;
        for (Voice* voice : voices)
        {
            const ChannelGroup* group = voice->group;
            voice->audibility = voice->mute ? 0.0f : voice->volume * (group != nullptr ? group->EffectiveVolume() : 0.0f);
            if ((voice->mode & MODE_3D) != 0)
            {
                const VECTOR d = Sub(voice->position3D, m_ListenerPos);
                const float distance = std::sqrt(Dot(d, d));
                // Gain is minDistance over the scaled distance. With minDistance 1 and scale 1,
                // distance 10 gives 0.1; with scale 0.5 the divisor is 5.5 and the gain about
                // 0.18. The max keeps it at 1 inside minDistance.
                const float gain = voice->minDistance / std::max(voice->minDistance, voice->minDistance + (distance - voice->minDistance) * m_RolloffScale);
                // panLevel blends between flat and 3D: a gain of 0.1 at panLevel 0.5 gives 0.55.
                voice->audibility *= 1.0f - voice->panLevel + voice->panLevel * gain;
            }
        }
        std::vector<Voice*> order(voices);
        // The sort is stable, so equal voices keep the order they started in and do not trade
        // places from block to block. With two real voices allowed, priority 0 at 0.1 comes first,
        // then 128 at 0.9, and 128 at 0.5 becomes virtual.
        std::stable_sort(order.begin(), order.end(), [](const Voice* a, const Voice* b) {
            if (a->priority != b->priority)
                return a->priority < b->priority;
            return a->audibility > b->audibility;
        });
        int real = 0;
        for (Voice* voice : order)
        {
            // A paused voice takes no slot and keeps its virtual mark from before. A voice without
            // a group counts as paused, which also guards the call on its group.
            const bool paused = voice->paused || voice->group == nullptr || voice->group->EffectivePaused();
            if (paused)
                continue;
            voice->isVirtual = real >= m_SoftwareChannels;
            if (!voice->isVirtual)
                ++real;
        }
    }

    // Adds the group's real, unpaused voices into the buffer and moves their positions on. Returns
    // whether one of them took part, which tells Process that the buffer may no longer be silent.
    bool System::MixVoicesInto(ChannelGroup* group, float* buffer, unsigned int frames, int channels)
    {
        bool mixed = false;
        // The clock is moved after the whole block is mixed, so the groups of one block see the
        // same time and voices scheduled together start on the same frame.
        const uint64_t clock = m_DSPClock.load(std::memory_order_relaxed);
        const float outRate = static_cast<float>(m_SampleRate);
        // A copy, because voices that end are erased from m_Voices on the way.
        for (Voice* voice : std::vector<Voice*>(m_Voices))
        {
            if (voice->group != group || voice->isVirtual || voice->paused || group->EffectivePaused())
                continue;
            // A unit played as a voice gives a block in the output's layout.
            const float* unitBlock = nullptr;
            if (voice->dsp != nullptr)
            {
                // The shared pass number means a unit played by two voices is run once per block,
                // and both get the same result.
                unitBlock = voice->dsp->Process(frames, channels, m_Pass);
                if (unitBlock == nullptr)
                    continue;
            }
            const int sourceChannels = voice->sound != nullptr ? voice->sound->m_Channels : channels;
            const double length = voice->sound != nullptr ? static_cast<double>(voice->sound->m_Frames) : 0.0;

            float gain = voice->mute ? 0.0f : voice->volume;
            float pan = voice->pan;
            float doppler = 1.0f;
            if ((voice->mode & MODE_3D) != 0)
            {
                const VECTOR offset = Sub(voice->position3D, m_ListenerPos);
                const float distance = std::sqrt(Dot(offset, offset));
                float attenuation;
                if (m_RolloffCallback != nullptr)
                    attenuation = m_RolloffCallback(voice->channel, distance);
                else
                    attenuation = voice->minDistance / std::max(voice->minDistance, voice->minDistance + (distance - voice->minDistance) * m_RolloffScale);
                // A callback may return NaN or infinity, and such a value would spread through the
                // whole sum. It counts as silence instead.
                if (!Finite(attenuation))
                    attenuation = 0.0f;
                attenuation = std::clamp(attenuation, 0.0f, 1.0f);
                float pan3D = 0.0f;
                // Right at the listener there is no direction to divide out, so the pan stays in
                // the middle and the pitch unchanged.
                if (distance > 1e-6f)
                {
                    const VECTOR direction{ offset.x / distance, offset.y / distance, offset.z / distance };
                    // Dividing by the length below lets the two listener vectors be unnormalised.
                    // If they are parallel the length is near 0 and the pan stays at 0.
                    const VECTOR right = Cross(m_ListenerUp, m_ListenerForward);
                    const float rightLength = std::sqrt(Dot(right, right));
                    if (rightLength > 1e-6f)
                        pan3D = Dot(direction, right) / rightLength;
                    // A wider spread pulls the sound toward the middle.
                    pan3D *= 1.0f - std::min(voice->spread, 180.0f) / 180.0f;
                    // Both speeds are measured along the line from listener to voice. A voice
                    // nearing at 34 with a speed of sound of 340 gives 340 / 306, about 1.11 times
                    // the pitch. The floors keep the factor from going negative or dividing by 0
                    // at extreme speeds.
                    const float c = kSpeedOfSound * m_DistanceFactor;
                    const float scale = m_DopplerScale * voice->dopplerLevel;
                    const float toward = scale * Dot(m_ListenerVel, direction);
                    const float away = scale * Dot(voice->velocity3D, direction);
                    doppler = std::max(0.0f, c + toward) / std::max(0.1f * c, c + away);
                }
                // At panLevel 0 the voice keeps its own gain, pan and pitch although it has a
                // position; at 1 the 3D values replace the pan and scale the rest in full.
                gain *= 1.0f - voice->panLevel + voice->panLevel * attenuation;
                pan = pan * (1.0f - voice->panLevel) + pan3D * voice->panLevel;
                doppler = 1.0f + (doppler - 1.0f) * voice->panLevel;
            }
            pan = std::clamp(pan, -1.0f, 1.0f);
            // gains[c][o] is how much of source channel c goes to output channel o; what is not
            // set below stays 0.
            float gains[kMaxMixChannels][kMaxMixChannels] = {};
            if (channels == 1)
            {
                // Into mono the source channels are averaged, so two full-scale channels do not
                // add up to twice the level.
                for (int c = 0; c < sourceChannels && c < kMaxMixChannels; ++c)
                    gains[c][0] = gain / static_cast<float>(sourceChannels);
            }
            else if (sourceChannels == 1)
            {
                // Constant power: the sum of the squared gains does not move with the pan.
                gains[0][0] = gain * std::sqrt((1.0f - pan) * 0.5f);
                gains[0][1] = gain * std::sqrt((1.0f + pan) * 0.5f);
            }
            else
            {
                // For two or more source channels the pan is a balance: it lowers the far side and
                // moves nothing across. Pan 0.5 gives left 0.5 and right 1. Further channels go to
                // the output of the same number, where there is one.
                gains[0][0] = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
                gains[1][1] = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
                for (int c = 2; c < sourceChannels && c < channels && c < kMaxMixChannels; ++c)
                    gains[c][c] = gain;
            }

            unsigned int begin = 0;
            unsigned int end = frames;
            if (voice->hasStart)
            {
                // Not due in this block: nothing is mixed and the start stays set.
                if (voice->startClock >= clock + frames)
                    continue;
                // With clock 1000 and a start at 1200, the first 200 frames of the block are left
                // alone. A start already past begins at frame 0.
                if (voice->startClock > clock)
                    begin = static_cast<unsigned int>(voice->startClock - clock);
                voice->hasStart = false;
            }
            bool ended = false;
            if (voice->hasEnd && voice->endClock < clock + frames)
            {
                // With clock 1000 and an end at 1300, frames up to 299 are mixed. An end already
                // past gives 0, so nothing more is heard before the voice ends.
                end = voice->endClock > clock ? static_cast<unsigned int>(voice->endClock - clock) : 0;
                ended = true;
            }
            mixed = true;
            if (unitBlock != nullptr)
            {
                const int used = std::min(channels, kMaxMixChannels);
                for (unsigned int i = begin; i < end; ++i)
                {
                    // The unit's block is read from the same frame offset it is written to, so a
                    // start or end inside the block cuts it and does not shift it.
                    const float* in = unitBlock + static_cast<size_t>(i) * static_cast<size_t>(channels);
                    float* out = buffer + static_cast<size_t>(i) * static_cast<size_t>(channels);
                    for (int c = 0; c < used; ++c)
                        for (int o = 0; o < used; ++o)
                            out[o] += in[c] * gains[c][o];
                }
                if (ended)
                    EndVoiceLocked(*voice, true);
                continue;
            }
            Sound& sound = *voice->sound;
            // Source frames per output frame: 24000 Hz into 48000 Hz gives 0.5. A negative
            // frequency makes it negative and plays backwards.
            const double step = static_cast<double>(voice->frequency) * static_cast<double>(group->EffectivePitch()) * static_cast<double>(doppler) / static_cast<double>(outRate);
            const int usedChannels = std::min(sourceChannels, kMaxMixChannels);
            if (voice->decoder == nullptr && channels == 2 && sourceChannels <= 2)
            {
                // The common case, decoded mono or stereo into stereo, reads the samples in place.
                const float* data = sound.m_Samples;
                const uint64_t frameCount = sound.m_Frames;
                const bool loops = voice->Loops();
                const float g00 = gains[0][0], g01 = gains[0][1], g11 = gains[1][1];
                for (unsigned int i = begin; i < end; ++i)
                {
                    const uint64_t index = static_cast<uint64_t>(voice->position);
                    // The fraction weighs the two neighbouring frames: position 10.25 takes three
                    // quarters of frame 10 and one quarter of frame 11.
                    const float frac = static_cast<float>(voice->position - static_cast<double>(index));
                    uint64_t next = index + 1;
                    // Past the last frame a loop blends into frame 0, which avoids a click at the
                    // seam; otherwise the last frame is held.
                    if (next >= frameCount)
                        next = loops ? 0 : index;
                    float* out = buffer + static_cast<size_t>(i) * 2;
                    if (sourceChannels == 1)
                    {
                        const float a = data[index];
                        const float s = a + (data[next] - a) * frac;
                        out[0] += s * g00;
                        out[1] += s * g01;
                    }
                    else
                    {
                        const float l = data[2 * index];
                        const float r = data[2 * index + 1];
                        out[0] += (l + (data[2 * next] - l) * frac) * g00;
                        out[1] += (r + (data[2 * next + 1] - r) * frac) * g11;
                    }
                    voice->position += step;
                    if (voice->position >= length || voice->position < 0.0)
                    {
                        if (!loops)
                        {
                            ended = true;
                            break;
                        }
                        // Brings the position back into the sound and keeps the fraction. With
                        // 1000 frames, 1002.5 becomes 2.5. fmod keeps the sign, so -0.5 stays -0.5
                        // and the added length makes it 999.5.
                        voice->position = std::fmod(voice->position, length);
                        if (voice->position < 0.0)
                            voice->position += length;
                        if (voice->loopCount > 0)
                            --voice->loopCount;
                    }
                }
                // Leaves no frames for the general loop below, which would otherwise mix the voice
                // a second time.
                begin = end;
            }
            // The general path serves coded sounds and other channel layouts. SampleAt hides
            // whether a frame comes from memory or from the decoder's window.
            for (unsigned int i = begin; i < end; ++i)
            {
                const double whole = std::floor(voice->position);
                const float frac = static_cast<float>(voice->position - whole);
                const uint64_t index = static_cast<uint64_t>(whole);
                uint64_t next = index + 1;
                if (next >= sound.m_Frames)
                    next = voice->Loops() ? 0 : index;
                float* out = buffer + static_cast<size_t>(i) * static_cast<size_t>(channels);
                for (int c = 0; c < usedChannels; ++c)
                {
                    const float a = voice->SampleAt(index, c);
                    const float s = a + (voice->SampleAt(next, c) - a) * frac;
                    for (int o = 0; o < channels && o < kMaxMixChannels; ++o)
                        out[o] += s * gains[c][o];
                }
                voice->position += step;
                if (voice->position >= length || voice->position < 0.0)
                {
                    // Asked anew at each end, since the count may have run out. A loopCount of 2
                    // is lowered at the first and second end, and the third end stops the voice,
                    // so it is heard three times.
                    if (!voice->Loops())
                    {
                        ended = true;
                        break;
                    }
                    voice->position = std::fmod(voice->position, length);
                    if (voice->position < 0.0)
                        voice->position += length;
                    // A negative count is left alone and loops without end.
                    if (voice->loopCount > 0)
                        --voice->loopCount;
                }
            }
            // Done after the loops, which still use the voice; the call may destroy it.
            if (ended)
                EndVoiceLocked(*voice, true);
        }
        return mixed;
    }

    // Mixes one block of m_BlockLength frames into out, interleaved in m_OutputChannels, and moves
    // the clock on. The caller holds the system's lock.
    void System::MixBlockLocked(float* out)
    {
        if (g_MixerThreadAttachHook != nullptr)
        {
            // The detach runs from the thread's own exit, whoever made the thread (SDL or the kit).
            struct Attachment
            {
                bool attached = false;
                ~Attachment()
                {
                    if (attached && g_MixerThreadDetachHook != nullptr)
                        g_MixerThreadDetachHook();
                }
            };
            // One per thread: its flag limits the attach to once, and its destructor runs as the
            // thread ends.
            static thread_local Attachment attachment;
            if (!attachment.attached)
            {
                attachment.attached = true;
                g_MixerThreadAttachHook();
            }
        }
        const size_t floats = static_cast<size_t>(m_BlockLength) * static_cast<size_t>(m_OutputChannels);
        // A new number makes each unit compute again; with the old one they would hand back the
        // previous block.
        ++m_Pass;
        // Must come before the two steps below, which rely on the virtual marks: a voice is either
        // moved on here or mixed, not both.
        ChooseRealVoices();
        // Virtual voices keep time without being heard.
        const float outRate = static_cast<float>(m_SampleRate);
        for (Voice* voice : std::vector<Voice*>(m_Voices))
        {
            if (!voice->isVirtual || voice->paused || voice->group == nullptr || voice->group->EffectivePaused() || voice->hasStart || voice->sound == nullptr)
                continue;
            const double length = static_cast<double>(voice->sound->m_Frames);
            // Moves a whole block at once: 24000 Hz at pitch 1 into 48000 Hz with 512 frames gives
            // 256. A voice that becomes real again therefore goes on from about where it would
            // have been.
            voice->position += static_cast<double>(voice->frequency) * voice->group->EffectivePitch() / outRate * m_BlockLength;
            if (voice->position >= length || voice->position < 0.0)
            {
                if (!voice->Loops())
                {
                    // A sound that runs out unheard ends with its notification, like one that was
                    // heard.
                    EndVoiceLocked(*voice, true);
                    continue;
                }
                voice->position = std::fmod(voice->position, length);
                if (voice->position < 0.0)
                    voice->position += length;
            }
        }
        // Pulling the sound card unit pulls the network connected below it. Without that unit, or
        // when its buffers cannot be made, the block is silence, so out is filled either way.
        const float* mixed = m_SoundCard != nullptr ? m_SoundCard->Process(m_BlockLength, m_OutputChannels, m_Pass) : nullptr;
        if (mixed != nullptr)
            std::memcpy(out, mixed, floats * sizeof(float));
        else
            std::memset(out, 0, floats * sizeof(float));
        // Voices of groups outside the tree are not heard; they wait where they are.
        m_DSPClock.fetch_add(m_BlockLength, std::memory_order_release);
    }
}
