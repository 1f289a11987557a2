// The style's state names and the alignment factors of its text anchor.
#include "Runtime/IMGUI/GUIStyle.h"

const char* GUIStyle::StateName(int index)
{
    static const char* const kNames[kStateCount] = { "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused" };
    return index >= 0 && index < kStateCount ? kNames[index] : nullptr;
}

Vector2f GetTextAnchorFactors(int32_t anchor)
{
    if (anchor < 0 || anchor > 8)
        return Vector2f(0.0f, 0.0f);
    const float kFactors[3] = { 0.0f, 0.5f, 1.0f };
    return Vector2f(kFactors[anchor % 3], kFactors[anchor / 3]);
}
