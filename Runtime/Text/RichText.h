// Rich-text markup: tags in a displayed string become format changes that name the characters the
// tag occupies and the formatting it switches on or off; layout and glyph caching keep the current
// formatting on a stack of TextFormat values.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"

enum RichTextFormatBits : uint32_t
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 16,
    kFormatQuad = 32,
    kFormatClosing = 32768,
};

struct FormatChange
{
    // Index of the tag's "<" and the number of characters through its ">" (0 for a quad's closing).
    int32_t startPosition = 0;
    int32_t length = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t size = 0;
    int32_t material = 0;
    float quadX = 0.0f;
    float quadY = 0.0f;
    float quadWidth = 1.0f;
    float quadHeight = 1.0f;
    uint32_t flags = kFormatClosing;
};

struct TextFormat
{
    int32_t style = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    // 0: the font's own size.
    int32_t size = 0;
    int32_t material = 0;
};

// Scans UTF-16 text for tags. The list is emptied when the tags do not nest: the text is then shown
// as it is, tags included.
void ParseRichText(const uint16_t* text, int32_t length, std::vector<FormatChange>& outChanges);

// A closing record pops the top format; an opening one pushes a copy of the top with its changes.
// The bottom format is never popped.
void ApplyFormatChange(std::vector<TextFormat>& stack, const FormatChange& change);
