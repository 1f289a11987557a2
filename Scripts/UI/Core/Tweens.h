// The two values the UI animates: colours (a graphic's cross-fade) and single floats (a list's
// fade). Each describes one animation for TweenRunner<T>: its start and target, its length, its time
// base and the listeners that receive every step.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine::UI
{
    // Turns a fraction between 0 and 1 into a colour or a float and sends it to the listeners of
    // an event. The caller fills in the ends, duration and time base, adds at least one listener,
    // and then hands the value to a runner, which copies it. The runner's routine asks ValidTarget
    // first, then reads the duration and time base and calls TweenValue with a growing fraction.
    // Copies made after the first listener was added share one event object, while the other
    // fields belong to each copy.
    enum class ColorTweenMode : int32_t
    {
        TweenAll = 0,
        TweenRgb = 1,
        TweenAlpha = 2,
    };
    TARMIC_ENUM(ColorTweenMode, "OrvixEngine.UI.CoroutineTween", "ColorTweenMode", { "TweenAll", 0 }, { "TweenRgb", 1 }, { "TweenAlpha", 2 })

    struct ColorTweenValue
    {
        using Callback = Events::ScriptEvent1<Color>;

        TARMIC_STRUCT(ColorTweenValue, "OrvixEngine.UI.CoroutineTween", "ColorTweenValue")
        TARMIC_FIELD(Callback*, m_OnChange, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Color, m_StartColor, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Color, m_TargetColor, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ColorTweenMode, m_TweenMode, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Duration, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_IgnoreTimeScale, Tarmic::kFieldPrivate)
        TARMIC_METHOD(TweenValue)
        TARMIC_METHOD(AddOnChangedCallback)
        TARMIC_METHOD(ValidTarget)
        TARMIC_METHOD(GetIgnoreTimeScale)
        TARMIC_METHOD(GetDuration)

        // Nothing without listeners; otherwise the colour at the clamped fraction, the channels the
        // mode keeps still taken from the start colour.
        void TweenValue(float fraction)
        {
            // The event is created by the first AddOnChangedCallback, so without this test a value
            // that has no listener would call Invoke on null.
            if (!ValidTarget())
                return;
            const float t = std::clamp(fraction, 0.0f, 1.0f);
            // Each channel moves in a straight line from start to target: red from 0.2 to 1.0 at t
            // = 0.25 gives 0.2 + 0.8 * 0.25 = 0.4.
            Color color = Color::Make(m_StartColor.r + (m_TargetColor.r - m_StartColor.r) * t, m_StartColor.g + (m_TargetColor.g - m_StartColor.g) * t,
                m_StartColor.b + (m_TargetColor.b - m_StartColor.b) * t, m_StartColor.a + (m_TargetColor.a - m_StartColor.a) * t);
            // All four channels are already blended, and the mode then puts back those that must
            // not move. TweenRgb restores the start alpha and TweenAlpha the start red, green and
            // blue; TweenAll leaves the blend as it is.
            if (m_TweenMode == ColorTweenMode::TweenRgb)
                color.a = m_StartColor.a;
            else if (m_TweenMode == ColorTweenMode::TweenAlpha)
                color = Color::Make(m_StartColor.r, m_StartColor.g, m_StartColor.b, color.a);
            m_OnChange->Invoke(color);
        }

        // Add listeners before passing the value to StartTween. A copy taken while the event is
        // still null stays without one, and its routine ends on the first step.
        void AddOnChangedCallback(Events::EventAction1<Color>* callback)
        {
            // Created on first use, so a null event doubles as the sign that nobody listens.
            if (m_OnChange == nullptr)
                m_OnChange = Callback::New();
            m_OnChange->AddListener(callback);
        }

        // Tells whether a listener was ever added; it does not look at the object being animated.
        // Nothing in this type sets the event back to null.
        bool ValidTarget() { return m_OnChange != nullptr; }
        bool GetIgnoreTimeScale() { return m_IgnoreTimeScale; }
        // Measured against the summed frame times of the chosen time base. Zero makes the tween
        // jump to its target on the first step.
        float GetDuration() { return m_Duration; }

        Color get_startColor() const { return m_StartColor; }
        // The setters change this copy alone. A tween already handed to a runner keeps the ends,
        // mode and duration it was started with.
        void set_startColor(Color value) { m_StartColor = value; }
        Color get_targetColor() const { return m_TargetColor; }
        void set_targetColor(Color value) { m_TargetColor = value; }
        ColorTweenMode get_tweenMode() const { return m_TweenMode; }
        void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
        float get_duration() const { return m_Duration; }
        void set_duration(float value) { m_Duration = value; }
        bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
        void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    };

    // The single-number counterpart of the colour tween, with the same listener rules but no mode,
    // since there is one channel to blend.
    struct FloatTweenValue
    {
        using Callback = Events::ScriptEvent1<float>;

        TARMIC_STRUCT(FloatTweenValue, "OrvixEngine.UI.CoroutineTween", "FloatTweenValue")
        TARMIC_FIELD(Callback*, m_OnChange, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_StartValue, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_TargetValue, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Duration, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_IgnoreTimeScale, Tarmic::kFieldPrivate)
        TARMIC_METHOD(TweenValue)
        TARMIC_METHOD(AddOnChangedCallback)
        TARMIC_METHOD(ValidTarget)
        TARMIC_METHOD(GetIgnoreTimeScale)
        TARMIC_METHOD(GetDuration)

        void TweenValue(float fraction)
        {
            // Without a listener m_OnChange is null and there is nobody to receive the number.
            if (!ValidTarget())
                return;
            // A fade from 1 to 0 at fraction 0.25 sends 1 + (0 - 1) * 0.25 = 0.75. The clamp keeps
            // a fraction outside 0 to 1 from passing either end.
            m_OnChange->Invoke(m_StartValue + (m_TargetValue - m_StartValue) * std::clamp(fraction, 0.0f, 1.0f));
        }

        void AddOnChangedCallback(Events::EventAction1<float>* callback)
        {
            // The first listener creates the event, which also makes ValidTarget true. Later
            // listeners join the same event and so do copies made from here on.
            if (m_OnChange == nullptr)
                m_OnChange = Callback::New();
            m_OnChange->AddListener(callback);
        }

        // The routine asks this once, before its first step; TweenValue asks it again on each
        // call.
        bool ValidTarget() { return m_OnChange != nullptr; }
        bool GetIgnoreTimeScale() { return m_IgnoreTimeScale; }
        float GetDuration() { return m_Duration; }

        float get_startValue() const { return m_StartValue; }
        void set_startValue(float value) { m_StartValue = value; }
        float get_targetValue() const { return m_TargetValue; }
        void set_targetValue(float value) { m_TargetValue = value; }
        float get_duration() const { return m_Duration; }
        void set_duration(float value) { m_Duration = value; }
        bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
        void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::ColorTweenValue)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::FloatTweenValue)
