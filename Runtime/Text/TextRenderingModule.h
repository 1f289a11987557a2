// The text module: its entry in the module slots, the cache's frame step and the flushes of
// cached text after a scene load and a font change.
#pragma once

#include "Runtime/Core/Managers/ITextRendering.h"

namespace TextRenderingPrivate
{
class TextRenderingModule : public TextRendering::ITextRendering
{
public:
    TextMeshGenerator* GetGenerator(const uint16_t* text, int32_t length, Font* font, int32_t anchor, int32_t alignment, float wrapWidth,
        float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, float scale, int32_t fontSize,
        int32_t fontStyle) override;
    Vector2f GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int32_t index) override;
    int32_t GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point) override;
    void FlushGenerators() override;
    int32_t GetCharacterIndexAtWidth(Font& font, const uint16_t* text, int32_t length, float width, int32_t size, int32_t style) override;

    // The cache's collection of generators unused for a while, called by name once per frame from
    // the player loop; nothing happens while the module is not created.
    static void CollectGarbage();
};

// Creates the module, fills its slot, and hooks the cache's flush after font changes.
void CreateTextRenderingModule();
// The cache's flush after a loaded scene's objects woke, called by name from the player's
// scene-loading step (after the lightmaps' step); nothing happens while the module is not created.
void FlushTextMeshesAfterSceneAwake();
// Frees the module, empties its slot and flushes the cache.
void DestroyTextRenderingModule();
} // namespace TextRenderingPrivate

