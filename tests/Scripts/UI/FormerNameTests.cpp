// Levels saved before a field was renamed: each control's, layout group's and text setting's value is written under its current
// name, the stored layout is then given the field's earlier name, and a fresh object read through
// the converting read must still find the value.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TransferScriptFields.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Controls/Selectable.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/UI/Layout/LayoutGroups.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    namespace Events = OrvixEngine::Events;

    namespace
    {
        // Lets the transfer helpers treat a script object like any other serializable value.
        // Describing, writing and converting all go through the same Transfer, so the layout and
        // the bytes list the fields in the same order.
        struct FieldsRoot
        {
            // Both members must be set before Transfer runs; NewRoot does that.
            ScriptingObjectPtr instance = nullptr;
            const TarmicClass* klass = nullptr;
            template<class TransferFunction>
            void Transfer(TransferFunction& transfer)
            {
                // The cast only satisfies the parameter type, since Class() hands out a const
                // pointer.
                TransferScriptFields(transfer, instance, const_cast<TarmicClass*>(klass), nullptr);
            }
            static const char* GetTypeString() { return "Script"; }
        };

        // The constructor has to run, because the cases compare against its default values and
        // reach through members it creates, such as the trigger record and the listener group.
        FieldsRoot NewRoot(const TarmicClass* klass)
        {
            FieldsRoot root;
            root.klass = klass;
            root.instance = ScriptingObjectNew(const_cast<TarmicClass*>(klass));
            ScriptingRunConstructor(root.instance);
            return root;
        }

        // Renames the node at the path of field names (outermost first, below the root); false when
        // the layout has no such field.
        bool RenameField(TypeTree& tree, const std::vector<const char*>& path, const char* formerName)
        {
            // Counts how many leading path names match on the branch being walked. Nodes come
            // parent before child, so one pass is enough. For m_Colors, m_HighlightedColor:
            // m_Colors at depth 1 makes it 1, another colour at depth 2 leaves it at 1, that
            // colour's channels at depth 3 are skipped, and m_HighlightedColor makes it 2, the
            // full path.
            size_t matched = 0;
            for (TypeTreeNode& node : tree.Nodes())
            {
                // Skips the root and whatever lies under a node that didn't match, so an equal
                // name in another branch isn't taken by mistake.
                if (node.m_Depth == 0 || node.m_Depth > matched + 1)
                    continue;
                // Falls back to the parent's level when the walk leaves a branch. It also keeps
                // the index below the path's length, provided the path isn't empty.
                matched = node.m_Depth - 1;
                if (std::strcmp(tree.GetString(node.m_NameStrOffset), path[matched]) != 0)
                    continue;
                if (++matched == path.size())
                {
                    // Only the name changes. Type, size and position stay, so bytes written
                    // earlier still fit the layout.
                    node.m_NameStrOffset = tree.StoreString(formerName);
                    return true;
                }
            }
            return false;
        }

        // An unchecked cast: T must be the class the root was made with or one of its bases, as
        // with LayoutGroup for a HorizontalLayoutGroup.
        template<class T>
        T* As(FieldsRoot& root) { return static_cast<T*>(static_cast<TarmicObject*>(root.instance)); }

        // One renamed field. store and holds belong together: holds must be false for a newly
        // built object and true after store, and the test asserts the first before it reads
        // anything.
        struct FormerNameCase
        {
            const char* label;
            const TarmicClass* klass;
            std::vector<const char*> path;
            // Replaces only the last name of the path; the names above it stay current.
            const char* formerName;
            // Gives the written object a value that differs from a fresh one's.
            std::function<void(FieldsRoot&)> store;
            // True when the read object holds that value.
            std::function<bool(FieldsRoot&)> holds;
        };

        // The reference cases point the selectable at the graphic, an image on a game object of the
        // test's scene.
        std::vector<FormerNameCase> Cases(UI::Graphic* graphic)
        {
            std::vector<FormerNameCase> cases;
            // This field has had two earlier names, so it gets a case for each, labelled with the
            // name itself. The lambdas copy the pointer, so the graphic must outlive the returned
            // cases.
            for (const char* formerName : { "highlightGraphic", "m_HighlightGraphic" })
                cases.push_back({ formerName, UI::Selectable::Class(), { "m_Highlight" }, formerName,
                    [graphic](FieldsRoot& r) { As<UI::Selectable>(r)->m_Highlight = graphic; },
                    [graphic](FieldsRoot& r) { return As<UI::Selectable>(r)->m_Highlight == graphic; } });
            // A field inside a nested record, which tests the rename below the top level. Exact
            // float comparison works because the same float values are written and read back
            // without arithmetic.
            cases.push_back({ "selected colour", UI::Selectable::Class(), { "m_Colors", "m_HighlightedColor" }, "m_SelectedColor",
                [](FieldsRoot& r) { As<UI::Selectable>(r)->m_Colors.m_HighlightedColor = OrvixEngine::Color{ 0.1f, 0.2f, 0.3f, 0.4f }; },
                [](FieldsRoot& r) {
                    const OrvixEngine::Color c = As<UI::Selectable>(r)->m_Colors.m_HighlightedColor;
                    return c.r == 0.1f && c.g == 0.2f && c.b == 0.3f && c.a == 0.4f;
                } });
            cases.push_back({ "selected trigger", UI::Selectable::Class(), { "m_AnimationTriggers", "m_HighlightedTrigger" }, "m_SelectedTrigger",
                [](FieldsRoot& r) { As<UI::Selectable>(r)->m_AnimationTriggers->m_HighlightedTrigger = Tarmic::StringNewUTF8("Glow"); },
                [](FieldsRoot& r) {
                    TarmicString* name = As<UI::Selectable>(r)->m_AnimationTriggers->m_HighlightedTrigger;
                    return name != nullptr && Tarmic::StringToUTF8(name) == "Glow";
                } });
            // Flips whatever the constructor sets, so the case doesn't depend on the default being
            // on or off. The check builds a new toggle to learn that default; the rich text case
            // does the same.
            cases.push_back({ "toggle state", UI::Toggle::Class(), { "m_IsOn" }, "m_IsActive",
                [](FieldsRoot& r) { As<UI::Toggle>(r)->m_IsOn = !As<UI::Toggle>(r)->m_IsOn; },
                [](FieldsRoot& r) {
                    FieldsRoot fresh = NewRoot(UI::Toggle::Class());
                    return As<UI::Toggle>(r)->m_IsOn != As<UI::Toggle>(fresh)->m_IsOn;
                } });
            // Renames the field that holds a whole event. The names beneath it stay as they are,
            // so the listener record must be found through the renamed parent.
            cases.push_back({ "click listeners", UI::Button::Class(), { "m_OnClick" }, "onClick",
                [](FieldsRoot& r) {
                    Events::PersistentListener* listener = Events::PersistentListener::New();
                    listener->m_MethodName = Tarmic::StringNewUTF8("Clicked");
                    As<UI::Button>(r)->m_OnClick->m_ListenerGroup->m_Records->Add(listener);
                },
                [](FieldsRoot& r) {
                    Events::ListenerList* records = As<UI::Button>(r)->m_OnClick->m_ListenerGroup->m_Records;
                    // The count is tested first, so an empty list gives false without reading item
                    // 0.
                    return records->get_Count() == 1 && Tarmic::StringToUTF8(records->get_Item(0)->m_MethodName) == "Clicked";
                } });
            // The field is declared on the base class but read through a derived one, so the
            // earlier name must also work for inherited fields.
            cases.push_back({ "group alignment", UI::HorizontalLayoutGroup::Class(), { "m_ChildAlignment" }, "m_Alignment",
                [](FieldsRoot& r) { As<UI::LayoutGroup>(r)->m_ChildAlignment = OrvixEngine::TextAnchor::LowerRight; },
                [](FieldsRoot& r) { return As<UI::LayoutGroup>(r)->m_ChildAlignment == OrvixEngine::TextAnchor::LowerRight; } });
            // The text's settings record: every stored value but the font reference.
            cases.push_back({ "font size", UI::TextFontSettings::Class(), { "m_FontSize" }, "fontSize",
                [](FieldsRoot& r) { As<UI::TextFontSettings>(r)->m_FontSize = 37; },
                [](FieldsRoot& r) { return As<UI::TextFontSettings>(r)->m_FontSize == 37; } });
            cases.push_back({ "font style", UI::TextFontSettings::Class(), { "m_FontStyle" }, "fontStyle",
                [](FieldsRoot& r) { As<UI::TextFontSettings>(r)->m_FontStyle = OrvixEngine::FontStyle::BoldAndItalic; },
                [](FieldsRoot& r) { return As<UI::TextFontSettings>(r)->m_FontStyle == OrvixEngine::FontStyle::BoldAndItalic; } });
            // m_Alignment is the current name here but the earlier name in the layout group case,
            // so an earlier name has to be tied to its own class.
            cases.push_back({ "text alignment", UI::TextFontSettings::Class(), { "m_Alignment" }, "alignment",
                [](FieldsRoot& r) { As<UI::TextFontSettings>(r)->m_Alignment = OrvixEngine::TextAnchor::MiddleCenter; },
                [](FieldsRoot& r) { return As<UI::TextFontSettings>(r)->m_Alignment == OrvixEngine::TextAnchor::MiddleCenter; } });
            cases.push_back({ "rich text", UI::TextFontSettings::Class(), { "m_RichText" }, "richText",
                [](FieldsRoot& r) { As<UI::TextFontSettings>(r)->m_RichText = !As<UI::TextFontSettings>(r)->m_RichText; },
                [](FieldsRoot& r) {
                    FieldsRoot fresh = NewRoot(UI::TextFontSettings::Class());
                    return As<UI::TextFontSettings>(r)->m_RichText != As<UI::TextFontSettings>(fresh)->m_RichText;
                } });
            return cases;
        }
    }

    using FormerNameTest = UIScriptTest;

    // Each case writes one object once and reads the bytes three times into new objects: under the
    // current name, the earlier name and an unknown name. Only the layout's name changes between
    // reads, so a difference in the result comes from the name lookup.
    TEST_F(FormerNameTest, ValuesSavedUnderAnEarlierNameLoad)
    {
        UI::Graphic* image = AddScriptAs<UI::Image>(MakeObject("image"));
        ASSERT_NE(image, nullptr);
        for (const FormerNameCase& c : Cases(image))
        {
            // Adds the case's label to failures inside the loop, which otherwise look alike for
            // all cases.
            SCOPED_TRACE(c.label);
            FieldsRoot written = NewRoot(c.klass);
            c.store(written);
            TypeTree tree;
            DescribeObject(written, tree);
            const std::vector<uint8_t> bytes = WriteObjectBytes(written);

            // Under the current name the value comes back, so the renamed read below proves the
            // earlier name alone.
            FieldsRoot current = NewRoot(c.klass);
            // Without this check a value equal to the constructor's default would pass the reads
            // below even if nothing was loaded.
            ASSERT_FALSE(c.holds(current)) << "a fresh object already holds the value";
            ConvertObjectBytes(current, tree, bytes);
            EXPECT_TRUE(c.holds(current));

            // A wrong path would leave the layout unchanged and the next read would pass under the
            // current name, so a failed rename ends the test.
            ASSERT_TRUE(RenameField(tree, c.path, c.formerName));
            FieldsRoot former = NewRoot(c.klass);
            ConvertObjectBytes(former, tree, bytes);
            EXPECT_TRUE(c.holds(former)) << "found under " << c.formerName;

            // A name the field never had finds nothing.
            std::vector<const char*> renamed = c.path;
            // The layout already carries the earlier name, so the path must end in it to find the
            // node again: m_Colors, m_HighlightedColor becomes m_Colors, m_SelectedColor.
            renamed.back() = c.formerName;
            ASSERT_TRUE(RenameField(tree, renamed, "m_NeverItsName"));
            FieldsRoot unknown = NewRoot(c.klass);
            ConvertObjectBytes(unknown, tree, bytes);
            // Shows that the earlier name was what matched, and that the converting read doesn't
            // fall back to a field's position or type.
            EXPECT_FALSE(c.holds(unknown));
        }
    }
}
