// The text fixture's body.
#include "tests/Runtime/Tarmic/Fixtures/TextFixtures.h"

#include <cstdio>
#include <string>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/TextGenerator.h"
#include "tests/Runtime/Tarmic/Fixtures/BehaviourFixtures.h"

namespace Fixtures
{
    using namespace OrvixEngine;

    namespace
    {
        // Both counters belong to the process, not to a TextUser, and nothing here resets them: a
        // second instance would carry on from the first one's numbers, so its Update could already
        // be past the value that logs.
        int s_Rebuilds = 0;
        int s_Updates = 0;

        void Say(const std::string& line) { Debug::Log(Tarmic::StringNewUTF8(("text-run " + line).c_str())); }

        // Reads the class from the object itself, so the log shows the run-time type and not the
        // declared pointer type. A null object gives "null", which lets callers pass a lookup's
        // result unchecked.
        std::string ClassOf(TarmicObject* object) { return object != nullptr ? object->m_Class->m_Name : std::string("null"); }

        // Gives the sizes of the uv and vert rectangles but not their positions. The fixed number
        // of decimals keeps the lines comparable, and snprintf cuts the text at 159 characters.
        std::string Describe(const CharacterInfo& info)
        {
            char text[160];
            std::snprintf(text, sizeof(text), "index %d advance %d uv %.4f %.4f vert %.1f %.1f ascent %d", info.index, info.get_advance(),
                info.uv.m_Width, info.uv.m_Height, info.vert.m_Width, info.vert.m_Height, info.ascent);
            return text;
        }
    }

    void TextUser::Start()
    {
        // The stored reference to the built-in font reads back as a script Font bound to it.
        if (m_BuiltinFont == nullptr)
        {
            Say("builtin null");
        }
        else
        {
            Material* material = m_BuiltinFont->get_material();
            // The glyph is requested before it is looked up, and both calls leave size and style
            // at their defaults so that they mean the same glyph.
            m_BuiltinFont->RequestCharactersInTexture(Tarmic::StringNewUTF8("A"));
            CharacterInfo glyph{};
            const bool hasGlyph = m_BuiltinFont->GetCharacterInfo(u'A', glyph);
            // The dynamic flag goes through std::to_string and prints as a number, while hasGlyph
            // is spelled out. The advance is printed even when the lookup fails.
            Say("builtin " + ClassOf(m_BuiltinFont) + " " + Tarmic::StringToUTF8(m_BuiltinFont->GetName()) + " dynamic " +
                std::to_string(m_BuiltinFont->get_dynamic()) + " material " + (material != nullptr ? Tarmic::StringToUTF8(material->GetName()) : "null") +
                " glyph " + (hasGlyph ? "true " : "false ") + std::to_string(glyph.get_advance()) + " line " + std::to_string(m_BuiltinFont->get_lineHeight()));
        }
        Tarmic::Array<TarmicString*>* installed = Font::GetOSInstalledFontNames();
        Say("installed " + std::to_string(installed != nullptr ? installed->m_Length : 0));
        Font* font = Font::CreateDynamicFontFromOSFont(installed, 16);
        Say("font " + ClassOf(font) + " dynamic " + std::to_string(font->get_dynamic()));
        // The engine hands rebuilt fonts to the subscribers: ours, and any it makes script objects for.
        Font::add_textureRebuilt(FontTextureRebuiltEvent::FromLambda([](Font* rebuilt) {
            // Nothing here unsubscribes the handler, so rebuilds after Start count too, up to the
            // total Update logs.
            ++s_Rebuilds;
            Say("rebuilt " + ClassOf(rebuilt));
        }));

        // Follows the subscription, so a rebuild raised by this request is heard. The lookups
        // below repeat size 16 and bold to match it.
        font->RequestCharactersInTexture(Tarmic::StringNewUTF8("Orvix"), 16, FontStyle::Bold);
        CharacterInfo present{};
        const bool found = font->GetCharacterInfo(u'O', present, 16, FontStyle::Bold);
        Say(std::string("present ") + (found ? "true " : "false ") + Describe(present) + " font ascent " + std::to_string(font->get_ascent()));
        CharacterInfo missing{};
        // The preset values show what a failed lookup does to the caller's struct: 'Z' is not
        // among the requested "Orvix", and Describe prints the index, so 4321 in the log means it
        // was left alone.
        missing.index = 4321;
        missing.width = 2.5f;
        const bool foundMissing = font->GetCharacterInfo(u'Z', missing, 16, FontStyle::Bold);
        Say(std::string("missing ") + (foundMissing ? "true " : "false ") + Describe(missing));

        TextGenerator* generator = TextGenerator::New();
        TextLayoutSettings settings{};
        settings.font = font;
        settings.fontSize = 16;
        settings.color = Color::get_white();
        settings.lineSpacing = 1.0f;
        settings.richText = true;
        settings.scaleFactor = 1.0f;
        settings.textAnchor = TextAnchor::UpperLeft;
        settings.generationExtents = Vector2::Make(300.0f, 60.0f);
        settings.pivot = Vector2::Make(0.5f, 0.5f);
        const bool first = generator->Populate(Tarmic::StringNewUTF8("Hello"), settings);
        // Same string and same settings as the call before; the two results are logged separately,
        // so a repeat that behaves differently shows up.
        const bool second = generator->Populate(Tarmic::StringNewUTF8("Hello"), settings);
        Say(std::string("populated ") + (first ? "true " : "false ") + (second ? "true " : "false ") + "vertices " +
            std::to_string(generator->get_vertexCount()));
        // Disposed only after the vertex count has been read.
        generator->Dispose();

        TextMesh* mesh = GetComponent<TextMesh>();
        GUIText* label = GetComponent<GUIText>();
        Say("components " + ClassOf(mesh) + " " + ClassOf(label));
        if (label != nullptr)
            label->set_text(Tarmic::StringNewUTF8("GUI"));
        if (mesh != nullptr)
            mesh->set_text(Tarmic::StringNewUTF8(kScriptedText));
        Say("done");
    }

    void TextUser::Update()
    {
        // The increment comes first, so the count is 1 on the first call and 2 on the second,
        // which logs; from 3 on the test fails and the line is not repeated.
        if (++s_Updates == 2)
            Say("rebuilds " + std::to_string(s_Rebuilds));
    }

    TARMIC_REGISTER_CLASS(kImageName, TextUser)
}
