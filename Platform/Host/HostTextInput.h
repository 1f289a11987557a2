// The system keyboard as the host offers it: a request to start or stop taking text (the editor
// becoming or leaving first responder), and the keyboard's frame notices on the default
// notification centre. The window system's backend installs the functions that switch its text
// input; without them the request only changes the state.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Host/HostNotificationCenter.h"

// Posted with the keyboard's end frame under kHostKeyboardFrameEndKey as "x y width height".
extern const char* const kHostKeyboardDidShowNotification;
extern const char* const kHostKeyboardWillHideNotification;
extern const char* const kHostKeyboardDidChangeFrameNotification;
extern const char* const kHostKeyboardFrameEndKey;

struct HostTextInputFunctions
{
    void (*start)() = nullptr;
    void (*stop)() = nullptr;
};
void SetHostTextInputFunctions(const HostTextInputFunctions& functions);

// The keyboard comes up over the bottom of a view of that size (points): text input starts, then
// the did-show and did-change-frame notices go out. A second start while taking text does nothing.
void HostStartTextInput(float viewWidth, float viewHeight);
// The keyboard goes below the view: text input stops, then the will-hide notice and a frame notice
// with the keyboard's frame just below the view.
void HostStopTextInput();
bool IsHostTextInputActive();
// The height the host's keyboard takes of a view: 216 points, at most half the view.
float HostKeyboardHeight(float viewHeight);

std::string FormatHostRect(float x, float y, float width, float height);
// False (out untouched) unless the text holds four numbers.
bool ParseHostRect(const std::string& text, float out[4]);
