// The style's state names.
#include "Runtime/IMGUI/GUIStyle.h"

const char* GUIStyle::StateName(int index)
{
    static const char* const kNames[kStateCount] = { "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused" };
    return index >= 0 && index < kStateCount ? kNames[index] : nullptr;
}
