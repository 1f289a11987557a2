// Each sound is a few layers of a waveform or of filtered noise under an envelope; the slot's table
// row says which, so every event the player hears has a voice of its own: the skates scrape high,
// the shot cracks, the horn blares on a chord, the crowd roars on voices and noise, the coin chimes
// on two notes, a fall thuds low, the menu ticks.
#include "tools/DefaultData/Game/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace
{
    constexpr float kTwoPi = 6.28318531f;
    // The rate as a float, so that times in seconds turn into frame counts and back without
    // integer division: 0.05 s times 48000 is 2400 frames.
    constexpr float kRate = static_cast<float>(kGameSoundSampleRate);

    enum class Wave
    {
        Sine,
        Triangle,
        Square,
        Saw,
        // Has no cycle and so no pitch: Render draws its samples from a Noise generator, and f0,
        // f1 and the vibrato have no effect on it.
        Noise
    };

    // One layer of a sound. A pitch glides exponentially from f0 to f1 (no glide when f1 is 0) over
    // the layer's length; the envelope rises over `attack`, then falls at `decay` per second and
    // fades out over its last milliseconds; the filters are one-pole pairs (0: none).
    struct Layer
    {
        // The recipe rows set these fields with designated initializers, which must follow the
        // order of declaration, so moving a field here stops the rows from compiling. A field that
        // a row leaves out keeps its default, for example full gain.
        Wave wave = Wave::Sine;
        float f0 = 440.0f;
        float f1 = 0.0f;
        float gain = 1.0f;
        float start = 0.0f;
        float length = 0.0f; // 0: to the end of the sound
        float attack = 0.003f;
        // With 6, the layer is down to about 37 percent of its level a sixth of a second after the
        // attack. 0 holds the level until the final fade.
        float decay = 0.0f;
        float highpass = 0.0f;
        float lowpass = 0.0f;
        float vibratoHz = 0.0f;
        // A share of the pitch: 0.03 sways the frequency by 3 percent either way.
        float vibratoDepth = 0.0f;
        float tremoloHz = 0.0f;
        // How far the loudness dips: 0.3 moves it between 0.7 and 1 times the envelope, starting
        // from 0.85.
        float tremoloDepth = 0.0f;
    };

    // One row of the sound table, from which Render makes a whole clip.
    struct Recipe
    {
        // Both the key that SynthesizeGameSound looks up and the text that seeds the noise, so
        // renaming a slot also changes the noise in its sound.
        const char* slot;
        float seconds;
        // The level of the loudest sample once the layers are mixed. Render scales the whole clip
        // to it, so layer gains count only against one another.
        float peak;
        std::vector<Layer> layers;
    };

    // A musical note's frequency by its MIDI number.
    float Note(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

    // A fixed generator, so the builder writes the same bytes every time.
    struct Noise
    {
        // Must not start at 0: the shifts and exclusive-ors below would then leave it at 0, and
        // every sample would be -1.
        uint32_t state;
        float Next()
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Dividing by 2 to the 31st maps the 32-bit state onto 0 to 2, and the subtraction
            // centres it on the range -1 to 1.
            return static_cast<float>(state) / 2147483648.0f - 1.0f;
        }
    };

    // Gives each noise layer a seed made from its slot's name and its place in the recipe, so that
    // two noise layers of one sound don't run in step. Unsigned overflow wraps by definition,
    // which keeps the result the same everywhere.
    uint32_t Seed(const char* text, size_t layer)
    {
        uint32_t hash = 2166136261u;
        for (const char* c = text; *c != '\0'; ++c)
            hash = (hash ^ static_cast<uint8_t>(*c)) * 16777619u;
        // Counting from 1 lets the first layer change the hash too, since a factor of 0 would
        // leave it as it was.
        hash ^= static_cast<uint32_t>(layer + 1) * 0x9E3779B9u;
        // A hash of 0 is replaced because Noise can't leave that state.
        return hash == 0 ? 1u : hash;
    }

    // The share of the gap to its input that a one-pole filter closes in one sample. A cutoff of
    // 1200 Hz gives 1 - exp(-0.157), about 0.145. Without a cutoff it is 1, so the filter's state
    // equals its input at once.
    float Coefficient(float cutoff) { return cutoff > 0.0f ? 1.0f - std::exp(-kTwoPi * cutoff / kRate) : 1.0f; }

    // Takes the phase in cycles, not radians, and expects it within 0 to 1; the triangle and the
    // saw would leave the range -1 to 1 for a phase outside it.
    float Oscillator(Wave wave, float phase)
    {
        switch (wave)
        {
            case Wave::Sine: return std::sin(kTwoPi * phase);
            // Starts at its peak: phase 0 gives 1, 0.5 gives -1, and it climbs back to 1. The
            // envelope's rise from 0 hides that sudden start.
            case Wave::Triangle: return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
            case Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
            case Wave::Saw: return 2.0f * phase - 1.0f;
            case Wave::Noise: break;
        }
        return 0.0f;
    }

    // Adds the layers into a silent buffer one by one, each with its own oscillator, filters and
    // envelope, then scales the mix to the recipe's peak. Whatever `out` held before is replaced.
    void Render(const Recipe& recipe, std::vector<float>& out)
    {
        const size_t frames = static_cast<size_t>(recipe.seconds * kRate);
        out.assign(frames, 0.0f);
        for (size_t index = 0; index < recipe.layers.size(); ++index)
        {
            const Layer& layer = recipe.layers[index];
            // Start and end are both held to the buffer's size, so a layer that would run past the
            // end of the sound is cut there instead of writing outside the buffer.
            const size_t first = std::min(frames, static_cast<size_t>(layer.start * kRate));
            const float length = layer.length > 0.0f ? layer.length : recipe.seconds - layer.start;
            const size_t last = std::min(frames, first + static_cast<size_t>(length * kRate));
            // Generator, filter states and phase begin afresh for each layer, so a layer sounds
            // the same whatever was rendered before it.
            Noise noise{ Seed(recipe.slot, index) };
            const float low = Coefficient(layer.lowpass);
            const float high = Coefficient(layer.highpass);
            float low1 = 0.0f, low2 = 0.0f, highState = 0.0f, phase = 0.0f;
            for (size_t i = first; i < last; ++i)
            {
                // Time counts from the layer's own start, so a delayed layer still goes through
                // its full attack and glide.
                const float t = static_cast<float>(i - first) / kRate;
                float value;
                if (layer.wave == Wave::Noise)
                    value = noise.Next();
                else
                {
                    // Equal times give equal pitch ratios, as the ear hears them: a glide from
                    // 1500 to 800 Hz passes about 1095 Hz halfway, not 1150. A gliding layer needs
                    // an f0 above 0.
                    float frequency = layer.f1 > 0.0f ? layer.f0 * std::pow(layer.f1 / layer.f0, t / length) : layer.f0;
                    if (layer.vibratoDepth > 0.0f)
                        frequency *= 1.0f + layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoHz * t);
                    value = Oscillator(layer.wave, phase);
                    // The phase adds up step by step because the frequency may change with every
                    // sample; working it out as frequency times t would make the wave jump during
                    // glides and vibrato.
                    phase += frequency / kRate;
                    // Keeps only the fraction of the cycle, which Oscillator needs and which keeps
                    // the float precise through long sounds.
                    phase -= std::floor(phase);
                }
                // Two low-pass poles, then the high-pass as the signal less its own low-passed part.
                low1 += low * (value - low1);
                // The second pole smooths the output of the first, which doubles the steepness of
                // the cut.
                low2 += low * (low1 - low2);
                // Without a low-pass the raw value goes on; otherwise the smoothed one also feeds
                // the high-pass below, so a layer with both cutoffs keeps the band between them.
                value = layer.lowpass > 0.0f ? low2 : value;
                if (layer.highpass > 0.0f)
                {
                    // This state follows the slow part of the signal, and taking it away leaves
                    // the fast part.
                    highState += high * (value - highState);
                    value -= highState;
                }
                // A straight climb from 0 to 1. An attack of 0 starts at full level and avoids the
                // division.
                const float rise = layer.attack > 0.0f ? std::fmin(t / layer.attack, 1.0f) : 1.0f;
                // The time is held at 0 during the attack, so the fall starts only when the rise
                // is complete.
                const float fall = std::exp(-layer.decay * std::fmax(t - layer.attack, 0.0f));
                // Fades the last 6 ms, which is 288 frames, down to 1/288 on the final frame, so a
                // layer that is still loud doesn't end in a click. A layer shorter than that never
                // reaches full level.
                const float tail = std::fmin(static_cast<float>(last - i) / (0.006f * kRate), 1.0f);
                float envelope = rise * fall * tail;
                if (layer.tremoloDepth > 0.0f)
                    envelope *= 1.0f - layer.tremoloDepth * 0.5f * (1.0f + std::sin(kTwoPi * layer.tremoloHz * t));
                // Layers overlap, so each adds to what is there. The sum may pass 1 until the
                // scaling below.
                out[i] += layer.gain * envelope * value;
            }
        }
        // Finds the largest swing in either direction: a mix that reaches 1.2 with a peak of 0.6
        // is halved. A silent mix is left alone, as it would divide by 0.
        float loudest = 0.0f;
        for (float sample : out)
            loudest = std::fmax(loudest, std::fabs(sample));
        if (loudest > 0.0f)
            for (float& sample : out)
                sample *= recipe.peak / loudest;
    }

    // A crowd: a band of noise that swells and shimmers, under a few voices that waver.
    std::vector<Layer> Crowd(float seconds, float attack, float decay, float pitch)
    {
        // The voices stand at 1, 1.26 and 1.5 times the pitch, close to a major chord. Their
        // different start times and vibrato rates keep them from moving as one. Only the last
        // voice uses `seconds`: in a 1.8 s cheer it sounds from 0.15 to 1.23 s, while the others
        // run to the end.
        return {
            { .wave = Wave::Noise, .gain = 1.0f, .attack = attack, .decay = decay, .highpass = 250.0f, .lowpass = 1600.0f, .tremoloHz = 7.0f, .tremoloDepth = 0.3f },
            { .wave = Wave::Saw, .f0 = pitch, .gain = 0.12f, .attack = attack, .decay = decay, .lowpass = 1200.0f, .vibratoHz = 5.5f, .vibratoDepth = 0.03f },
            { .wave = Wave::Saw, .f0 = pitch * 1.26f, .gain = 0.10f, .start = 0.08f, .attack = attack, .decay = decay, .lowpass = 1400.0f, .vibratoHz = 4.3f, .vibratoDepth = 0.04f },
            { .wave = Wave::Triangle, .f0 = pitch * 1.5f, .f1 = pitch * 1.7f, .gain = 0.10f, .start = 0.15f, .length = seconds * 0.6f, .attack = attack, .decay = decay, .vibratoHz = 6.1f, .vibratoDepth = 0.05f },
        };
    }

    // A skate's stroke: a scrape of high noise that rises and falls quickly.
    std::vector<Layer> Stroke(float seconds, float band)
    {
        // The main scrape's attack and decay scale with the stroke's length, so short and long
        // strokes share one shape. A band of 2400 Hz keeps roughly 2400 to 6240 Hz. The thin layer
        // above it has fixed times.
        return {
            { .wave = Wave::Noise, .gain = 1.0f, .attack = seconds * 0.25f, .decay = 9.0f / seconds, .highpass = band, .lowpass = band * 2.6f },
            { .wave = Wave::Noise, .gain = 0.3f, .attack = 0.01f, .decay = 20.0f, .highpass = 6000.0f },
        };
    }

    // A struck bell's note: the fundamental and its bright partials ring out.
    std::vector<Layer> Bell(float frequency, float seconds)
    {
        // The partials are not whole multiples of the fundamental, which gives the metallic ring,
        // and the higher ones die sooner. At 0.5 s the three decay at 12, 24 and 40 per second.
        return {
            { .wave = Wave::Sine, .f0 = frequency, .gain = 1.0f, .attack = 0.002f, .decay = 6.0f / seconds },
            { .wave = Wave::Sine, .f0 = frequency * 2.76f, .gain = 0.4f, .attack = 0.002f, .decay = 12.0f / seconds },
            { .wave = Wave::Sine, .f0 = frequency * 5.4f, .gain = 0.2f, .attack = 0.002f, .decay = 20.0f / seconds },
        };
    }

    // Notes one after another, each a layer of the wave.
    std::vector<Layer> Arpeggio(Wave wave, std::initializer_list<int> notes, float step, float ring, float lowpass)
    {
        // Notes begin `step` apart and last `ring`, so they overlap when the ring is longer. The
        // recipe must be long enough for the last one: three notes with 0.12 and 0.4 end at 0.64
        // s, inside the 0.7 s of "play-results".
        std::vector<Layer> layers;
        float start = 0.0f;
        for (int note : notes)
        {
            // The decay follows the ring, so any note is down to about 5 percent at its end before
            // the closing fade. A lowpass of 0 leaves the wave unfiltered.
            layers.push_back({ .wave = wave, .f0 = Note(note), .gain = 0.6f, .start = start, .length = ring, .attack = 0.004f, .decay = 3.0f / ring, .lowpass = lowpass });
            start += step;
        }
        return layers;
    }

    // The table that both lookups read; its order is the order GameSoundSlots reports. It is built
    // on the first call and kept. In "run-loop" the tremolo rates fit whole cycles into the 4 s,
    // three and two, so the swell is at the same point at both ends.
    const std::vector<Recipe>& Recipes()
    {
        static const std::vector<Recipe> recipes = {
            // The duel's bed: the crowd's murmur, even, so it loops.
            { "run-loop", 4.0f, 0.35f,
                { { .wave = Wave::Noise, .attack = 0.05f, .highpass = 200.0f, .lowpass = 900.0f, .tremoloHz = 0.75f, .tremoloDepth = 0.35f },
                    { .wave = Wave::Saw, .f0 = 180.0f, .gain = 0.08f, .attack = 0.05f, .lowpass = 700.0f, .vibratoHz = 3.0f, .vibratoDepth = 0.04f, .tremoloHz = 0.5f, .tremoloDepth = 0.6f } } },
            { "menu-click", 0.05f, 0.6f,
                { { .wave = Wave::Sine, .f0 = 2400.0f, .f1 = 1700.0f, .attack = 0.001f, .decay = 90.0f },
                    { .wave = Wave::Noise, .gain = 0.5f, .length = 0.01f, .attack = 0.0005f, .decay = 400.0f, .highpass = 3000.0f } } },
            { "menu-close", 0.09f, 0.55f, { { .wave = Wave::Triangle, .f0 = 1500.0f, .f1 = 800.0f, .attack = 0.002f, .decay = 40.0f } } },
            { "play-open", 0.3f, 0.5f, { { .wave = Wave::Square, .f0 = 440.0f, .f1 = 880.0f, .attack = 0.01f, .decay = 6.0f, .lowpass = 2200.0f } } },
            { "play-swish", 0.3f, 0.6f, { { .wave = Wave::Noise, .attack = 0.12f, .decay = 14.0f, .highpass = 700.0f, .lowpass = 3500.0f } } },
            { "play-encounter-1", 0.45f, 0.6f,
                { { .wave = Wave::Saw, .f0 = Note(57), .attack = 0.02f, .decay = 4.0f, .lowpass = 1800.0f },
                    { .wave = Wave::Saw, .f0 = Note(61), .attack = 0.02f, .decay = 4.0f, .lowpass = 1800.0f } } },
            { "play-encounter-2", 0.45f, 0.6f,
                { { .wave = Wave::Saw, .f0 = Note(55), .attack = 0.02f, .decay = 4.0f, .lowpass = 1500.0f },
                    { .wave = Wave::Saw, .f0 = Note(62), .attack = 0.02f, .decay = 4.0f, .lowpass = 1500.0f } } },
            { "play-results", 0.7f, 0.55f, Arpeggio(Wave::Square, { 72, 76, 79 }, 0.12f, 0.4f, 3000.0f) },
            { "play-record", 1.0f, 0.6f, Arpeggio(Wave::Square, { 79, 84, 88, 91 }, 0.1f, 0.6f, 4000.0f) },
            { "play-cheer-1", 1.8f, 0.7f, Crowd(1.8f, 0.25f, 1.4f, 330.0f) },
            { "play-cheer-2", 2.2f, 0.7f, Crowd(2.2f, 0.35f, 1.1f, 290.0f) },
            { "play-countdown", 0.16f, 0.5f, { { .wave = Wave::Sine, .f0 = 880.0f, .attack = 0.003f, .decay = 8.0f } } },
            // The stick on the puck: a sharp crack over a short knock.
            { "run-end-shot", 0.25f, 0.85f,
                { { .wave = Wave::Noise, .length = 0.04f, .attack = 0.0005f, .decay = 110.0f, .highpass = 1500.0f },
                    { .wave = Wave::Sine, .f0 = 170.0f, .f1 = 60.0f, .gain = 0.8f, .attack = 0.001f, .decay = 22.0f } } },
            // The goal horn: a blaring chord of saws with a touch of vibrato.
            { "run-end-scored", 1.8f, 0.75f,
                { { .wave = Wave::Saw, .f0 = 175.0f, .attack = 0.06f, .decay = 0.4f, .lowpass = 1800.0f, .vibratoHz = 5.0f, .vibratoDepth = 0.004f },
                    { .wave = Wave::Saw, .f0 = 220.5f, .attack = 0.06f, .decay = 0.4f, .lowpass = 1800.0f, .vibratoHz = 5.0f, .vibratoDepth = 0.004f },
                    { .wave = Wave::Saw, .f0 = 262.0f, .gain = 0.7f, .attack = 0.06f, .decay = 0.4f, .lowpass = 1800.0f, .vibratoHz = 5.0f, .vibratoDepth = 0.004f },
                    { .wave = Wave::Square, .f0 = 87.5f, .gain = 0.4f, .attack = 0.06f, .decay = 0.4f, .lowpass = 600.0f } } },
            { "run-end-missed", 0.7f, 0.55f, { { .wave = Wave::Square, .f0 = 392.0f, .f1 = 196.0f, .attack = 0.01f, .decay = 2.5f, .lowpass = 1200.0f } } },
            { "player-stroke-1", 0.22f, 0.55f, Stroke(0.22f, 2400.0f) },
            { "player-stroke-2", 0.19f, 0.5f, Stroke(0.19f, 2900.0f) },
            { "player-stroke-3", 0.25f, 0.5f, Stroke(0.25f, 2100.0f) },
            { "player-brake", 0.5f, 0.6f, { { .wave = Wave::Noise, .attack = 0.02f, .decay = 4.0f, .highpass = 3200.0f, .lowpass = 9000.0f, .tremoloHz = 35.0f, .tremoloDepth = 0.5f } } },
            { "player-spare", 0.25f, 0.5f, { { .wave = Wave::Sine, .f0 = 660.0f, .f1 = 990.0f, .attack = 0.005f, .decay = 8.0f } } },
            { "player-sink", 0.8f, 0.6f,
                { { .wave = Wave::Sine, .f0 = 600.0f, .f1 = 110.0f, .attack = 0.01f, .decay = 3.0f },
                    { .wave = Wave::Noise, .gain = 0.6f, .length = 0.4f, .attack = 0.02f, .decay = 8.0f, .lowpass = 600.0f } } },
            // The coin: two quick bright notes, the second ringing.
            { "player-coin", 0.35f, 0.55f,
                { { .wave = Wave::Square, .f0 = Note(83), .length = 0.08f, .attack = 0.002f, .lowpass = 6000.0f },
                    { .wave = Wave::Square, .f0 = Note(88), .start = 0.07f, .attack = 0.002f, .decay = 9.0f, .lowpass = 6000.0f } } },
            { "player-knock", 0.3f, 0.7f,
                { { .wave = Wave::Sine, .f0 = 140.0f, .f1 = 80.0f, .attack = 0.001f, .decay = 16.0f },
                    { .wave = Wave::Noise, .gain = 0.5f, .length = 0.06f, .attack = 0.001f, .decay = 50.0f, .lowpass = 2500.0f } } },
            { "player-unlock", 0.8f, 0.55f, Arpeggio(Wave::Triangle, { 84, 88, 91, 96 }, 0.09f, 0.5f, 0.0f) },
            { "player-reward", 0.9f, 0.5f,
                { { .wave = Wave::Sine, .f0 = 1760.0f, .attack = 0.02f, .decay = 3.0f, .tremoloHz = 12.0f, .tremoloDepth = 0.6f },
                    { .wave = Wave::Sine, .f0 = 2637.0f, .gain = 0.5f, .start = 0.1f, .attack = 0.02f, .decay = 3.5f, .tremoloHz = 9.0f, .tremoloDepth = 0.6f } } },
            { "player-stumble", 0.25f, 0.6f,
                { { .wave = Wave::Noise, .length = 0.15f, .attack = 0.003f, .decay = 25.0f, .lowpass = 1200.0f },
                    { .wave = Wave::Sine, .f0 = 210.0f, .f1 = 140.0f, .gain = 0.6f, .attack = 0.003f, .decay = 12.0f } } },
            { "effect-options", 0.1f, 0.5f, { { .wave = Wave::Sine, .f0 = 700.0f, .f1 = 500.0f, .attack = 0.002f, .decay = 30.0f } } },
            // A fall on the ice: a deep thud, a slide and chips of ice.
            { "effect-knock-down", 0.6f, 0.85f,
                { { .wave = Wave::Sine, .f0 = 75.0f, .f1 = 38.0f, .attack = 0.002f, .decay = 6.0f },
                    { .wave = Wave::Noise, .gain = 0.7f, .attack = 0.003f, .decay = 7.0f, .lowpass = 900.0f },
                    { .wave = Wave::Noise, .gain = 0.25f, .length = 0.2f, .attack = 0.002f, .decay = 20.0f, .highpass = 4500.0f } } },
            { "effect-delayed", 0.5f, 0.5f, { { .wave = Wave::Noise, .attack = 0.3f, .decay = 6.0f, .highpass = 400.0f, .lowpass = 2500.0f } } },
            { "effect-moving", 2.0f, 0.4f, { { .wave = Wave::Saw, .f0 = 62.0f, .attack = 0.02f, .lowpass = 420.0f, .tremoloHz = 8.0f, .tremoloDepth = 0.4f } } },
            { "effect-loop", 2.0f, 0.35f, { { .wave = Wave::Square, .f0 = 110.0f, .attack = 0.02f, .lowpass = 600.0f, .tremoloHz = 3.0f, .tremoloDepth = 0.5f } } },
            { "effect-crushed-1", 0.45f, 0.75f,
                { { .wave = Wave::Noise, .attack = 0.002f, .decay = 8.0f, .lowpass = 3000.0f, .tremoloHz = 40.0f, .tremoloDepth = 0.7f },
                    { .wave = Wave::Saw, .f0 = 80.0f, .f1 = 40.0f, .gain = 0.5f, .attack = 0.002f, .decay = 7.0f, .lowpass = 500.0f } } },
            { "effect-crushed-2", 0.5f, 0.75f,
                { { .wave = Wave::Noise, .attack = 0.002f, .decay = 6.0f, .lowpass = 2000.0f, .tremoloHz = 28.0f, .tremoloDepth = 0.7f },
                    { .wave = Wave::Sine, .f0 = 60.0f, .f1 = 30.0f, .gain = 0.7f, .attack = 0.002f, .decay = 6.0f } } },
            { "effect-unlock-1", 0.5f, 0.5f, Bell(Note(72), 0.5f) },
            { "effect-unlock-2", 0.5f, 0.5f, Bell(Note(76), 0.5f) },
            { "effect-unlock-3", 0.7f, 0.55f, Bell(Note(79), 0.7f) },
        };
        return recipes;
    }

    // The music: sixteen bars at 120 beats a minute in four sections of four bars. The first plays
    // the tune over the bass; the second adds a pad and the kick and snare; the third takes other
    // chords and a tune of its own with the hi-hat; the fourth is the first tune with everything.
    constexpr float kEighth = 0.25f;
    // MIDI note numbers, one for each eighth: 32 of them fill the four bars of a section.
    const int kTuneA[32] = { 76, 79, 84, 79, 76, 79, 76, 74, 72, 76, 81, 76, 72, 76, 81, 79, 81, 77, 72, 77, 81, 84, 81, 77, 79, 71, 74, 79, 83, 79, 74, 71 };
    const int kTuneB[32] = { 81, 76, 72, 76, 81, 84, 83, 81, 77, 72, 69, 72, 77, 81, 79, 77, 76, 72, 67, 72, 76, 79, 84, 79, 79, 74, 71, 74, 79, 83, 86, 83 };
    // One bass note for each bar of a section. The bass and pad tables are read with the same bar
    // index, so a chord changed in one needs its match in the other.
    const int kBassA[4] = { 48, 45, 41, 43 };
    const int kBassB[4] = { 45, 41, 48, 43 };
    const int kPadA[4][3] = { { 60, 64, 67 }, { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 } };
    // The third chord has its fifth at the bottom, while the bass row supplies the root.
    const int kPadB[4][3] = { { 57, 60, 64 }, { 53, 57, 60 }, { 55, 60, 64 }, { 55, 59, 62 } };

    // A plucked note t seconds after its start: a quick rise, then a fall; a touch of the octave
    // above brightens the tune.
    float Pluck(float frequency, float t, float decay, float octave)
    {
        // The envelope and both sines are 0 at t = 0, so a note starts without a click.
        const float envelope = std::fmin(t / 0.005f, 1.0f) * std::exp(-t * decay);
        return envelope * (std::sin(kTwoPi * frequency * t) + octave * std::sin(2.0f * kTwoPi * frequency * t));
    }

    // Works out each sample from its time alone, apart from the noise and the two drum filters,
    // which carry state from one sample to the next.
    std::vector<float> RenderMusic()
    {
        const size_t frames = static_cast<size_t>(kGameMusicSeconds * kRate);
        std::vector<float> out(frames);
        // Frequencies are looked up from here because the loop below runs 1,536,000 times and Note
        // calls pow.
        float tune[2][32];
        float bass[2][4];
        float pad[2][4][3];
        for (int n = 0; n < 32; ++n)
        {
            tune[0][n] = Note(kTuneA[n]);
            tune[1][n] = Note(kTuneB[n]);
        }
        for (int bar = 0; bar < 4; ++bar)
        {
            bass[0][bar] = Note(kBassA[bar]);
            bass[1][bar] = Note(kBassB[bar]);
            for (int k = 0; k < 3; ++k)
            {
                pad[0][bar][k] = Note(kPadA[bar][k]);
                pad[1][bar][k] = Note(kPadB[bar][k]);
            }
        }
        // A fixed seed other than 0 gives the same drums on every run.
        Noise noise{ 0x51A7E5u };
        float hatState = 0.0f;
        float snareState = 0.0f;
        const float hatPole = Coefficient(7000.0f);
        const float snarePole = Coefficient(1800.0f);
        for (size_t i = 0; i < frames; ++i)
        {
            const float time = static_cast<float>(i) / kRate;
            // Every position in the piece comes from the eighth count. At 17.3 s the eighth is 69,
            // the beat 34, the bar 8 and the section 2, so the second set plays its tune note 69 %
            // 32 = 5 over the chord of bar 0.
            const int eighth = static_cast<int>(time / kEighth);
            const int beat = eighth / 2;
            const int bar = beat / 4;
            const int section = (bar / 4) % 4;
            // Sections count from 0, so only the third takes the second tune and chords.
            const int set = section == 2 ? 1 : 0;
            // These three are the times since the current eighth, beat and bar began, and they
            // drive the envelopes. At 17.3 s they are 0.05, 0.3 and 1.3 s.
            const float sinceEighth = time - static_cast<float>(eighth) * kEighth;
            const float sinceBeat = time - static_cast<float>(beat) * 2.0f * kEighth;
            const float sinceBar = time - static_cast<float>(bar) * 8.0f * kEighth;
            float sample = 0.2f * Pluck(tune[set][eighth % 32], sinceEighth, 6.0f, section == 2 ? 0.5f : 0.3f);
            // The bass is struck again on each beat but changes its note only with the bar.
            sample += 0.26f * Pluck(bass[set][bar % 4], sinceBeat, 4.0f, 0.0f);
            // Drawn for every sample, even where no drum sounds, so the snare and the hi-hat share
            // one value and the sequence depends only on the frame.
            const float white = noise.Next();
            if (section >= 1)
            {
                // The pad swells over each bar.
                const float swell = 0.05f * std::fmin(sinceBar / 0.4f, 1.0f) * std::exp(-sinceBar * 0.6f);
                // The phase restarts with the bar, at the moment the swell is 0, so the new chord
                // enters silently.
                for (int k = 0; k < 3; ++k)
                    sample += swell * std::sin(kTwoPi * pad[set][bar % 4][k] * sinceBar);
                // The kick on beats one and three, the snare on two and four.
                if (beat % 2 == 0)
                {
                    // The pitch term starts at 140 Hz and drops towards 50, about 54 after 0.1 s,
                    // which gives the kick its thump.
                    const float pitch = 50.0f + 90.0f * std::exp(-sinceBeat * 30.0f);
                    sample += 0.3f * std::exp(-sinceBeat * 18.0f) * std::sin(kTwoPi * pitch * sinceBeat);
                }
                else
                {
                    snareState += snarePole * (white - snareState);
                    // The noise less its slow part leaves the bright rattle, which fades within
                    // the beat.
                    sample += 0.16f * std::exp(-sinceBeat * 22.0f) * (white - snareState);
                }
            }
            if (section >= 2)
            {
                // The same high-pass as the snare's with a higher cutoff, struck on each eighth.
                // Its level is down to about 3 percent after 0.05 s.
                hatState += hatPole * (white - hatState);
                sample += 0.06f * std::exp(-sinceEighth * 70.0f) * (white - hatState);
            }
            // The music isn't scaled to its loudest sample as Render's sounds are, so this clamp
            // is what holds the range.
            out[i] = std::fmax(-1.0f, std::fmin(1.0f, sample));
        }
        return out;
    }
}

std::vector<float> SynthesizeGameSound(const std::string& slot)
{
    // Stays empty when no row matches, which is how a caller learns that the slot has no voice. A
    // match is rendered anew on each call.
    std::vector<float> samples;
    for (const Recipe& recipe : Recipes())
        if (slot == recipe.slot)
        {
            Render(recipe, samples);
            break;
        }
    return samples;
}

std::vector<std::string> GameSoundSlots()
{
    // Read from the same table as the synthesis, so each name returned here has a sound.
    std::vector<std::string> slots;
    for (const Recipe& recipe : Recipes())
        slots.emplace_back(recipe.slot);
    return slots;
}

const std::vector<float>& GameMusicSamples()
{
    // Every data folder a test writes encodes the music again: it is worked out once a process.
    static const std::vector<float> music = RenderMusic();
    // The reference stays valid until the program ends, so callers can read the samples without
    // copying them.
    return music;
}

std::string EncodeMonoWav(const std::vector<float>& samples, int32_t sampleRate)
{
    // The size fields of the format are 32 bits wide, so 36 + 2 * frames has to fit in them.
    const uint32_t frames = static_cast<uint32_t>(samples.size());
    std::string wav;
    wav.reserve(44 + 2 * static_cast<size_t>(frames));
    // Writes the lowest byte first, as WAV requires, whatever the machine's own byte order: 48000
    // in four bytes becomes 80 BB 00 00.
    const auto word = [&wav](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    wav += "RIFF";
    // Counts all that follows this field: the 36 remaining header bytes and the samples.
    word(36 + frames * 2, 4);
    wav += "WAVEfmt ";
    // The format block is 16 bytes: PCM, one channel, the sample rate, the bytes per second (96000
    // at 48000 Hz), 2 bytes per frame and 16 bits per sample.
    word(16, 4);
    word(1, 2);
    word(1, 2);
    word(static_cast<uint32_t>(sampleRate), 4);
    word(static_cast<uint32_t>(sampleRate) * 2, 4);
    word(2, 2);
    word(16, 2);
    wav += "data";
    word(frames * 2, 4);
    const size_t start = wav.size();
    wav.resize(start + 2 * static_cast<size_t>(frames));
    // Taken after the final resize, because growing the string could move its bytes. With no
    // samples it points at the terminator, nothing is written, and the result is the header alone.
    char* out = &wav[start];
    for (uint32_t i = 0; i < frames; ++i)
    {
        // Clamping comes before the conversion, since a sample of 1.5 would become 49151 and not
        // fit in 16 bits.
        const float sample = std::fmax(-1.0f, std::fmin(1.0f, samples[i]));
        // The scale is the same for both signs, so -1 becomes -32767. Going through an unsigned
        // value gives the plain bit pattern to split into bytes: -0.5 rounds to -16384, which is
        // 0xC000 and is stored as 00 C0.
        const uint16_t value = static_cast<uint16_t>(static_cast<int16_t>(std::lround(sample * 32767.0f)));
        out[2 * i] = static_cast<char>(value & 0xFF);
        out[2 * i + 1] = static_cast<char>(value >> 8);
    }
    return wav;
}
