// The audio manager's field walk and serialization entry points.
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Marks the master volume for the editor's slider; carried through unread.
    constexpr uint32_t kVolumeMetaFlags = 2048;
}

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    // No field holds an object reference, so remapping sees only the base.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Volume, "m_Volume", static_cast<TransferMetaFlagBits>(kVolumeMetaFlags));
        transfer.Transfer(m_RolloffScale, "Rolloff Scale");
        transfer.Transfer(m_DopplerFactor, "Doppler Factor");
        transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
        transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
        transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
        transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
        transfer.Align();
        transfer.Transfer(m_DisableAudio, "m_DisableAudio");
        transfer.Align();
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(AudioManager)
