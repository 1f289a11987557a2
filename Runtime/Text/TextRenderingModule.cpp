// The text module's forwarding to the generator cache and its engine hooks.
#include "Runtime/Text/TextRenderingModule.h"

#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace TextRenderingPrivate
{
namespace
{
    // Between CreateTextRenderingModule and DestroyTextRenderingModule.
    bool s_ModuleCreated = false;
}

// The cache keeps ownership: the returned pointer is good until a collection or a flush destroys
// the generator.
TextMeshGenerator* TextRenderingModule::GetGenerator(const uint16_t* text, int32_t length, Font* font, int32_t anchor, int32_t alignment,
    float wrapWidth, float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, float scale, int32_t fontSize,
    int32_t fontStyle)
{
    return TextMeshGenerator::Get(text, length, font, anchor, alignment, wrapWidth, tabSize, lineSpacing, richText, pixelCorrect, color, scale,
        fontSize, fontStyle);
}

Vector2f TextRenderingModule::GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int32_t index)
{
    return TextMeshGenerator::GetCursorPosition(generator, rect, index);
}

int32_t TextRenderingModule::GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point)
{
    return TextMeshGenerator::GetCursorIndexAtPosition(generator, rect, point);
}

void TextRenderingModule::CollectGarbage()
{
    // The per-frame call does not go through the module slot, so it can arrive while the slot is
    // empty.
    if (s_ModuleCreated)
        TextMeshGenerator::CollectGarbage();
}

void TextRenderingModule::FlushGenerators()
{
    TextMeshGenerator::Flush();
}

int32_t TextRenderingModule::GetCharacterIndexAtWidth(Font& font, const uint16_t* text, int32_t length, float width, int32_t size,
    int32_t style)
{
    // Goes straight to the font; no generator is made or kept alive by this query.
    return font.GetCharacterIndexAtWidth(text, length, width, size, style);
}

void FlushTextMeshesAfterSceneAwake()
{
    // Generators made for the old scene's texts would otherwise linger for five frames.
    if (s_ModuleCreated)
        TextMeshGenerator::Flush();
}

void CreateTextRenderingModule()
{
    SetITextRendering(ORVIX_NEW(TextRenderingModule, kMemFont)());
    s_ModuleCreated = true;
    // The cache tells fonts apart by instance ID alone, so it cannot notice a font whose content
    // changed; this hook flushes it and rebuilds the text meshes.
    SetFontsChangedFunction(&RebuildTextMeshesAfterFontChange);
}

void DestroyTextRenderingModule()
{
    // The slot is emptied before the delete, so a lookup in between cannot return a freed module.
    // The cast names the concrete type that CreateTextRenderingModule allocated.
    TextRendering::ITextRendering* module = GetITextRendering();
    SetITextRendering(nullptr);
    if (module != nullptr)
        ORVIX_DELETE(static_cast<TextRenderingModule*>(module), kMemFont);
    s_ModuleCreated = false;
    // Generators live in a static list, not in the module, so deleting the module leaves them and
    // their meshes behind until this flush.
    TextMeshGenerator::Flush();
}
} // namespace TextRenderingPrivate
