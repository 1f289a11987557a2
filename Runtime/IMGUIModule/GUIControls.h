// The two controls drawn natively: the label and the button.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"

struct GUIContent;
struct GUIStyle;
class IMGUIState;

namespace GUI
{
// The button's control-ID hint; buttons never take the keyboard.
constexpr int32_t kButtonHint = 2001146706;

// Draws on repaint; a tooltip under the mouse inside the visible clip becomes the mouse tooltip.
void DoLabel(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// True when a press inside is released inside, or on space while the button has keyboard focus.
bool DoButton(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
} // namespace GUI
