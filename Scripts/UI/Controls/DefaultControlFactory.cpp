// The trees of the ready-made controls.
#include "Scripts/UI/Controls/DefaultControlFactory.h"

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Core/PropertySetters.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Controls/Dropdown.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Controls/Slider.h"
#include "Scripts/UI/Controls/Toggle.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/UI/Graphics/Masking.h"
#include "Scripts/UI/Graphics/RawImage.h"

namespace OrvixEngine::UI
{
    namespace FactorySteps
    {
        using F = DefaultControlFactory;

        // Builds each control as a tree of game objects and returns its root without a parent. A
        // creation method makes the objects with CreateRoot and CreateChild, adds graphics through
        // the FactorySteps helpers, places the rects by anchors, sizes and offsets, and wires the
        // components to one another. The dropdown and the scroll view take finished bars from
        // CreateScrollbar, then attach and anchor them anew. Rect lookups rely on the
        // RectTransform that CreateRoot and CreateChild add to every object they make.
        RectTransform* TreeRect(GameObject* object) { return object->GetComponent<RectTransform>(); }

        // A graphic draws through the canvas renderer beside it.
        template<class T>
        T* AddGraphic(GameObject* object)
        {
            EnsureComponent<CanvasRenderer>(object);
            return object->AddComponent<T>();
        }

        // Anchors on the parent's corners with a zero size delta make the rect as large as its
        // parent. The anchored position is not touched, so CreatePanel sets it separately.
        void Stretch(RectTransform* rect)
        {
            rect->SetAnchorMin(Vector2::Make(0.0f, 0.0f));
            rect->SetAnchorMax(Vector2::Make(1.0f, 1.0f));
            rect->SetSizeDelta(Vector2::Make(0.0f, 0.0f));
        }

        // Sets the anchors alone; size and position stay with the caller. Where min and max are
        // equal on an axis, the size delta is the size itself; where they differ, it is added to
        // the stretched span, so a negative value insets the rect.
        void Anchors(RectTransform* rect, float minX, float minY, float maxX, float maxY)
        {
            rect->SetAnchorMin(Vector2::Make(minX, minY));
            rect->SetAnchorMax(Vector2::Make(maxX, maxY));
        }

        // With selectableColor false the image's colour is left alone: the panel and the scroll
        // view then tint it with PanelColor, while the dropdown's template and the viewports keep
        // it as it is.
        Image* SlicedImage(GameObject* object, Sprite* sprite, bool selectableColor)
        {
            Image* image = AddGraphic<Image>(object);
            image->set_sprite(sprite);
            image->set_drawMode(ImageDrawMode::Sliced);
            if (selectableColor)
                image->set_color(F::SelectableColor());
            return image;
        }

        // The label comes back already in TextColor, which CreateInputField reads again to derive
        // the colour of its prompt.
        Text* NewText(GameObject* object, const char* text)
        {
            Text* label = AddGraphic<Text>(object);
            label->set_text(Tarmic::StringNewUTF8(text));
            F::ApplyTextColor(label);
            return label;
        }
    }
    using namespace FactorySteps;

    GameObject* DefaultControlFactory::CreateRoot(const char* name, Vector2 size)
    {
        GameObject* root = static_cast<GameObject*>(Tarmic::ObjectNew(GameObject::Class()));
        root->ConstructNamed(Tarmic::StringNewUTF8(name));
        root->AddComponent<RectTransform>()->SetSizeDelta(size);
        return root;
    }

    // The rect transform is added before AttachToParent fetches the child's transform. With no
    // parent the child is still created and returned, just not attached.
    GameObject* DefaultControlFactory::CreateChild(const char* name, GameObject* parent)
    {
        GameObject* child = static_cast<GameObject*>(Tarmic::ObjectNew(GameObject::Class()));
        child->ConstructNamed(Tarmic::StringNewUTF8(name));
        child->AddComponent<RectTransform>();
        AttachToParent(child, parent);
        return child;
    }

    void DefaultControlFactory::AttachToParent(GameObject* child, GameObject* parent)
    {
        // Without a parent the child keeps both its place in the hierarchy and its layer.
        if (!Object::OpImplicit(parent))
            return;
        // Passing false keeps the child's local placement rather than its world placement, so its
        // layout values are read relative to the new parent.
        child->GetTransform()->SetParent(parent->GetTransform(), false);
        // The walk is recursive because the child may already be a whole tree: the attached
        // scrollbars arrive with their sliding area and handle.
        SetLayerRecursive(child, parent->GetLayer());
    }

    // Sets the object first and then each subtree under it. The child count is read once, which
    // holds because the walk neither adds nor removes children.
    void DefaultControlFactory::SetLayerRecursive(GameObject* object, int32_t layer)
    {
        object->SetLayer(layer);
        Transform* transform = object->GetTransform();
        const int32_t count = transform->GetChildCount();
        for (int32_t i = 0; i < count; ++i)
            SetLayerRecursive(transform->GetChild(i)->gameObject(), layer);
    }

    void DefaultControlFactory::ApplyTextColor(Text* text) { text->set_color(TextColor()); }

    void DefaultControlFactory::PrepareTransitionColors(Selectable*)
    {
        // The greys 0.882, 0.698 and 0.521 a lighter skin would take are left unused: the created
        // controls show the default transition colours.
    }

    GameObject* DefaultControlFactory::CreatePanel(ControlSprites sprites)
    {
        GameObject* root = CreateRoot("Panel", ThickSize());
        RectTransform* rect = TreeRect(root);
        // Overrides the size given to CreateRoot: a panel fills its parent instead of measuring
        // 160 by 30.
        Stretch(rect);
        rect->SetAnchoredPosition(Vector2::Make(0.0f, 0.0f));
        SlicedImage(root, sprites.backgroundSprite, false)->set_color(PanelColor());
        return root;
    }

    GameObject* DefaultControlFactory::CreateButton(ControlSprites sprites)
    {
        GameObject* root = CreateRoot(kButtonName, ThickSize());
        SlicedImage(root, sprites.standardSprite, true);
        PrepareTransitionColors(root->AddComponent<Button>());
        GameObject* label = CreateChild(kTextName, root);
        // The button's object name doubles as its visible caption.
        NewText(label, kButtonName)->set_alignment(TextAnchor::MiddleCenter);
        Stretch(TreeRect(label));
        return root;
    }

    GameObject* DefaultControlFactory::CreateText(ControlSprites)
    {
        GameObject* root = CreateRoot(kTextName, ThickSize());
        NewText(root, kDefaultText);
        return root;
    }

    GameObject* DefaultControlFactory::CreateImage(ControlSprites)
    {
        GameObject* root = CreateRoot("Image", ImageSize());
        AddGraphic<Image>(root);
        return root;
    }

    GameObject* DefaultControlFactory::CreateRawImage(ControlSprites)
    {
        GameObject* root = CreateRoot("RawImage", ImageSize());
        AddGraphic<RawImage>(root);
        return root;
    }

    // Fill and handle each sit in an area of their own, so that their anchors are measured against
    // an inset span rather than against the whole root. The numbers below fit a root of 160 by 20.
    GameObject* DefaultControlFactory::CreateSlider(ControlSprites sprites)
    {
        GameObject* root = CreateRoot("Slider", ThinSize());
        GameObject* background = CreateChild(kBackgroundName, root);
        GameObject* fillArea = CreateChild("Fill Area", root);
        GameObject* fill = CreateChild("Fill", fillArea);
        GameObject* handleArea = CreateChild("Handle Slide Area", root);
        GameObject* handle = CreateChild(kHandleName, handleArea);

        SlicedImage(background, sprites.backgroundSprite, true);
        RectTransform* backgroundRect = TreeRect(background);
        // The track takes the middle half of the height: 10 of the root's 20 units.
        Anchors(backgroundRect, 0.0f, 0.25f, 1.0f, 0.75f);
        backgroundRect->SetSizeDelta(Vector2::Make(0.0f, 0.0f));

        RectTransform* fillAreaRect = TreeRect(fillArea);
        Anchors(fillAreaRect, 0.0f, 0.25f, 1.0f, 0.75f);
        // The area is 160 - 20 = 140 wide, and the shift of 5 to the left makes it run from x 5 to
        // 145 instead of 10 to 150.
        fillAreaRect->SetAnchoredPosition(Vector2::Make(-5.0f, 0.0f));
        fillAreaRect->SetSizeDelta(Vector2::Make(-20.0f, 0.0f));

        SlicedImage(fill, sprites.standardSprite, true);
        // The fill is 10 wider than its anchored span. Anchored across the whole area it measures
        // 150 and runs from x 0 to 150, which is where the centre of a handle at the far end lies.
        TreeRect(fill)->SetSizeDelta(Vector2::Make(10.0f, 0.0f));

        RectTransform* handleAreaRect = TreeRect(handleArea);
        // The inset is 10 at each end, half the handle's width of 20. A handle centred on the
        // area's right end at x 150 therefore covers 140 to 160 and stays within the root. Change
        // the two numbers together.
        handleAreaRect->SetSizeDelta(Vector2::Make(-20.0f, 0.0f));
        Anchors(handleAreaRect, 0.0f, 0.0f, 1.0f, 1.0f);

        // The knob does not go through SlicedImage, so its draw mode is not changed.
        Image* handleImage = AddGraphic<Image>(handle);
        handleImage->set_sprite(sprites.knobSprite);
        handleImage->set_color(SelectableColor());
        TreeRect(handle)->SetSizeDelta(Vector2::Make(20.0f, 0.0f));

        Slider* slider = root->AddComponent<Slider>();
        slider->set_fillTarget(TreeRect(fill));
        slider->set_handleTarget(TreeRect(handle));
        // The slider's root carries no image of its own; the handle's image serves as the
        // highlight graphic.
        slider->set_highlightGraphic(handleImage);
        slider->set_direction(BarDirection::LeftToRight);
        PrepareTransitionColors(slider);
        return root;
    }

    GameObject* DefaultControlFactory::CreateScrollbar(ControlSprites sprites)
    {
        GameObject* root = CreateRoot(kScrollbarName, ThinSize());
        GameObject* slidingArea = CreateChild("Sliding Area", root);
        GameObject* handle = CreateChild(kHandleName, slidingArea);
        SlicedImage(root, sprites.backgroundSprite, true);
        Image* handleImage = SlicedImage(handle, sprites.standardSprite, true);
        TreeRect(handle)->SetSizeDelta(Vector2::Make(20.0f, 20.0f));
        RectTransform* areaRect = TreeRect(slidingArea);
        // The area is 20 smaller than the root both ways, so 160 by 20 leaves 140 by 0. The
        // handle's size delta adds the same 20 back, and a handle anchored across the whole area
        // covers the full root. The two values must stay equal and opposite.
        areaRect->SetSizeDelta(Vector2::Make(-20.0f, -20.0f));
        Anchors(areaRect, 0.0f, 0.0f, 1.0f, 1.0f);
        // No direction is set here; callers that need a vertical bar call ChangeDirection on the
        // result.
        Scrollbar* scrollbar = root->AddComponent<Scrollbar>();
        scrollbar->set_handleTarget(TreeRect(handle));
        scrollbar->set_highlightGraphic(handleImage);
        PrepareTransitionColors(scrollbar);
        return root;
    }

    GameObject* DefaultControlFactory::CreateToggle(ControlSprites sprites)
    {
        GameObject* root = CreateRoot(kToggleName, ThinSize());
        GameObject* background = CreateChild(kBackgroundName, root);
        GameObject* checkmark = CreateChild("Checkmark", background);
        GameObject* label = CreateChild(kLabelName, root);

        Toggle* toggle = root->AddComponent<Toggle>();
        toggle->set_isOn(true);

        Image* backgroundImage = SlicedImage(background, sprites.standardSprite, true);
        RectTransform* backgroundRect = TreeRect(background);
        // Both anchors lie on the root's top left corner. The centre at (10, -10) with a size of
        // 20 puts the box flush in that corner, filling the root's height of 20.
        Anchors(backgroundRect, 0.0f, 1.0f, 0.0f, 1.0f);
        backgroundRect->SetAnchoredPosition(Vector2::Make(10.0f, -10.0f));
        backgroundRect->SetSizeDelta(Vector2::Make(20.0f, 20.0f));

        Image* checkImage = AddGraphic<Image>(checkmark);
        checkImage->set_sprite(sprites.checkmarkSprite);
        RectTransform* checkRect = TreeRect(checkmark);
        // The checkmark is centred in the box and has the same size of 20.
        Anchors(checkRect, 0.5f, 0.5f, 0.5f, 0.5f);
        checkRect->SetAnchoredPosition(Vector2::Make(0.0f, 0.0f));
        checkRect->SetSizeDelta(Vector2::Make(20.0f, 20.0f));

        NewText(label, kToggleName);
        RectTransform* labelRect = TreeRect(label);
        Anchors(labelRect, 0.0f, 0.0f, 1.0f, 1.0f);
        // The left offset clears the 20 units of the box and leaves a gap of 3. On a root of 160
        // by 20 the label measures 132 by 17.
        labelRect->SetOffsetMin(Vector2::Make(23.0f, 1.0f));
        labelRect->SetOffsetMax(Vector2::Make(-5.0f, -2.0f));

        toggle->set_checkGraphic(checkImage);
        // The two graphics have separate roles: the checkmark goes with the on state, while the
        // box is the highlight graphic.
        toggle->set_highlightGraphic(backgroundImage);
        PrepareTransitionColors(toggle);
        return root;
    }

    GameObject* DefaultControlFactory::CreateInputField(ControlSprites sprites)
    {
        GameObject* root = CreateRoot("InputField", ThickSize());
        GameObject* placeholder = CreateChild("Placeholder", root);
        GameObject* text = CreateChild(kTextName, root);

        SlicedImage(root, sprites.inputFieldSprite, true);
        InputField* field = root->AddComponent<InputField>();
        PrepareTransitionColors(field);

        Text* textLabel = NewText(text, "");
        // With rich text off, typed markup tags appear as plain characters instead of formatting
        // the text.
        textLabel->set_richText(false);
        // The prompt is built without NewText because its colour is derived from the text label
        // below.
        Text* prompt = AddGraphic<Text>(placeholder);
        prompt->set_text(Tarmic::StringNewUTF8(kPlaceholderText));
        prompt->set_fontStyle(FontStyle::Italic);
        Color color = textLabel->get_color();
        // Only the local copy is halved: the text label stays at alpha 1 and the prompt gets 0.5.
        color.a *= 0.5f;
        prompt->set_color(color);
        // Both labels get the same rect, so the prompt lies exactly where the typed text appears.
        // On a root of 160 by 30 that rect is 140 by 17.
        for (GameObject* child : { text, placeholder })
        {
            RectTransform* rect = TreeRect(child);
            Stretch(rect);
            rect->SetOffsetMin(Vector2::Make(10.0f, 6.0f));
            rect->SetOffsetMax(Vector2::Make(-10.0f, -7.0f));
        }
        field->set_textComponent(textLabel);
        field->set_placeholder(prompt);
        return root;
    }

    // The template holds a viewport, which holds the content, which holds one sample item.
    // Siblings are drawn in order of creation, so the item's background comes before its checkmark
    // and label and stays behind them.
    GameObject* DefaultControlFactory::CreateDropdown(ControlSprites sprites)
    {
        GameObject* root = CreateRoot("Dropdown", ThickSize());
        GameObject* label = CreateChild(kLabelName, root);
        GameObject* arrow = CreateChild("Arrow", root);
        GameObject* templateObject = CreateChild("Template", root);
        GameObject* viewport = CreateChild(kViewportName, templateObject);
        GameObject* content = CreateChild(kContentName, viewport);
        GameObject* item = CreateChild("Item", content);
        GameObject* itemBackground = CreateChild("Item Background", item);
        GameObject* itemCheckmark = CreateChild("Item Checkmark", item);
        GameObject* itemLabel = CreateChild("Item Label", item);

        GameObject* scrollbarObject = CreateScrollbar(sprites);
        scrollbarObject->SetName(Tarmic::StringNewUTF8(kScrollbarName));
        AttachToParent(scrollbarObject, templateObject);
        Scrollbar* scrollbar = scrollbarObject->GetComponent<Scrollbar>();
        // The direction changes before the rect is adjusted, because the change also flips the
        // bar's layout. Only afterwards is the x of the size delta, kept below, the thickness of
        // the bar.
        scrollbar->ChangeDirection(BarDirection::BottomToTop, true);
        RectTransform* scrollbarRect = TreeRect(scrollbarObject);
        Anchors(scrollbarRect, 1.0f, 0.0f, 1.0f, 1.0f);
        scrollbarRect->SetPivot(Vector2::Make(1.0f, 1.0f));
        // A zero height delta with anchors from bottom to top makes the bar as tall as the
        // template, along its right edge.
        scrollbarRect->SetSizeDelta(Vector2::Make(scrollbarRect->GetSizeDelta().x, 0.0f));

        Text* itemText = NewText(itemLabel, "");
        itemText->set_alignment(TextAnchor::MiddleLeft);
        RectTransform* itemLabelRect = TreeRect(itemLabel);
        Anchors(itemLabelRect, 0.0f, 0.0f, 1.0f, 1.0f);
        // The left offset of 20 leaves room for the checkmark, which covers x 0 to 20 of the item.
        itemLabelRect->SetOffsetMin(Vector2::Make(20.0f, 1.0f));
        itemLabelRect->SetOffsetMax(Vector2::Make(-10.0f, -2.0f));

        Image* itemBackgroundImage = AddGraphic<Image>(itemBackground);
        itemBackgroundImage->set_color(Color::Make(245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f));
        Stretch(TreeRect(itemBackground));

        Image* itemCheckImage = AddGraphic<Image>(itemCheckmark);
        itemCheckImage->set_sprite(sprites.checkmarkSprite);
        RectTransform* itemCheckRect = TreeRect(itemCheckmark);
        // Anchored at the middle of the item's left edge; the centre at x 10 with a width of 20
        // puts the mark's left side on that edge.
        Anchors(itemCheckRect, 0.0f, 0.5f, 0.0f, 0.5f);
        itemCheckRect->SetSizeDelta(Vector2::Make(20.0f, 20.0f));
        itemCheckRect->SetAnchoredPosition(Vector2::Make(10.0f, 0.0f));

        Toggle* itemToggle = item->AddComponent<Toggle>();
        itemToggle->set_highlightGraphic(itemBackgroundImage);
        itemToggle->set_checkGraphic(itemCheckImage);
        itemToggle->set_isOn(true);
        RectTransform* itemRect = TreeRect(item);
        // The item spans the content's width at half its height. At 20 tall in a content of 28 it
        // leaves 4 units above and below.
        Anchors(itemRect, 0.0f, 0.5f, 1.0f, 0.5f);
        itemRect->SetSizeDelta(Vector2::Make(0.0f, 20.0f));

        SlicedImage(templateObject, sprites.standardSprite, false);
        ScrollRect* scroll = templateObject->AddComponent<ScrollRect>();
        scroll->set_content(TreeRect(content));
        scroll->set_viewArea(TreeRect(viewport));
        scroll->set_scrollsHorizontally(false);
        scroll->set_boundsMode(BoundsMode::Clamped);
        scroll->set_vScrollbar(scrollbar);
        scroll->set_vScrollbarMode(ScrollbarMode::AutoHideAndResizeView);
        scroll->set_vScrollbarGap(-3.0f);
        RectTransform* templateRect = TreeRect(templateObject);
        // The anchors lie on the root's bottom edge and the pivot on the template's top edge, so
        // the list hangs below the control. The offset of 2 lets it overlap the root slightly: it
        // runs from 2 above that edge to 148 below it.
        Anchors(templateRect, 0.0f, 0.0f, 1.0f, 0.0f);
        templateRect->SetPivot(Vector2::Make(0.5f, 1.0f));
        templateRect->SetAnchoredPosition(Vector2::Make(0.0f, 2.0f));
        templateRect->SetSizeDelta(Vector2::Make(0.0f, 150.0f));

        // The viewport's image, added next, gives the mask its shape but is not drawn itself.
        viewport->AddComponent<Mask>()->set_showGraphic(false);
        SlicedImage(viewport, sprites.maskSprite, false);
        RectTransform* viewportRect = TreeRect(viewport);
        Anchors(viewportRect, 0.0f, 0.0f, 1.0f, 1.0f);
        // With the pivot on the left, the 18 units come off the right side, where the scrollbar
        // stands. At a width of 160 the view ends at 142 and the bar of 20 begins at 140.
        viewportRect->SetSizeDelta(Vector2::Make(-18.0f, 0.0f));
        viewportRect->SetPivot(Vector2::Make(0.0f, 1.0f));

        Text* caption = NewText(label, kDropdownOptions[0]);
        caption->set_alignment(TextAnchor::MiddleLeft);
        RectTransform* labelRect = TreeRect(label);
        Anchors(labelRect, 0.0f, 0.0f, 1.0f, 1.0f);
        labelRect->SetOffsetMin(Vector2::Make(10.0f, 6.0f));
        // The right offset of 25 ends the caption where the arrow begins: at a width of 160 both
        // lie at x 135, since the arrow is centred at 145 and is 20 wide.
        labelRect->SetOffsetMax(Vector2::Make(-25.0f, -7.0f));

        Image* arrowImage = AddGraphic<Image>(arrow);
        arrowImage->set_sprite(sprites.dropdownArrowSprite);
        RectTransform* arrowRect = TreeRect(arrow);
        Anchors(arrowRect, 1.0f, 0.5f, 1.0f, 0.5f);
        arrowRect->SetSizeDelta(Vector2::Make(20.0f, 20.0f));
        arrowRect->SetAnchoredPosition(Vector2::Make(-15.0f, 0.0f));

        Image* rootImage = SlicedImage(root, sprites.standardSprite, true);
        Dropdown* dropdown = root->AddComponent<Dropdown>();
        dropdown->set_highlightGraphic(rootImage);
        PrepareTransitionColors(dropdown);
        dropdown->set_template(templateRect);
        dropdown->set_captionText(caption);
        dropdown->set_itemText(itemText);

        RectTransform* contentRect = TreeRect(content);
        // The content is pinned to the viewport's top edge and its pivot is on its own top, so
        // extra height grows downwards.
        Anchors(contentRect, 0.0f, 1.0f, 1.0f, 1.0f);
        contentRect->SetPivot(Vector2::Make(0.5f, 1.0f));
        contentRect->SetAnchoredPosition(Vector2::Make(0.0f, 0.0f));
        contentRect->SetSizeDelta(Vector2::Make(0.0f, 28.0f));

        itemText->set_text(Tarmic::StringNewUTF8(kDropdownOptions[0]));
        Dropdown::OptionList* options = dropdown->get_options();
        // The options go straight into the list, so the caption is refreshed explicitly once all
        // of them are in.
        for (const char* option : kDropdownOptions)
            options->Add(DropdownOption::New(Tarmic::StringNewUTF8(option), nullptr));
        dropdown->RefreshCaption();
        // Hides only the template and what lies under it; the caption and the arrow stay visible.
        // It comes last, when the template's parts are wired and sized.
        templateObject->SetActive(false);
        return root;
    }

    GameObject* DefaultControlFactory::CreateScrollView(ControlSprites sprites)
    {
        GameObject* root = CreateRoot("Scroll View", Vector2::Make(200.0f, 200.0f));
        GameObject* viewport = CreateChild(kViewportName, root);
        GameObject* content = CreateChild(kContentName, viewport);

        GameObject* horizontal = CreateScrollbar(sprites);
        horizontal->SetName(Tarmic::StringNewUTF8("Scrollbar Horizontal"));
        AttachToParent(horizontal, root);
        RectTransform* horizontalRect = TreeRect(horizontal);
        // The bar lies along the root's bottom edge. Its zero width delta makes it as wide as the
        // root, and the y it already had, 20, remains its thickness.
        Anchors(horizontalRect, 0.0f, 0.0f, 1.0f, 0.0f);
        horizontalRect->SetPivot(Vector2::Make(0.0f, 0.0f));
        horizontalRect->SetSizeDelta(Vector2::Make(0.0f, horizontalRect->GetSizeDelta().y));

        GameObject* vertical = CreateScrollbar(sprites);
        vertical->SetName(Tarmic::StringNewUTF8("Scrollbar Vertical"));
        AttachToParent(vertical, root);
        // As in the dropdown, the direction comes before the size: the vertical bar keeps x, not
        // y, as its thickness.
        vertical->GetComponent<Scrollbar>()->ChangeDirection(BarDirection::BottomToTop, true);
        RectTransform* verticalRect = TreeRect(vertical);
        Anchors(verticalRect, 1.0f, 0.0f, 1.0f, 1.0f);
        verticalRect->SetPivot(Vector2::Make(1.0f, 1.0f));
        verticalRect->SetSizeDelta(Vector2::Make(verticalRect->GetSizeDelta().x, 0.0f));

        viewport->AddComponent<Mask>()->set_showGraphic(false);
        SlicedImage(viewport, sprites.maskSprite, false);
        RectTransform* viewportRect = TreeRect(viewport);
        // The viewport covers the whole root here; unlike in the dropdown, no room is taken off
        // for the bars.
        Stretch(viewportRect);
        viewportRect->SetPivot(Vector2::Make(0.0f, 1.0f));

        RectTransform* contentRect = TreeRect(content);
        Anchors(contentRect, 0.0f, 1.0f, 1.0f, 1.0f);
        // The content is as wide as the viewport but 300 tall in a view of 200, so a new scroll
        // view has 100 units to scroll vertically and none horizontally.
        contentRect->SetSizeDelta(Vector2::Make(0.0f, 300.0f));
        contentRect->SetPivot(Vector2::Make(0.0f, 1.0f));

        ScrollRect* scroll = root->AddComponent<ScrollRect>();
        scroll->set_content(contentRect);
        scroll->set_viewArea(viewportRect);
        scroll->set_hScrollbar(horizontal->GetComponent<Scrollbar>());
        scroll->set_vScrollbar(vertical->GetComponent<Scrollbar>());
        scroll->set_hScrollbarMode(ScrollbarMode::AutoHideAndResizeView);
        scroll->set_vScrollbarMode(ScrollbarMode::AutoHideAndResizeView);
        scroll->set_hScrollbarGap(-3.0f);
        scroll->set_vScrollbarGap(-3.0f);
        SlicedImage(root, sprites.backgroundSprite, false)->set_color(PanelColor());
        return root;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::ControlSprites)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::DefaultControlFactory)
