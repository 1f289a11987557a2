// Stand-ins for the native services a text field uses, installed for a test's lifetime: a monospace
// text geometry (10 points per character, 20 per line, lines split at line feeds), a recording of
// the selection draws, the input method's composition, the font's glyph test, the platform number
// and the on-screen keyboard.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/GUIStyleState.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"
#include "tests/Support/LogCapture.h"
#include "Scripts/Engine/IMGUIInternalCallTables.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "tests/Scripts/Engine/IMGUI/InternalCallOverride.h"

namespace TextFieldTestSupport
{
    namespace Binding = OrvixEngine::Binding;
    namespace Calls = OrvixEngine::InternalCalls;

    using IMGUITestSupport::SlotOverride;

    inline std::u16string Units(const TarmicString* text)
    {
        if (text == nullptr)
            return std::u16string();
        return std::u16string(reinterpret_cast<const char16_t*>(text->Chars()), size_t(text->Length()));
    }

    // One recorded selection draw. The text is a copy, so a record keeps what was drawn even if
    // the content object is changed or collected afterwards.
    struct SelectionDraw
    {
        std::u16string text;
        int32_t first;
        int32_t last;
        bool asComposition;
    };

    struct FakeServices
    {
        static constexpr float kCharWidth = 10.0f;
        static constexpr float kLineHeight = 20.0f;

        std::vector<SelectionDraw> selectionDraws;
        std::vector<std::u16string> plainDraws;
        std::u16string composition;
        // The characters the font cannot draw.
        std::u16string missingGlyphs;
        int32_t platform = 8;
        // The keyboard: what it was opened with, its text and done state.
        std::vector<std::u16string> keyboardOpenedWith;
        std::vector<bool> keyboardOpenedSecure;
        std::u16string keyboardText;
        bool keyboardDone = false;

        static FakeServices*& Current()
        {
            static FakeServices* s_Current = nullptr;
            return s_Current;
        }

        // Splits at line feeds and drops them, so a caller that counts string indices has to add
        // one for each line it passes. The result has at least one line: null content gives one
        // empty line, and "ab" with a trailing line feed gives "ab" and an empty line.
        static std::vector<std::u16string> Lines(OrvixEngine::GUIContent* content)
        {
            std::vector<std::u16string> lines(1);
            for (char16_t c : Units(content != nullptr ? content->get_text() : nullptr))
            {
                if (c == u'\n')
                    lines.emplace_back();
                else
                    lines.back() += c;
            }
            return lines;
        }

        static void PixelPosition(void*, OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, int32_t index, OrvixEngine::Vector2& out)
        {
            const std::vector<std::u16string> lines = Lines(content);
            int32_t line = 0;
            int32_t left = std::max(index, 0);
            // The comparison is strict so that an index standing on a line feed stays at the end
            // of its own line: index 2 above is the end of "ab", and index 3 is the start of "cd".
            while (line + 1 < int32_t(lines.size()) && left > int32_t(lines[line].size()))
            {
                left -= int32_t(lines[line].size()) + 1;
                ++line;
            }
            // An index past the end of the text lands after the last character of the last line.
            left = std::min(left, int32_t(lines[line].size()));
            out = OrvixEngine::Vector2::Make(rect.get_x() + kCharWidth * float(left), rect.get_y() + kLineHeight * float(line));
        }

        static int32_t StringIndex(void*, OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, OrvixEngine::Vector2& point)
        {
            const std::vector<std::u16string> lines = Lines(content);
            // Clamping makes a point above the text pick the first line and one below it the last,
            // as when a drag leaves the field.
            const int32_t line = std::clamp(int32_t(std::floor((point.y - rect.get_y()) / kLineHeight)), 0, int32_t(lines.size()) - 1);
            // Rounding finds the nearest gap between characters, not the character under the
            // point: x = 14 is column 1 and x = 15 is already column 2. A point right of the line
            // gives the line's end.
            const int32_t column =
                std::clamp(int32_t(std::lround((point.x - rect.get_x()) / kCharWidth)), 0, int32_t(lines[line].size()));
            int32_t index = 0;
            // The extra one is the line feed that Lines() dropped.
            for (int32_t i = 0; i < line; ++i)
                index += int32_t(lines[i].size()) + 1;
            return index + column;
        }

        // The widest line sets the width and the line count the height: lines "abc" and "d"
        // measure 30 by 40. Empty text is zero wide but still one line high.
        static void Size(void*, OrvixEngine::GUIContent* content, OrvixEngine::Vector2& out)
        {
            size_t widest = 0;
            const std::vector<std::u16string> lines = Lines(content);
            for (const std::u16string& line : lines)
                widest = std::max(widest, line.size());
            out = OrvixEngine::Vector2::Make(kCharWidth * float(widest), kLineHeight * float(lines.size()));
        }

        // The width argument is ignored because this geometry does not wrap: the height depends on
        // line feeds alone.
        static float Height(void*, OrvixEngine::GUIContent* content, float) { return kLineHeight * float(Lines(content).size()); }
        static float LineHeight(void*) { return kLineHeight; }

        static void DrawSelection(OrvixEngine::GUIContent* content, OrvixEngine::Internal_DrawWithTextSelectionArguments& arguments)
        {
            Current()->selectionDraws.push_back(
                { Units(content->get_text()), arguments.firstPos, arguments.lastPos, arguments.drawSelectionAsComposition != 0 });
        }

        static void Draw2(void*, OrvixEngine::Rect&, OrvixEngine::GUIContent* content, int32_t, bool)
        {
            Current()->plainDraws.push_back(Units(content->get_text()));
        }

        // Builds a new runtime string from the current value at each call, so a test can change
        // the composition between two passes.
        static TarmicString* Composition()
        {
            const std::u16string& text = Current()->composition;
            return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
        }

        static void CompositionCursor(OrvixEngine::Vector2&) {}

        // A skin for the passes to apply: the test tree has no default skin.
        OrvixEngine::GUISkin* skin = nullptr;
        // A font object that reads as alive; its glyphs are the stand-in's.
        OrvixEngine::Font* font = nullptr;
        // The style is ignored: all styles report the same font.
        static OrvixEngine::Font* StyleFont(OrvixEngine::GUIStyle*) { return Current()->font; }

        static bool HasCharacter(OrvixEngine::Font*, char16_t c) { return Current()->missingGlyphs.find(c) == std::u16string::npos; }

        static int32_t Platform() { return Current()->platform; }

        // Records the opening and clears the native pointer, as no keyboard exists behind the
        // object. Its text and done state come from KeyboardText and KeyboardDone instead.
        static void OpenKeyboard(OrvixEngine::TouchScreenKeyboard* self, OrvixEngine::TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
            TarmicString* text, TarmicString*)
        {
            Current()->keyboardOpenedWith.push_back(Units(text));
            Current()->keyboardOpenedSecure.push_back(arguments.secure != 0);
            self->m_Ptr = nullptr;
        }

        static TarmicString* KeyboardText(OrvixEngine::TouchScreenKeyboard*)
        {
            const std::u16string& text = Current()->keyboardText;
            return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
        }

        static bool KeyboardDone(OrvixEngine::TouchScreenKeyboard*) { return Current()->keyboardDone; }
        static void KeyboardDestroy(OrvixEngine::TouchScreenKeyboard*) {}
    };

    // Installs the stand-ins while it lives; the services are read through Services().
    class FakeServicesScope
    {
    public:
        FakeServicesScope()
        {
            FakeServices::Current() = &m_Services;
            // The scope lives in a test fixture on the C++ heap, which the collector does not scan:
            // each object gets a handle before anything else is allocated, or the next allocation's
            // collection could free it and hand its memory to the next object.
            m_Services.font = static_cast<OrvixEngine::Font*>(Tarmic::ObjectNew(OrvixEngine::Font::Class()));
            m_FontHandle = Tarmic::GCHandleNew(m_Services.font, Tarmic::kGCHandleStrong);
            m_Services.font->m_CachedPtr = &m_Services;
            // As a named local this lasts until the constructor returns, so it covers the skin's
            // creation, Construct and OnEnable.
            LogCapture quiet;
            m_Services.skin = static_cast<OrvixEngine::GUISkin*>(Tarmic::ObjectNew(OrvixEngine::GUISkin::Class()));
            m_SkinHandle = Tarmic::GCHandleNew(m_Services.skin, Tarmic::kGCHandleStrong);
            // ObjectNew is followed by an explicit Construct here, and OnEnable has to wait for
            // it.
            m_Services.skin->Construct();
            m_Services.skin->OnEnable();
            // A steady cursor: its flash would read the frame clock, which the test tree has not.
            m_Services.skin->get_settings()->m_CursorFlashPeriod = 0.0f;
        }
        // The skin is destroyed first, while Current() is still set and the overrides are still
        // installed. The handles are freed last, after the final use of both objects; the slot
        // overrides end after this body, when the members are destroyed.
        ~FakeServicesScope()
        {
            OrvixEngine::Object::DestroyImmediate(m_Services.skin);
            // The font may stay in the collected heap longer than this scope, so it must not keep
            // the address of m_Services.
            m_Services.font->m_CachedPtr = nullptr;
            FakeServices::Current() = nullptr;
            Tarmic::GCHandleFree(m_SkinHandle);
            Tarmic::GCHandleFree(m_FontHandle);
        }
        // A copy would free the same two handles again and clear Current() while the original
        // still needs it.
        FakeServicesScope(const FakeServicesScope&) = delete;
        FakeServicesScope& operator=(const FakeServicesScope&) = delete;
        FakeServices& Services() { return m_Services; }

    private:
        FakeServices m_Services;
        uint32_t m_SkinHandle = 0;
        uint32_t m_FontHandle = 0;
        SlotOverride<Calls::GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition> m_Pixel{ &FakeServices::PixelPosition };
        SlotOverride<Calls::GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex> m_Index{ &FakeServices::StringIndex };
        SlotOverride<Calls::GUIStyle_Internal_CalcSize> m_Size{ &FakeServices::Size };
        SlotOverride<Calls::GUIStyle_Internal_CalcHeight> m_Height{ &FakeServices::Height };
        SlotOverride<Calls::GUIStyle_Internal_GetLineHeight> m_LineHeight{ &FakeServices::LineHeight };
        SlotOverride<Calls::GUIStyle_Internal_DrawWithTextSelection> m_Selection{ &FakeServices::DrawSelection };
        SlotOverride<Calls::GUIStyle_INTERNAL_CALL_Internal_Draw2> m_Draw{ &FakeServices::Draw2 };
        SlotOverride<Calls::Input_get_compositionString> m_Composition{ &FakeServices::Composition };
        SlotOverride<Calls::Input_set_compositionCursorPos> m_CompositionCursor{ &FakeServices::CompositionCursor };
        SlotOverride<Calls::Font_HasCharacter> m_Glyphs{ &FakeServices::HasCharacter };
        SlotOverride<Calls::GUIStyle_GetFontInternal> m_Font{ &FakeServices::StyleFont };
        SlotOverride<Calls::Application_get_platform> m_Platform{ &FakeServices::Platform };
        SlotOverride<Calls::TouchScreenKeyboard_InternalConstructorHelper> m_Open{ &FakeServices::OpenKeyboard };
        SlotOverride<Calls::TouchScreenKeyboard_get_text> m_KeyboardText{ &FakeServices::KeyboardText };
        SlotOverride<Calls::TouchScreenKeyboard_get_done> m_KeyboardDone{ &FakeServices::KeyboardDone };
        SlotOverride<Calls::TouchScreenKeyboard_Destroy> m_KeyboardDestroy{ &FakeServices::KeyboardDestroy };
    };
}
