// Fuzz target: the dropdown and the input field from outside data. The first byte picks the case:
//   0  the validation rules (rule byte, index, offered character, then the text as UTF-16 units):
//      whatever the index, a rule gives the offered character, a case conversion of it or 0;
//   1  the dropdown's stored fields (options included) read into a live dropdown, then its caption
//      refresh and clamped value;
//   2  the input field's stored fields read into a live field, then its presets and validation over
//      the stored text;
//   3  key events (code, modifiers, character, two positions per 7 bytes) on a focused field whose
//      text is the first bytes, each followed by a check that the positions stay inside the text;
//   4  the rules over a text built character by character up to 1 MB, as the keyboard's text is
//      taken: linear work, no stall;
//   5  the keyboard sync itself: a field (content type, line mode and limit from the first bytes)
//      focused through the keyboard stand-in takes the rest as the host's typed text (any bytes,
//      up to 1 MB): the value keeps to the limit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/CharInfo.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Input/KeyboardDelegate.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/UI/UIModule.h"
#include "Scripts/UI/Controls/Dropdown.h"
#include "Scripts/UI/Controls/InputField.h"
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Scripts/UI/UIScriptFieldsFuzzing.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    namespace UI = OrvixEngine::UI;
    using UIScriptFieldsFuzzing::Root;

    struct Target
    {
        const TarmicClass* klass = nullptr;
        TarmicObject* instance = nullptr;
        GameObject* object = nullptr;
    };
    Target s_Dropdown;
    Target s_Field;
    TarmicManager* s_Manager = nullptr;
    // One key event for every input: its native record lives as long as the script object.
    OrvixEngine::Event* s_Key = nullptr;

    Target MakeTarget(const char* name, const TarmicClass* klass)
    {
        GameObject* object = CreateGameObject(name, "RectTransform", nullptr);
        TarmicScript* script = CreateTarmicScriptForClass(const_cast<TarmicClass*>(klass));
        TarmicBehaviour& behaviour = *static_cast<TarmicBehaviour*>(AddComponent(*object, TarmicBehaviour::kClassID, nullptr, nullptr));
        behaviour.SetScript(script);
        behaviour.SetEnabled(true);
        TarmicObject* instance = static_cast<TarmicObject*>(behaviour.GetInstance());
        if (instance == nullptr)
            std::abort();
        return Target{ klass, instance, object };
    }

    void Initialize()
    {
        InitializeSerializeFuzzing();
        ClassRegistry& registry = StartScriptRuntimeForFuzzing();
        ::UI::RegisterUIClasses(registry);
        registry.BuildClassTables();
        SetupMessageHandlerTables();
        s_Manager = new TarmicManager(kMemBaseObject);
        s_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "OrvixEngine.UI.dll" };
        s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerInContext(kTarmicManagerSlot, s_Manager);
        // Focusing a field reads the unscaled time for the caret's blink.
        SetManagerInContext(kTimeManagerSlot, new TimeManager(kMemBaseObject));
        s_Dropdown = MakeTarget("dropdown", UI::Dropdown::Class());
        s_Field = MakeTarget("field", UI::InputField::Class());
        s_Key = OrvixEngine::Event::New();
    }

    void ReadFields(const Target& target, const uint8_t* data, size_t size)
    {
        FuzzCachedBlocks blocks(data, size, 64);
        Root root{ static_cast<ScriptingObjectPtr>(target.instance), target.klass };
        BinaryReadTransfer transfer;
        transfer.SetupRead(kReadWriteFromSerializedFile, kMemBaseObject).InitRead(blocks.Cacher(), 0, size);
        transfer.TransferRoot(root, Root::GetTypeString());
        transfer.GetCachedReader().End();
    }

    std::u16string Units(const uint8_t* data, size_t size)
    {
        std::u16string text;
        for (size_t i = 0; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        return text;
    }

    int32_t Int32At(const uint8_t* data) { return static_cast<int32_t>(data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24)); }

    void CheckRule(UI::ValidationRule rule, std::u16string_view text, int32_t index, char16_t offered)
    {
        const char16_t result = UI::InputField::ValidateWithRule(rule, text, UI::InputField::FactsOf(text), index, offered);
        if (result != 0 && result != offered && result != System::CharToUpperInvariant(offered) && result != System::CharToLowerInvariant(offered))
            std::abort();
    }

    void Rules(const uint8_t* data, size_t size)
    {
        if (size < 7)
            return;
        const auto rule = static_cast<UI::ValidationRule>(data[0] % 8);
        const int32_t index = Int32At(data + 1);
        const char16_t offered = static_cast<char16_t>(data[5] | (data[6] << 8));
        CheckRule(rule, Units(data + 7, size - 7), index, offered);
    }

    void DropdownFields(const uint8_t* data, size_t size)
    {
        ReadFields(s_Dropdown, data, size);
        UI::Dropdown* dropdown = static_cast<UI::Dropdown*>(s_Dropdown.instance);
        dropdown->RefreshCaption();
        UI::Dropdown::OptionList* options = dropdown->get_options();
        const int32_t count = options != nullptr ? options->get_Count() : 0;
        for (int32_t i = 0; i < count; ++i)
        {
            UI::DropdownOption* option = options->get_Item(i);
            if (option != nullptr)
                (void)Tarmic::StringToUTF8(option->get_text());
        }
        const int32_t stored = dropdown->get_value();
        dropdown->SetValue(stored < INT32_MAX ? stored + 1 : 0);
        if (count > 0 && (dropdown->get_value() < 0 || dropdown->get_value() >= count))
            std::abort();
    }

    void FieldFields(const uint8_t* data, size_t size)
    {
        ReadFields(s_Field, data, size);
        UI::InputField* field = static_cast<UI::InputField*>(s_Field.instance);
        field->ApplyContentType();
        TarmicString* text = field->GetText();
        const std::u16string units(reinterpret_cast<const char16_t*>(text->Chars()), static_cast<size_t>(text->Length()));
        for (size_t i = 0; i < units.size() && i < 64; ++i)
            CheckRule(field->get_validation(), units, static_cast<int32_t>(i), units[i]);
        field->SetText(Tarmic::StringEmpty());
    }

    void Keys(const uint8_t* data, size_t size)
    {
        UI::InputField* field = static_cast<UI::InputField*>(s_Field.instance);
        const size_t textBytes = size > 0 ? std::min<size_t>(data[0], size - 1) & ~size_t(1) : 0;
        const std::u16string text = size > 0 ? Units(data + 1, textBytes) : std::u16string();
        field->set_contentType(static_cast<UI::InputContentType>(textBytes % 10));
        field->set_lineType(static_cast<UI::LineMode>(textBytes % 3));
        field->SetText(Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int32_t>(text.size())));
        field->Activate();
        OrvixEngine::Event* event = s_Key;
        event->set_type(OrvixEngine::EventType::KeyDown);
        for (size_t at = 1 + textBytes; at + 7 <= size; at += 7)
        {
            const uint8_t* key = data + at;
            field->set_selectionAnchor(static_cast<int8_t>(key[5]));
            field->set_selectionFocus(static_cast<int8_t>(key[6]));
            event->set_keyCode(static_cast<OrvixEngine::KeyCode>(key[0] | ((key[1] & 1) << 8)));
            event->set_modifiers(static_cast<OrvixEngine::EventModifiers>(key[2]));
            event->set_character(static_cast<char16_t>(key[3] | (key[4] << 8)));
            field->HandleKey(event);
            const int32_t length = field->GetText()->Length();
            if (field->get_anchorPosition() < 0 || field->get_anchorPosition() > length || field->get_focusPosition() < 0 || field->get_focusPosition() > length)
                std::abort();
        }
        field->Deactivate();
        field->SetText(Tarmic::StringEmpty());
    }

    // The keyboard sync's loop: each character validated against the text built so far.
    void LongText(const uint8_t* data, size_t size)
    {
        if (size < 1)
            return;
        const auto rule = static_cast<UI::ValidationRule>(data[0] % 6);
        const std::u16string typed = Units(data + 1, std::min<size_t>(size - 1, 2u << 20));
        std::u16string value;
        UI::InputField::TextFacts facts;
        for (char16_t c : typed)
        {
            c = UI::InputField::ValidateWithRule(rule, value, facts, static_cast<int32_t>(value.size()), c);
            if (c == 0)
                continue;
            value.push_back(c);
            facts.Note(c);
        }
    }

    void KeyboardSync(const uint8_t* data, size_t size)
    {
        if (size < 3)
            return;
        UI::InputField* field = static_cast<UI::InputField*>(s_Field.instance);
        if (!UI::InputField::HasOnScreenKeyboard(field->RunningPlatform()))
            return;
        field->set_contentType(static_cast<UI::InputContentType>(data[0] % 10));
        field->set_lineType(static_cast<UI::LineMode>(data[1] % 3));
        const int32_t limit = (data[2] & 1) != 0 ? 0 : data[2];
        field->set_characterLimit(limit);
        field->SetText(Tarmic::StringEmpty());
        field->Activate();
        ProcessPendingKeyboardShow();
        const std::string typed(reinterpret_cast<const char*>(data + 3), std::min<size_t>(size - 3, 1u << 20));
        KeyboardDelegate::Instance().InsertText(typed.c_str());
        field->SyncWithKeyboard();
        // While it still edits, the keyboard holds the value the sync kept (an edit that ended at a
        // line feed leaves the keyboard as it was: this field has no text to finish with, so its
        // positions are not reset either and only the limit is checked).
        const int32_t length = field->GetText()->Length();
        if (field->get_isFocused() && limit > 0 && length > limit)
            std::abort();
        field->Deactivate();
        field->SetText(Tarmic::StringEmpty());
        field->set_characterLimit(0);
        KeyboardDelegate::DestroyInstance();
    }

    void WriteFormControlsSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("rule-person", { 0, 4, 3, 0, 0, 0, 'a', 0, 'A', 0, 'n', 0, ' ', 0 });
        writer.Add("keys", { 3, 6, 'a', 0, 'b', 0, 'c', 0, 8, 0, 0, 0, 0, 2, 2, 97, 0, 2, 0, 0, 0, 3, 118, 0, 2, 0, 0, 1, 1 });
        std::vector<uint8_t> text = { 4, 4 };
        for (int i = 0; i < 64; ++i)
        {
            text.push_back(static_cast<uint8_t>("anna o'neil "[i % 12]));
            text.push_back(0);
        }
        writer.Add("long-name", text);
        writer.Add("keyboard-integer", { 5, 2, 0, 10, '-', '1', '2', 'a', '3' });
        writer.Add("keyboard-submit", { 5, 0, 1, 0, 'f', 'i', 'r', 's', 't', '\n', 's', 'e', 'c' });
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Initialize();
    WriteFuzzSeedsIfAsked(argc, argv, WriteFormControlsSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t kind = data[0] % 6;
    TarmicObject* failure = Tarmic::CatchAtBoundary([&] {
        switch (kind)
        {
            case 0: Rules(data + 1, size - 1); break;
            case 1: DropdownFields(data + 1, size - 1); break;
            case 2: FieldFields(data + 1, size - 1); break;
            case 3: Keys(data + 1, size - 1); break;
            case 4: LongText(data + 1, size - 1); break;
            default: KeyboardSync(data + 1, size - 1); break;
        }
    });
    (void)failure;
    return 0;
}
