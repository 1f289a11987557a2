// The row envelope's value and its scene view.
#include "Scripts/Game/Rink/RowEnvelope.h"

#include "Platform/Tarmic/TarmicGC.h"

namespace Game
{
    namespace
    {
        // The same eight defaults for the envelope and the component that edits one.
        template<class T>
        void SetDefaults(T& values)
        {
            values.peak = 1.0f;
            values.length = 1.0f;
            values.baseValue = 0.0f;
            values.margin = 0.5f;
            // The three ends are fractions of the window inside the margins, not of the whole row,
            // and must rise in this order: Evaluate divides by the gaps between them.
            values.attackEnd = 0.25f;
            values.decayEnd = 0.5f;
            values.sustainEnd = 0.75f;
            values.sustainLevel = 0.75f;
        }
    }

    RowEnvelope* RowEnvelope::New()
    {
        RowEnvelope* envelope = static_cast<RowEnvelope*>(Tarmic::ObjectNew(Class()));
        envelope->Construct();
        return envelope;
    }

    void RowEnvelope::Construct()
    {
        SetDefaults(*this);
    }

    float RowEnvelope::Evaluate(float t)
    {
        // Half the margin lies at each end. With the defaults h is 0.25 and w is 0.5, so the
        // phases end at 0.375, 0.5 and 0.625.
        const float h = margin / 2.0f;
        const float w = 1.0f - margin;
        const float a1 = h + w * attackEnd;
        const float a2 = h + w * decayEnd;
        const float a3 = h + w * sustainEnd;
        if (t < h || t > 1.0f - h)
            return baseValue;
        if (t <= a1)
            return baseValue + peak * (t - h) / (w * attackEnd);
        // Falls linearly from the full peak to the sustain level: with the defaults, t = 0.4375 is
        // halfway and gives 0.875.
        if (t <= a2)
            return baseValue + peak * (1.0f - (1.0f - sustainLevel) * (t - a1) / (w * (decayEnd - attackEnd)));
        if (t <= a3)
            return baseValue + peak * sustainLevel;
        // Reaches the base exactly at 1 - h; with the defaults, t = 0.6875 gives 0.375.
        return baseValue + peak * sustainLevel * (1.0f - (t - a3) / (w * (1.0f - sustainEnd)));
    }

    void RowLayout::Construct()
    {
        SetDefaults(*this);
    }

    void RowLayout::Awake()
    {
        // The new envelope holds its own defaults until the first Update copies the component's
        // values in.
        envelope = RowEnvelope::New();
    }

    void RowLayout::CopyToEnvelope()
    {
        // Before Awake there is no envelope to copy into.
        if (envelope == nullptr)
            return;
        envelope->peak = peak;
        envelope->length = length;
        envelope->baseValue = baseValue;
        envelope->margin = margin;
        envelope->attackEnd = attackEnd;
        envelope->decayEnd = decayEnd;
        envelope->sustainEnd = sustainEnd;
        envelope->sustainLevel = sustainLevel;
    }
}

TARMIC_DEFINE_TABLE(Game::RowEnvelope)
TARMIC_DEFINE_TABLE(Game::RowLayout)
