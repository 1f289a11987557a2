// The text module's internal calls (GUIText, TextMesh, Font, TextGenerator), one row each, in the
// form of InternalCallTables.h, which joins them into the whole table.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/TextGenerator.h"

// Lists the internal calls of the four text classes as X-macros: a list takes the name of a macro,
// ROW, and expands it once per call, so the code that expands the list decides what a row turns
// into. A row gives an identifier, Instance or Static, the script class, the script-side name, the
// TextBindings function, the return type and then the parameter types. In Instance rows the first
// parameter type is the object itself. The last macro chains the four class lists into the
// module's whole table.
#define ORVIX_GUITEXT_INTERNAL_CALLS(ROW) \
    ROW(GUIText_set_text, Instance, "OrvixEngine.GUIText", "set_text", TextBindings::GUITextSetText, void, GUIText*, TarmicString*) \
    ROW(GUIText_get_material, Instance, "OrvixEngine.GUIText", "get_material", TextBindings::GUITextGetMaterial, Material*, GUIText*) \
    ROW(GUIText_INTERNAL_set_color, Instance, "OrvixEngine.GUIText", "INTERNAL_set_color", TextBindings::GUITextSetColor, void, GUIText*, \
        Color&)

// A list ends at the first line without a trailing backslash, so a row added at the end needs a
// backslash put on the row before it. A // comment cannot stand between rows: lines are spliced
// before comments are removed, and it would swallow the rest of the list.
#define ORVIX_TEXTMESH_INTERNAL_CALLS(ROW) \
    ROW(TextMesh_set_text, Instance, "OrvixEngine.TextMesh", "set_text", TextBindings::TextMeshSetText, void, TextMesh*, TarmicString*)

// The create calls are Static and return void: the Font comes in as an ordinary first argument, so
// the script object has to exist before the call sets it up. GetOSInstalledFontNames has no
// parameter types at all, so its row stops at the return type. The preprocessor splits arguments
// at commas even inside angle brackets, so a parameter type such as a template with two arguments
// would need an alias before it could stand in a row.
#define ORVIX_FONT_INTERNAL_CALLS(ROW) \
    ROW(Font_GetOSInstalledFontNames, Static, "OrvixEngine.Font", "GetOSInstalledFontNames", TextBindings::GetOSInstalledFontNames, \
        Tarmic::Array<TarmicString*>*) \
    ROW(Font_Internal_CreateFont, Static, "OrvixEngine.Font", "Internal_CreateFont", TextBindings::CreateFont, void, Font*, TarmicString*) \
    ROW(Font_Internal_CreateDynamicFont, Static, "OrvixEngine.Font", "Internal_CreateDynamicFont", TextBindings::CreateDynamicFont, void, \
        Font*, Tarmic::Array<TarmicString*>*, int32_t) \
    ROW(Font_get_material, Instance, "OrvixEngine.Font", "get_material", TextBindings::FontGetMaterial, Material*, Font*) \
    ROW(Font_set_material, Instance, "OrvixEngine.Font", "set_material", TextBindings::FontSetMaterial, void, Font*, Material*) \
    ROW(Font_HasCharacter, Instance, "OrvixEngine.Font", "HasCharacter", TextBindings::FontHasCharacter, bool, Font*, char16_t) \
    ROW(Font_get_fontNames, Instance, "OrvixEngine.Font", "get_fontNames", TextBindings::FontGetFontNames, Tarmic::Array<TarmicString*>*, \
        Font*) \
    ROW(Font_set_fontNames, Instance, "OrvixEngine.Font", "set_fontNames", TextBindings::FontSetFontNames, void, Font*, \
        Tarmic::Array<TarmicString*>*) \
    ROW(Font_get_characterInfo, Instance, "OrvixEngine.Font", "get_characterInfo", TextBindings::FontGetCharacterInfos, \
        Tarmic::Array<CharacterInfo>*, Font*) \
    ROW(Font_set_characterInfo, Instance, "OrvixEngine.Font", "set_characterInfo", TextBindings::FontSetCharacterInfos, void, Font*, \
        Tarmic::Array<CharacterInfo>*) \
    ROW(Font_RequestCharactersInTexture, Instance, "OrvixEngine.Font", "RequestCharactersInTexture", \
        TextBindings::FontRequestCharactersInTexture, void, Font*, TarmicString*, int32_t, FontStyle) \
    ROW(Font_GetCharacterInfo, Instance, "OrvixEngine.Font", "GetCharacterInfo", TextBindings::FontGetCharacterInfo, bool, Font*, char16_t, \
        CharacterInfo&, int32_t, FontStyle) \
    ROW(Font_get_dynamic, Instance, "OrvixEngine.Font", "get_dynamic", TextBindings::FontGetDynamic, bool, Font*) \
    ROW(Font_get_ascent, Instance, "OrvixEngine.Font", "get_ascent", TextBindings::FontGetAscent, int32_t, Font*) \
    ROW(Font_get_lineHeight, Instance, "OrvixEngine.Font", "get_lineHeight", TextBindings::FontGetLineHeight, int32_t, Font*) \
    ROW(Font_get_fontSize, Instance, "OrvixEngine.Font", "get_fontSize", TextBindings::FontGetFontSize, int32_t, Font*)

// Vertices, characters and lines follow one pattern: a count, a call that takes a plain
// TarmicObject* and returns int32_t, and a call that returns a typed array. The TarmicObject* rows
// do not state the element type, so a wrong object is not caught by the signature. Populate is the
// row whose identifier is not simply class name, underscore and script name: the script name also
// starts with INTERNAL_CALL_. It has 21 parameter types, so ROW must accept from 6 to 27
// arguments, which calls for a variadic macro.
#define ORVIX_TEXTGENERATOR_INTERNAL_CALLS(ROW) \
    ROW(TextGenerator_Init, Instance, "OrvixEngine.TextGenerator", "Init", TextBindings::GeneratorInit, void, TextGenerator*) \
    ROW(TextGenerator_Dispose_cpp, Instance, "OrvixEngine.TextGenerator", "Dispose_cpp", TextBindings::GeneratorDispose, void, \
        TextGenerator*) \
    ROW(TextGenerator_Populate_Internal_cpp, Static, "OrvixEngine.TextGenerator", "INTERNAL_CALL_Populate_Internal_cpp", \
        TextBindings::GeneratorPopulate, bool, TextGenerator*, TarmicString*, Font*, Color&, int32_t, float, float, FontStyle, bool, bool, \
        int32_t, int32_t, int32_t, int32_t, bool, TextAnchor, float, float, float, float, bool) \
    ROW(TextGenerator_INTERNAL_get_rectExtents, Instance, "OrvixEngine.TextGenerator", "INTERNAL_get_rectExtents", \
        TextBindings::GeneratorGetRectExtents, void, TextGenerator*, Rect&) \
    ROW(TextGenerator_get_vertexCount, Instance, "OrvixEngine.TextGenerator", "get_vertexCount", TextBindings::GeneratorGetVertexCount, \
        int32_t, TextGenerator*) \
    ROW(TextGenerator_GetVerticesInternal, Instance, "OrvixEngine.TextGenerator", "GetVerticesInternal", TextBindings::GeneratorGetVertices, \
        int32_t, TextGenerator*, TarmicObject*) \
    ROW(TextGenerator_GetVerticesArray, Instance, "OrvixEngine.TextGenerator", "GetVerticesArray", TextBindings::GeneratorGetVerticesArray, \
        Tarmic::Array<UIVertex>*, TextGenerator*) \
    ROW(TextGenerator_get_characterCount, Instance, "OrvixEngine.TextGenerator", "get_characterCount", \
        TextBindings::GeneratorGetCharacterCount, int32_t, TextGenerator*) \
    ROW(TextGenerator_GetCharactersInternal, Instance, "OrvixEngine.TextGenerator", "GetCharactersInternal", \
        TextBindings::GeneratorGetCharacters, int32_t, TextGenerator*, TarmicObject*) \
    ROW(TextGenerator_GetCharactersArray, Instance, "OrvixEngine.TextGenerator", "GetCharactersArray", \
        TextBindings::GeneratorGetCharactersArray, Tarmic::Array<UICharInfo>*, TextGenerator*) \
    ROW(TextGenerator_get_lineCount, Instance, "OrvixEngine.TextGenerator", "get_lineCount", TextBindings::GeneratorGetLineCount, int32_t, \
        TextGenerator*) \
    ROW(TextGenerator_GetLinesInternal, Instance, "OrvixEngine.TextGenerator", "GetLinesInternal", TextBindings::GeneratorGetLines, int32_t, \
        TextGenerator*, TarmicObject*) \
    ROW(TextGenerator_GetLinesArray, Instance, "OrvixEngine.TextGenerator", "GetLinesArray", TextBindings::GeneratorGetLinesArray, \
        Tarmic::Array<UILineInfo>*, TextGenerator*) \
    ROW(TextGenerator_get_fontSizeUsedForBestFit, Instance, "OrvixEngine.TextGenerator", "get_fontSizeUsedForBestFit", \
        TextBindings::GeneratorGetFontSizeUsedForBestFit, int32_t, TextGenerator*)

// ROW is handed on by name and is expanded only inside the class lists, where parentheses follow
// it. A new class list has no effect on the joined table until it is named here, and the rows come
// out in the order of these lines.
#define ORVIX_TEXT_INTERNAL_CALLS(ROW) \
    ORVIX_GUITEXT_INTERNAL_CALLS(ROW) \
    ORVIX_TEXTMESH_INTERNAL_CALLS(ROW) \
    ORVIX_FONT_INTERNAL_CALLS(ROW) \
    ORVIX_TEXTGENERATOR_INTERNAL_CALLS(ROW)
