// One named virtual axis of the input manager: keys, mouse movement or a joystick axis turned into
// a smoothed value between -1 and 1.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Memory/LabelAllocator.h"

class InputManager;

typedef std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemInput>> InputString;

enum InputAxisType : int32_t
{
    kAxisTypeKeyOrMouseButton = 0,
    kAxisTypeMouseMovement = 1,
    kAxisTypeJoystickAxis = 2,
};

// Mouse channels of a mouse-movement axis (`axis`); any other value reads the scroll wheel's y.
enum InputMouseChannel : int32_t
{
    kMouseChannelX = 0,
    kMouseChannelY = 1,
    kMouseChannelScrollY = 2,
    kMouseChannelScrollX = 3,
};

class InputAxis
{
public:
    // Empty texts, no keys, type 0, values 0, dead zone 0.001, sensitivity 0.1, no snap or invert.
    InputAxis();

    void SetName(const char* name);
    const InputString& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }
    // The hash is compared first; the text only on a hash match.
    bool HasName(const char* name, uint32_t nameHash) const { return m_NameHash == nameHash && m_Name == name; }

    // One frame's step; deltaTime is the time manager's scaled frame delta.
    void Update(const InputManager& input, float deltaTime);

    float GetValue() const { return m_Value; }
    float GetRawValue() const { return m_RawValue; }
    void SetValue(float value) { m_Value = value; }
    void SetRawValue(float value) { m_RawValue = value; }
    void ResetValues()
    {
        m_Value = 0.0f;
        m_RawValue = 0.0f;
    }

    // Keys are stored as key names; the field walk is in InputManagerTransfer.h.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "InputAxis"; }

    InputString m_DescriptiveName;
    InputString m_DescriptiveNegativeName;
    int32_t m_PositiveButton;
    int32_t m_NegativeButton;
    int32_t m_AltPositiveButton;
    int32_t m_AltNegativeButton;
    // Joystick row: 0 any joystick (the merged row), 1 to 11 one joystick.
    int32_t m_JoyNum;
    int32_t m_Type;
    // Mouse channel for type 1, joystick axis index 0 to 19 for type 2.
    int32_t m_Axis;
    float m_Gravity;
    float m_Dead;
    float m_Sensitivity;
    bool m_Snap;
    bool m_Invert;

private:
    void UpdateKeyValue(const InputManager& input, float deltaTime);
    void UpdateNameHash();

    InputString m_Name;
    uint32_t m_NameHash;
    float m_Value;
    float m_RawValue;
};
