// The dropdown's value and caption, the template check, and the list's life: copied from the
// template, filled with one item per option, kept inside the canvas, faded, and removed.
#include "Scripts/UI/Controls/Dropdown.h"

#include <algorithm>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/PropertySetters.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/GraphicRaycaster.h"
#include "Scripts/UI/Graphics/Image.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Opens, fills and closes a dropdown's option list and keeps the caption in step with the
        // chosen index. A click or submit runs Show, which prepares the template if it has not
        // passed its check yet, clones it, adds and places the items, and lastly puts the blocker
        // behind the list. A toggled item leads to SetValue, which updates the caption and tells
        // the listeners, and then to Hide, which starts the fade and leaves the removal to a timed
        // coroutine. m_ListObject stays set from Show until that removal, and while it is set Show
        // refuses to open another list.
        RectTransform* RectOf(Component* component) { return component != nullptr ? component->GetComponent<RectTransform>() : nullptr; }
        RectTransform* RectOf(GameObject* object) { return object != nullptr ? object->GetComponent<RectTransform>() : nullptr; }

        // Whether the transform is the ancestor's or lies below it.
        bool IsAtOrBelow(Transform* transform, Transform* ancestor)
        {
            // Starts at the transform itself, so an ancestor matches itself. A null start or a
            // climb past the root ends in false.
            for (Transform* t = transform; Object::OpImplicit(t); t = t->GetParent())
                if (t == ancestor)
                    return true;
            return false;
        }

        // A linear search among the parent's children, with -1 for a transform that has no parent.
        // OnItemToggled derives the option index from this result.
        int32_t SiblingIndex(Transform* transform)
        {
            Transform* parent = transform->GetParent();
            if (!Object::OpImplicit(parent))
                return -1;
            const int32_t count = parent->GetChildCount();
            for (int32_t i = 0; i < count; ++i)
                if (parent->GetChild(i) == transform)
                    return i;
            return -1;
        }

        GameObject* NewObject(const char* name)
        {
            GameObject* object = static_cast<GameObject*>(Tarmic::ObjectNew(GameObject::Class()));
            object->ConstructNamed(Tarmic::StringNewUTF8(name));
            return object;
        }
    }

    DropdownOption* DropdownOption::New(TarmicString* text, Sprite* image)
    {
        // The type declares no constructor, so allocation and the two stores are all the set-up an
        // option gets.
        DropdownOption* option = static_cast<DropdownOption*>(Tarmic::ObjectNew(Class()));
        option->m_Text = text;
        option->m_Image = image;
        return option;
    }

    DropdownOptionList* DropdownOptionList::New()
    {
        DropdownOptionList* list = static_cast<DropdownOptionList*>(Tarmic::ObjectNew(Class()));
        // Creates the inner list. Without this call get_options would hand out null.
        list->Construct();
        return list;
    }

    DropdownValueEvent* DropdownValueEvent::New()
    {
        DropdownValueEvent* event = static_cast<DropdownValueEvent*>(Tarmic::ObjectNew(Class()));
        event->Construct();
        return event;
    }

    // Hovering moves the event system's selection to the item, so pointer and keyboard navigation
    // continue from the same place.
    void DropdownItem::OnPointerEnter(PointerEvent*)
    {
        EventSystem* system = EventSystem::get_activeSystem();
        if (system != nullptr)
            system->SetSelectedObject(gameObject());
    }

    // While the list is open the selection sits on an item, so a cancel arrives here and not at
    // the dropdown. The search upward finds the dropdown only because Show parents the list beside
    // the template, which has to lie below the dropdown.
    void DropdownItem::OnCancel(UIEvent*)
    {
        Dropdown* dropdown = GetComponentInParent<Dropdown>();
        if (Object::OpImplicit(dropdown))
            dropdown->Hide();
    }

    DropdownDestroyRoutine* DropdownDestroyRoutine::New(Dropdown* dropdown, float delay)
    {
        // m_State is not set here: MoveNext depends on a fresh object starting in state 0, and it
        // resets m_Elapsed itself.
        DropdownDestroyRoutine* routine = static_cast<DropdownDestroyRoutine*>(Tarmic::ObjectNew(Class()));
        routine->m_Dropdown = dropdown;
        routine->m_Delay = delay;
        return routine;
    }

    // The first call only starts the clock, and later calls add one frame's time each. With a
    // delay of 0.15 and frames of 0.06 seconds, the sum goes 0.06, 0.12, 0.18, so the fourth call
    // removes the list.
    bool DropdownDestroyRoutine::MoveNext()
    {
        if (m_State == 0)
        {
            m_Elapsed = 0.0f;
            m_State = 1;
            return true;
        }
        if (m_State != 1)
            return false;
        m_Elapsed += Time::get_unscaledDeltaTime();
        if (m_Elapsed < m_Delay)
            return true;
        // Marked done before the removal runs, so any further call returns false and the list is
        // not removed a second time by this routine.
        m_State = -1;
        m_Dropdown->DestroyListNow();
        return false;
    }

    void Dropdown::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "UI/Dropdown"); }

    void Dropdown::Construct()
    {
        // get_options dereferences m_Options and Show clears m_Items, neither with a null check,
        // so both must exist before anything else uses the dropdown.
        m_Options = DropdownOptionList::New();
        m_OnValueChanged = DropdownValueEvent::New();
        m_Items = ItemList::New();
        Selectable::Construct();
    }

    // ---- accessors ---------------------------------------------------------------------------

    void Dropdown::set_template(RectTransform* value)
    {
        m_Template = value;
        RefreshCaption();
    }

    void Dropdown::set_captionText(Text* value)
    {
        m_CaptionText = value;
        RefreshCaption();
    }

    void Dropdown::set_captionImage(Image* value)
    {
        m_CaptionImage = value;
        RefreshCaption();
    }

    void Dropdown::set_itemText(Text* value)
    {
        m_ItemText = value;
        RefreshCaption();
    }

    void Dropdown::set_itemImage(Image* value)
    {
        m_ItemImage = value;
        RefreshCaption();
    }

    void Dropdown::set_options(OptionList* value)
    {
        // A null list becomes an empty one, which lets Show count the options unchecked. The list
        // is kept by reference, so later edits by the caller reach the dropdown too, though the
        // caption follows only after RefreshCaption.
        m_Options->set_options(value != nullptr ? value : OptionList::New());
        RefreshCaption();
    }

    void Dropdown::SetValue(int32_t index)
    {
        OptionList* options = get_options();
        const int32_t count = options != nullptr ? options->get_Count() : 0;
        // Outside play mode nothing returns early: setting the same index again still refreshes
        // the caption and raises the event.
        if (Application::get_isPlaying() && (index == m_Value || count == 0))
            return;
        // With 3 options, 7 becomes 2 and -1 becomes 0. The inner max keeps the upper bound at 0
        // when there are no options, since std::clamp requires a lower bound no greater than the
        // upper one.
        m_Value = std::clamp(index, 0, std::max(count - 1, 0));
        // The value and caption are both up to date before the listeners run, so a listener
        // reading either sees the new choice.
        RefreshCaption();
        if (m_OnValueChanged != nullptr)
            m_OnValueChanged->Invoke(m_Value);
    }

    void Dropdown::RefreshCaption()
    {
        OptionList* options = get_options();
        if (options == nullptr || options->get_Count() == 0)
            return;
        // The clamp serves the display alone and leaves m_Value unchanged: a value of 5 with 3
        // options shows option 2 and still reads as 5.
        DropdownOption* option = options->get_Item(std::clamp(m_Value, 0, options->get_Count() - 1));
        if (Object::OpImplicit(m_CaptionText))
            m_CaptionText->set_text(option != nullptr && option->get_text() != nullptr ? option->get_text() : Tarmic::StringEmpty());
        if (Object::OpImplicit(m_CaptionImage))
        {
            Sprite* sprite = option != nullptr ? option->get_image() : nullptr;
            m_CaptionImage->set_sprite(sprite);
            // An image without a sprite would draw as a plain coloured rectangle, so it is
            // switched off instead.
            m_CaptionImage->SetEnabled(Object::OpImplicit(sprite));
        }
    }

    // ---- wake and handlers -------------------------------------------------------------------

    void Dropdown::Awake()
    {
        Selectable::Awake();
        // The runner is created here and not in Construct, which is why FadeList checks it for
        // null. It is initialised with this component as its host.
        m_AlphaTweenRunner = AlphaRunner::New();
        m_AlphaTweenRunner->Init(this);
        if (Object::OpImplicit(m_CaptionImage))
            m_CaptionImage->SetEnabled(Object::OpImplicit(m_CaptionImage->get_sprite()));
        // The template is only a model to clone, so it stays hidden except while PrepareTemplate
        // or Show is working with it.
        if (Object::OpImplicit(m_Template))
            m_Template->gameObject()->SetActive(false);
    }

    void Dropdown::OnPointerClick(PointerEvent*) { Show(); }
    void Dropdown::OnSubmit(UIEvent*) { Show(); }
    void Dropdown::OnCancel(UIEvent*) { Hide(); }

    // ---- the template ------------------------------------------------------------------------

    void Dropdown::LogTemplateError(const char* message, Object* context)
    {
        // PrepareTemplate sets the flag to true ahead of its checks, and clearing it here is how a
        // failed check reports back.
        m_TemplateValid = false;
        Debug::LogError(Tarmic::StringNewUTF8(message), context);
    }

    // A failed check leaves m_TemplateValid false, so the next Show repeats the checks and logs
    // again. Once they pass, Show skips this method and the components added below are not added
    // twice.
    void Dropdown::PrepareTemplate()
    {
        m_TemplateValid = false;
        if (!Object::OpImplicit(m_Template))
        {
            Debug::LogError(Tarmic::StringNewUTF8("The dropdown has no template to build its list from."), this);
            return;
        }
        GameObject* templateObject = m_Template->gameObject();
        // The search for a toggle below passes over inactive objects, and Awake has switched the
        // template off.
        templateObject->SetActive(true);
        Toggle* toggle = m_Template->GetComponentInChildren<Toggle>();
        m_TemplateValid = true;
        // The order matters: each later test uses the toggle or its parent, which an earlier one
        // has shown to exist. A toggle on the template itself is refused because the item has to
        // be a separate object that can be repeated inside the list.
        if (!Object::OpImplicit(toggle) || toggle->transform() == static_cast<Transform*>(m_Template))
            LogTemplateError("The dropdown's template has no item: an object with a toggle is needed below the template.", m_Template);
        else if (!Object::OpImplicit(RectOf(static_cast<Component*>(toggle->transform()->GetParent()))))
            LogTemplateError("The dropdown's item has no content: the item's parent needs a rect transform.", m_Template);
        else if (Object::OpImplicit(m_ItemText) && !IsAtOrBelow(m_ItemText->transform(), toggle->transform()))
            LogTemplateError("The dropdown's item text must be the item itself or lie below it.", m_Template);
        else if (Object::OpImplicit(m_ItemImage) && !IsAtOrBelow(m_ItemImage->transform(), toggle->transform()))
            LogTemplateError("The dropdown's item image must be the item itself or lie below it.", m_Template);
        // Leaving before any component is added means a failed attempt changes nothing on the
        // template but its active state, which is put back here.
        if (!m_TemplateValid)
        {
            templateObject->SetActive(false);
            return;
        }
        // These references point inside the template, so cloning the template or the item
        // redirects them to the clone's own parts.
        DropdownItem* item = toggle->gameObject()->AddComponent<DropdownItem>();
        item->set_text(m_ItemText);
        item->set_image(m_ItemImage);
        item->set_toggle(toggle);
        item->set_rectTransform(RectOf(static_cast<Component*>(toggle)));
        // A canvas, raycaster or group already on the template is reused. The raycaster is needed
        // because a nested canvas gets no pointer hits through its parent's one, and the group
        // carries the alpha that FadeList changes.
        Canvas* canvas = EnsureComponent<Canvas>(templateObject);
        canvas->set_overrideSorting(true);
        canvas->set_sortingOrder(kListSortingOrder);
        EnsureComponent<GraphicRaycaster>(templateObject);
        EnsureComponent<CanvasGroup>(templateObject);
        templateObject->SetActive(false);
        m_TemplateValid = true;
    }

    // ---- showing -----------------------------------------------------------------------------

    void Dropdown::Show()
    {
        // A list that is still fading out also counts as open, so a quick second click during the
        // fade does nothing.
        if (!IsComponentActive(this) || !CallCanInteract(this) || Object::OpImplicit(m_ListObject))
            return;
        if (!m_TemplateValid)
        {
            PrepareTemplate();
            if (!m_TemplateValid)
                return;
        }
        System::Collections::Generic::List<Canvas*>* canvases = System::Collections::Generic::List<Canvas*>::New();
        gameObject()->GetComponentsInParent<Canvas>(false, canvases);
        if (canvases->get_Count() == 0)
            return;
        // The first canvas found serves twice: its rect is the boundary the list must fit, and the
        // blocker is stretched across it.
        Canvas* canvas = canvases->get_Item(0);

        GameObject* templateObject = m_Template->gameObject();
        // Cloned while active, so that the copy starts active as well. Each way out after this
        // point switches the template off again.
        templateObject->SetActive(true);
        m_ListObject = CallCreateList(templateObject);
        if (!Object::OpImplicit(m_ListObject))
        {
            templateObject->SetActive(false);
            return;
        }
        m_ListObject->SetName(Tarmic::StringNewUTF8(kListName));
        m_ListObject->SetActive(true);
        RectTransform* listRect = RectOf(m_ListObject);
        // Passing false keeps the template's local placement, so the copy appears where the
        // template was laid out.
        listRect->SetParent(m_Template->GetParent(), false);

        // This is the clone's item, not the template's. It serves as the pattern for the option
        // items and stays in the content as an inactive child.
        DropdownItem* itemTemplate = m_ListObject->GetComponentInChildren<DropdownItem>();
        RectTransform* content = RectOf(static_cast<Component*>(itemTemplate->get_rectTransform()->GetParent()));
        itemTemplate->gameObject()->SetActive(true);

        const Rect contentRect = content->GetRect();
        RectTransform* itemTemplateRect = itemTemplate->get_rectTransform();
        const Rect itemRect = itemTemplateRect->GetRect();
        const Vector3 localPosition = itemTemplateRect->GetLocalPosition();
        const Vector2 local = Vector2::Make(localPosition.x, localPosition.y);
        // The offsets are the item's margins inside the content, taken before the content is
        // resized. For a content spanning -28 to 0 and an item spanning -10 to 10 at local y -14,
        // the lower offset is -10 + 28 - 14 = 4 and the upper one is 10 - 0 - 14 = -4.
        const Vector2 offsetMin = itemRect.get_min() - contentRect.get_min() + local;
        const Vector2 offsetMax = itemRect.get_max() - contentRect.get_max() + local;
        const Vector2 itemSize = itemRect.get_size();

        m_Items->Clear();
        DropdownItem* previous = nullptr;
        OptionList* options = get_options();
        const int32_t optionCount = options->get_Count();
        for (int32_t i = 0; i < optionCount; ++i)
        {
            DropdownItem* item = AddItem(options->get_Item(i), itemTemplate, m_Items);
            if (!Object::OpImplicit(item))
                continue;
            Toggle* toggle = item->get_toggle();
            if (Object::OpImplicit(toggle))
            {
                // Set before the listener is attached; the other way round, marking the current
                // choice would count as a pick and close the list at once.
                toggle->set_isOn(i == m_Value);
                toggle->get_onValueChanged()->AddListener(
                    Events::EventAction1<bool>::FromLambda([this, toggle](bool) { OnItemToggled(toggle); }));
                // Gives keyboard and gamepad users the current choice as their starting point.
                if (toggle->get_isOn())
                    toggle->Select();
                if (previous != nullptr && Object::OpImplicit(previous->get_toggle()))
                {
                    Toggle* above = previous->get_toggle();
                    // Settings are read, altered and written back, so links made in the previous
                    // round survive: the second item gets its up link when it is added and its
                    // down link when the third one is. Down and right lead onward, up and left
                    // lead back. A lone item keeps its own navigation.
                    NavigationSettings aboveNavigation = above->get_navigation();
                    aboveNavigation.set_mode(NavigationMode::ExplicitTargets);
                    aboveNavigation.set_selectOnDown(toggle);
                    aboveNavigation.set_selectOnRight(toggle);
                    above->set_navigation(aboveNavigation);
                    NavigationSettings navigation = toggle->get_navigation();
                    navigation.set_mode(NavigationMode::ExplicitTargets);
                    navigation.set_selectOnUp(above);
                    navigation.set_selectOnLeft(above);
                    toggle->set_navigation(navigation);
                }
            }
            previous = item;
        }

        // Counted from the items made, not the options, because an option whose item could not be
        // created takes no space.
        const int32_t itemCount = m_Items->get_Count();
        Vector2 contentSize = content->GetSizeDelta();
        // Item heights plus both margins: with 3 items of 20 and offsets of 4 and -4 this is 60 +
        // 4 + 4 = 68.
        contentSize.y = itemSize.y * static_cast<float>(itemCount) + offsetMin.y - offsetMax.y;
        content->SetSizeDelta(contentSize);
        // The list shrinks to fit a short content and is not enlarged for a long one. A list 150
        // high with a content of 68 loses 82.
        const float extra = listRect->GetRect().get_height() - content->GetRect().get_height();
        if (extra > 0.0f)
        {
            Vector2 listSize = listRect->GetSizeDelta();
            listSize.y -= extra;
            listRect->SetSizeDelta(listSize);
        }

        // A list that leaves the canvas opens the other way, on both axes.
        Tarmic::Array<Vector3>* corners = Tarmic::Array<Vector3>::New(4);
        // Corners come in world space while the canvas rect is in the canvas's own space, hence
        // the conversion of each corner before the test. One corner outside is enough.
        listRect->GetWorldCorners(corners);
        RectTransform* canvasRect = RectOf(static_cast<Component*>(canvas));
        const Rect bounds = canvasRect->GetRect();
        bool outside = false;
        for (int32_t i = 0; i < 4; ++i)
            if (!bounds.Contains(canvasRect->InverseTransformPoint(corners->Data()[i])))
                outside = true;
        if (outside)
        {
            RectTransformUtility::FlipLayoutOnAxis(listRect, 0, false, false);
            RectTransformUtility::FlipLayoutOnAxis(listRect, 1, false, false);
        }

        for (int32_t i = 0; i < itemCount; ++i)
        {
            RectTransform* rect = m_Items->get_Item(i)->get_rectTransform();
            Vector2 anchorMin = rect->GetAnchorMin();
            Vector2 anchorMax = rect->GetAnchorMax();
            // Anchoring both vertical ends to the content's bottom edge makes positions count
            // upward from there and makes the vertical size delta equal the item's height.
            anchorMin.y = 0.0f;
            anchorMax.y = 0.0f;
            rect->SetAnchorMin(anchorMin);
            rect->SetAnchorMax(anchorMax);
            Vector2 position = rect->GetAnchoredPosition();
            // Counted from the bottom so that the first option ends up on top. With 3 items of 20,
            // a margin of 4 and a pivot of 0.5, item 0 sits at 4 + 40 + 10 = 54 and item 2 at 4 +
            // 0 + 10 = 14.
            position.y = offsetMin.y + itemSize.y * static_cast<float>(itemCount - 1 - i) + itemSize.y * rect->GetPivot().y;
            rect->SetAnchoredPosition(position);
            Vector2 size = rect->GetSizeDelta();
            size.y = itemSize.y;
            rect->SetSizeDelta(size);
        }

        // The start is given as 0 because the fresh copy still has the template's alpha, which may
        // already equal the target.
        FadeList(kFadeDuration, 0.0f, 1.0f);
        templateObject->SetActive(false);
        itemTemplate->gameObject()->SetActive(false);
        // Comes last because CreateBlocker reads the sorting of the canvas on m_ListObject.
        m_Blocker = CallCreateBlocker(canvas);
    }

    // Clones the item, places it beside its pattern and fills in the option's text and sprite.
    // Linking, selection and the listener are left to Show.
    DropdownItem* Dropdown::AddItem(DropdownOption* option, DropdownItem* itemTemplate, ItemList* list)
    {
        DropdownItem* item = CallCreateItem(itemTemplate);
        if (!Object::OpImplicit(item))
            return nullptr;
        item->get_rectTransform()->SetParent(itemTemplate->get_rectTransform()->GetParent(), false);
        item->gameObject()->SetActive(true);
        // The count is read before the item is added, so it equals the new item's position in the
        // list.
        std::string name = kItemPrefix + std::to_string(list->get_Count());
        TarmicString* text = option != nullptr ? option->get_text() : nullptr;
        if (text != nullptr)
            name += kItemSeparator + Tarmic::StringToUTF8(text);
        item->gameObject()->SetName(Tarmic::StringNewUTF8(name.c_str()));
        if (Object::OpImplicit(item->get_toggle()))
            item->get_toggle()->set_isOn(false);
        // Written even when the option has no text, since the clone would otherwise show the
        // template's sample text.
        if (Object::OpImplicit(item->get_text()))
            item->get_text()->set_text(text != nullptr ? text : Tarmic::StringEmpty());
        if (Object::OpImplicit(item->get_image()))
        {
            Sprite* sprite = option != nullptr ? option->get_image() : nullptr;
            item->get_image()->set_sprite(sprite);
            item->get_image()->SetEnabled(Object::OpImplicit(sprite));
        }
        list->Add(item);
        return item;
    }

    // Builds an invisible button over the whole canvas, sorted just behind the list. Clicks
    // outside the list land on it and close the list instead of reaching the controls beneath.
    GameObject* Dropdown::CreateBlocker(Canvas* canvas)
    {
        GameObject* blocker = NewObject(kBlockerName);
        RectTransform* rect = blocker->AddComponent<RectTransform>();
        rect->SetParent(canvas->transform(), false);
        // Anchors at opposite corners with a zero size delta stretch the blocker over its parent,
        // whatever the canvas size.
        rect->SetAnchorMin(Vector2::Make(0.0f, 0.0f));
        rect->SetAnchorMax(Vector2::Make(1.0f, 1.0f));
        rect->SetSizeDelta(Vector2::Make(0.0f, 0.0f));
        Canvas* blockerCanvas = blocker->AddComponent<Canvas>();
        blockerCanvas->set_overrideSorting(true);
        Canvas* listCanvas = m_ListObject->GetComponent<Canvas>();
        // Sorting layers are compared before orders, so the layer has to match the list's before
        // one order less can put the blocker directly behind it.
        blockerCanvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
        blockerCanvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
        blocker->AddComponent<GraphicRaycaster>();
        // A graphic reaches the canvas, and so the raycaster, only through a canvas renderer.
        EnsureComponent<CanvasRenderer>(blocker);
        Image* image = blocker->AddComponent<Image>();
        // Fully transparent, yet still a target for raycasts.
        image->set_color(Color::Make(0.0f, 0.0f, 0.0f, 0.0f));
        Button* button = blocker->AddComponent<Button>();
        button->get_onClick()->AddListener(Events::EventAction::FromLambda([this]() { Hide(); }));
        return blocker;
    }

    void Dropdown::DestroyBlocker(GameObject* blocker) { Object::Destroy(blocker); }

    GameObject* Dropdown::CreateList(GameObject* templateObject) { return Object::Instantiate<GameObject>(templateObject); }

    void Dropdown::DestroyList(GameObject* list) { Object::Destroy(list); }

    // Instantiating a component clones its whole object, children included, and returns the
    // matching component of the clone.
    DropdownItem* Dropdown::CreateItem(DropdownItem* itemTemplate) { return Object::Instantiate<DropdownItem>(itemTemplate); }

    // ---- hiding ------------------------------------------------------------------------------

    void Dropdown::Hide()
    {
        if (Object::OpImplicit(m_ListObject))
        {
            // Begins at the current alpha, so a list closed halfway through its fade-in does not
            // jump to full strength first.
            FadeList(kFadeDuration, 0.0f);
            // An inactive component cannot run coroutines, so the list is removed at once instead
            // of being left behind.
            if (IsComponentActive(this))
                StartCoroutine(DestroyListLater(kFadeDuration));
            else
                DestroyListNow();
        }
        // The blocker goes immediately, which lets clicks reach the rest of the canvas while the
        // list is still fading.
        if (Object::OpImplicit(m_Blocker))
            CallDestroyBlocker(m_Blocker);
        m_Blocker = nullptr;
        // Hands the selection back to the dropdown, as the selected item is about to disappear.
        Select();
    }

    void Dropdown::FadeList(float duration, float target)
    {
        CanvasGroup* group = Object::OpImplicit(m_ListObject) ? m_ListObject->GetComponent<CanvasGroup>() : nullptr;
        if (!Object::OpImplicit(group))
            return;
        FadeList(duration, group->get_alpha(), target);
    }

    void Dropdown::FadeList(float duration, float start, float target)
    {
        // Nothing to animate, so no tween is started and the alpha stays as it is.
        if (target == start)
            return;
        FloatTweenValue tween{};
        tween.set_startValue(start);
        tween.set_targetValue(target);
        tween.set_duration(duration);
        // Runs on the same unscaled clock as the removal routine. On scaled time a paused game
        // would freeze the fade while the list was still removed on schedule.
        tween.set_ignoreTimeScale(true);
        tween.AddOnChangedCallback(Events::EventAction1<float>::FromLambda([this](float alpha) { SetListAlpha(alpha); }));
        if (m_AlphaTweenRunner != nullptr)
            m_AlphaTweenRunner->StartTween(tween);
    }

    void Dropdown::SetListAlpha(float alpha)
    {
        // The list can be removed before the tween's last callback, so both the object and its
        // group are looked up afresh for each change.
        if (!Object::OpImplicit(m_ListObject))
            return;
        CanvasGroup* group = m_ListObject->GetComponent<CanvasGroup>();
        if (Object::OpImplicit(group))
            group->set_alpha(alpha);
    }

    System::Collections::IEnumerator* Dropdown::DestroyListLater(float delay)
    {
        return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(DropdownDestroyRoutine::New(this, delay)));
    }

    void Dropdown::DestroyListNow()
    {
        const int32_t count = m_Items->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            // Items are handed to their hook before the list object is destroyed, while an
            // override can still take them out of it.
            DropdownItem* item = m_Items->get_Item(i);
            if (Object::OpImplicit(item))
                CallDestroyItem(item);
        }
        m_Items->Clear();
        if (Object::OpImplicit(m_ListObject))
            CallDestroyList(m_ListObject);
        // From here on Show is able to open a new list.
        m_ListObject = nullptr;
    }

    void Dropdown::OnItemToggled(Toggle* toggle)
    {
        // Picking the option that is already chosen switches its toggle off. Turning it on again
        // keeps the choice marked, and the change it raises comes back here with the toggle on.
        if (!toggle->get_isOn())
        {
            toggle->set_isOn(true);
            return;
        }
        // The pattern item is the content's first child, so option items start at sibling 1: the
        // third option sits at sibling 3 less 1, which gives index 2. This holds only while the
        // content has no other children ahead of the items.
        const int32_t index = SiblingIndex(toggle->transform()) - 1;
        if (index < 0)
            return;
        SetValue(index);
        Hide();
    }

    // ---- overridable hooks -------------------------------------------------------------------

    GameObject* Dropdown::CallCreateBlocker(Canvas* canvas)
    {
        // The method is looked up by name and argument count once and then kept, so the string
        // must match the name registered in the class. The call goes through the virtual dispatch
        // helper because a direct C++ call would miss an override in a derived class. The other
        // hooks below work alike.
        static const TarmicMethod* const s_Method = UIMethod(Class(), "CreateBlocker", 1);
        return CallUIVirtual<GameObject*>(this, s_Method, canvas);
    }

    void Dropdown::CallDestroyBlocker(GameObject* blocker)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "DestroyBlocker", 1);
        CallUIVirtual<void>(this, s_Method, blocker);
    }

    GameObject* Dropdown::CallCreateList(GameObject* templateObject)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "CreateList", 1);
        return CallUIVirtual<GameObject*>(this, s_Method, templateObject);
    }

    void Dropdown::CallDestroyList(GameObject* list)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "DestroyList", 1);
        CallUIVirtual<void>(this, s_Method, list);
    }

    DropdownItem* Dropdown::CallCreateItem(DropdownItem* itemTemplate)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "CreateItem", 1);
        return CallUIVirtual<DropdownItem*>(this, s_Method, itemTemplate);
    }

    void Dropdown::CallDestroyItem(DropdownItem* item)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "DestroyItem", 1);
        CallUIVirtual<void>(this, s_Method, item);
    }
}

// Each class declared with TARMIC_CLASS in the header has its table defined here, once for the
// program.
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DropdownOption)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DropdownOptionList)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DropdownValueEvent)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DropdownItem)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DropdownDestroyRoutine)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::Dropdown)
