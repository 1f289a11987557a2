// The per-frame step of one axis: joystick dead zone and scale, mouse scale, key ramps with snap
// and gravity.
#include "Runtime/Input/InputAxis.h"

#include <algorithm>

#include "Runtime/Core/Hash/FNV1aHash.h"
#include "Runtime/Input/InputManager.h"

// Steps one virtual axis per frame from the state the input manager holds. Update picks the source
// by m_Type: joystick and mouse axes are computed afresh from the current input, while key axes
// ramp from the previous m_Value, so their result depends on earlier frames. Inversion is applied
// last and undone first, which lets the stepping work on the plain sign.
InputAxis::InputAxis()
    : m_PositiveButton(0)
    , m_NegativeButton(0)
    , m_AltPositiveButton(0)
    , m_AltNegativeButton(0)
    , m_JoyNum(0)
    , m_Type(kAxisTypeKeyOrMouseButton)
    , m_Axis(0)
    , m_Gravity(0.0f)
    , m_Dead(0.001f)
    , m_Sensitivity(0.1f)
    , m_Snap(false)
    , m_Invert(false)
    , m_NameHash(FNV1aHash(""))
    , m_Value(0.0f)
    , m_RawValue(0.0f)
{
}

void InputAxis::SetName(const char* name)
{
    m_Name = name != nullptr ? name : "";
    UpdateNameHash();
}

void InputAxis::UpdateNameHash()
{
    // HasName rejects on the hash before it looks at the text, so a name changed without this call
    // would no longer be found.
    m_NameHash = FNV1aHash(m_Name.c_str());
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored value of an inverted axis is negated; undo that before stepping it.
    if (m_Invert)
        m_Value = -m_Value;

    switch (m_Type)
    {
        case kAxisTypeJoystickAxis:
        {
            m_RawValue = input.GetJoystickAxis(m_JoyNum, m_Axis);
            // Past the dead zone the rest is stretched to start at 0, so the value does not jump
            // at the edge. With dead zone 0.19 and sensitivity 1, a raw 0.595 gives (0.595 - 0.19)
            // / 0.81 = 0.5.
            const float v = m_Sensitivity * m_RawValue;
            if (v > 1.0f)
                m_Value = 1.0f;
            else if (v < -1.0f)
                m_Value = -1.0f;
            else if (v > -m_Dead && v < m_Dead)
                m_Value = 0.0f;
            else if (v > 0.0f)
                m_Value = (v - m_Dead) / (1.0f - m_Dead);
            else
                m_Value = -((-v - m_Dead) / (1.0f - m_Dead));
            break;
        }
        case kAxisTypeMouseMovement:
        {
            switch (m_Axis)
            {
                case kMouseChannelX: m_RawValue = input.GetMouseDelta().x; break;
                case kMouseChannelY: m_RawValue = input.GetMouseDelta().y; break;
                case kMouseChannelScrollX: m_RawValue = input.GetMouseScrollDelta().x; break;
                default: m_RawValue = input.GetMouseScrollDelta().y; break;
            }
            // Already a per-frame movement, so there is no deltaTime, and no clamp either: a delta
            // of 40 at sensitivity 0.1 gives 4.
            m_Value = m_Sensitivity * m_RawValue;
            break;
        }
        case kAxisTypeKeyOrMouseButton:
            UpdateKeyValue(input, deltaTime);
            break;
        default:
            break;
    }

    if (m_Invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

void InputAxis::UpdateKeyValue(const InputManager& input, float deltaTime)
{
    const bool positive = input.GetKey(m_PositiveButton) || input.GetKey(m_AltPositiveButton);
    const bool negative = input.GetKey(m_NegativeButton) || input.GetKey(m_AltNegativeButton);
    m_RawValue = 0.0f;

    // Opposite keys cancel: the raw value is 0 and the smoothed value stays where it was, with no
    // gravity.
    if (positive && negative)
        return;

    if (positive)
    {
        // With snap, a reversal spends this step on reaching 0 and ramps from the next one.
        // Without it, at sensitivity 3, gravity 3 and a delta of 0.1, -0.5 goes to -0.2, then
        // gravity adds 0.3 more and gives 0.1.
        if (m_Snap && m_Value < 0.0f)
        {
            m_Value = 0.0f;
        }
        else
        {
            m_Value += m_Sensitivity * deltaTime;
            // Still coming back from the other side: gravity helps.
            if (m_Value < 0.0f)
                m_Value += m_Gravity * deltaTime;
        }
        m_Value = std::min(m_Value, 1.0f);
        m_RawValue = 1.0f;
    }
    else if (negative)
    {
        // Mirror of the positive branch, with the floor at -1.
        if (m_Snap && m_Value > 0.0f)
        {
            m_Value = 0.0f;
        }
        else
        {
            m_Value -= m_Sensitivity * deltaTime;
            if (m_Value > 0.0f)
                m_Value -= m_Gravity * deltaTime;
        }
        m_Value = std::max(m_Value, -1.0f);
        m_RawValue = -1.0f;
    }
    else if (m_Gravity != 0.0f)
    {
        // Falls back toward 0 and stops exactly there, never overshooting.
        if (m_Value > 0.0f)
            m_Value = std::max(m_Value - m_Gravity * deltaTime, 0.0f);
        else if (m_Value < 0.0f)
            m_Value = std::min(m_Value + m_Gravity * deltaTime, 0.0f);
    }
}
