// The default data's sine source on the real engine (the process's shared session, in batch mode, so
// the null output is stepped by the frames): level 0's source starts its clip on awake, and after 60
// frames what the null output mixed holds the writer's sine at the source's volume, followed by
// silence once the clip has ended.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tests/Classes/EngineSession.h"
#include "tools/DataWriter/AudioClipWriter.h"
#include "tools/DefaultData/DefaultData.h"

namespace
{
    // A 2D source's centred pan: each of the two output channels carries the signal at half power.
    const float kHalfPower = std::sqrt(0.5f);

    TEST(DefaultDataSound, LevelZerosSourcePlaysTheWriterSineOnAwakeIntoTheNullOutput)
    {
        EngineSession& session = GetSessionOnFreshLevelZero();
        ASSERT_TRUE(session.controller->IsStarted());
        Transform* transform = Transform::FindByPath("/SineSource");
        ASSERT_NE(transform, nullptr);
        AudioSource* source = static_cast<AudioSource*>(transform->GetGameObject().FindComponentExact(AudioSource::kClassID));
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->GetPlayOnAwake());
        EXPECT_FLOAT_EQ(source->GetVolume(), kDefaultSineVolume);
        AudioClip* clip = PPtr<AudioClip>(source->GetAudioClipInstanceID());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->m_Resource.m_Source, kDefaultSineResourceName);

        AudioKit::System* system = GetAudioManager().GetFMODSystem();
        ASSERT_NE(system, nullptr) << "batch mode steps the null output";
        int rate = 0;
        int outputChannels = 0;
        system->getSoftwareFormat(&rate, nullptr, &outputChannels, nullptr, nullptr, nullptr);
        ASSERT_EQ(outputChannels, 2);
        for (int frame = 0; frame < 60; ++frame)
            session.controller->Repaint();
        std::vector<float> capture;
        ASSERT_EQ(system->takeOutputCapture(capture), AudioKit::OK);

        // The capture runs from the output's start: the clip's first frame is the one before the first
        // sound (the sine is 0 there).
        SineClipSettings sine;
        sine.sampleRate = kDefaultSineSampleRate;
        sine.seconds = kDefaultSineSeconds;
        ASSERT_EQ(rate, sine.sampleRate) << "the clip is mixed without resampling";
        int64_t onset = -1;
        for (size_t i = 0; i + 1 < capture.size() && onset < 0; i += 2)
            if (std::fabs(capture[i]) > 1e-6f)
                onset = static_cast<int64_t>(i / 2);
        ASSERT_GE(onset, 1) << "nothing was heard in " << capture.size() / 2 << " frames";
        const int64_t start = onset - 1;
        const int64_t frames = static_cast<int64_t>(std::lround(sine.seconds * sine.sampleRate));
        ASSERT_LE(static_cast<size_t>(2 * (start + frames + 1024)), capture.size()) << "the clip and some silence after it were mixed";
        const float gain = kDefaultSineVolume * kHalfPower;
        double worst = 0.0;
        for (int64_t i = 0; i < frames; ++i)
        {
            const float expected = gain * SineClipSample(sine, i);
            for (int c = 0; c < 2; ++c)
                worst = std::max(worst, static_cast<double>(std::fabs(capture[static_cast<size_t>(2 * (start + i) + c)] - expected)));
        }
        EXPECT_LT(worst, 1e-4);
        // Played once: silence after the end, and the source no longer plays.
        double after = 0.0;
        for (size_t i = static_cast<size_t>(2 * (start + frames)); i < capture.size(); ++i)
            after = std::max(after, static_cast<double>(std::fabs(capture[i])));
        EXPECT_LT(after, 1e-6);
        EXPECT_FALSE(source->IsPlaying());
    }
}
