// The selection control: a list of options (text and sprite each) and the chosen one shown in a
// caption. A click or submit opens a copy of the template with one toggle per option on a canvas
// that sorts above everything, behind which a clear full-canvas blocker closes the list when hit;
// the list fades in and out.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/UI/Controls/Selectable.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Core/TweenRunner.h"
#include "Scripts/UI/Core/Tweens.h"

namespace OrvixEngine::UI
{
    // Declares the dropdown control with its option data, item behaviour, change event and the
    // routine that removes a closed list. The options sit in a DropdownOptionList, m_Value is an
    // index into it, and each DropdownItem holds the parts that one option's text and sprite fill.
    // The creation and removal hooks come in pairs: a virtual method with a default body, and a
    // private Call wrapper that the dropdown's own code uses so that overrides are reached.
    // Settings are serialized, while the open list, its blocker and its items are run-time state.
    struct Dropdown;

    // Either member may be null: a missing text shows as empty and a missing sprite switches the
    // image off.
    struct DropdownOption : TarmicObject
    {
        TARMIC_CLASS(DropdownOption, TarmicObject, "OrvixEngine.UI", "DropdownOption", Tarmic::kTypeSerializable)
        TARMIC_FIELD(TarmicString*, m_Text, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Sprite*, m_Image, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_METHOD(get_text)
        TARMIC_METHOD(set_text)
        TARMIC_METHOD(get_image)
        TARMIC_METHOD(set_image)

        static DropdownOption* New(TarmicString* text, Sprite* image);
        TarmicString* get_text() { return m_Text; }
        // Changes the option alone. A caption showing it keeps the old text until RefreshCaption
        // runs, and items of an open list are not updated.
        void set_text(TarmicString* value) { m_Text = value; }
        Sprite* get_image() { return m_Image; }
        void set_image(Sprite* value) { m_Image = value; }
    };

    // The dropdown serializes this holder and reaches its options through it, so replacing the
    // options swaps the inner list and leaves the holder in place.
    struct DropdownOptionList : TarmicObject
    {
        using Options = System::Collections::Generic::List<DropdownOption*>;

        TARMIC_CLASS(DropdownOptionList, TarmicObject, "OrvixEngine.UI", "DropdownOptionList", Tarmic::kTypeSerializable)
        TARMIC_FIELD(Options*, m_Options, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_options)
        TARMIC_METHOD(set_options)

        static DropdownOptionList* New();
        // Starts with an empty list, so options can be counted straight after construction.
        void Construct() { m_Options = Options::New(); }
        Options* get_options() { return m_Options; }
        // Keeps the reference as given, null included. Dropdown::set_options is the route that
        // turns null into an empty list.
        void set_options(Options* value) { m_Options = value; }
    };

    // The listeners of a dropdown, told the new index.
    struct DropdownValueEvent : Events::ScriptEvent1<int32_t>
    {
        // Adds no behaviour to the generic event. It gives the event a concrete class of its own
        // that can be serialized as a field.
        TARMIC_CLASS(DropdownValueEvent, Events::ScriptEvent1<int32_t>, "OrvixEngine.UI", "DropdownValueEvent", Tarmic::kTypeSerializable)
        static DropdownValueEvent* New();
    };

    // Placed on the template's item: the parts an option fills in, hover selection and cancel.
    struct DropdownItem : TarmicBehaviour
    {
        // The four references are serialized fields, which is what lets a clone have them
        // redirected to its own text, image, rect and toggle. As plain unserialized fields they
        // would be lost in the copy.
        TARMIC_CLASS(DropdownItem, TarmicBehaviour, "OrvixEngine.UI", "DropdownItem")
        TARMIC_IMPLEMENTS(PointerEnterHandler)
        TARMIC_IMPLEMENTS(CancelHandler)
        TARMIC_FIELD(Text*, m_Text, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Image*, m_Image, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(RectTransform*, m_RectTransform, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Toggle*, m_Toggle, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_METHOD(get_text)
        TARMIC_METHOD(set_text)
        TARMIC_METHOD(get_image)
        TARMIC_METHOD(set_image)
        TARMIC_METHOD(get_rectTransform)
        TARMIC_METHOD(set_rectTransform)
        TARMIC_METHOD(get_toggle)
        TARMIC_METHOD(set_toggle)
        TARMIC_METHOD(OnPointerEnter, Tarmic::kVirtual)
        TARMIC_METHOD(OnCancel, Tarmic::kVirtual)

        Text* get_text() { return m_Text; }
        void set_text(Text* value) { m_Text = value; }
        Image* get_image() { return m_Image; }
        void set_image(Image* value) { m_Image = value; }
        // Its parent is taken as the list's content, both when Show measures the layout and when
        // AddItem places a new item.
        RectTransform* get_rectTransform() { return m_RectTransform; }
        void set_rectTransform(RectTransform* value) { m_RectTransform = value; }
        Toggle* get_toggle() { return m_Toggle; }
        void set_toggle(Toggle* value) { m_Toggle = value; }
        void OnPointerEnter(PointerEvent* data);
        void OnCancel(UIEvent* data);
    };

    // The closed list's removal once its fade-out has run, on unscaled time so a paused game's
    // menu still closes: state 0 new, 1 waiting, -1 done.
    struct DropdownDestroyRoutine : TarmicObject
    {
        // m_Delay and m_Elapsed are in seconds. The dropdown is held by reference because the
        // removal works on its members.
        TARMIC_CLASS(DropdownDestroyRoutine, TarmicObject, "OrvixEngine.UI", "DropdownDestroyRoutine", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_IMPLEMENTS(System::IDisposable)
        TARMIC_FIELD(Dropdown*, m_Dropdown, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Delay, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Elapsed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_State, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)
        TARMIC_METHOD(Dispose, Tarmic::kVirtual)

        static DropdownDestroyRoutine* New(Dropdown* dropdown, float delay);
        // True asks for another frame, false ends the coroutine. A finished or disposed routine
        // keeps returning false.
        bool MoveNext();
        // Yielding null makes the coroutine wait for the next frame, so time is added once per
        // frame.
        TarmicObject* get_Current() { return nullptr; }
        void Reset() { Tarmic::RaiseNotSupported("A dropdown's list removal cannot be reset"); }
        // Stops the routine without removing the list.
        void Dispose() { m_State = -1; }
    };

    // A list passes through three stages: open, with list and blocker both set; fading, with the
    // list alone set; and closed, with neither. m_TemplateValid is separate from these and records
    // that the template has been checked and equipped. It is not serialized, so each loaded
    // dropdown prepares its template again.
    struct Dropdown : Selectable
    {
        using ItemList = System::Collections::Generic::List<DropdownItem*>;
        using OptionList = System::Collections::Generic::List<DropdownOption*>;
        using AlphaRunner = TweenRunner<FloatTweenValue>;

        // The blocker takes one less, 29999. Another canvas in the same sorting layer with an
        // order above 30000 would cover the list.
        static constexpr int32_t kListSortingOrder = 30000;
        // In seconds, for both fades and also as the wait before removal. Hide uses the one value
        // for both, and a shorter wait would cut the fade-out off.
        static constexpr float kFadeDuration = 0.15f;
        // Object names are labels for whoever inspects the scene. The dropdown finds its objects
        // through its fields and not by these names.
        inline static constexpr char kListName[] = "Dropdown List";
        inline static constexpr char kBlockerName[] = "Blocker";
        // Joined with the index, the separator and the text: the third option, "High", gives "Item
        // 2: High", and an option with null text gives just "Item 2".
        inline static constexpr char kItemPrefix[] = "Item ";
        inline static constexpr char kItemSeparator[] = ": ";

        // The handler interfaces are what route clicks, submits and cancels from the event system
        // to this component. The rect transform is required because the control takes part in
        // canvas layout.
        TARMIC_CLASS(Dropdown, Selectable, "OrvixEngine.UI", "Dropdown")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &Dropdown::ComponentMenu)
        TARMIC_ATTRIBUTE_INIT(OrvixEngine::RequiredComponentAttribute, &OrvixEngine::RequiredComponentAttribute::Of<RectTransform>)
        TARMIC_IMPLEMENTS(PointerClickHandler)
        TARMIC_IMPLEMENTS(SubmitHandler)
        TARMIC_IMPLEMENTS(CancelHandler)
        TARMIC_FIELD(RectTransform*, m_Template, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Text*, m_CaptionText, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Image*, m_CaptionImage, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Text*, m_ItemText, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(Image*, m_ItemImage, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(int32_t, m_Value, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(DropdownOptionList*, m_Options, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(DropdownValueEvent*, m_OnValueChanged, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(GameObject*, m_ListObject, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameObject*, m_Blocker, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ItemList*, m_Items, Tarmic::kFieldPrivate)
        TARMIC_FIELD(AlphaRunner*, m_AlphaTweenRunner, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_TemplateValid, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_template)
        TARMIC_METHOD(set_template)
        TARMIC_METHOD(get_captionText)
        TARMIC_METHOD(set_captionText)
        TARMIC_METHOD(get_captionImage)
        TARMIC_METHOD(set_captionImage)
        TARMIC_METHOD(get_itemText)
        TARMIC_METHOD(set_itemText)
        TARMIC_METHOD(get_itemImage)
        TARMIC_METHOD(set_itemImage)
        TARMIC_METHOD(get_options)
        TARMIC_METHOD(set_options)
        TARMIC_METHOD(get_onValueChanged)
        TARMIC_METHOD(set_onValueChanged)
        TARMIC_METHOD(get_value)
        TARMIC_METHOD_NAMED("set_value", SetValue)
        TARMIC_METHOD(RefreshCaption)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Hide)
        TARMIC_METHOD(Awake, Tarmic::kOverride)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)
        TARMIC_METHOD(OnSubmit, Tarmic::kVirtual)
        TARMIC_METHOD(OnCancel, Tarmic::kVirtual)
        TARMIC_METHOD(CreateBlocker, Tarmic::kVirtual)
        TARMIC_METHOD(DestroyBlocker, Tarmic::kVirtual)
        TARMIC_METHOD(CreateList, Tarmic::kVirtual)
        TARMIC_METHOD(DestroyList, Tarmic::kVirtual)
        TARMIC_METHOD(CreateItem, Tarmic::kVirtual)
        TARMIC_METHOD(DestroyItem, Tarmic::kVirtual)
        TARMIC_METHOD(PrepareTemplate)
        TARMIC_METHOD(AddItem)
        TARMIC_METHOD_OVERLOAD(FadeList, Tarmic::kMethodPublic, void (Dropdown::*)(float, float))
        TARMIC_METHOD_OVERLOAD(FadeList, Tarmic::kMethodPublic, void (Dropdown::*)(float, float, float))
        TARMIC_METHOD(SetListAlpha)
        TARMIC_METHOD(DestroyListLater)
        TARMIC_METHOD(OnItemToggled)

        void Construct();

        RectTransform* get_template() { return m_Template; }
        // Refreshes the caption as well, but does not rebuild a list that is already open.
        void set_template(RectTransform* value);
        Text* get_captionText() { return m_CaptionText; }
        void set_captionText(Text* value);
        Image* get_captionImage() { return m_CaptionImage; }
        void set_captionImage(Image* value);
        Text* get_itemText() { return m_ItemText; }
        // The text has to be on the template's item or below it, or PrepareTemplate refuses the
        // template. The same goes for the item image.
        void set_itemText(Text* value);
        Image* get_itemImage() { return m_ItemImage; }
        void set_itemImage(Image* value);
        // Needs a non-null m_Options. What it returns is the live list and not a copy.
        OptionList* get_options() { return m_Options->get_options(); }
        void set_options(OptionList* value);
        DropdownValueEvent* get_onValueChanged() { return m_OnValueChanged; }
        // Replaces the event together with its listeners. Null is accepted, and SetValue then
        // notifies nobody.
        void set_onValueChanged(DropdownValueEvent* value) { m_OnValueChanged = value; }
        // The stored index, which can lie past the end if the options were shortened after it was
        // set.
        int32_t get_value() { return m_Value; }
        // Clamped into the options; while playing, the current index or any index without options
        // is ignored.
        void SetValue(int32_t index);
        // To be called after editing options in place, as such edits raise no notice. With no
        // options at all the caption stays as it was.
        void RefreshCaption();
        // Does nothing when the component is inactive or not interactable, when a list exists,
        // when the template fails its check, or when no canvas lies above.
        void Show();
        // Can be called with no list open, in which case it still selects the dropdown.
        void Hide();

        // Still set for the length of the fade after Hide, so a non-null result does not mean that
        // the list is open for input.
        GameObject* get_listObject() { return m_ListObject; }
        // Cleared by Hide at once, ahead of the list.
        GameObject* get_blocker() { return m_Blocker; }
        // In option order, and emptied when the list is removed.
        ItemList* get_items() { return m_Items; }

        void Awake();
        void OnPointerClick(PointerEvent* data);
        void OnSubmit(UIEvent* data);
        void OnCancel(UIEvent* data);
        // Whatever an override returns is kept in m_Blocker and later passed to DestroyBlocker, so
        // the two should be overridden to match.
        GameObject* CreateBlocker(Canvas* canvas);
        void DestroyBlocker(GameObject* blocker);
        // An override's object needs a rect transform, a canvas for the blocker to sort behind and
        // an equipped item below it. Returning null makes Show give up.
        GameObject* CreateList(GameObject* templateObject);
        void DestroyList(GameObject* list);
        // Returning null leaves that option out of the list.
        DropdownItem* CreateItem(DropdownItem* itemTemplate);
        // Empty because the items are children of the list object and are destroyed with it. An
        // override that reuses items can collect them here.
        void DestroyItem(DropdownItem*) {}
        // Checks the template's shape once and equips it: the item behaviour, a canvas sorting
        // above everything, a raycaster and a canvas group.
        void PrepareTemplate();
        // Appends the new item to the given list and returns it, or returns null and leaves the
        // list unchanged if no item was created.
        DropdownItem* AddItem(DropdownOption* option, DropdownItem* itemTemplate, ItemList* list);
        void FadeList(float duration, float target);
        void FadeList(float duration, float start, float target);
        void SetListAlpha(float alpha);
        System::Collections::IEnumerator* DestroyListLater(float delay);
        // Called by the routine DestroyListLater starts once its delay has passed.
        void DestroyListNow();
        void OnItemToggled(Toggle* toggle);

        static void ComponentMenu(TarmicObject* attribute);

    private:
        // The overridable construction hooks as the object's class answers them.
        GameObject* CallCreateBlocker(Canvas* canvas);
        void CallDestroyBlocker(GameObject* blocker);
        GameObject* CallCreateList(GameObject* templateObject);
        void CallDestroyList(GameObject* list);
        DropdownItem* CallCreateItem(DropdownItem* itemTemplate);
        void CallDestroyItem(DropdownItem* item);
        void LogTemplateError(const char* message, Object* context);
    };
}

// Lets other sources use the class tables whose single definitions are in Dropdown.cpp. A class
// added to this header needs an entry in both places.
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DropdownOption)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DropdownOptionList)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DropdownValueEvent)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DropdownItem)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::DropdownDestroyRoutine)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::Dropdown)
