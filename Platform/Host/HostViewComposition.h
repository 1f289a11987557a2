// The window's picture made from the view tree: the engine view's last presented frame where the
// engine view lies, then every view with content, in subview order (a view before its subviews),
// each over what lies below at its frame. The SDL window shows the result; a headless host hands it
// to whoever asks.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Host/HostView.h"

struct HostComposition
{
    // The picture's size in pixels, and the pixels per point of the views' frames.
    int32_t width = 0;
    int32_t height = 0;
    float scale = 1.0f;
    // The engine view's frame (rows top first, alpha ignored) and where the engine view lies, in
    // points; an empty rectangle is the whole picture. Null: black below the views.
    const HostImage* engineFrame = nullptr;
    HostRect engineRect;
};

// Views (and their subviews) drawn over the engine frame into out, which takes the picture's size.
void ComposeHostViews(const std::vector<HostView*>& views, const HostComposition& composition, HostImage& out);
// The key window's picture.
void ComposeKeyWindow(const HostComposition& composition, HostImage& out);
// Whether any view of the key window, or below one, has content of its own.
bool KeyWindowHasContent();

// One picture drawn into a rectangle of target (pixels) by the mode, clipped to the rectangle and to
// the target, nearest pixel; opaque ignores the picture's alpha, else it blends over the target.
void DrawHostImage(HostImage& target, const HostImage& image, const HostRect& rect, HostContentMode mode, bool opaque);
