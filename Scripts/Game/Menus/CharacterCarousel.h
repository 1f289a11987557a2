// The character carousel: a window with one card per catalog character on a horizontal strip.
// Dragging moves the strip, and the card that comes within half a spacing of the centre becomes
// the saved selection at once, grows and dresses the player; two arrows step the selection with a
// short slide. A locked selection shows the locked panel in place of the play button.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game
{
    using CarouselItemList = System::Collections::Generic::List<CarouselItem*>;

    struct CharacterCarousel : PopupBase
    {
        TARMIC_CLASS(CharacterCarousel, PopupBase, "Game", "CharacterCarousel")
        TARMIC_FIELD(OrvixEngine::Transform*, content, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, centreSlot, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, itemPrefab, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, spacing, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, playButton, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, lockedPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(CarouselItemList*, items, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, lastPointerX, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(System::Action*, s_ClosedCallback, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(SelectPrevious)
        TARMIC_METHOD(SelectNext)
        TARMIC_METHOD(SelectItem)
        TARMIC_METHOD(CentreOnSelection)
        TARMIC_METHOD(RefreshButtons)
        TARMIC_METHOD(UpdateVisibility)
        TARMIC_METHOD(HandleDrag)
        TARMIC_METHOD(OnClosed)
        TARMIC_METHOD(GetItems)

        static constexpr float kDefaultSpacing = 200.0f;
        static constexpr float kCentreTime = 0.25f;
        static constexpr int32_t kCentreEase = Tween::kEaseCubicOut;
        // The completion message of the strip's slide, sent to the window's own object.
        static constexpr const char* kCentredMessage = "OnStripCentred";

        void Construct();
        // Builds the strip: the layout's placeholder cards go, one card per catalog record comes.
        void Awake();
        // Every opening re-centres at once and forces the saved selection again.
        void OnEnable();
        // The back key closes; then the drag.
        void Update();
        void SelectPrevious();
        void SelectNext();
        // Unforced, the card already saved does nothing.
        void SelectItem(CarouselItem* card, bool force);
        void CentreOnSelection(bool immediate);
        void RefreshButtons();
        // Cards within two spacings and a screen width of the strip's offset are active.
        void UpdateVisibility();
        // The strip follows the held pointer; a frame that finds it past an end puts it back at the
        // end and moves nothing. A moving frame selects the card in the centre band.
        void HandleDrag();
        // The overlay's pop parts back at full size.
        static void OnClosed();
        CarouselItemList* GetItems() { return items; }

        // The decimal value of a card's name; 0 without one.
        static int32_t IndexOf(OrvixEngine::Object* card);
        // The saved selection, brought into the cards (and saved back when it was outside); -1
        // without cards.
        int32_t SavedIndex();
        CarouselItem* ItemAt(int32_t index) { return items->get_Item(index); }
        int32_t Count() { return items != nullptr ? items->get_Count() : 0; }

    private:
        void Step(int32_t direction);
        static void Show(OrvixEngine::Component* component, bool visible);
    };
}

TARMIC_EXTERN_TABLE(Game::CharacterCarousel)
