// The host's text input switch and its keyboard frame notices.
#include "Platform/Host/HostTextInput.h"

#include <cstdio>

const char* const kHostKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const kHostKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const kHostKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const kHostKeyboardFrameEndKey = "UIKeyboardFrameEndUserInfoKey";

namespace
{
    HostTextInputFunctions s_Functions;
    bool s_Active = false;
    float s_ViewWidth = 0.0f;
    float s_ViewHeight = 0.0f;

    void PostFrame(const char* name, float y)
    {
        const HostDictionary info = { { kHostKeyboardFrameEndKey, FormatHostRect(0.0f, y, s_ViewWidth, HostKeyboardHeight(s_ViewHeight)) } };
        HostNotificationCenter::Default().Post(name, nullptr, info);
    }
}

void SetHostTextInputFunctions(const HostTextInputFunctions& functions)
{
    s_Functions = functions;
}

float HostKeyboardHeight(float viewHeight)
{
    const float half = viewHeight > 0.0f ? viewHeight * 0.5f : 0.0f;
    return half < 216.0f ? half : 216.0f;
}

void HostStartTextInput(float viewWidth, float viewHeight)
{
    if (s_Active)
        return;
    s_Active = true;
    s_ViewWidth = viewWidth;
    s_ViewHeight = viewHeight;
    if (s_Functions.start != nullptr)
        s_Functions.start();
    const float top = viewHeight - HostKeyboardHeight(viewHeight);
    PostFrame(kHostKeyboardDidShowNotification, top);
    PostFrame(kHostKeyboardDidChangeFrameNotification, top);
}

void HostStopTextInput()
{
    if (!s_Active)
        return;
    s_Active = false;
    if (s_Functions.stop != nullptr)
        s_Functions.stop();
    PostFrame(kHostKeyboardWillHideNotification, s_ViewHeight);
    PostFrame(kHostKeyboardDidChangeFrameNotification, s_ViewHeight);
}

bool IsHostTextInputActive()
{
    return s_Active;
}

std::string FormatHostRect(float x, float y, float width, float height)
{
    char text[128];
    std::snprintf(text, sizeof(text), "%g %g %g %g", double(x), double(y), double(width), double(height));
    return text;
}

bool ParseHostRect(const std::string& text, float out[4])
{
    float values[4];
    if (std::sscanf(text.c_str(), "%f %f %f %f", &values[0], &values[1], &values[2], &values[3]) != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = values[i];
    return true;
}
