// The native content's image lookup and the temporary content.
#include "Runtime/IMGUIModule/GUIContent.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingTypes.h"
#include "Runtime/Textures/Texture.h"

namespace
{
    GUIContent* s_TempContent = nullptr;

    // Where the script class keeps its three fields, found by name once per class.
    struct ScriptContentLayout
    {
        ScriptingClassPtr klass = nullptr;
        int32_t text = -1;
        int32_t image = -1;
        int32_t tooltip = -1;
    };

    int32_t FieldOffset(ScriptingClassPtr klass, const char* name)
    {
        ScriptingFieldPtr field = ScriptingClassGetFieldFromName(klass, name);
        return field != nullptr ? ScriptingFieldGetOffset(field) : -1;
    }

    const ScriptContentLayout& LayoutOf(ScriptingClassPtr klass)
    {
        static ScriptContentLayout s_Layout;
        if (s_Layout.klass != klass)
        {
            s_Layout.klass = klass;
            s_Layout.text = FieldOffset(klass, "m_Text");
            s_Layout.image = FieldOffset(klass, "m_Image");
            s_Layout.tooltip = FieldOffset(klass, "m_Tooltip");
        }
        return s_Layout;
    }

    ScriptingObject* ObjectField(ScriptingObject* object, int32_t offset)
    {
        if (offset < 0)
            return nullptr;
        return *reinterpret_cast<ScriptingObject**>(reinterpret_cast<char*>(object) + offset);
    }

    // Out of line, so the usual case below (the text unchanged) stays a short loop.
    [[gnu::noinline]] void AssignText(GUIText16& out, const uint16_t* chars, size_t length) { out.assign(chars, chars + length); }

    // The string body is read in place; a null or empty string gives the empty text. A text equal
    // to the one held already (a control measured, then drawn; the same label in every row) is
    // left as it is.
    void CopyScriptString(GUIText16& out, ScriptingObject* string)
    {
        const TarmicString* text = static_cast<const TarmicString*>(static_cast<const TarmicObject*>(string));
        if (text == nullptr || text->Length() <= 0)
        {
            out.clear();
            return;
        }
        const size_t length = size_t(text->Length());
        const uint16_t* chars = text->Chars();
        if (out.size() == length)
        {
            const uint16_t* held = out.data();
            size_t same = 0;
            while (same < length && held[same] == chars[same])
                ++same;
            if (same == length)
                return;
        }
        AssignText(out, chars, length);
    }
}

GUIContent& GUIContent::FromScript(ScriptingObject* content)
{
    GUIContent& temp = GetTempGUIContent();
    if (content == nullptr)
    {
        temp.Clear();
        WarningString("GUIContent is null. Use GUIContent.none.");
        return temp;
    }
    const ScriptContentLayout& layout = LayoutOf(ScriptingObjectGetClass(content));
    CopyScriptString(temp.m_Text, ObjectField(content, layout.text));
    CopyScriptString(temp.m_Tooltip, ObjectField(content, layout.tooltip));
    ScriptingObject* image = ObjectField(content, layout.image);
    temp.m_Image = image != nullptr ? GetScriptingInstanceID(image) : 0;
    return temp;
}

Texture* GUIContent::GetImage() const
{
    if (m_Image == 0)
        return nullptr;
    Texture* texture = dynamic_cast<Texture*>(Object::IDToPointer(m_Image));
    if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
        return nullptr;
    return texture;
}

void GUIContent::Clear()
{
    m_Text.clear();
    m_Tooltip.clear();
    m_Image = 0;
}

GUIContent& GetTempGUIContent()
{
    if (s_TempContent == nullptr)
        s_TempContent = ORVIX_NEW(GUIContent, kMemIMGUI)();
    return *s_TempContent;
}

void ReleaseTempGUIContent()
{
    if (s_TempContent != nullptr)
        ORVIX_DELETE(s_TempContent, kMemIMGUI);
    s_TempContent = nullptr;
}
