// The engine side of the script GUIText, TextMesh, Font and TextGenerator classes' internal calls.
#pragma once

#include <cstdint>

#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/TextGenerator.h"

struct ColorRGBA32;

namespace TextBindings
{
    void GUITextSetText(OrvixEngine::GUIText* self, TarmicString* text);
    // The element's material (or the default font's), instantiated for the element, which keeps it.
    OrvixEngine::Material* GUITextGetMaterial(OrvixEngine::GUIText* self);
    void GUITextSetColor(OrvixEngine::GUIText* self, OrvixEngine::Color& color);
    void TextMeshSetText(OrvixEngine::TextMesh* self, TarmicString* text);

    Tarmic::Array<TarmicString*>* GetOSInstalledFontNames();
    void CreateFont(OrvixEngine::Font* self, TarmicString* name);
    // A null name array or null names are skipped: the font then falls back to the default family.
    void CreateDynamicFont(OrvixEngine::Font* self, Tarmic::Array<TarmicString*>* names, int32_t size);
    OrvixEngine::Material* FontGetMaterial(OrvixEngine::Font* self);
    void FontSetMaterial(OrvixEngine::Font* self, OrvixEngine::Material* material);
    bool FontHasCharacter(OrvixEngine::Font* self, char16_t character);
    Tarmic::Array<TarmicString*>* FontGetFontNames(OrvixEngine::Font* self);
    void FontSetFontNames(OrvixEngine::Font* self, Tarmic::Array<TarmicString*>* names);
    Tarmic::Array<OrvixEngine::CharacterInfo>* FontGetCharacterInfos(OrvixEngine::Font* self);
    void FontSetCharacterInfos(OrvixEngine::Font* self, Tarmic::Array<OrvixEngine::CharacterInfo>* infos);
    void FontRequestCharactersInTexture(OrvixEngine::Font* self, TarmicString* characters, int32_t size, OrvixEngine::FontStyle style);
    // False, with the record untouched, when the character is not in the texture at the size and style.
    bool FontGetCharacterInfo(OrvixEngine::Font* self, char16_t character, OrvixEngine::CharacterInfo& info, int32_t size,
        OrvixEngine::FontStyle style);
    bool FontGetDynamic(OrvixEngine::Font* self);
    int32_t FontGetAscent(OrvixEngine::Font* self);
    int32_t FontGetLineHeight(OrvixEngine::Font* self);
    int32_t FontGetFontSize(OrvixEngine::Font* self);

    void GeneratorInit(OrvixEngine::TextGenerator* self);
    void GeneratorDispose(OrvixEngine::TextGenerator* self);
    // A null or destroyed font lays nothing out and answers false.
    bool GeneratorPopulate(OrvixEngine::TextGenerator* self, TarmicString* text, OrvixEngine::Font* font, OrvixEngine::Color& color,
        int32_t fontSize, float scaleFactor, float lineSpacing, OrvixEngine::FontStyle style, bool richText, bool resizeTextForBestFit,
        int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds,
        OrvixEngine::TextAnchor anchor, float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds);
    void GeneratorGetRectExtents(OrvixEngine::TextGenerator* self, OrvixEngine::Rect& rect);
    int32_t GeneratorGetVertexCount(OrvixEngine::TextGenerator* self);
    int32_t GeneratorGetCharacterCount(OrvixEngine::TextGenerator* self);
    int32_t GeneratorGetLineCount(OrvixEngine::TextGenerator* self);
    int32_t GeneratorGetFontSizeUsedForBestFit(OrvixEngine::TextGenerator* self);
    // The list copies: ArgumentException for a null list or a list of another element type (which
    // would be overwritten past its elements); otherwise the list's new version.
    int32_t GeneratorGetVertices(OrvixEngine::TextGenerator* self, TarmicObject* list);
    int32_t GeneratorGetCharacters(OrvixEngine::TextGenerator* self, TarmicObject* list);
    int32_t GeneratorGetLines(OrvixEngine::TextGenerator* self, TarmicObject* list);
    Tarmic::Array<OrvixEngine::UIVertex>* GeneratorGetVerticesArray(OrvixEngine::TextGenerator* self);
    Tarmic::Array<OrvixEngine::UICharInfo>* GeneratorGetCharactersArray(OrvixEngine::TextGenerator* self);
    Tarmic::Array<OrvixEngine::UILineInfo>* GeneratorGetLinesArray(OrvixEngine::TextGenerator* self);

    // 0 below 0, 255 above 1, else the channel times 255 truncated.
    ColorRGBA32 ColorToColorRGBA32(const OrvixEngine::Color& color);
}
