// The character unlock screen in the headless player on the virtual clock: the odds of the draw
// over many draws and on a catalog with nothing to draw, a card refused below the price, the
// reveal's timeline with the price taken and the drawn card applied, an owned character drawn
// again, the hint and its tour only before the first draw, and the layout recorded at every
// opening and restored on closing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/AudioPlayer.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/Game/Menus/CharacterUnlockScreen.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Menus/ScreenTexts.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/Menus/MenuTestParts.h"
#include "tests/Scripts/Game/SkaterFixture.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace UnlockChecks
    {
        using Game::CharacterRecord;
        using Game::CharacterUnlockScreen;
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // Run hands this step to RunSeconds, so a wait of 0.25 s comes to 15 frames of the virtual
        // clock.
        constexpr double kFrame = 1.0 / 60.0;
        // MakeScreen sizes the card array by this and spaces the cards 300 apart from x -300. The
        // expected positions in the checks are written for three cards, so another count means new
        // numbers there too.
        constexpr int kCards = 3;

        TarmicString* S(const char* text) { return Tarmic::StringNewUTF8(text); }
        // A null string reads as an empty one, so a label that was never filled can be compared
        // without a crash. A check for empty text therefore accepts null as well.
        std::string Text(TarmicString* text) { return text != nullptr ? Tarmic::StringToUTF8(text) : std::string(); }
        // The tolerance is inclusive, and a NaN on either side makes the comparison false, so a
        // broken position fails its check.
        bool Near(float a, float b, float tolerance = 0.01f) { return std::fabs(a - b) <= tolerance; }

        // RevealCases compares this text itself for the light's scale, not just prints it, so a
        // change of format or of decimals would break that check.
        std::string Describe(Vector3 v) { return DescribeVector(v); }
        void Run(Player& player, double seconds) { RunSeconds(player, seconds, kFrame); }

        struct Entry
        {
            const char* name;
            int32_t availability, variant;
            bool unlocked;
        };

        // The cases count on CreateList starting an empty list: RevealCases takes the record at
        // index 0 for the Nova it has just added.
        void FillCatalog(std::initializer_list<Entry> entries)
        {
            Game::CharacterCatalog* catalog = Game::CharacterCatalog::Instance();
            catalog->CreateList();
            for (const Entry& e : entries)
            {
                const std::string look = std::string("look_") + e.name;
                // The name fills two of the arguments, and "look_" plus the name a third. That
                // derived string is what the reveal check later finds in the save data,
                // "look_Nova" for Nova.
                CharacterRecord* record = CharacterRecord::New(S(e.name), S(""), S(""), S(""), S(""), S(""), S(e.name), S(look.c_str()),
                    S("Portraits/none"), e.availability, e.variant, 2);
                // Written for locked records too, so a case's starting state comes from its table
                // and not from what New leaves in the record.
                record->SetUnlocked(e.unlocked ? 1 : 0);
                catalog->Records()->Add(record);
            }
        }

        // A handle of plain pointers into the scene, cheap to copy and owning nothing. One screen
        // goes through all the case functions, so what one leaves behind is there for the next.
        struct Screen
        {
            CharacterUnlockScreen* screen = nullptr;
            ScriptObject* host = nullptr;

            // The index must lie from 0 to kCards - 1, since it goes straight into the array's
            // data.
            ScriptObject* Card(int i) { return screen->cards->Data()[i]; }
            Vector3 CardAt(int i) { return Card(i)->GetTransform()->GetLocalPosition(); }
            // This reads the part's own active flag and ignores its parents, so a label inside a
            // hidden group still counts as shown here.
            bool Shows(OrvixEngine::Component* part) { return part->gameObject()->GetActiveSelf(); }
            // Activating the host is what opens the screen: its layout is recorded then. Anything
            // a case wants recorded has to be moved before this call.
            void Open() { host->SetActive(true); }
            void Close() { host->SetActive(false); }
        };

        // Three cards at x -300, 0 and 300 with scales 1, 1.5 and 2; the doors 100 either side.
        Screen MakeScreen(ScriptObject* prefab)
        {
            Screen s;
            s.host = NewObject("UnlockScreen", nullptr);
            // The host goes inactive before the component is added, so the screen does not enable
            // itself while its fields are still unset. The first Open then finds everything wired.
            s.host->SetActive(false);
            CharacterUnlockScreen* screen = s.host->AddComponent<CharacterUnlockScreen>();
            s.screen = screen;
            screen->panel = NewObject("Panel", s.host)->GetTransform();
            screen->showcaseSlot = NewObject("Showcase", s.host)->GetTransform();
            screen->drawGroup = NewObject("DrawGroup", s.host);
            screen->resultGroup = NewObject("ResultGroup", s.host);
            screen->closeButton = NewObject("Close", s.host);
            screen->priceText = AddGraphic<OrvixEngine::UI::Text>(NewObject("Price", s.host));
            screen->resultText = AddGraphic<OrvixEngine::UI::Text>(NewObject("Result", s.host));
            screen->cardPrefab = prefab;
            screen->revealLight = NewObject("Light", s.host);
            // The three axes differ, so the narrowing during the reveal and the later return to
            // exactly (2, 3, 1) can both be told from a default scale.
            screen->revealLight->GetTransform()->SetLocalScale(Vector3{ 2.0f, 3.0f, 1.0f });
            screen->cards = Game::GameObjectArray::New(kCards);
            for (int i = 0; i < kCards; ++i)
            {
                ScriptObject* card = NewObject(("Card" + std::to_string(i)).c_str(), s.host);
                card->GetTransform()->SetLocalPosition(Vector3{ -300.0f + 300.0f * static_cast<float>(i), 0.0f, 0.0f });
                // Each card gets a scale of its own, so the scale the cards come back with shows
                // which card it was taken from. HintAndLayoutCases expects 2, that of the last
                // card, on every one.
                const float scale = 1.0f + 0.5f * static_cast<float>(i);
                card->GetTransform()->SetLocalScale(Vector3{ scale, scale, 1.0f });
                screen->cards->Data()[i] = card;
            }
            // The doors start 100 either side of the centre and hidden. With a travel of 250 the
            // reveal leaves them at -350 and 350, and closing has to bring back both position and
            // inactive state.
            screen->leftDoor = NewObject("LeftDoor", s.host);
            screen->leftDoor->GetTransform()->SetLocalPosition(Vector3{ -100.0f, 0.0f, 0.0f });
            screen->rightDoor = NewObject("RightDoor", s.host);
            screen->rightDoor->GetTransform()->SetLocalPosition(Vector3{ 100.0f, 0.0f, 0.0f });
            screen->leftDoor->SetActive(false);
            screen->rightDoor->SetActive(false);
            screen->markerHeight = 40;
            screen->floatingMarker = NewObject("Marker", s.host);
            ScriptObject* hint = NewObject("Hint", s.host);
            // The height of 120 is there to be kept: the tour moves the hint sideways from card to
            // card, and the layout case checks that y has not changed.
            hint->GetTransform()->SetLocalPosition(Vector3{ 0.0f, 120.0f, 0.0f });
            screen->hintPanel = hint->AddComponent<Game::HintPanel>();
            screen->hintPanel->pointer = NewObject("Pointer", hint)->GetTransform();
            screen->hintPanel->label = AddGraphic<OrvixEngine::UI::Text>(NewObject("HintText", hint));
            return s;
        }

        // Counts the drawn records by name. A null record is counted under "none", so the counts
        // add up to the number of draws even when nothing can be drawn.
        std::map<std::string, int> Draws(CharacterUnlockScreen* screen, int count)
        {
            std::map<std::string, int> seen;
            for (int i = 0; i < count; ++i)
            {
                CharacterRecord* record = screen->DrawCharacter();
                ++seen[record != nullptr ? Text(record->name) : std::string("none")];
            }
            return seen;
        }

        std::string Percent(double share)
        {
            char text[32];
            std::snprintf(text, sizeof(text), "%.2f %%", share * 100.0);
            return text;
        }

        // Variant shares over 10,000 draws, against the odds of drawing by rarity until a record of
        // availability 0 comes up: rarity times the share of the variant's drawable records.
        void OddsCases(Screen& s)
        {
            // A fixed seed makes the whole sequence of draws repeatable, so the tolerances below
            // give the same verdict on every run.
            OrvixEngine::Random::set_seed(1234);
            FillCatalog({ { "A0", 0, 0, false }, { "B0", 0, 0, false }, { "C0", 0, 0, false }, { "A1", 0, 1, false }, { "A2", 0, 2, false },
                { "B2", 0, 2, false } });
            constexpr int kDraws = 10000;
            std::map<std::string, int> seen = Draws(s.screen, kDraws);
            // Indexing the map adds a zero for a name that never came up, so a record missing from
            // the draws shows as a share of 0 and fails its check.
            const double shares[3] = { (seen["A0"] + seen["B0"] + seen["C0"]) / double(kDraws), seen["A1"] / double(kDraws),
                (seen["A2"] + seen["B2"]) / double(kDraws) };
            // Each record here has availability 0, so no draw has to be repeated and the odds are
            // the bare rarities. At 10,000 draws the share of variant 0 has a standard deviation
            // of about 0.003, which leaves the 0.01 margin more than three times as wide.
            const double odds[3] = { 0.9, 0.05, 0.05 };
            for (int v = 0; v < 3; ++v)
                Check(std::fabs(shares[v] - odds[v]) <= 0.01, "variant " + std::to_string(v) + " comes out " + Percent(shares[v]));
            // A0 and C0 should each come up about 3,000 times and A2 and B2 about 250 times, so
            // the allowed gaps of 400 and 150 are wide for chance but catch a record that is
            // favoured or skipped.
            Check(std::abs(seen["A0"] - seen["C0"]) < 400 && std::abs(seen["A2"] - seen["B2"]) < 150, "the records of a variant come out alike");

            // Records of another availability never come out, and make their variant rarer.
            FillCatalog({ { "A0", 0, 0, false }, { "S0", 1, 0, false }, { "A1", 0, 1, false }, { "S1", 2, 1, false }, { "S1b", 1, 1, false },
                { "A2", 0, 2, false } });
            // There is no new seed here: these draws carry on the random sequence where the first
            // batch left it, so changing kDraws or the first batch changes these results too.
            seen = Draws(s.screen, kDraws);
            // The chance that a single try ends the draw: 0.45 for variant 0 with one of two
            // drawable, 0.0167 for variant 1 with one of three, and 0.05 for variant 2, together
            // 0.5167. Dividing by it gives the final shares.
            const double total = 0.9 * 0.5 + 0.05 / 3.0 + 0.05;
            Check(seen["S0"] + seen["S1"] + seen["S1b"] == 0, "records of availability 1 and 2 never come out");
            // Variant 1 falls from 5 % to 0.0167 / 0.5167, about 3.2 %, while variant 2 rises to
            // 0.05 / 0.5167, about 9.7 %, though its own rarity is the same: it gains from the
            // tries that are repeated.
            Check(std::fabs(seen["A1"] / double(kDraws) - (0.05 / 3.0) / total) <= 0.01 && std::fabs(seen["A2"] / double(kDraws) - 0.05 / total) <= 0.01,
                "variant 1 with one of three drawable comes out " + Percent(seen["A1"] / double(kDraws)) + ", variant 2 " +
                    Percent(seen["A2"] / double(kDraws)));
        }

        void RefusalCases(Player& player, Screen& s, int32_t price)
        {
            Game::SaveData* data = Game::SaveData::Instance();
            Game::TutorialFlags* flags = Game::TutorialFlags::Instance();
            // One refused choice. The errors field is how often the draw's own complaint about
            // availability must be logged, besides the single line saying that nothing is drawn.
            struct Case
            {
                const char* what;
                int32_t coins;
                bool drawable;
                int errors;
            };
            // Each case leaves one reason to refuse: the first has records to draw but lacks a
            // coin, the second has ten coins to spare but no record to give.
            const Case cases[] = {
                { "a card chosen one coin below the price", price - 1, true, 0 },
                { "a card chosen over a catalog with nothing to draw", price + 10, false, 1 },
            };
            // In the second catalog V9 does have availability 0, but its variant 9 lies outside
            // the 0 to 2 that carry odds. It must not make the catalog count as drawable.
            for (const Case& c : cases)
            {
                if (c.drawable)
                    FillCatalog({ { "A0", 0, 0, false }, { "A1", 0, 1, false }, { "A2", 0, 2, false } });
                else
                    FillCatalog({ { "S0", 1, 0, false }, { "S1", 2, 1, false }, { "V9", 0, 9, false } });
                data->SetCoins(c.coins);
                // The draw count is compared with its value before the choice, not with 0, because
                // the flag lives on from one case to the next.
                const int32_t draws = flags->GetUnlockFlag();
                s.Open();
                Run(player, 0.25);
                // Made after the opening, so lines logged while the screen opened do not count. It
                // ends with the loop's body, which gives each case a capture of its own.
                LogCapture log;
                s.screen->OnCardChosen(s.Card(1));
                // Card 0 is not the chosen one, so a change in its height between the two readings
                // comes from floating and shows that the screen still animates.
                const float before = s.CardAt(0).y;
                // Long enough to expose a reveal that started by mistake: in an accepted draw the
                // chosen card is gone and the doors are up by 1.1 s.
                Run(player, 1.5);
                const float after = s.CardAt(0).y;
                Check(data->GetCoins() == c.coins && flags->GetUnlockFlag() == draws, std::string(c.what) + " takes nothing and counts no draw");
                Check(s.Shows(s.screen->priceText) && s.Card(1)->GetActiveSelf() && !s.screen->leftDoor->GetActiveSelf() && before != after,
                    std::string(c.what) + " leaves the price shown and the cards floating: " + std::to_string(before) + " " + std::to_string(after));
                Check(log.Count("nothing is drawn") == 1 && log.Count("no record of availability 0") == c.errors,
                    std::string(c.what) + " is refused with one line");
                s.Close();
            }
        }

        int PlayedSince(int32_t before)
        {
            // The source index runs round a ring of 32. Adding 32 keeps the difference positive
            // across the wrap: from 31 to 0 it gives (0 - 31 + 32) % 32 = 1. Exactly 32 sounds
            // would read as none, so the span measured has to stay short.
            return (Game::AudioPlayer::Instance()->nextSourceIndex - before + 32) % 32;
        }

        // Only the new-character sound plays while the bank is set so.
        struct NewCharacterSoundOnly
        {
            // Initialisers run in order of declaration and before the constructor's body. The bank
            // must therefore come first, and the clips are saved before the body clears them.
            Game::SoundBank* bank = Game::SoundBank::Instance();
            OrvixEngine::AudioClip* click = bank->menuClips->click;
            OrvixEngine::AudioClip* close = bank->menuClips->close;
            OrvixEngine::AudioClip* clips[3] = { bank->effectClips->unlock1, bank->effectClips->unlock2, bank->effectClips->unlock3 };
            OrvixEngine::AudioClip* unlock = bank->playerClips->unlock;
            NewCharacterSoundOnly()
            {
                // If the bank has no clip for a new character, another stands in for it, since the
                // checks count sounds and do not care which is heard. With none of these present
                // the result is null, which RevealCases checks for.
                OrvixEngine::AudioClip* any = unlock != nullptr ? unlock : (click != nullptr ? click : clips[0]);
                bank->menuClips->click = bank->menuClips->close = nullptr;
                bank->effectClips->unlock1 = bank->effectClips->unlock2 = bank->effectClips->unlock3 = nullptr;
                bank->playerClips->unlock = any;
            }
            // The bank is shared, so the clips go back when the guard leaves scope. In RevealCases
            // that is after the second draw, which keeps both draws free of the click, close and
            // reveal sounds.
            ~NewCharacterSoundOnly()
            {
                bank->menuClips->click = click;
                bank->menuClips->close = close;
                bank->effectClips->unlock1 = clips[0];
                bank->effectClips->unlock2 = clips[1];
                bank->effectClips->unlock3 = clips[2];
                bank->playerClips->unlock = unlock;
            }
        };

        // One draw from start to reveal, checked along its timeline.
        void RevealCases(Player& player, Screen& s, int32_t price)
        {
            Game::SaveData* data = Game::SaveData::Instance();
            Game::TutorialFlags* flags = Game::TutorialFlags::Instance();
            // With a single record the draw can end on nothing but Nova, so the rest of the case
            // does not depend on the random sequence.
            FillCatalog({ { "Nova", 0, 0, false } });
            // Exactly the price, the smallest sum that pays. Together with the refusal at one coin
            // less this pins the boundary.
            data->SetCoins(price);
            flags->SetUnlockFlag(0);
            NewCharacterSoundOnly sounds;
            Check(sounds.bank->playerClips->unlock != nullptr, "the bank has a clip to play for the new character");
            s.Open();
            Check(Text(s.screen->priceText->get_text()) == Text(Game::Localized(ScreenTexts::kUnlockPriceKey)) + std::to_string(price),
                "the price line is its text and the price: " + Text(s.screen->priceText->get_text()));
            Run(player, 0.25);
            // Read after the opening and just before the choice, so the count covers the draw
            // alone.
            const int32_t before = Game::AudioPlayer::Instance()->nextSourceIndex;
            s.screen->OnCardChosen(s.Card(2));
            // No frame has run since the choice, so coins, count and unlocking must all change
            // inside OnCardChosen and not at the end of the animation.
            Check(data->GetCoins() == 0 && flags->GetUnlockFlag() == 1 && Game::CharacterCatalog::Instance()->Records()->get_Item(0)->IsUnlocked(),
                "choosing takes the price, counts the draw and unlocks the record at once");
            Check(!s.Shows(s.screen->priceText) && !s.screen->hintPanel->gameObject()->GetActiveSelf() && s.screen->floatingMarker->GetActiveSelf(),
                "the price line and the hint go, the marker stays");
            // The waits add up from the choice: 0.6 s here, then 1.1 s, 2.2 s and 3.1 s.
            // Lengthening one shifts all the later checks along the timeline.
            Run(player, 0.6);
            Check(Near(s.CardAt(2).x, 0.0f, 0.5f) && Near(s.CardAt(2).y, 0.0f, 0.5f) && s.Card(0)->GetTransform()->GetLocalScale() == Vector3::get_zero(),
                "the chosen card is in the centre and the others shrank to nothing: " + Describe(s.CardAt(2)));
            Run(player, 0.5);
            Check(!s.Card(2)->GetActiveSelf() && s.screen->leftDoor->GetActiveSelf() && s.screen->revealLight->GetActiveSelf(),
                "after a second the card goes and the doors and light show");
            Run(player, 1.1);
            const Vector3 left = s.screen->leftDoor->GetTransform()->GetLocalPosition();
            const Vector3 right = s.screen->rightDoor->GetTransform()->GetLocalPosition();
            Check(Near(left.x, -350.0f, 0.5f) && Near(right.x, 350.0f, 0.5f) && Near(s.screen->leftDoor->GetTransform()->GetLocalEulerAngles().z, 15.0f, 0.5f),
                "the doors travelled 250 each way and swung 15 degrees: " + Describe(left) + " " + Describe(right));
            Check(!s.screen->resultGroup->GetActiveSelf() && s.screen->showcaseSlot->GetChildCount() == 0, "2.2 s in nothing is revealed yet");
            Run(player, 0.9);
            Check(Describe(s.screen->revealLight->GetTransform()->GetLocalScale()) == "(0.00, 0.40, 1.00)", "the light narrowed");
            Check(s.screen->resultGroup->GetActiveSelf() && !s.screen->drawGroup->GetActiveSelf() && s.screen->closeButton->GetActiveSelf() &&
                    Text(s.screen->resultText->get_text()).empty(),
                "about 3 s in: the result group, the close button, and no owned line");
            // Taking the child only when there is exactly one turns a missing or doubled card into
            // null, and the next check then fails cleanly. It also requires that nothing was
            // revealed on this screen before.
            Game::CarouselItem* shown = s.screen->showcaseSlot->GetChildCount() == 1 ? s.screen->showcaseSlot->GetChild(0)->GetComponent<Game::CarouselItem>() : nullptr;
            Check(shown != nullptr && Text(shown->GetRecord()->name) == "Nova" && shown->transform()->GetLocalScale() == Vector3::get_one(),
                "the drawn card sits under the showcase slot at full size");
            Check(Text(data->GetOutfitPart1()) == "look_Nova", "and its character is the player's: " + Text(data->GetOutfitPart1()));
            Check(PlayedSince(before) == 1, "a new character plays its sound once: " + std::to_string(PlayedSince(before)));

            // An owned character again: the price all the same, the owned line, no sound.
            data->SetCoins(price + 3);
            s.Close();
            s.Open();
            Check(!s.screen->hintPanel->gameObject()->GetActiveSelf(), "after the first draw no hint shows on enable");
            // Compared exactly after the draw. More than three seconds pass in between, enough for
            // a running tour to have moved the hint to several cards.
            const Vector3 hintAt = s.screen->hintPanel->transform()->GetLocalPosition();
            Run(player, 0.25);
            const int32_t again = Game::AudioPlayer::Instance()->nextSourceIndex;
            s.screen->OnCardChosen(s.Card(0));
            Run(player, 3.2);
            Check(data->GetCoins() == 3 && flags->GetUnlockFlag() == 2, "an owned character costs the price and counts the draw");
            Check(s.Shows(s.screen->resultText) && Text(s.screen->resultText->get_text()) == Text(Game::Localized(ScreenTexts::kUnlockOwnedKey)),
                "and shows the owned line: " + Text(s.screen->resultText->get_text()));
            Check(PlayedSince(again) == 0, "and plays no new-character sound");
            Check(s.screen->hintPanel->transform()->GetLocalPosition() == hintAt, "no tour moved the hint");
            s.Close();
            // One child from each draw: neither closing nor opening clears the slot.
            Check(s.screen->showcaseSlot->GetChildCount() == 2, "the revealed cards stay under the slot");
        }

        void HintAndLayoutCases(Player& player, Screen& s, int32_t price)
        {
            // RevealCases left the count at 2, and the hint shows at 0.
            Game::TutorialFlags::Instance()->SetUnlockFlag(0);
            FillCatalog({ { "Nova", 0, 0, true } });
            s.Open();
            Check(s.screen->hintPanel->gameObject()->GetActiveSelf(), "before any draw the hint shows");
            std::string xs;
            // Half a second in, the samples fall in the middle of the one-second stops, at 0.5,
            // 1.5, 2.5 and 3.5 s, and not on the moves between them.
            Run(player, 0.5);
            for (int i = 0; i < 4; ++i)
            {
                // Rounded before the cast, because a plain cast would turn -299.99 into -299 and
                // fail the comparison of strings.
                xs += " " + std::to_string(static_cast<int>(std::lround(s.screen->hintPanel->transform()->GetLocalPosition().x)));
                Run(player, 1.0);
            }
            Check(xs == " -300 0 300 -300" && Near(s.screen->hintPanel->transform()->GetLocalPosition().y, 120.0f),
                "the tour stops a second over each card and goes round again:" + xs);
            s.Close();
            Check(s.CardAt(0).x == -300.0f && s.CardAt(0).y == 0.0f, "closing puts the floating cards back");

            // Moved while closed, card 0 is recorded where it is now.
            s.Card(0)->GetTransform()->SetLocalPosition(Vector3{ -250.0f, 10.0f, 0.0f });
            Game::SaveData::Instance()->SetCoins(price);
            s.Open();
            Run(player, 0.25);
            s.screen->OnCardChosen(s.Card(1));
            // The reveal runs to its end, so closing has everything to undo: the doors swung out,
            // the light narrowed, the cards shrunk and the groups swapped.
            Run(player, 3.2);
            s.Close();
            bool scaled = true;
            for (int i = 0; i < kCards; ++i)
                scaled = scaled && s.Card(i)->GetActiveSelf() && s.Card(i)->GetTransform()->GetLocalScale() == Vector3{ 2.0f, 2.0f, 1.0f };
            Check(s.CardAt(0) == (Vector3{ -250.0f, 10.0f, 0.0f }) && s.CardAt(1).x == 0.0f, "the second opening recorded the moved card: " + Describe(s.CardAt(0)));
            Check(scaled, "every card is back, active, at the last card's scale");
            Check(!s.screen->leftDoor->GetActiveSelf() && s.screen->leftDoor->GetTransform()->GetLocalPosition().x == -100.0f &&
                    Near(s.screen->rightDoor->GetTransform()->GetLocalEulerAngles().z, 0.0f) && s.screen->revealLight->GetActiveSelf() &&
                    s.screen->revealLight->GetTransform()->GetLocalScale() == (Vector3{ 2.0f, 3.0f, 1.0f }) && s.screen->drawGroup->GetActiveSelf() &&
                    !s.screen->resultGroup->GetActiveSelf() && s.Shows(s.screen->priceText),
                "the doors, the light and the groups are as recorded");
        }

        void UnlockScreenScenario()
        {
            // The scenario runs in a process of its own, started by the test's EXPECT_EXIT, so the
            // changes to coins, flags and catalog end with it.
            s_Scenario = Scenario::Menus;
            StartChild("orvix-unlock", true);
            Player player;
            player.window.SetPixelSize(1000, 600);
            StartOrEnd(player);
            Game::SoundSettings::SetEffectsVolume(1.0f);
            Skater skater = MakeSkater(player);
            // The play scene's controller, awake so that it is the current loader, never started.
            ScriptObject* game = NewObject("Game", nullptr);
            game->SetActive(false);
            Game::GameController* controller = game->AddComponent<Game::GameController>();
            controller->player = skater.player;
            // Disabled while the object is still inactive: activation then wakes the controller
            // but does not start it. The player is assigned earlier for the same reason, so it is
            // there on waking.
            controller->SetEnabled(false);
            game->SetActive(true);
            Game::LevelBuilder* builder = Game::LevelBuilder::Instance();
            // Setup and LoadLayout come before the price is read, because the price is the
            // layout's first-time bonus.
            builder->Setup();
            builder->LoadLayout();
            const int32_t price = builder->GetFirstTimeBonus();
            // With a price above 1 the refusal case's price - 1 is still a positive number of
            // coins, so that case is about too few coins and not about none.
            Check(price > 1, "the layout sets a price: " + std::to_string(price));

            Screen screen = MakeScreen(MakeCardPrefab("ShownCard"));
            // The order matters: RevealCases needs an empty showcase slot, which holds as the
            // draws before it reveal nothing, and HintAndLayoutCases draws with cards left under
            // the slot.
            OddsCases(screen);
            RefusalCases(player, screen, price);
            RevealCases(player, screen, price);
            HintAndLayoutCases(player, screen, price);
            EndChild();
        }

        using UnlockScreenScenarios = ScenarioTest;

        TEST_F(UnlockScreenScenarios, TheDrawKeepsItsOddsRefusesWhatItCannotPayOrDrawAndRevealsTheCharacter)
        {
            EXPECT_EXIT(UnlockScreenScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
