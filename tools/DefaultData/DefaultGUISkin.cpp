// The default skin's textures are small nine-slice pictures drawn in code: a fill with an edge, and
// for some a mark (a toggle's check, a slider's track, a window's title band). The styles slice them
// with borders as wide as their edges.
#include "tools/DefaultData/DefaultGUISkin.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"

namespace
{
    // The shape PixelOf adds to a texture's fill and edge, or for a track the band it cuts the
    // picture down to. A texture has one mark at most.
    enum class Mark
    {
        None,
        // A lighter square inside the edge.
        Check,
        // Only a band across the middle is drawn: a slider's track.
        HorizontalTrack,
        VerticalTrack,
        // The top rows are lighter: a window's title.
        TitleBand,
    };

    // One entry of the texture table. It holds all that PixelOf needs to colour a pixel, so a new
    // skin texture needs an entry here and a written row of the same name.
    struct TextureLook
    {
        // Kept without the folder prefix, since FindLook compares it with what follows the prefix
        // in the row's name.
        const char* name;
        int32_t width;
        int32_t height;
        ColorRGBA32 fill;
        ColorRGBA32 edge;
        // In pixels, counted inward from each side: at 2, a 12 by 12 picture keeps an 8 by 8
        // middle for the fill.
        int32_t edgeWidth;
        Mark mark;
    };

    ColorRGBA32 Grey(uint8_t value, uint8_t alpha = 255)
    {
        return ColorRGBA32(value, value, value, alpha);
    }

    // The table is built on the first call and lives until the program ends, so the pointers
    // FindLook hands out stay valid. Names must match the written rows and the names in the slot
    // looks character for character, odd spacing included.
    const std::vector<TextureLook>& TextureLooks()
    {
        static const std::vector<TextureLook> s_Looks = {
            { "box.png", 12, 12, Grey(26, 160), Grey(80, 200), 2, Mark::None },
            { "button active.png", 12, 12, Grey(58), Grey(30), 2, Mark::None },
            { "button hover.png", 12, 12, Grey(108), Grey(40), 2, Mark::None },
            { "button on hover.png", 12, 12, Grey(96), Grey(170), 2, Mark::None },
            { "button on.png", 12, 12, Grey(80), Grey(150), 2, Mark::None },
            { "button.png", 12, 12, Grey(90), Grey(36), 2, Mark::None },
            { "horizontal scrollbar thumb.png", 12, 12, Grey(120), Grey(70), 3, Mark::None },
            { "horizontal scrollbar.png", 16, 16, Grey(32, 220), Grey(60, 220), 2, Mark::None },
            { "horizontalslider.png", 12, 12, Grey(70), Grey(40), 1, Mark::HorizontalTrack },
            { "slider thumb active.png", 12, 12, Grey(150), Grey(60), 2, Mark::None },
            { "slider thumb.png", 12, 12, Grey(190), Grey(80), 2, Mark::None },
            { "slidert humb hover.png", 12, 12, Grey(220), Grey(90), 2, Mark::None },
            { "toggle active.png", 16, 16, Grey(30), Grey(120), 2, Mark::None },
            { "toggle hover.png", 16, 16, Grey(50), Grey(180), 2, Mark::None },
            { "toggle on hover.png", 16, 16, Grey(50), Grey(180), 2, Mark::Check },
            { "toggle on.png", 16, 16, Grey(50), Grey(140), 2, Mark::Check },
            { "toggle on active.png", 16, 16, Grey(30), Grey(120), 2, Mark::Check },
            { "toggle.png", 16, 16, Grey(50), Grey(140), 2, Mark::None },
            { "vertical scrollbar thumb.png", 12, 12, Grey(120), Grey(70), 3, Mark::None },
            { "vertical scrollbar.png", 16, 16, Grey(32, 220), Grey(60, 220), 2, Mark::None },
            { "verticalslider.png", 12, 12, Grey(70), Grey(40), 1, Mark::VerticalTrack },
            { "window on.png", 32, 32, Grey(40, 235), ColorRGBA32(110, 150, 210, 255), 2, Mark::TitleBand },
            { "window.png", 32, 32, Grey(40, 235), Grey(90), 2, Mark::TitleBand },
            { "textfield.png", 12, 12, Grey(14), Grey(80), 2, Mark::None },
            { "textfield on.png", 12, 12, Grey(14), ColorRGBA32(100, 150, 230, 255), 2, Mark::None },
            { "textfield hover.png", 12, 12, Grey(20), Grey(120), 2, Mark::None },
        };
        return s_Looks;
    }

    // Returns null for a null name, a name without the prefix, or a prefixed name that has no
    // entry. "GameSkin/button.png" is looked up as "button.png", while the skin row
    // "GameSkin/GameSkin.guiskin" has the prefix but no entry, which is how the drawing loop
    // passes over it.
    const TextureLook* FindLook(const char* rowName)
    {
        const size_t prefix = std::strlen(kDefaultSkinTexturePrefix);
        if (rowName == nullptr || std::strncmp(rowName, kDefaultSkinTexturePrefix, prefix) != 0)
            return nullptr;
        for (const TextureLook& look : TextureLooks())
            if (std::strcmp(look.name, rowName + prefix) == 0)
                return &look;
        return nullptr;
    }

    // The order of the tests decides which colour wins: a track's cut-out comes before the edge,
    // and the edge before a check or title band, so no mark paints over the frame.
    ColorRGBA32 PixelOf(const TextureLook& look, int32_t x, int32_t y)
    {
        // Fully transparent, so whatever lies behind a slider shows above and below its track. At
        // a height of 12 the test keeps rows 4 to 7.
        const ColorRGBA32 clear(0, 0, 0, 0);
        // Rows run bottom to top: the title band is at the highest rows.
        if (look.mark == Mark::HorizontalTrack && (y < look.height / 2 - 2 || y >= look.height / 2 + 2))
            return clear;
        if (look.mark == Mark::VerticalTrack && (x < look.width / 2 - 2 || x >= look.width / 2 + 2))
            return clear;
        // For a horizontal track only rows 4 to 7 get this far, so its one-pixel edge shows just
        // at the two ends, in columns 0 and 11.
        const bool onEdge = x < look.edgeWidth || y < look.edgeWidth || x >= look.width - look.edgeWidth || y >= look.height - look.edgeWidth;
        if (onEdge)
            return look.edge;
        // In a 16 by 16 toggle this covers columns and rows 4 to 11, leaving a ring of fill two
        // pixels wide between the mark and the two-pixel edge.
        if (look.mark == Mark::Check && x >= 4 && y >= 4 && x < look.width - 4 && y < look.height - 4)
            return Grey(220);
        // At a height of 32 this starts at row 20. Rows 30 and 31 have already gone to the edge,
        // so the band shows in rows 20 to 29.
        if (look.mark == Mark::TitleBand && y >= look.height - 12)
            return Grey(70, 240);
        return look.fill;
    }

    // Takes the bare file name and adds the prefix, as written rows carry it. The first row of
    // that name decides: if it is no Texture2D the result is null and the search goes no further.
    Texture2D* WrittenTexture(const char* file, const BuiltinResourceObjects& written)
    {
        const std::string name = std::string(kDefaultSkinTexturePrefix) + file;
        for (const auto& entry : written)
            if (name == entry.first)
                return dynamic_cast<Texture2D*>(entry.second);
        return nullptr;
    }

    // Unlike WrittenTexture, this passes over a row of the right name but another class and keeps
    // looking, so rows of different classes may share a name. A row whose name matches must have
    // an object, as its class is asked for.
    Object* WrittenObject(const char* name, int32_t classID, const BuiltinResourceObjects& written)
    {
        for (const auto& entry : written)
            if (std::strcmp(entry.first, name) == 0 && entry.second->IsDerivedFromClassID(classID))
                return entry.second;
        return nullptr;
    }

    // What a slot looks like; null texture names leave a state without a background. Every state's
    // text is light grey.
    struct SlotLook
    {
        // Normal, hover, active, focused, then on normal, on hover, on active, on focused.
        const char* backgrounds[GUIStyle::kStateCount] = {};
        RectOffset border;
        RectOffset margin;
        RectOffset padding;
        int32_t alignment = 0;
        bool wordWrap = false;
        int32_t clipping = 0;
        float fixedWidth = 0.0f;
        float fixedHeight = 0.0f;
        bool stretchWidth = true;
        Vector2f contentOffset{ 0.0f, 0.0f };
    };

    // Takes the sides as left, right, top, bottom. With four plain integers a swapped pair still
    // compiles, so keep this order in the looks below.
    RectOffset Offset(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        RectOffset offset;
        offset.m_Left = left;
        offset.m_Right = right;
        offset.m_Top = top;
        offset.m_Bottom = bottom;
        return offset;
    }

    constexpr int32_t kUpperLeft = 0;
    // Apply stores these numbers unchanged in the native style's alignment. A look that sets none
    // keeps 0, the value of kUpperLeft.
    constexpr int32_t kUpperCenter = 1;
    constexpr int32_t kMiddleCenter = 4;
    constexpr int32_t kClip = 1;

    // Overwrites these fields in full, so nothing a style held in them before shows through. The
    // border, margin, padding and offsets are copied by value; only the backgrounds refer to other
    // objects.
    void Apply(const SlotLook& look, ::GUIStyle& style, const BuiltinResourceObjects& written)
    {
        for (int32_t state = 0; state < GUIStyle::kStateCount; ++state)
        {
            // A background that is named but not among the written rows ends up like an unnamed
            // one: instance ID 0, with no message. A misspelt name therefore shows only as a
            // missing picture.
            Texture2D* texture = look.backgrounds[state] != nullptr ? WrittenTexture(look.backgrounds[state], written) : nullptr;
            style.m_States[state].m_Background.m_InstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
            style.m_States[state].m_TextColor = ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f);
        }
        style.m_Border = look.border;
        style.m_Margin = look.margin;
        style.m_Padding = look.padding;
        style.m_Alignment = look.alignment;
        style.m_WordWrap = look.wordWrap;
        style.m_TextClipping = look.clipping;
        style.m_FixedWidth = look.fixedWidth;
        style.m_FixedHeight = look.fixedHeight;
        style.m_StretchWidth = look.stretchWidth;
        style.m_ContentOffset = look.contentOffset;
    }

    // Only the normal state has a background. The border of 4 covers the two-pixel edge and two
    // pixels of fill, so stretching a box leaves its edge at its drawn width.
    SlotLook BoxLook()
    {
        SlotLook look;
        look.backgrounds[0] = "box.png";
        look.border = Offset(4, 4, 4, 4);
        look.margin = Offset(4, 4, 4, 4);
        look.padding = Offset(4, 4, 4, 4);
        look.alignment = kUpperCenter;
        return look;
    }

    SlotLook ButtonLook()
    {
        SlotLook look;
        // The list must have one entry for each of the style's states, because the copy below
        // takes its size from this list and not from the look. The focused entries are null, and
        // both active states share one picture.
        const char* backgrounds[] = { "button.png", "button hover.png", "button active.png", nullptr, "button on.png", "button on hover.png",
            "button active.png", nullptr };
        std::memcpy(look.backgrounds, backgrounds, sizeof(backgrounds));
        look.border = Offset(4, 4, 4, 4);
        look.margin = Offset(4, 4, 4, 4);
        look.padding = Offset(6, 6, 3, 3);
        look.alignment = kMiddleCenter;
        look.clipping = kClip;
        return look;
    }

    SlotLook ToggleLook()
    {
        SlotLook look;
        const char* backgrounds[] = { "toggle.png", "toggle hover.png", "toggle active.png", nullptr, "toggle on.png", "toggle on hover.png",
            "toggle on active.png", nullptr };
        std::memcpy(look.backgrounds, backgrounds, sizeof(backgrounds));
        // The left and top borders of 14 hold the whole check, which lies in columns and rows 4 to
        // 11, so a wide toggle does not stretch it.
        look.border = Offset(14, 0, 14, 0);
        look.margin = Offset(4, 4, 4, 4);
        // The left padding equals the picture's width of 16, so a toggle's text starts to the
        // right of its box.
        look.padding = Offset(16, 0, 2, 2);
        return look;
    }

    SlotLook LabelLook()
    {
        // No background is set, so all states show text alone. Word wrap lets a long label run on
        // to further lines.
        SlotLook look;
        look.padding = Offset(2, 2, 3, 3);
        look.wordWrap = true;
        return look;
    }

    // Serves both text slots; area is true for the many-line one, whose only difference is that
    // its text wraps.
    SlotLook TextFieldLook(bool area)
    {
        SlotLook look;
        // Only the normal and hover states have pictures of their own. The other six share the
        // blue-edged one, so a field being edited stands out.
        const char* backgrounds[] = { "textfield.png", "textfield hover.png", "textfield on.png", "textfield on.png", "textfield on.png",
            "textfield on.png", "textfield on.png", "textfield on.png" };
        std::memcpy(look.backgrounds, backgrounds, sizeof(backgrounds));
        look.border = Offset(3, 3, 3, 3);
        look.margin = Offset(4, 4, 4, 4);
        look.padding = Offset(3, 3, 3, 3);
        look.clipping = kClip;
        look.wordWrap = area;
        return look;
    }

    SlotLook WindowLook()
    {
        SlotLook look;
        // States 0 and 4 are normal and on normal; the other states get no background here.
        look.backgrounds[0] = "window.png";
        look.backgrounds[4] = "window on.png";
        // The title sits in the band the border keeps at the top, its glyphs' full height inside it.
        look.border = Offset(8, 8, 18, 8);
        look.padding = Offset(8, 8, 22, 8);
        look.alignment = kUpperCenter;
        // Content would begin 22 pixels down because of the top padding. Moving it up by 20 puts
        // the title 2 pixels from the top, just under the two-pixel edge, while the window's
        // contents still start at 22.
        look.contentOffset = Vector2f(0.0f, -20.0f);
        return look;
    }

    // The thickness is fixed at 12, the texture's own size, so the four-pixel band keeps its width
    // and stays centred. The borders lie only at the two ends, and the bar stretches along its
    // length. The conditional names one of two float fields, so the assignment sets the height of
    // a horizontal track or the width of a vertical one.
    SlotLook TrackLook(const char* background, bool horizontal)
    {
        SlotLook look;
        look.backgrounds[0] = background;
        look.border = horizontal ? Offset(3, 3, 0, 0) : Offset(0, 0, 3, 3);
        look.margin = Offset(4, 4, 4, 4);
        (horizontal ? look.fixedHeight : look.fixedWidth) = 12.0f;
        look.stretchWidth = horizontal;
        return look;
    }

    SlotLook SliderThumbLook()
    {
        SlotLook look;
        look.backgrounds[0] = "slider thumb.png";
        // The name is spelt as in the texture table; changing it in one place alone would leave
        // the hover state without a picture.
        look.backgrounds[1] = "slidert humb hover.png";
        look.backgrounds[2] = "slider thumb active.png";
        look.border = Offset(4, 4, 4, 4);
        // Fixed at the texture's own 12 by 12, so the thumb is drawn unscaled whichever way the
        // slider runs.
        look.fixedWidth = 12.0f;
        look.fixedHeight = 12.0f;
        look.stretchWidth = false;
        return look;
    }

    // The bar is 15 thick with a padding of 1 on each side, which leaves 13 across for the thumb;
    // ScrollbarThumbLook fixes its thickness at that number, so change the two together.
    SlotLook ScrollbarLook(const char* background, bool horizontal)
    {
        SlotLook look;
        look.backgrounds[0] = background;
        look.border = horizontal ? Offset(6, 6, 2, 2) : Offset(2, 2, 6, 6);
        look.margin = horizontal ? Offset(4, 4, 1, 4) : Offset(1, 4, 4, 4);
        look.padding = Offset(1, 1, 1, 1);
        (horizontal ? look.fixedHeight : look.fixedWidth) = 15.0f;
        look.stretchWidth = horizontal;
        return look;
    }

    // Only the thickness is fixed; the length is left open so that the thumb can grow and shrink
    // with the share of the content in view.
    SlotLook ScrollbarThumbLook(const char* background, bool horizontal)
    {
        SlotLook look;
        look.backgrounds[0] = background;
        look.border = Offset(4, 4, 4, 4);
        (horizontal ? look.fixedHeight : look.fixedWidth) = 13.0f;
        look.stretchWidth = horizontal;
        return look;
    }

    // The step buttons take no room: a bar of this skin is stepped by its track and thumb alone.
    SlotLook StepButtonLook()
    {
        SlotLook look;
        look.stretchWidth = false;
        return look;
    }

    // The script style's m_Ptr is the native style that gets the look. A slot with no style, or
    // one with no native part yet, is skipped without a message, so the slots must have been made
    // beforehand.
    void FillSlot(OrvixEngine::GUIStyle* style, const SlotLook& look, const BuiltinResourceObjects& written)
    {
        if (style != nullptr && style->m_Ptr != nullptr)
            Apply(look, *static_cast<::GUIStyle*>(style->m_Ptr), written);
    }
}

bool DrawDefaultSkinTexture(const char* rowName, Texture2D& texture)
{
    // The name is checked first, so a row that is no skin texture leaves the given texture
    // untouched.
    const TextureLook* look = FindLook(rowName);
    if (look == nullptr || !texture.InitTexture(look->width, look->height, kTexFormatRGBA32, 0, 1, -1, 0))
        return false;
    // One colour per pixel, row after row from the bottom: in a texture 12 wide, column 3 of row 2
    // is at index 27.
    std::vector<ColorRGBA32> pixels(size_t(look->width) * size_t(look->height));
    for (int32_t y = 0; y < look->height; ++y)
        for (int32_t x = 0; x < look->width; ++x)
            pixels[size_t(y) * size_t(look->width) + size_t(x)] = PixelOf(*look, x, y);
    texture.SetPixels32(0, pixels.data(), int32_t(pixels.size()));
    // Clamping keeps the opposite side from bleeding in at the borders, and nearest filtering
    // keeps the slices' edges sharp when they are stretched.
    texture.SetWrapMode(kTexWrapClamp);
    texture.SetFilterMode(kTexFilterNearest);
    return true;
}

// Each slot is filled on its own, so the order does not matter. A null font is stored as it is,
// and the styles are filled all the same.
void FillDefaultGUISkin(OrvixEngine::GUISkin& skin, OrvixEngine::Font* font, const BuiltinResourceObjects& written)
{
    skin.m_Font = font;
    FillSlot(skin.m_box, BoxLook(), written);
    FillSlot(skin.m_button, ButtonLook(), written);
    FillSlot(skin.m_toggle, ToggleLook(), written);
    FillSlot(skin.m_label, LabelLook(), written);
    FillSlot(skin.m_textField, TextFieldLook(false), written);
    FillSlot(skin.m_textArea, TextFieldLook(true), written);
    FillSlot(skin.m_window, WindowLook(), written);
    FillSlot(skin.m_horizontalSlider, TrackLook("horizontalslider.png", true), written);
    FillSlot(skin.m_horizontalSliderThumb, SliderThumbLook(), written);
    FillSlot(skin.m_verticalSlider, TrackLook("verticalslider.png", false), written);
    FillSlot(skin.m_verticalSliderThumb, SliderThumbLook(), written);
    FillSlot(skin.m_horizontalScrollbar, ScrollbarLook("horizontal scrollbar.png", true), written);
    FillSlot(skin.m_horizontalScrollbarThumb, ScrollbarThumbLook("horizontal scrollbar thumb.png", true), written);
    FillSlot(skin.m_horizontalScrollbarLeftButton, StepButtonLook(), written);
    FillSlot(skin.m_horizontalScrollbarRightButton, StepButtonLook(), written);
    FillSlot(skin.m_verticalScrollbar, ScrollbarLook("vertical scrollbar.png", false), written);
    FillSlot(skin.m_verticalScrollbarThumb, ScrollbarThumbLook("vertical scrollbar thumb.png", false), written);
    FillSlot(skin.m_verticalScrollbarUpButton, StepButtonLook(), written);
    FillSlot(skin.m_verticalScrollbarDownButton, StepButtonLook(), written);
    // The scroll view borrows the step buttons' empty look, as it needs neither a background nor
    // room of its own.
    FillSlot(skin.m_ScrollView, StepButtonLook(), written);
}

bool CompleteDefaultGUISkin(const BuiltinResourceObjects& written)
{
    // Textures are drawn before anything script-related is checked, so they have their pixels even
    // when the skin itself is left out below.
    for (const auto& entry : written)
        if (FindLook(entry.first) != nullptr)
            if (Texture2D* texture = dynamic_cast<Texture2D*>(entry.second); texture == nullptr || !DrawDefaultSkinTexture(entry.first, *texture))
            {
                ErrorString(std::string("The default GUI skin's texture ") + entry.first + " could not be drawn.");
                return false;
            }
    TarmicBehaviour* skinRow = dynamic_cast<TarmicBehaviour*>(WrittenObject(kDefaultSkinRowName, TarmicBehaviour::kClassID, written));
    TarmicScript* scriptRow = dynamic_cast<TarmicScript*>(WrittenObject(kDefaultSkinScriptRowName, TarmicScript::kClassID, written));
    // Data written without the engine assembly, or without the engine's internal calls that make a
    // skin's native parts, has no skin: the player then draws with none.
    const TarmicManager* manager = GetScriptingManagerPtr();
    if (skinRow == nullptr || scriptRow == nullptr || manager == nullptr || manager->GetEngineAssemblyImage() == nullptr)
        return true;
    namespace Calls = OrvixEngine::InternalCalls;
    // Asked before any script object is made, since making the skin and its styles needs these two
    // calls. Their absence is a warning and not a failure: the data is still written.
    if (Tarmic::LookupInternalCallSignature(OrvixEngine::Binding::Signature<Calls::ScriptableObject_Internal_CreateScriptableObject>().c_str()) == nullptr ||
        Tarmic::LookupInternalCallSignature(OrvixEngine::Binding::Signature<Calls::GUIStyle_Init>().c_str()) == nullptr)
    {
        WarningString("The default GUI skin is left out: the engine's internal calls are not registered for writing.");
        return true;
    }
    ScriptingClassPtr skinClass = OrvixEngine::GUISkin::Class();
    // The script row is given its class, namespace and assembly and awakened before the skin row
    // refers to it, because the skin's script object is made from that class.
    scriptRow->Init("", ScriptingClassGetName(skinClass), "OrvixEngine", "OrvixEngine.dll", false);
    scriptRow->SetName(kDefaultSkinScriptRowName);
    scriptRow->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    skinRow->SetScript(scriptRow);
    skinRow->SetName(kDefaultSkinRowName);
    // These casts check nothing at run time. The pointer is used only after the next test has
    // found it non-null and the script row bound to the GUISkin class.
    auto* skin = static_cast<OrvixEngine::GUISkin*>(static_cast<TarmicObject*>(skinRow->GetInstance()));
    if (skin == nullptr || scriptRow->GetScriptClass() != skinClass)
    {
        ErrorString("The default GUI skin could not be made: the engine assembly's GUISkin class gives no script object.");
        return false;
    }
    // Must come before the fill: it makes the style slots, and FillSlot would pass over missing
    // ones in silence, leaving a skin without looks.
    skin->Refresh();
    // The native font is handed over as its script object, because the skin's font field holds a
    // script reference. With no such row the skin gets a null font.
    Object* font = WrittenObject("Arial.ttf", TextRenderingPrivate::Font::kClassID, written);
    FillDefaultGUISkin(*skin, font != nullptr ? static_cast<OrvixEngine::Font*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(font))) : nullptr,
        written);
    return true;
}
