// The row envelope's shape: its phases with the defaults, a raised base and peak, the window a
// margin leaves, and the scale and sample along the row.
#include <gtest/gtest.h>

#include "Scripts/Game/Rink/RowEnvelope.h"

namespace
{
    struct Case
    {
        float peak, base, margin, t, expected;
    };
}

TEST(RowEnvelope, EvaluatesItsPhasesInsideTheWindow)
{
    const Case cases[] = {
        // The defaults: 0 up to 0.25, 1 at 0.375, 0.75 at 0.5, held to 0.625, 0 again at 0.75.
        { 1.0f, 0.0f, 0.5f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.5f, 0.25f, 0.0f }, { 1.0f, 0.0f, 0.5f, 0.3125f, 0.5f },
        { 1.0f, 0.0f, 0.5f, 0.375f, 1.0f }, { 1.0f, 0.0f, 0.5f, 0.4375f, 0.875f }, { 1.0f, 0.0f, 0.5f, 0.5f, 0.75f },
        { 1.0f, 0.0f, 0.5f, 0.625f, 0.75f }, { 1.0f, 0.0f, 0.5f, 0.6875f, 0.375f }, { 1.0f, 0.0f, 0.5f, 0.75f, 0.0f },
        { 1.0f, 0.0f, 0.5f, 0.9f, 0.0f }, { 1.0f, 0.0f, 0.5f, 1.5f, 0.0f }, { 1.0f, 0.0f, 0.5f, -0.1f, 0.0f },
        // Peak 20 over base 10.
        { 20.0f, 10.0f, 0.5f, 0.375f, 30.0f }, { 20.0f, 10.0f, 0.5f, 0.55f, 25.0f }, { 20.0f, 10.0f, 0.5f, 0.9f, 10.0f },
        // No margin: the window is the whole row, the rise ends at a quarter.
        { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f, 0.25f, 1.0f }, { 1.0f, 0.0f, 0.0f, 0.6f, 0.75f }, { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f },
    };
    for (const Case& c : cases)
    {
        Game::RowEnvelope* envelope = Game::RowEnvelope::New();
        envelope->Set_peak(c.peak);
        envelope->Set_baseValue(c.base);
        envelope->Set_margin(c.margin);
        EXPECT_NEAR(envelope->Evaluate(c.t), c.expected, 1e-5f) << "peak " << c.peak << " base " << c.base << " margin " << c.margin << " t " << c.t;
    }
}

TEST(RowEnvelope, ScalesAndSamplesAlongTheRow)
{
    Game::RowEnvelope* envelope = Game::RowEnvelope::New();
    envelope->Set_length(40.0f);
    envelope->Set_peak(8.0f);
    EXPECT_FLOAT_EQ(envelope->Scale(0.25f), 10.0f);
    const OrvixEngine::Vector2 sample = envelope->Sample(0.375f);
    EXPECT_FLOAT_EQ(sample.x, 15.0f);
    EXPECT_FLOAT_EQ(sample.y, 8.0f);
    EXPECT_FLOAT_EQ(envelope->Get_sustainLevel(), 0.75f);
}
