/*
 * Runs the character carousel: Awake builds one card per catalog record on a strip, and dragging
 * or the arrows choose among them. The selected index lives in SaveData, and each card's object
 * name holds its own index, which ties the two together. SelectItem saves the choice, moves the
 * card from the strip into the centre slot and puts the previous one back. The strip is centred at
 * minus index times spacing, and its position decides which cards are active. RefreshButtons
 * follows each selection to match the play button and locked panel to the record.
 */
#include "Scripts/Game/Menus/CharacterCarousel.h"

#include <charconv>
#include <cmath>
#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Menus/WindowTexts.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Transform;
    using OrvixEngine::Vector3;

    namespace
    {
        void Require(TarmicObject* reference)
        {
            if (reference == nullptr)
                Tarmic::RaiseNullReference();
        }
    }

    void CharacterCarousel::Construct()
    {
        spacing = kDefaultSpacing;
        // -1 means that no drag is under way; HandleDrag returns to it whenever the button is up.
        lastPointerX = -1.0f;
    }

    int32_t CharacterCarousel::IndexOf(OrvixEngine::Object* card)
    {
        TarmicString* name = card != nullptr ? card->GetName() : nullptr;
        if (name == nullptr)
            return 0;
        const std::string text = Tarmic::StringToUTF8(name);
        int32_t value = 0;
        // Leading digits are enough: "12" gives 12, and a name that starts with no number leaves
        // the 0 set above.
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }

    int32_t CharacterCarousel::SavedIndex()
    {
        const int32_t count = Count();
        if (count == 0)
            return -1;
        SaveData* data = SaveData::Instance();
        const int32_t saved = data->GetSelectedCharacter();
        // A store written by a larger catalog (or by hand) would otherwise break every opening.
        const int32_t index = saved < 0 ? 0 : (saved >= count ? count - 1 : saved);
        // With five cards, a saved 7 becomes 4 and a saved -2 becomes 0. The corrected value is
        // stored, so CentreOnSelection, which reads the save directly, sees it too.
        if (index != saved)
            data->SetSelectedCharacter(index);
        return index;
    }

    void CharacterCarousel::Awake()
    {
        // Made once and shared by every carousel, as OnClosed needs no object.
        if (s_ClosedCallback == nullptr)
            s_ClosedCallback = System::Action::FromMethod(nullptr, Tarmic::ClassGetMethodFromName(Class(), "OnClosed", 0));
        SetClosedCallback(s_ClosedCallback);
        Require(content);
        Tarmic::Array<Transform*>* placeholders = content->gameObject()->GetComponentsInChildren<Transform>(true);
        for (uint32_t i = 0; i < placeholders->Length(); ++i)
            if (placeholders->Data()[i] != content)
                OrvixEngine::Object::Destroy(placeholders->Data()[i]->gameObject());

        items = CarouselItemList::New();
        for (int32_t i = 0; i < CharacterCatalog::Instance()->Records()->get_Count(); ++i)
        {
            Require(itemPrefab);
            GameObject* copy = OrvixEngine::Object::Instantiate<GameObject>(itemPrefab);
            // The name is the card's index in decimal. IndexOf reads it back, so renaming a card
            // breaks its selection and its place on the strip.
            copy->SetName(Tarmic::StringNewUTF8(std::to_string(i).c_str()));
            CarouselItem* card = copy->GetComponent<CarouselItem>();
            Require(card);
            Transform* placed = card->transform();
            placed->SetParent(content, true);
            // Set after the parent, since the position is local to the strip: with spacing 200,
            // card 3 lies at x 600.
            placed->SetLocalPosition(Vector3{ spacing * static_cast<float>(i), 0.0f, 0.0f });
            card->SetRecord(CharacterCatalog::Instance()->Records()->get_Item(i));
            card->Refresh();
            items->Add(card);
        }
        if (items->get_Count() == 0)
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8("CharacterCarousel: the character catalog is empty, the carousel shows no card"), nullptr);
        UpdateVisibility();
    }

    void CharacterCarousel::OnEnable()
    {
        PopupBase::OnEnable();
        // This call also corrects the saved index before CentreOnSelection uses it.
        if (SavedIndex() < 0)
            return;
        CentreOnSelection(true);
        // Its visibility pass switches the selected card on before SelectItem, whose ScaleUp skips
        // an inactive card.
        RefreshButtons();
        // Forced, because this card is already the saved one and SelectItem would otherwise return
        // at once.
        SelectItem(ItemAt(SavedIndex()), true);
    }

    void CharacterCarousel::Update()
    {
        if (OrvixEngine::Input::GetKeyDown(Tarmic::StringNewUTF8(WindowTexts::kBackKeyName)))
            CloseWindow(this);
        HandleDrag();
    }

    void CharacterCarousel::HandleDrag()
    {
        if (!OrvixEngine::Input::GetMouseButton(0))
        {
            lastPointerX = -1.0f;
            return;
        }
        const float pointerX = OrvixEngine::Input::get_mousePosition().x;
        // The first frame of a press only notes the pointer, so the strip does not jump by the
        // distance from the last drag.
        if (lastPointerX <= -1.0f)
        {
            lastPointerX = pointerX;
            return;
        }
        Require(content);
        // Without cards there is no end to clamp to.
        if (Count() == 0)
        {
            lastPointerX = pointerX;
            return;
        }
        const Vector3 local = content->GetLocalPosition();
        // The strip moves left as the index grows: five cards at spacing 200 end at -800.
        const float end = -(spacing * static_cast<float>(Count() - 1));
        float delta = 0.0f;
        // Beyond either end this frame only snaps the strip back; delta stays 0, so nothing is
        // dragged or selected.
        if (local.x > 0.0f)
            content->SetLocalPosition(Vector3{ 0.0f, local.y, local.z });
        else if (local.x < end)
            content->SetLocalPosition(Vector3{ end, local.y, local.z });
        else
            delta = pointerX - lastPointerX;
        Vector3 world = content->GetPosition();
        world.x += delta;
        content->SetPosition(world);
        if (delta != 0.0f)
        {
            // With the strip at -430 and spacing 200, c is 430 and the range is 330 to 530, so
            // card 2 at 400 is chosen. Exactly halfway between two cards neither matches, and the
            // selection stays.
            const float c = std::fabs(content->GetLocalPosition().x);
            const float half = spacing / 2.0f;
            for (int32_t i = 0; i < Count(); ++i)
            {
                const float x = ItemAt(i)->transform()->GetLocalPosition().x;
                if (x > c - half && x < c + half)
                    SelectItem(ItemAt(i), false);
            }
        }
        lastPointerX = pointerX;
    }

    void CharacterCarousel::SelectItem(CarouselItem* card, bool force)
    {
        Require(card);
        const int32_t index = IndexOf(card->Self());
        SaveData* data = SaveData::Instance();
        // Keeps a drag from repeating the click and the tweens in each frame that the same card
        // stays central.
        if (index == data->GetSelectedCharacter() && !force)
            return;
        card->ScaleUp();
        data->SetSelectedCharacter(index);
        card->Refresh();
        card->OnSelected();
        Transform* placed = card->transform();
        Transform* parent = placed->GetParent();
        if (parent != nullptr)
            placed->SetSiblingIndex(parent->GetChildCount() - 1);
        for (int32_t i = 0; i < Count(); ++i)
            if (ItemAt(i) != card)
                ItemAt(i)->ScaleDown();
        Require(centreSlot);
        // The card in the slot returns to its own place on the strip, found from its name. If it
        // is the selected card itself, it makes the same trip and comes back below.
        if (centreSlot->GetChildCount() > 0)
        {
            Transform* previous = centreSlot->GetChild(0);
            previous->SetParent(content, true);
            previous->SetLocalPosition(Vector3{ spacing * static_cast<float>(IndexOf(previous->gameObject())), 0.0f, 0.0f });
        }
        placed->SetParent(centreSlot, true);
        placed->SetLocalPosition(Vector3::get_zero());
        RefreshButtons();
    }

    void CharacterCarousel::Show(OrvixEngine::Component* component, bool visible) { CarouselItem::ObjectOf(component)->SetActive(visible); }

    void CharacterCarousel::RefreshButtons()
    {
        const int32_t index = SavedIndex();
        if (index < 0)
            return;
        CharacterRecord* record = ItemAt(index)->GetRecord();
        Require(record);
        if (record->IsUnlocked())
        {
            Show(playButton, true);
            Show(lockedPanel, false);
            // An unlocked record with a nonzero availability shows neither the play button nor the
            // locked panel.
            if (record->availability != 0)
                Show(playButton, false);
        }
        else
        {
            Show(playButton, false);
            Show(lockedPanel, true);
            OrvixEngine::UI::Text* label = lockedPanel->GetComponentInChildren<OrvixEngine::UI::Text>();
            Require(label);
            label->set_text(record->lockedLabel);
        }
        UpdateVisibility();
    }

    void CharacterCarousel::UpdateVisibility()
    {
        Require(content);
        const float c = std::fabs(content->GetLocalPosition().x);
        const float w = static_cast<float>(OrvixEngine::Screen::get_width());
        // With width 1080 and spacing 200 the margin is 1480; at c 400, cards strictly between
        // -1080 and 1880 stay active.
        const float margin = w + 2.0f * spacing;
        for (int32_t i = 0; i < Count(); ++i)
        {
            Transform* placed = ItemAt(i)->transform();
            bool visible = true;
            // The card in the centre slot has a position local to that slot, so the strip's range
            // does not apply and it stays visible.
            if (placed->GetParent() != centreSlot)
            {
                const float x = placed->GetLocalPosition().x;
                visible = x > c - margin && x < c + margin;
            }
            ItemAt(i)->Self()->SetActive(visible);
        }
    }

    void CharacterCarousel::CentreOnSelection(bool immediate)
    {
        Require(content);
        const float x = -static_cast<float>(SaveData::Instance()->GetSelectedCharacter()) * spacing;
        if (immediate)
        {
            const Vector3 local = content->GetLocalPosition();
            content->SetLocalPosition(Vector3{ x, local.y, local.z });
            return;
        }
        GameObject* strip = content->gameObject();
        // An earlier slide is stopped first, so that quick steps do not leave two tweens moving
        // the strip.
        Tweener::Stop(strip, false);
        Tweener::MoveTo(strip, TweenArgs({ { "x", Boxed(x) }, { "local", Boxed(true) }, { "duration", Boxed(kCentreTime) }, { "ease", Boxed(kCentreEase) },
                                   { "onDone", Tarmic::StringNewUTF8(kCentredMessage) }, { "onDoneTarget", gameObject() },
                                   { "onDoneArgument", Boxed(kCentreTime) } }));
    }

    void CharacterCarousel::Step(int32_t direction)
    {
        CarouselItem::PlayClick();
        const int32_t saved = SavedIndex();
        if (saved < 0)
            return;
        // The ends hold rather than wrap: with five cards, forward from 4 stays at 4 and back from
        // 0 stays at 0.
        const int32_t index = direction < 0 ? (saved - 1 < 0 ? 0 : saved - 1) : (saved + 1 > Count() - 1 ? Count() - 1 : saved + 1);
        SaveData::Instance()->SetSelectedCharacter(index);
        // Forced, since the index was just saved and would look already selected.
        SelectItem(ItemAt(index), true);
        CentreOnSelection(false);
        RefreshButtons();
    }

    void CharacterCarousel::SelectPrevious() { Step(-1); }

    void CharacterCarousel::SelectNext() { Step(1); }

    void CharacterCarousel::OnClosed()
    {
        // Uses nothing of the carousel that closed, as the callback was made without an object.
        PopupPanel* panel = PopupPanel::LoadPersistentPrefab();
        Require(panel);
        panel->Pop(0.0f, 0.0f);
    }
}

TARMIC_DEFINE_TABLE(Game::CharacterCarousel)
