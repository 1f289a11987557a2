// The character carousel in the headless player on the virtual clock, one finger of the recorded
// feed as the pointer: opening on the saved selection, the strip's clamp one frame late, taps and
// drags through the centre band, the arrows, the locked panel, a selection outside the catalog, and
// closing back to the overlay's full size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/Game/Menus/CharacterCarousel.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/GraphicRaycaster.h"
#include "Scripts/UI/EventSystem/StandaloneInputModule.h"
#include "Scripts/UI/EventSystem/TouchInputModule.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/Menus/MenuTestParts.h"
#include "tests/Scripts/Game/SkaterFixture.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace CarouselChecks
    {
        using Game::CarouselItem;
        using Game::CharacterCarousel;
        using OrvixEngine::Transform;
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // The step every frame of these cases is run with, so a count of frames is also a length
        // of virtual time: 17 frames make about 0.28 seconds.
        constexpr double kFrame = 1.0 / 60.0;
        // A quarter second and a frame: every card's scale tween and the strip's slide are over.
        constexpr int kSettleFrames = 17;
        // The feed gives positions as fractions of the screen, so this width turns them into
        // pixels: a finger going from 0.5 to 0.55 moves 50 px. Changing it changes each strip
        // position the drag cases expect, and the reach in VisibilityCases.
        constexpr int kScreenWidth = 1000;

        // Counts the outfit's LookChanged events through the listener added in CarouselScenario.
        // It isn't reset between cases, so a case takes a copy first and compares the difference.
        int s_LookChanges = 0;

        TarmicString* S(const char* text) { return Tarmic::StringNewUTF8(text); }
        // A null string reads as empty, so a check on an unset text fails with a message instead
        // of dereferencing null.
        std::string Text(TarmicString* text) { return text != nullptr ? Tarmic::StringToUTF8(text) : std::string(); }
        ScriptObject* HostOf(OrvixEngine::Component* component) { return static_cast<ScriptObject*>(component->GetGameObjectObject()); }

        // For positions summed up from pointer steps, where float rounding may leave a small
        // error. Positions the carousel sets from a card's index are mostly compared exactly
        // instead.
        bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

        // Two decimals are part of what DragCases checks: it joins these texts and compares them
        // with " 50.00 0.00 50.00 50.00". Another format would break that comparison, not just the
        // messages.
        std::string Number(float value)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%.2f", value);
            return text;
        }

        // The five characters: two playable, one more unlocked, one locked, one shown only.
        void FillCatalog()
        {
            Game::CharacterCatalog* catalog = Game::CharacterCatalog::Instance();
            catalog->CreateList();
            struct Entry
            {
                const char* name;
                const char* look;
                int32_t availability, variant, kind;
                bool unlocked;
            };
            // Later checks read these values back from the player: opening on Bo expects kind 4
            // and skater_green, and the drag to Cy expects variant 2, kind 5 and skater_blue.
            const Entry entries[] = {
                { "Ace", "skater_red", 0, 0, 2, true },
                { "Bo", "skater_green", 0, 1, 4, true },
                { "Cy", "skater_blue", 0, 2, 5, true },
                { "Dee", "skater_black", 0, 1, 3, false },
                { "Eve", "skater_white", 1, 0, 0, true },
            };
            for (const Entry& e : entries)
            {
                Game::CharacterRecord* record = Game::CharacterRecord::New(S(e.name), S(""), S(""), S(""), S(""), S(""), S(e.name), S(e.look),
                    S("Portraits/none"), e.availability, e.variant, e.kind);
                record->SetUnlocked(e.unlocked ? 1 : 0);
                // DragCases finds this same text as the saved second outfit part once card 2 is
                // selected.
                record->SetAttachment1(S("helmet_white"));
                catalog->Records()->Add(record);
            }
            // Index 3 is the locked record. OpenCases expects this label in the locked panel.
            catalog->Records()->get_Item(3)->SetLockedLabel(S("Win three duels"));
        }

        // A handle of raw pointers to one carousel and its host object. It owns neither: copying
        // it makes a second view of the same window, and the objects go only when the host is
        // destroyed, as VisibilityCases does.
        struct Window
        {
            CharacterCarousel* carousel = nullptr;
            ScriptObject* host = nullptr;

            CarouselItem* Card(int index) { return carousel->ItemAt(index); }
            float StripX() { return carousel->content->GetLocalPosition().x; }
            // Selecting a card moves it from the strip to the centre slot, so its parent tells
            // which card is selected on screen, apart from what SaveData holds.
            bool InCentre(int index) { return Card(index)->transform()->GetParent() == carousel->centreSlot; }
            float ScaleOf(int index) { return Card(index)->transform()->GetLocalScale().x; }
            // Reads the part's own flag, not whether its parents are active, so the answer is
            // about what the carousel set on that part.
            bool Shown(OrvixEngine::Component* part) { return HostOf(part)->GetActiveSelf(); }
            // Open on a saved selection.
            void Open(int32_t selection)
            {
                // Saved before the host is activated, because the carousel picks its selection
                // while it is being activated. The cases open only a closed window, so that
                // SetActive really changes something.
                Game::SaveData::Instance()->SetSelectedCharacter(selection);
                host->SetActive(true);
            }
            void Close() { host->SetActive(false); }
        };

        // The window closed, its strip holding two placeholder cards of the layout.
        Window MakeWindow(ScriptObject* prefab, float spacing)
        {
            Window window;
            window.host = NewObject("Carousel", nullptr);
            // Inactive before the carousel is added, so the component doesn't wake until the
            // fields below are filled in. The first activation then finds its strip, slot, prefab
            // and spacing in place.
            window.host->SetActive(false);
            window.carousel = window.host->AddComponent<CharacterCarousel>();
            CharacterCarousel* carousel = window.carousel;
            ScriptObject* strip = NewObject("Strip", window.host);
            NewObject("Placeholder", NewObject("Placeholder", strip));
            carousel->content = strip->GetTransform();
            carousel->centreSlot = NewObject("CentreSlot", window.host)->GetTransform();
            carousel->itemPrefab = prefab;
            carousel->spacing = spacing;
            carousel->playButton = AddGraphic<OrvixEngine::UI::Image>(NewObject("Play", window.host));
            ScriptObject* locked = NewObject("LockedPanel", window.host);
            carousel->lockedPanel = locked->GetTransform();
            // LockedText looks for this component under the locked panel, and the carousel writes
            // the record's locked label to it.
            AddGraphic<OrvixEngine::UI::Text>(NewObject("Label", locked));
            return window;
        }

        void Settle(Player& player)
        {
            for (int i = 0; i < kSettleFrames; ++i)
                player.Frame(kFrame);
        }

        // Runs host frames up to and including the given one.
        void RunTo(Player& player, int64_t hostFrame)
        {
            while (player.controller->GetFrameCount() < hostFrame)
                player.Frame(kFrame);
        }

        std::string LockedText(Window& window)
        {
            return Text(window.carousel->lockedPanel->GetComponentInChildren<OrvixEngine::UI::Text>()->get_text());
        }

        // Expects the window just opened on selection 0, so card 0 is under the centre slot and
        // the other four are on the strip.
        void BuildCases(Player& player, Window& window)
        {
            player.Frame(kFrame);
            Check(window.carousel->Count() == 5, "one card per catalog record: " + std::to_string(window.carousel->Count()));
            bool named = true, placed = true;
            for (int i = 0; i < window.carousel->Count(); ++i)
            {
                named = named && Text(window.Card(i)->Self()->GetName()) == std::to_string(i);
                // The selected card has the centre slot as its parent, so its local position isn't
                // a place on the strip and it is left out of the 200 i rule.
                placed = placed && (window.InCentre(i) || window.Card(i)->transform()->GetLocalPosition().x == 200.0f * static_cast<float>(i));
            }
            Check(named && placed, "card i is named i and sits at 200 i on the strip");
            // Both parents are counted since the selected card has left the strip: four cards
            // there and one in the slot make 5. A placeholder left on the strip would make it
            // more.
            Check(window.carousel->content->GetChildCount() + window.carousel->centreSlot->GetChildCount() == 5,
                "the layout's placeholder cards are gone: " + std::to_string(window.carousel->content->GetChildCount()));
            Game::CarouselItem* shownOnly = window.Card(4);
            // Card 4 has availability 1, which hides name, kind and variant. Its lock icon is off
            // for another reason: the record is unlocked.
            Check(!HostOf(shownOnly->nameText)->GetActiveSelf() && !HostOf(shownOnly->kindTint)->GetActiveSelf() &&
                    !HostOf(shownOnly->variantBadge)->GetActiveSelf() && !shownOnly->lockIcon->GetActiveSelf(),
                "a card shown only keeps its portrait and lock state");
            Game::CarouselItem* locked = window.Card(3);
            Check(locked->lockIcon->GetActiveSelf() && !locked->cardControl->GetEnabled() && locked->portrait->get_color().a == 0.5f,
                "a locked card shows its lock, disables its control and halves its portrait's alpha");
            Game::CarouselItem* open = window.Card(1);
            Check(!open->lockIcon->GetActiveSelf() && open->cardControl->GetEnabled() && open->portrait->get_color().a == 1.0f &&
                    Text(open->nameText->get_text()) == "Bo" && open->kindTint->get_color().r == 0.64f,
                "an unlocked card shows its name and kind colour, its control on");
        }

        // Goes through the saved selections a window can open on. Most checks come straight after
        // Open with no frame run, which proves that opening places the strip and the panels at
        // once; only the card scales need time.
        void OpenCases(Player& player, Window& window, const Skater& skater)
        {
            window.Open(3);
            // Card 3 sits at 200 x 3 = 600 on the strip, so the strip has to stand at -600 to
            // bring it to the centre.
            Check(window.StripX() == -600.0f, "opening on selection 3 puts the strip at -600 at once: " + Number(window.StripX()));
            Check(window.InCentre(3) && window.carousel->centreSlot->GetChildCount() == 1, "card 3 is the one under the centre slot");
            // The scales are tweened, unlike the strip on opening, so they are read only after the
            // tweens have ended.
            Settle(player);
            Check(window.ScaleOf(3) == 1.0f && window.ScaleOf(2) == 0.4f, "card 3 at full size, the others at 0.4: " + Number(window.ScaleOf(3)));
            Check(window.Shown(window.carousel->lockedPanel) && !window.Shown(window.carousel->playButton) && LockedText(window) == "Win three duels",
                "a locked selection shows the locked panel with its label and no play button");

            // Shown only: neither panel nor button, nothing applied.
            const int looks = s_LookChanges;
            // Taken before the window is reopened, so that it would catch a look applied while
            // opening on card 4.
            window.Close();
            window.Open(4);
            Check(window.InCentre(4) && !window.Shown(window.carousel->lockedPanel) && !window.Shown(window.carousel->playButton),
                "an unlocked card of availability 1 shows neither the locked panel nor the play button");
            Check(s_LookChanges == looks, "and applies nothing to the player");

            window.Close();
            window.Open(1);
            Check(window.Shown(window.carousel->playButton) && !window.Shown(window.carousel->lockedPanel), "a playable selection shows the play button");
            // One more look than before card 4 was opened, so the whole difference comes from
            // opening on card 1.
            Check(s_LookChanges == looks + 1 && skater.player->GetKind() == 4 && Text(Game::SaveData::Instance()->GetOutfitPart1()) == "skater_green",
                "opening forces the selection, which dresses the player");

            // A store from a larger catalog opens on the last card and saves its index.
            window.Close();
            // Created before Open, so that it holds what is logged while the window opens. Its
            // messages are read before the window opens on -2.
            LogCapture log;
            window.Open(9);
            // Index 9 is brought down to 4, the last of five cards, and the strip goes to -200 x 4
            // = -800. The corrected index is written back to SaveData, not just used for display.
            Check(Game::SaveData::Instance()->GetSelectedCharacter() == 4 && window.InCentre(4) && window.StripX() == -800.0f,
                "a saved selection beyond the catalog opens on the last card: " + std::to_string(Game::SaveData::Instance()->GetSelectedCharacter()));
            bool raised = false;
            for (const std::string& line : log.Messages())
                raised = raised || line.find("Exception") != std::string::npos;
            Check(window.host->GetActiveSelf() && !raised, "and nothing raised");
            window.Close();
            window.Open(-2);
            Check(Game::SaveData::Instance()->GetSelectedCharacter() == 0 && window.InCentre(0), "a negative one opens on the first");
            window.Close();
        }

        // Calls the arrow methods directly, without a pointer. ArrowTapCases later reaches the
        // same methods through real buttons.
        void ArrowCases(Player& player, Window& window)
        {
            window.Open(0);
            Settle(player);
            // Off its place, the strip slides back even when the selection stays.
            window.carousel->content->SetLocalPosition(Vector3{ -150.0f, 0.0f, 0.0f });
            // Copied after opening, which applies a look of its own. The difference below then
            // belongs to SelectPrevious alone.
            const int looks = s_LookChanges;
            window.carousel->SelectPrevious();
            Check(Game::SaveData::Instance()->GetSelectedCharacter() == 0 && window.InCentre(0) && s_LookChanges == looks + 1,
                "SelectPrevious at 0 keeps 0 and still selects card 0 again");
            // Read before a frame runs: the selection is already done, but the strip is still
            // where it was put by hand and only starts to slide with the next frames.
            Check(window.StripX() == -150.0f, "the strip slides rather than jumps");
            Settle(player);
            Check(window.StripX() == 0.0f, "and ends on card 0: " + Number(window.StripX()));

            window.carousel->SelectNext();
            Settle(player);
            Check(Game::SaveData::Instance()->GetSelectedCharacter() == 1 && window.InCentre(1) && !window.InCentre(0) && window.StripX() == -200.0f &&
                    window.ScaleOf(1) == 1.0f && window.ScaleOf(0) == 0.4f,
                "SelectNext moves to card 1 and slides the strip to -200: " + Number(window.StripX()));
            // The card left behind must get back both its parent and its place. Card 0 belongs at
            // 200 x 0 = 0, whatever position it had in the centre slot.
            Check(window.Card(0)->transform()->GetParent() == window.carousel->content && window.Card(0)->transform()->GetLocalPosition().x == 0.0f,
                "the previous selection goes back to its place on the strip");
            window.Close();
            window.Open(4);
            window.carousel->SelectNext();
            Settle(player);
            Check(Game::SaveData::Instance()->GetSelectedCharacter() == 4 && window.StripX() == -800.0f, "SelectNext at the last card stays there");
            window.Close();
        }

        // The feed's frames, each checked after its host frame ran.
        constexpr int64_t kClampDown = 300;
        // These numbers are also written in the text of kFeed, and nothing ties the two together,
        // so a frame changed in one place has to be changed in the other. The gaps leave time for
        // the work between gestures.
        constexpr int64_t kTap = 310;
        constexpr int64_t kJumpDown = 320;
        constexpr int64_t kSlowDown = 360;
        // The number of move lines after frame 360. The last one is at 368, so RunTo stops there
        // with the finger still down; it lifts at 369.
        constexpr int kSlowSteps = 8;

        // Each line holds a host frame, the finger and what it does, its number, and its place as
        // fractions of the 1000 by 600 screen. The frames count from the start of the player, not
        // from the start of a case.
        const char* kFeed =
            "# held at 500 px, then three steps of 50 px to the right from the strip's start\n"
            "300 finger down 1 0.5 0.5\n"
            "301 finger move 1 0.55 0.5\n"
            "302 finger move 1 0.6 0.5\n"
            "303 finger move 1 0.65 0.5\n"
            "304 finger up 1 0.65 0.5\n"
            "# a tap\n"
            "310 finger down 2 0.3 0.5\n"
            "310 finger up 2 0.3 0.5\n"
            "# 400 px to the left in one frame\n"
            "320 finger down 3 0.9 0.5\n"
            "321 finger move 3 0.5 0.5\n"
            "322 finger up 3 0.5 0.5\n"
            "# 400 px to the left in eight steps of 50 px\n"
            "360 finger down 4 0.8 0.5\n"
            "361 finger move 4 0.75 0.5\n"
            "362 finger move 4 0.7 0.5\n"
            "363 finger move 4 0.65 0.5\n"
            "364 finger move 4 0.6 0.5\n"
            "365 finger move 4 0.55 0.5\n"
            "366 finger move 4 0.5 0.5\n"
            "367 finger move 4 0.45 0.5\n"
            "368 finger move 4 0.4 0.5\n"
            "369 finger up 4 0.4 0.5\n"
            "# the right arrow twice, then the left one\n"
            "420 finger down 5 0.9 0.5\n"
            "420 finger up 5 0.9 0.5\n"
            "440 finger down 6 0.9 0.5\n"
            "440 finger up 6 0.9 0.5\n"
            "460 finger down 7 0.1 0.5\n"
            "460 finger up 7 0.1 0.5\n";
        // Twenty frames apart, so that a slide ends before the next tap: the check after the tap
        // at 420 runs at 420 + 1 + 17 = 438, ahead of 440.
        constexpr int64_t kArrowTaps[] = { 420, 440, 460 };

        // Plays the feed's drags against the open window, moving on by host frame rather than by
        // time. It leaves the window open on selection 2, which ArrowTapCases starts from.
        void DragCases(Player& player, Window& window, const Skater& skater)
        {
            Game::SaveData* data = Game::SaveData::Instance();
            // The cases before this one ask for 1 + 17 + 68 + 19 = 105 frames, on top of what the
            // setup takes. Longer cases placed ahead of the drags have to stay below 300 in all.
            Check(player.controller->GetFrameCount() < kClampDown, "the setup ended before the feed: " + std::to_string(player.controller->GetFrameCount()));
            window.Open(0);
            RunTo(player, kClampDown);
            // Opening on card 0 has applied its look by now, so only looks caused by the gestures
            // count from here.
            int looks = s_LookChanges;
            std::string strip;
            for (int64_t frame = kClampDown + 1; frame <= kClampDown + 4; ++frame)
            {
                RunTo(player, frame);
                strip += " " + Number(window.StripX());
            }
            // Frame 301 moves the strip from 0 to 50. Frame 302 finds it past the start and puts
            // it back at 0 instead of adding its step, 303 moves it to 50 again, and the release
            // at 304 leaves it there.
            Check(strip == " 50.00 0.00 50.00 50.00", "past the start the strip moves, is put back at 0 the next frame, and so on:" + strip);
            Check(data->GetSelectedCharacter() == 0 && s_LookChanges == looks, "card 0 stays selected and nothing is applied again");

            RunTo(player, kTap + 2);
            Check(Near(window.StripX(), 50.0f) && data->GetSelectedCharacter() == 0 && s_LookChanges == looks, "a tap moves and selects nothing");

            // The strip still rests at 50 from the first drag. Back at card 0's place, it ends the
            // 400 px jump at exactly -400.
            window.carousel->CentreOnSelection(true);
            RunTo(player, kJumpDown + 1);
            Check(Near(window.StripX(), -400.0f), "the strip follows the pointer by 400 px: " + Number(window.StripX()));
            // From 0 to -400 in one step, the strip has no frame near -200, so card 1 is never
            // found in the band. Only one look is applied, for card 2.
            Check(data->GetSelectedCharacter() == 2 && window.InCentre(2) && !window.InCentre(1) && s_LookChanges == looks + 1,
                "a jump over more than a spacing selects only the card that ends in the centre band: " + std::to_string(s_LookChanges - looks));
            RunTo(player, kJumpDown + 2);
            Check(Near(window.StripX(), -400.0f), "releasing leaves the strip where it is");

            // Back to selection 0, then a steady drag of two spacings.
            window.Close();
            // Reopening puts the strip at 0 and applies card 0's look again, so the count is
            // copied anew after it.
            window.Open(0);
            Settle(player);
            looks = s_LookChanges;
            Check(player.controller->GetFrameCount() < kSlowDown, "the steady drag is still ahead");
            // Eight steps of 50 px make 400 px, two spacings. The strip now has frames around
            // -200, so card 1 enters the band and is selected before card 2, giving two looks
            // where the jump gave one.
            RunTo(player, kSlowDown + kSlowSteps);
            Check(Near(window.StripX(), -400.0f) && data->GetSelectedCharacter() == 2, "a drag of two spacings to the left saves selection 2: " + Number(window.StripX()));
            Check(s_LookChanges == looks + 2, "on its way it selected card 1, then card 2");
            // These values come from Cy's row and the attachment set in FillCatalog, and show that
            // the selection reached both the player and SaveData.
            Check(skater.player->GetVariantIndex() == 2 && skater.player->GetKind() == 5 && Text(data->GetVariantName()) == "Star" &&
                    Text(data->GetKindName()) == "Dodger" && Text(data->GetOutfitPart1()) == "skater_blue" && Text(data->GetOutfitPart2()) == "helmet_white",
                "the player wears card 2's character: " + Text(data->GetVariantName()) + " " + Text(data->GetKindName()) + " " + Text(data->GetOutfitPart1()));
            Check(window.InCentre(2), "card 2 is under the centre slot");
            Settle(player);
            Check(window.ScaleOf(2) == 1.0f && window.ScaleOf(1) == 0.4f, "a quarter second later at full size: " + Number(window.ScaleOf(2)));
        }

        // An arrow button, 100 px square. The canvas made here keeps its place at the origin, so the
        // button's position is its screen pixel.
        OrvixEngine::UI::Button* MakeArrow(const char* name, ScriptObject* canvas, float x, CharacterCarousel* carousel, bool next)
        {
            ScriptObject* object = NewObject(name, canvas);
            OrvixEngine::RectTransform* rect = object->AddComponent<OrvixEngine::RectTransform>();
            rect->SetSizeDelta(OrvixEngine::Vector2{ 100.0f, 100.0f });
            // The height 300 is half of the 600 px screen, where the feed taps at 0.5. The x
            // values passed in, 100 and 900, match its taps at 0.1 and 0.9.
            rect->SetAnchoredPosition(OrvixEngine::Vector2{ x, 300.0f });
            object->AddComponent<OrvixEngine::CanvasRenderer>();
            // The raycaster can hit only graphics, so without an image the button would get no
            // taps.
            object->AddComponent<OrvixEngine::UI::Image>();
            OrvixEngine::UI::Button* button = object->AddComponent<OrvixEngine::UI::Button>();
            button->get_onClick()->AddListener(next ? OrvixEngine::Events::EventAction::FromLambda([carousel] { carousel->SelectNext(); })
                                                    : OrvixEngine::Events::EventAction::FromLambda([carousel] { carousel->SelectPrevious(); }));
            return button;
        }

        // Taps on the arrows: each steps the selection and slides the strip to it.
        void ArrowTapCases(Player& player, Window& window)
        {
            // The canvas and event system are made only now, after the drags. The drag that
            // started at 0.9 on the feed would otherwise have begun on the right arrow.
            ScriptObject* canvas = NewObject("Canvas", nullptr);
            canvas->AddComponent<OrvixEngine::RectTransform>();
            canvas->AddComponent<OrvixEngine::Canvas>();
            canvas->AddComponent<OrvixEngine::UI::GraphicRaycaster>();
            MakeArrow("Previous", canvas, 100.0f, window.carousel, false);
            MakeArrow("Next", canvas, 900.0f, window.carousel, true);
            ScriptObject* events = NewObject("EventSystem", nullptr);
            events->AddComponent<OrvixEngine::UI::EventSystem>();
            events->AddComponent<OrvixEngine::UI::StandaloneInputModule>();
            events->AddComponent<OrvixEngine::UI::TouchInputModule>();
            Game::SaveData* data = Game::SaveData::Instance();
            Check(player.controller->GetFrameCount() < kArrowTaps[0] && data->GetSelectedCharacter() == 2, "the taps start from selection 2");
            // From selection 2, the right arrow twice and the left one once: 3, 4, 3. The strip
            // has to follow to -600, -800 and -600.
            const int32_t expected[] = { 3, 4, 3 };
            std::string seen;
            for (int i = 0; i < 3; ++i)
            {
                RunTo(player, kArrowTaps[i] + 1 + kSettleFrames);
                seen += " " + std::to_string(data->GetSelectedCharacter()) + "@" + Number(window.StripX());
                Check(data->GetSelectedCharacter() == expected[i] && window.InCentre(expected[i]) && Near(window.StripX(), -200.0f * expected[i]),
                    "arrow tap " + std::to_string(i + 1) + " selects and slides to its card:" + seen);
            }
            // Both go before CloseCases, and the frame after them lets the destruction finish.
            OrvixEngine::Object::Destroy(canvas);
            OrvixEngine::Object::Destroy(events);
            player.Frame(kFrame);
        }

        // Needs the window open, as ArrowTapCases leaves it. The overlay's parts are first seen at
        // zero scale, so that full size afterwards can only come from the closing.
        void CloseCases(Player& player, Window& window)
        {
            Game::PopupPanel* overlay = Game::PopupPanel::LoadPersistentPrefab();
            overlay->Init();
            ScriptObject* title = static_cast<ScriptObject*>(overlay->popPart1->GetGameObjectObject());
            Check(title->GetTransform()->GetLocalScale() == Vector3::get_zero(), "the overlay's first pop part starts at nothing");
            Game::PopupBase::CloseWindow(window.carousel);
            player.Frame(kFrame);
            Check(!window.host->GetActiveSelf() && title->GetTransform()->GetLocalScale() == Vector3::get_one() &&
                    overlay->popPart2->GetTransform()->GetLocalScale() == Vector3::get_one(),
                "closing deactivates the window and brings the overlay's parts back to full size");
        }

        // Uses a second window with a wide spacing, because at 200 the farthest card is only 800
        // away and none would be hidden. The main window is closed meanwhile.
        void VisibilityCases(Player& player, ScriptObject* prefab)
        {
            // Two spacings and a screen width: 2200 at a spacing of 600.
            Window wide = MakeWindow(prefab, 600.0f);
            // The reach is 2 x 600 + 1000 = 2200. Card 3 at 1800 is inside it and card 4 at 2400
            // is outside.
            wide.Open(0);
            player.Frame(kFrame);
            Check(wide.Card(3)->Self()->GetActiveSelf() && !wide.Card(4)->Self()->GetActiveSelf(),
                "at the start a card 1800 away is shown and one 2400 away is not");
            // The slide itself changes nothing shown; the next selection looks again from 600.
            wide.carousel->SelectNext();
            Settle(player);
            // Visibility is worked out from where the strip stands when the selection changes.
            // With the strip at -600, card 4 is 2400 - 600 = 1800 away and card 0 is 600 away, so
            // both are shown.
            wide.carousel->SelectNext();
            // No frame has run since SelectNext, so the strip is still at -600 although card 2 is
            // already in the centre slot.
            Check(wide.StripX() == -600.0f && wide.Card(4)->Self()->GetActiveSelf() && wide.Card(0)->Self()->GetActiveSelf() && wide.InCentre(2),
                "from the strip at -600 both ends are within reach: " + Number(wide.StripX()));
            OrvixEngine::Object::Destroy(wide.host);
            player.Frame(kFrame);
        }

        void EmptyCatalogCase(Player& player, ScriptObject* prefab)
        {
            // Replaces the shared catalog's list with an empty one, so this case has to come last:
            // the others need the five records.
            Game::CharacterCatalog::Instance()->CreateList();
            LogCapture log;
            Window empty = MakeWindow(prefab, 200.0f);
            empty.Open(2);
            player.Frame(kFrame);
            int errors = 0;
            for (const std::string& line : log.Messages())
                errors += line.find("catalog is empty") != std::string::npos ? 1 : 0;
            // The count must be exactly one, so an error repeated in the frame after opening would
            // fail too.
            Check(empty.carousel->Count() == 0 && empty.host->GetActiveSelf() && errors == 1, "an empty catalog leaves the window empty with one error");
            // With no cards there is no index to clamp to, so both calls have to return without
            // touching a card.
            empty.carousel->SelectNext();
            empty.carousel->HandleDrag();
            Check(empty.carousel->centreSlot->GetChildCount() == 0, "and its arrows select nothing");
        }

        // Runs the cases in one player, on one clock and one SaveData, so their order matters:
        // those without a pointer finish before frame 300, the drags leave selection 2 for the
        // arrow taps, the taps leave the window open for closing, and the emptied catalog comes
        // last.
        void CarouselScenario()
        {
            s_Scenario = Scenario::Menus;
            StartChild("orvix-carousel", true);
            std::vector<HostFeedEvent> events;
            std::string error;
            Check(ReadHostEventFeed(kFeed, events, error), "the feed reads: " + error);
            // Declared before the player, which is given its address, so it outlives the player.
            HostEventFeedPlayer feed(std::move(events));
            Player player;
            player.window.SetPixelSize(kScreenWidth, 600);
            if (!player.Start(&feed))
            {
                Check(false, "the player started");
                EndChild();
            }
            Skater skater = MakeSkater(player);
            // Added before a window opens, so the count includes the looks applied by opening.
            skater.outfit->add_LookChanged(System::Action::FromLambda([] { ++s_LookChanges; }));
            // The play scene's controller, awake so that it is the current loader, never started.
            ScriptObject* game = NewObject("Game", nullptr);
            game->SetActive(false);
            Game::GameController* controller = game->AddComponent<Game::GameController>();
            // Set while the object is inactive, so the player is known when the controller wakes.
            // Disabling the component before activation still lets it wake but keeps it from
            // starting.
            controller->player = skater.player;
            controller->SetEnabled(false);
            game->SetActive(true);

            FillCatalog();
            ScriptObject* prefab = MakeCardPrefab("Card");
            Window window = MakeWindow(prefab, 200.0f);
            // The first opening is done by hand in the same order as Window::Open: the selection
            // is saved, then the host is activated.
            Game::SaveData::Instance()->SetSelectedCharacter(0);
            window.host->SetActive(true);
            BuildCases(player, window);
            window.Close();
            OpenCases(player, window, skater);
            ArrowCases(player, window);
            VisibilityCases(player, prefab);
            DragCases(player, window, skater);
            ArrowTapCases(player, window);
            CloseCases(player, window);
            EmptyCatalogCase(player, prefab);
            EndChild();
        }

        using CarouselScenarios = ScenarioTest;

        TEST_F(CarouselScenarios, TheCarouselOpensOnItsSelectionDragsThroughTheCentreBandStepsAndShowsItsLocks)
        {
            // The scenario runs in a child process, so its player and its static state don't reach
            // other tests. The child has to exit with code 0 for the test to pass.
            EXPECT_EXIT(CarouselScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
