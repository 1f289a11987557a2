// The game's windows in the headless player on the virtual clock: the slide table on enable and on
// an animated close, the closed callback before the deactivation, the message popups' timers, and
// the overlay's fades, pops, sequence and takeover.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/MessagePopups.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Menus/Shaker.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/Menus/MenuTestParts.h"

namespace GamePlayer
{
    namespace WindowChecks
    {
        using OrvixEngine::Color;
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // Besides being the step, it serves as slack: waits such as 0.5 + kFrame give an animation
        // a frame beyond its nominal length to reach its end value.
        constexpr double kFrame = 1.0 / 60.0;

        // With no parent the object stays at the root of the scene. ObjectNew makes the bare
        // object and ConstructNamed then runs its constructor, so the name and transform can be
        // used only after the second step.
        ScriptObject* NewObject(const char* name, ScriptObject* parent = nullptr)
        {
            ScriptObject* object = static_cast<ScriptObject*>(Tarmic::ObjectNew(ScriptObject::Class()));
            object->ConstructNamed(Tarmic::StringNewUTF8(name));
            // False keeps the local position, rotation and scale as they are instead of preserving
            // the world placement, so a new child sits at its parent's origin.
            if (parent != nullptr)
                object->GetTransform()->SetParent(parent->GetTransform(), false);
            return object;
        }

        Vector3 Local(OrvixEngine::Transform* transform) { return transform->GetLocalPosition(); }
        Vector3 Scale(ScriptObject* object) { return object->GetTransform()->GetLocalScale(); }
        bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

        std::string Describe(Vector3 v)
        {
            char text[96];
            std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
            return text;
        }

        void Run(Player& player, double seconds) { RunSeconds(player, seconds, kFrame); }

        // A window on an inactive object, so its fields are set before it opens.
        template<class T>
        T* MakeWindow(const char* name, int32_t slide, bool withPanel)
        {
            ScriptObject* host = NewObject(name);
            // T has to be a kind of PopupBase, as slideFrom and panel are set through it. The
            // caller activates the host when it is ready, which is what opens the window.
            host->SetActive(false);
            T* window = host->AddComponent<T>();
            window->slideFrom = slide;
            if (withPanel)
            {
                ScriptObject* panel = NewObject("Panel", host);
                window->panel = panel->GetTransform();
            }
            return window;
        }

        // The getter returns a more general type, so the cast is needed to reach calls such as
        // SetActive.
        ScriptObject* HostOf(Game::PopupBase* window) { return static_cast<ScriptObject*>(window->GetGameObjectObject()); }

        void SlideScenario(Player& player)
        {
            // The entry is where the panel stands at the moment of opening, the exit where an
            // animated close leaves it. Between them it rests at zero.
            struct Case
            {
                int32_t slide;
                Vector3 entry;
                Vector3 exit;
            };
            // The panel leaves on the side opposite to the one it came from, and farther out:
            // slide 1 comes in from y -2000 and goes out to 3000. The values 0 and 5 lie either
            // side of the known directions and must give no offset at all.
            const Case cases[] = {
                { 1, { 0.0f, -2000.0f, 0.0f }, { 0.0f, 3000.0f, 0.0f } },
                { 2, { 0.0f, 2000.0f, 0.0f }, { 0.0f, -3000.0f, 0.0f } },
                { 3, { -2000.0f, 0.0f, 0.0f }, { 3000.0f, 0.0f, 0.0f } },
                { 4, { 2000.0f, 0.0f, 0.0f }, { -3000.0f, 0.0f, 0.0f } },
                { 0, { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f } },
                { 5, { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f } },
            };
            for (const Case& c : cases)
            {
                const std::string side = "slideFrom " + std::to_string(c.slide);
                Game::PopupBase* window = MakeWindow<Game::PopupBase>("Window", c.slide, true);
                // Set for every slide value, 0 and 5 included, so even a window whose panel has
                // nowhere to go stays open for the length of the closing animation.
                window->animateClose = true;
                ScriptObject* host = HostOf(window);
                int calls = 0;
                bool activeInCallback = false;
                // The lambda holds references to locals of this pass of the loop, so the window
                // must not call it later. The host is destroyed at the end of the same pass.
                window->SetClosedCallback(System::Action::FromLambda([&calls, &activeInCallback, host] {
                    ++calls;
                    activeInCallback = host->GetActiveSelf();
                }));
                host->SetActive(true);
                // No frame has run since activation, so the offset must be set while the window is
                // being enabled. Otherwise the panel would show at home for a moment before
                // sliding.
                Check(Local(window->panel) == c.entry, side + ": the panel starts at its entry offset: " + Describe(Local(window->panel)));
                Run(player, 0.5 + kFrame);
                Check(Local(window->panel) == Vector3::get_zero(), side + ": the panel is home 0.5 s later: " + Describe(Local(window->panel)));
                Game::PopupBase::CloseWindow(window);
                // 0.4 s falls short of the 0.5 s the panel takes to leave. The next wait brings
                // the total to 0.5 s and two frames, enough for the slide, the callback and the
                // deactivation.
                Run(player, 0.4);
                Check(host->GetActiveSelf() && calls == 0, side + ": the window stays open while its panel leaves");
                Run(player, 0.1 + 2 * kFrame);
                // The host is inactive by now, and the panel still stands at its exit offset:
                // closing does not put it back, the next opening sets it anew.
                Check(Local(window->panel) == c.exit, side + ": the panel ends at its exit offset: " + Describe(Local(window->panel)));
                Check(calls == 1 && activeInCallback && !host->GetActiveSelf(), side + ": the callback runs once, before the deactivation");
                OrvixEngine::Object::Destroy(host);
            }

            // Without a panel the window opens in place; without a callback closing only deactivates.
            Game::PopupBase* bare = MakeWindow<Game::PopupBase>("Bare", 3, false);
            // This window asks for slide 3 but has no panel to move, so the direction must be
            // ignored and not followed through a null transform.
            HostOf(bare)->SetActive(true);
            player.Frame(kFrame);
            Check(HostOf(bare)->GetActiveSelf(), "a window without a panel opens");
            Game::PopupBase::CloseWindow(bare);
            // Checked without a frame in between, since a close without animation has to finish
            // inside the call.
            Check(!HostOf(bare)->GetActiveSelf(), "closed without animation and callback, it is gone at once");
            OrvixEngine::Object::Destroy(HostOf(bare));
        }

        // A subclass's close runs through the overridable slot.
        struct CountingPopup : Game::PopupBase
        {
            // Declaring Close as an override puts it in the slot the base calls through.
            // CloseWindow knows only the PopupBase, so without this entry it would reach the
            // base's Close and the counter would stay at 0.
            TARMIC_CLASS(CountingPopup, Game::PopupBase, "GameTests", "CountingPopup")
            TARMIC_METHOD(Close, Tarmic::kOverride)
            static inline int s_Closes = 0;
            void Close()
            {
                ++s_Closes;
                // The base does the real closing. Without this call the close would be counted but
                // the host would stay active.
                PopupBase::Close();
            }
        };
        TARMIC_REGISTER_CLASS("Game.dll", CountingPopup)

        // A UI graphic with what it draws through, as a canvas's children have it.
        template<class T>
        T* AddGraphic(ScriptObject* object)
        {
            // The rectangle and the renderer are added ahead of the graphic, so they are already
            // on the object when the graphic wakes.
            object->AddComponent<OrvixEngine::RectTransform>();
            object->AddComponent<OrvixEngine::CanvasRenderer>();
            return object->AddComponent<T>();
        }

        OrvixEngine::UI::Text* AddText(ScriptObject* parent, const char* name) { return AddGraphic<OrvixEngine::UI::Text>(NewObject(name, parent)); }

        void MessagePopupScenario(Player& player)
        {
            Game::DelayedActivator* message = MakeWindow<Game::DelayedActivator>("Message", 0, false);
            message->messageText = AddText(HostOf(message), "Text");
            int closes = 0;
            message->SetClosedCallback(System::Action::FromLambda([&closes] { ++closes; }));
            HostOf(message)->SetActive(true);
            // Each fill starts a timer of its own and does not restart the earlier one. The first
            // is due at 2.5 s, the second, filled at 1.0 s, at 3.5 s.
            message->ShowMessage(Tarmic::StringNewUTF8("First"));
            Run(player, 1.0);
            message->ShowMessage(Tarmic::StringNewUTF8("Second"));
            Check(Tarmic::StringToUTF8(message->messageText->get_text()) == "Second", "the message popup shows its latest text");
            // This makes 2.4 s since the first fill, and the next wait 2.6 s. The two checks thus
            // enclose the first timer and leave the second, still almost a second away, out of it.
            Run(player, 1.4);
            Check(closes == 0 && HostOf(message)->GetActiveSelf(), "before 2.5 s the message stays");
            Run(player, 0.2);
            Check(closes == 1 && !HostOf(message)->GetActiveSelf(), "2.5 s after the first fill its timer closes it");
            // The second timer belongs to the popup's coroutines, which its deactivation stopped; open
            // again, a fill closes it once more.
            HostOf(message)->SetActive(true);
            // Opening alone does not start a timer in this test's flow: the popup is filled again,
            // and a full 2.5 s is allowed from here.
            message->ShowMessage(Tarmic::StringNewUTF8("Third"));
            Run(player, 2.5 + 2 * kFrame);
            Check(closes == 2 && !HostOf(message)->GetActiveSelf(), "each fill's timer closes the popup");

            Game::CounterLabel* counter = MakeWindow<Game::CounterLabel>("Counter", 0, false);
            counter->titleText = AddText(HostOf(counter), "Title");
            counter->amountText = AddText(HostOf(counter), "Amount");
            HostOf(counter)->SetActive(true);
            // The amount is passed as a number and the label adds the sign: 250 must read "+250".
            counter->ShowAmount(Tarmic::StringNewUTF8("Coins"), 250);
            Check(Tarmic::StringToUTF8(counter->titleText->get_text()) == "Coins" && Tarmic::StringToUTF8(counter->amountText->get_text()) == "+250",
                "the counter shows its title and its prefixed amount");
            Run(player, 2.5 + 2 * kFrame);
            Check(!HostOf(counter)->GetActiveSelf(), "the counter closes itself too");

            // The count of closes is static and shared by all windows of this class, so the
            // expected 1 holds because this is the only one the program closes.
            CountingPopup* custom = MakeWindow<CountingPopup>("Custom", 0, false);
            HostOf(custom)->SetActive(true);
            Game::PopupBase::CloseWindow(custom);
            Check(CountingPopup::s_Closes == 1 && !HostOf(custom)->GetActiveSelf(), "a subclass's own close runs through the base's slot");
            // The casts give the three different window types one common pointer type, which the
            // braced list needs.
            for (Game::PopupBase* window : { static_cast<Game::PopupBase*>(message), static_cast<Game::PopupBase*>(counter), static_cast<Game::PopupBase*>(custom) })
                OrvixEngine::Object::Destroy(HostOf(window));
        }

        struct Overlay
        {
            Game::PopupPanel* panel = nullptr;
            ScriptObject* host = nullptr;
        };

        // The overlay's parts as its prefab has them, made in place.
        Overlay MakeOverlay(bool withPopPart1)
        {
            // All the parts are wired while the host is inactive, and Init is called after
            // activation. Init already touches the overlay, the message and the first pop part, so
            // it must not come before the wiring.
            Overlay made;
            made.host = NewObject("Overlay");
            made.host->SetActive(false);
            Game::PopupPanel* panel = made.host->AddComponent<Game::PopupPanel>();
            made.panel = panel;
            panel->overlay = AddGraphic<OrvixEngine::UI::Image>(NewObject("Fade", made.host));
            panel->messageText = AddText(made.host, "Message");
            // Left out for the partial overlay, whose case shows that Shrink does nothing without
            // this part.
            if (withPopPart1)
                panel->popPart1 = NewObject("Title", made.host)->GetTransform();
            panel->popPart2 = NewObject("Ribbon", made.host);
            Game::Shaker* shaker = panel->popPart2->AddComponent<Game::Shaker>();
            // The short shake fixes when the ribbon can be seen shaking: the check in
            // OverlayScenario has to fall inside these 0.3 s.
            shaker->duration = 0.3f;
            panel->leftPiece = NewObject("Left", made.host);
            panel->rightPiece = NewObject("Right", made.host);
            panel->centrePiece = NewObject("Centre", made.host);
            // The centre and badge pieces carry an image, while the left and right ones are bare
            // objects whose movement is all that gets checked.
            AddGraphic<OrvixEngine::UI::Image>(panel->centrePiece);
            panel->badgePiece = NewObject("Badge", made.host);
            AddGraphic<OrvixEngine::UI::Image>(panel->badgePiece);
            made.host->SetActive(true);
            panel->Init();
            return made;
        }

        ScriptObject* OverlayObject(Game::PopupPanel* panel) { return static_cast<ScriptObject*>(panel->overlay->GetGameObjectObject()); }

        void OverlayScenario(Player& player)
        {
            Overlay made = MakeOverlay(true);
            Game::PopupPanel* panel = made.panel;
            Check(!OverlayObject(panel)->GetActiveSelf() && !static_cast<ScriptObject*>(panel->messageText->GetGameObjectObject())->GetActiveSelf() &&
                    Scale(static_cast<ScriptObject*>(panel->popPart1->GetGameObjectObject())) == Vector3::get_zero(),
                "Init hides the overlay and the message and shrinks the first pop part");

            // A fade-in to an opaque colour stays up; its callback runs once.
            int finished = 0;
            // As the calls here use them, the arguments are the colour, whether to fade out, the
            // fade's length, the delay before the pop, whether to pop, and the callback.
            panel->Show(0.2f, 0.4f, 0.6f, 1.0f, false, 0.5f, 0.0f, false, System::Action::FromLambda([&finished] { ++finished; }));
            Run(player, 0.25);
            // Blue goes from 1 to 0.6, so an even fade would stand near 0.8 here. The bounds of
            // 0.61 and 0.99 just ask that it is under way, whatever its easing.
            const Color midway = panel->overlay->get_color();
            // From the overlay's white: half way, blue is between 1 and 0.6.
            Check(OverlayObject(panel)->GetActiveSelf() && midway.b < 0.99f && midway.b > 0.61f, "a fade-in runs from the current colour: " + std::to_string(midway.b));
            Run(player, 0.5);
            const Color opaque = panel->overlay->get_color();
            // Alpha must be exactly 1, as the end value is what keeps the overlay up. Blue gets a
            // tiny margin because 0.6 has no exact float.
            Check(OverlayObject(panel)->GetActiveSelf() && opaque.a == 1.0f && Near(opaque.b, 0.6f, 1e-6f) && finished == 1,
                "a fade-in to alpha 1 leaves the overlay up and opaque, and its callback ran once: " + std::to_string(finished));
            Run(player, 0.5);
            Check(finished == 1, "the callback does not run again");

            // A fade-out ends with the overlay and the message gone.
            panel->ShowMessage(Tarmic::StringNewUTF8("Ready"));
            panel->Show(1.0f, 1.0f, 1.0f, 1.0f, true, 0.5f, 0.0f, false, nullptr);
            // Read before any frame, so the colour must be set inside Show and not by the first
            // step of the fade.
            Check(panel->overlay->get_color().a == 1.0f, "a fade-out flashes its colour at once");
            Run(player, 0.5 + 2 * kFrame);
            Check(!OverlayObject(panel)->GetActiveSelf() && !static_cast<ScriptObject*>(panel->messageText->GetGameObjectObject())->GetActiveSelf(),
                "a fade-out ends with the overlay deactivated and the message hidden");
            Run(player, 2.0);

            // With pop: the parts pop after the delay, the colour holds 2.0 s longer; the sequence runs.
            panel->ResetPieces();
            ScriptObject* title = static_cast<ScriptObject*>(panel->popPart1->GetGameObjectObject());
            // The first pop part is put back to nothing by hand, so the check at 0.2 s can tell a
            // part still waiting for its delay from one that has popped.
            title->GetTransform()->SetLocalScale(Vector3::get_zero());
            // The timeline from here: the pop starts at 0.25 s, the colour holds until 2.25 s, and
            // the fade of 0.5 s ends at 2.75 s. The waits below add up to 0.2, 0.8, 1.2, 2.2 and
            // then 2.75 s with two frames to spare.
            panel->Show(1.0f, 1.0f, 1.0f, 1.0f, true, 0.5f, 0.25f, true, nullptr);
            Run(player, 0.2);
            Check(Scale(title) == Vector3::get_zero(), "the parts wait for the delay");
            Run(player, 0.6);
            Check(Scale(title) == Vector3::get_one() && Scale(panel->popPart2) == Vector3::get_one(), "then both parts pop to full size");
            Check(panel->overlay->get_color().a == 1.0f, "the colour holds while the parts pop");
            Run(player, 0.4);
            // This is 1.2 s after Show, and the shake lasts just 0.3 s, so a change to either the
            // shaker's duration or the waits above can move the check out of it.
            Check(panel->popPart2->GetComponent<Game::Shaker>()->IsShaking(), "a second into the flash the ribbon shakes");
            Run(player, 1.0);
            const float left = Local(panel->leftPiece->GetTransform()).x;
            const float centre = Local(panel->centrePiece->GetTransform()).x;
            // By 2.2 s the outer pieces stand 60 either side and the centre piece at 40, with both
            // centre pieces grown to full size. The sequence must be over before the fade begins.
            Check(Near(left, -60.0f, 0.01f) && Near(Local(panel->rightPiece->GetTransform()).x, 60.0f, 0.01f) && Near(centre, 40.0f, 0.01f) &&
                    Scale(panel->centrePiece) == Vector3::get_one() && Scale(panel->badgePiece) == Vector3::get_one(),
                "the sequence slides the pieces apart and grows the centre ones: " + std::to_string(left));
            Check(panel->overlay->get_color().a == 1.0f, "2.2 s after the start the colour has not faded yet");
            // 2.2 s and 0.55 s make the 2.75 s at which the fade ends, so the overlay must be down
            // within two frames of it.
            Run(player, 0.55 + 2 * kFrame);
            Check(!OverlayObject(panel)->GetActiveSelf(), "then it fades out");

            // A second Show during a fade takes it over.
            panel->Show(0.0f, 0.0f, 0.0f, 1.0f, true, 1.0f, 0.0f, false, nullptr);
            Run(player, 0.3);
            int second = 0;
            panel->Show(0.0f, 0.0f, 0.0f, 1.0f, false, 0.5f, 0.0f, false, System::Action::FromLambda([&second] { ++second; }));
            // In all 1.8 s pass since the first Show, whose fade-out of 1 s would have ended by
            // then. Had it kept running, it would have taken the overlay down, so an active,
            // opaque overlay shows that it was stopped.
            Run(player, 1.5);
            Check(OverlayObject(panel)->GetActiveSelf() && panel->overlay->get_color().a == 1.0f && second == 1,
                "a second Show during a fade takes it over: " + std::to_string(panel->overlay->get_color().a));

            // Shrink needs the first pop part.
            panel->Shrink(0.2f);
            Run(player, 0.3);
            Check(Scale(title) == Vector3::get_zero() && Scale(panel->popPart2) == Vector3::get_zero(), "Shrink takes both parts to nothing");
            OrvixEngine::Object::Destroy(made.host);

            Overlay partial = MakeOverlay(false);
            // Set to full size first, since a part that was already at nothing could not show
            // whether Shrink had left it alone.
            partial.panel->popPart2->GetTransform()->SetLocalScale(Vector3::get_one());
            partial.panel->Shrink(0.2f);
            Run(player, 0.3);
            Check(Scale(partial.panel->popPart2) == Vector3::get_one(), "without the first pop part Shrink does nothing");
            OrvixEngine::Object::Destroy(partial.host);
        }

        // One overlay from the bundled prefab, kept across a level load.
        void PersistentScenario(Player& player)
        {
            Game::PopupPanel* first = Game::PopupPanel::LoadPersistentPrefab();
            // The null test stands first, so a prefab that fails to load makes the check false
            // before any of its fields are read.
            Check(first != nullptr && Tarmic::StringToUTF8(first->GetGameObjectObject()->GetName()) == "PopupPanel" && first->overlay != nullptr &&
                    first->popPart2 != nullptr && first->popPart2->GetComponent<Game::Shaker>() != nullptr,
                "the overlay comes from its prefab, wired, its name without the clone suffix");
            first->Init();
            // A plain object in the scene serves as a witness: it must be gone after the load,
            // which proves that the overlay outlived a real change of scene.
            ScriptObject* scenery = NewObject("Scenery");
            OrvixEngine::Application::LoadLevelAsync(1);
            // The load is asynchronous, so it needs frames to finish. Ten are run before the
            // result is looked at.
            for (int i = 0; i < 10; ++i)
                player.Frame(kFrame);
            // The pointer itself stays non-null. The conversion asks whether the engine object is
            // still alive, which is how a destroyed object is told from a living one, and the
            // overlay is tested the same way below.
            Check(!OrvixEngine::Object::OpImplicit(scenery), "the level load replaced the scene");
            Game::PopupPanel* second = Game::PopupPanel::LoadPersistentPrefab();
            Check(second == first && OrvixEngine::Object::OpImplicit(second), "after the load the same overlay answers");
            // Init is not called again after the load: the overlay keeps its state. This is also
            // the one call here that joins a fade-in with a pop, and without a delay both are done
            // within 0.6 s.
            first->Show(0.0f, 0.0f, 0.0f, 1.0f, false, 0.5f, 0.0f, true, nullptr);
            Run(player, 0.6);
            Check(first->overlay->get_color().a == 1.0f && Scale(static_cast<ScriptObject*>(first->popPart1->GetGameObjectObject())) == Vector3::get_one(),
                "the prefab's overlay fades in and pops its parts");
        }

        void WindowScenario()
        {
            // Run in a process of its own by EXPECT_EXIT. The persistent overlay comes last
            // because its case replaces the scene and leaves its overlay alive, while the
            // scenarios before it destroy their own windows.
            s_Scenario = Scenario::Menus;
            StartChild("orvix-menu-windows", true);
            Player player;
            player.window.SetPixelSize(960, 640);
            StartOrEnd(player);
            SlideScenario(player);
            MessagePopupScenario(player);
            OverlayScenario(player);
            PersistentScenario(player);
            EndChild();
        }

        using WindowScenarios = ScenarioTest;

        TEST_F(WindowScenarios, WindowsSlideCloseAndTimeOutAndTheOverlayFadesPopsAndTakesOver)
        {
            EXPECT_EXIT(WindowScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
