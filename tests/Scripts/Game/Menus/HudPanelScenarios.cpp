// The play scene's HUD panels in the headless player on the virtual clock: the tutorial pointer's
// text, bobbing and placement; the speech bubble's frame, caption side and unscaled animation with
// its shade strips; the slide-out panels, shield bar, speed gauge, profile, slide panel, dialog
// and record link; the floating coins, the reward popup and the gift's grant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/AudioPlayer.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Menus/BubbleCaption.h"
#include "Scripts/Game/Menus/CoinRewards.h"
#include "Scripts/Game/Menus/HintBubble.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/HudPanels.h"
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
    namespace HudPanelChecks
    {
        using OrvixEngine::RectTransform;
        using OrvixEngine::Vector2;
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // The checks below state their timing tolerances in multiples of this step, because a
        // tween or a wait can end only on a frame.
        constexpr double kFrame = 1.0 / 60.0;

        void Run(Player& player, double seconds) { RunSeconds(player, seconds, kFrame); }

        // The tolerance is absolute and inclusive. A NaN on either side compares false, so a
        // broken number fails its check instead of passing unnoticed.
        bool Near(float a, float b, float tolerance = 1e-3f) { return std::fabs(a - b) <= tolerance; }
        // Each axis is compared on its own, not the distance between the points; the Vector3 form
        // below does the same.
        bool Near(Vector2 a, Vector2 b, float tolerance = 1e-3f) { return Near(a.x, b.x, tolerance) && Near(a.y, b.y, tolerance); }
        bool Near(Vector3 a, Vector3 b, float tolerance = 1e-3f) { return Near(a.x, b.x, tolerance) && Near(a.y, b.y, tolerance) && Near(a.z, b.z, tolerance); }

        std::string Describe(Vector2 v)
        {
            // snprintf cuts the text at the buffer's end, so very large coordinates shorten the
            // message and nothing more.
            char text[64];
            std::snprintf(text, sizeof(text), "(%.3f, %.3f)", v.x, v.y);
            return text;
        }

        std::string Describe(Vector3 v)
        {
            char text[96];
            std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
            return text;
        }

        std::string TextOf(OrvixEngine::UI::Text* text) { return Tarmic::StringToUTF8(text->get_text()); }
        TarmicString* S(const char* text) { return Tarmic::StringNewUTF8(text); }

        // An interface object: a rect and a canvas renderer, below the parent when one is given.
        ScriptObject* UIObject(const char* name, ScriptObject* parent, const char* extra = nullptr)
        {
            ::GameObject* native = CreateGameObject(name, "RectTransform", "CanvasRenderer", extra, nullptr);
            // The native object is made first, with its component classes given by name, and its
            // script object is then fetched through the engine's cache. The cast holds because the
            // wrapper of a native game object is the script GameObject.
            ScriptObject* object = static_cast<ScriptObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
            // The false keeps the child's local values as they are under the new parent; with true
            // they would be recomputed to hold its world position.
            if (parent != nullptr)
                object->GetTransform()->SetParent(parent->GetTransform(), false);
            return object;
        }

        // An unchecked cast: it fits only objects made with a RectTransform, as UIObject makes
        // them. An object with a plain transform must not be passed here.
        RectTransform* Rect(ScriptObject* object) { return static_cast<RectTransform*>(object->GetTransform()); }
        Vector3 Local(OrvixEngine::Component* component) { return component->transform()->GetLocalPosition(); }

        // A sprite of the size with a nine-slice border (left, bottom, right, top).
        OrvixEngine::Sprite* FramedSprite(const char* name, int32_t width, int32_t height, OrvixEngine::Vector4 border)
        {
            OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(width, height);
            // The rect spans the whole texture and the pivot is its centre, so the inner area is
            // the texture's size less the borders. 64 by 64 with borders 16, 8, 16, 24 leaves 32
            // by 32.
            OrvixEngine::Sprite* sprite = OrvixEngine::Sprite::Create(texture,
                OrvixEngine::Rect::Make(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), Vector2::Make(0.5f, 0.5f), 100.0f, 0,
                OrvixEngine::SpriteMeshType::FullRect, border);
            // The name is what the bubble's warning about a sprite without an inner area is
            // searched for.
            sprite->SetName(S(name));
            return sprite;
        }

        // Counts its calls; a delegate over it captures only the counter's address.
        System::Action* Counting(int* calls)
        {
            // The counter has to outlive the last call of the action, since only its address is
            // kept.
            return System::Action::FromLambda([calls] { ++*calls; });
        }

        // A case that raises a script exception fails by name instead of ending the child.
        template<class F>
        void RunCase(const char* name, F&& body)
        {
            // CatchAtBoundary runs the body and returns the raised exception, or null. The rest of
            // a raising body is skipped, but the cases after it in the scenario still run.
            TarmicObject* raised = Tarmic::CatchAtBoundary(body);
            // The message is put together even when nothing was raised, which is why the null case
            // has a branch of its own before the class name is read.
            Check(raised == nullptr, std::string(name) + " raised " + (raised != nullptr ? std::string(raised->m_Class->m_Name) + ": " +
                Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(raised)) : std::string()));
        }

        // ---- the tutorial pointer ----

        void HintPanelCase(Player& player)
        {
            // The area is the parent rectangle that PointAt measures in. The pointer is a child of
            // its own, so that the bobbing moves it while the panel stays where it was placed.
            ScriptObject* area = UIObject("HintArea", nullptr);
            Rect(area)->SetSizeDelta(Vector2::Make(800.0f, 600.0f));
            ScriptObject* host = UIObject("Hint", area);
            Game::HintPanel* hint = host->AddComponent<Game::HintPanel>();
            ScriptObject* pointer = NewObject("Pointer", host);
            hint->pointer = pointer->GetTransform();
            ScriptObject* labelObject = UIObject("Label", host);
            hint->label = labelObject->AddComponent<OrvixEngine::UI::Text>();
            Check(hint->bobHeight == 80, "the pointer rises 80 units unless set");

            struct TextCase
            {
                const char* text;
                bool shown;
            };
            // Empty, text, null, text: each step has to turn the label's visibility round, so a
            // label stuck in one state fails. Null and the empty string are both tried because
            // they reach SetText as different values.
            for (const TextCase& c : { TextCase{ "", false }, TextCase{ "Swipe up", true }, TextCase{ nullptr, false }, TextCase{ "Tap", true } })
            {
                hint->SetText(c.text != nullptr ? S(c.text) : nullptr);
                const std::string name = c.text == nullptr ? "null" : "\"" + std::string(c.text) + "\"";
                Check(labelObject->GetActiveSelf() == c.shown, "SetText " + name + ": the label shows exactly with text");
                if (c.shown)
                    Check(TextOf(hint->label) == c.text, "SetText " + name + " writes the label");
            }

            // Reads the pointer's height anew at each call. The panel has only been shown or
            // hidden; the height is what tells a running bob from a stopped one.
            auto y = [&] { return pointer->GetTransform()->GetLocalPosition().y; };
            hint->Show(true, false);
            Check(host->GetActiveSelf(), "Show (true) activates the panel");
            // A rise takes half a second, so a quarter lands in its middle. The check then asks
            // only for a height clear of both ends and not for a certain easing curve.
            Run(player, 0.25);
            const float rising = y();
            Check(rising > 1.0f && rising < 79.0f, "a quarter second in, the pointer is on its way up: " + std::to_string(rising));
            float top = rising;
            double topTime = 0.25;
            // 45 frames of 1/60 s carry the time from 0.25 to 1.0 s, over the top and back down.
            // Frame 15 is the half second. The strict comparison keeps the first frame of the
            // greatest height as topTime.
            for (int frame = 1; frame <= 45; ++frame)
            {
                player.Frame(kFrame);
                if (y() > top)
                {
                    top = y();
                    topTime = 0.25 + frame * kFrame;
                }
            }
            // The fall takes over at the half second, as the rise's last frame comes due.
            Check(top > 0.9f * 80.0f && top <= 80.0f && std::fabs(topTime - 0.5) <= 2.5 * kFrame,
                "the pointer tops out near its height after half a second: " + std::to_string(top) + " at " + std::to_string(topTime));
            // A second is one whole rise and fall. Two units of slack allow for the last frame
            // falling just beside the turn.
            Check(Near(y(), 0.0f, 2.0f), "after a second it is back down: " + std::to_string(y()));
            Run(player, 0.25);
            const float again = y();
            Check(again > 1.0f && again < 79.0f, "the bobbing starts over while the panel stays active: " + std::to_string(again));

            hint->Show(false, false);
            Check(!host->GetActiveSelf(), "Show (false) hides the panel");
            Run(player, 0.5);
            // Compared exactly: nothing may write the pointer's height once the panel is hidden,
            // not even to put it back to 0.
            Check(y() == again, "Show (false) stops the pointer where it was: " + std::to_string(y()));

            // The tutorials stop game time: unscaled bobbing moves, scaled bobbing waits.
            pointer->GetTransform()->SetLocalPosition(Vector3::get_zero());
            OrvixEngine::Time::set_timeScale(0.0f);
            hint->Show(true, false);
            Run(player, 0.25);
            Check(y() == 0.0f, "with time stopped a scaled pointer stays: " + std::to_string(y()));
            // The scaled bobbing is ended before the unscaled one starts, so the movement seen
            // next can only come from the second Show.
            hint->Show(false, false);
            hint->Show(true, true);
            Run(player, 0.25);
            Check(y() > 1.0f && y() < 79.0f, "with time stopped an unscaled pointer bobs: " + std::to_string(y()));
            hint->Show(false, true);
            // The time scale belongs to the whole process. The hint bubble case runs later in the
            // same child and expects time to pass normally at its start.
            OrvixEngine::Time::set_timeScale(1.0f);

            // Without a camera the point's x and y are the screen point, brought into the parent.
            Rect(area)->SetPosition(Vector3{ 100.0f, 50.0f, 0.0f });
            // With the area at (100, 50) the screen point (500, 400) becomes (500 - 100, 400 - 50)
            // = (400, 350) in it. The depth of 7 has no part in the result.
            hint->PointAt(nullptr, 500.0f, 400.0f, 7.0f);
            Check(Near(Rect(host)->GetAnchoredPosition(), Vector2::Make(400.0f, 350.0f)),
                "PointAt places the panel at the parent's local point: " + Describe(Rect(host)->GetAnchoredPosition()));
            ScriptObject* plainParent = NewObject("PlainParent", nullptr);
            host->GetTransform()->SetParent(plainParent->GetTransform(), false);
            // Taken after the move to the new parent, so that only a change made by PointAt itself
            // can show up in the comparison.
            const Vector2 before = Rect(host)->GetAnchoredPosition();
            hint->PointAt(nullptr, 10.0f, 20.0f, 0.0f);
            Check(Rect(host)->GetAnchoredPosition() == before, "under a parent without a rectangle PointAt leaves the panel");
            OrvixEngine::Object::Destroy(area);
            OrvixEngine::Object::Destroy(plainParent);
        }

        // ---- the speech bubble and its shades ----

        struct Bubble
        {
            // Handles to one bubble's parts, none of them owned: the area is the root, and
            // destroying it takes the others along.
            ScriptObject* area = nullptr;
            ScriptObject* object = nullptr;
            Game::HintBubble* bubble = nullptr;
            Game::BubbleCaption* caption = nullptr;
            OrvixEngine::CanvasGroup* group = nullptr;

            // Offsets are measured from the anchors, which MakeBubble sets to the area's corners.
            // A minimum of (230, 185) lies that far inside the lower left corner, a maximum of
            // (-170, -215) that far inside the upper right; signs the other way round mean beyond
            // the area.
            Vector2 OffsetMin() const { return Rect(object)->GetOffsetMin(); }
            Vector2 OffsetMax() const { return Rect(object)->GetOffsetMax(); }
        };

        // An 800 by 600 area with a bubble stretched over it, drawn with the sprite.
        Bubble MakeBubble(const char* name, OrvixEngine::Sprite* sprite)
        {
            Bubble made;
            made.area = UIObject(name, nullptr);
            Rect(made.area)->SetSizeDelta(Vector2::Make(800.0f, 600.0f));
            made.object = UIObject("Bubble", made.area, "CanvasGroup");
            RectTransform* rect = Rect(made.object);
            // Anchors at zero and one with offsets of zero make the bubble cover the area exactly,
            // so its offsets can be read directly as margins.
            rect->SetAnchorMin(Vector2::get_zero());
            rect->SetAnchorMax(Vector2::get_one());
            rect->SetOffsetMin(Vector2::get_zero());
            rect->SetOffsetMax(Vector2::get_zero());
            made.group = made.object->GetComponent<OrvixEngine::CanvasGroup>();
            made.object->AddComponent<OrvixEngine::UI::Image>()->set_sprite(sprite);
            ScriptObject* captionObject = UIObject("Caption", made.object);
            captionObject->AddComponent<OrvixEngine::UI::Text>();
            Rect(captionObject)->SetAnchoredPosition(Vector2::Make(0.0f, 20.0f));
            made.caption = captionObject->AddComponent<Game::BubbleCaption>();
            // The object is already active, so the bubble wakes as it is added. Its canvas group,
            // image and caption child are in place by then; the caption field is set right after
            // it.
            made.bubble = made.object->AddComponent<Game::HintBubble>();
            made.bubble->caption = made.caption;
            return made;
        }

        // One pair of modes as input and the rectangle expected from it. A shade is anchored at
        // the area's edge and its pivot lies on the side facing the bubble.
        struct ShadeCase
        {
            Game::ShadeVertical vertical;
            Game::ShadeHorizontal horizontal;
            // After the bubble framed (230, 185) .. (-170, -215).
            Vector2 size, pivot, anchorMin, anchorMax;
        };

        // The steps share one bubble and depend on their order: register the shades, choose
        // caption sides, hide, show, then take shades away. The registered count goes from 6 to 5
        // to 4 along the way.
        void HintBubbleCase(Player& player)
        {
            // 64 by 64 with borders 16, 8, 16, 24: an inner area of 32 by 32.
            Bubble b = MakeBubble("BubbleArea", FramedSprite("BubbleFrame", 64, 64, OrvixEngine::Vector4{ 16.0f, 8.0f, 16.0f, 24.0f }));
            Check(b.bubble->captionMargin == 100.0f, "the caption needs 100 units above the bubble unless set");

            using V = Game::ShadeVertical;
            using H = Game::ShadeHorizontal;
            // The sizes are the margins left around the bubble: 230 on the left, 185 below, 170 on
            // the right and 215 above. A stretched axis has size 0 between spread anchors, and the
            // corner shades take one margin from each axis.
            const ShadeCase shadeCases[] = {
                { V::Above, H::Stretch, Vector2::Make(0.0f, 215.0f), Vector2::Make(0.5f, 0.0f), Vector2::Make(0.0f, 1.0f), Vector2::Make(1.0f, 1.0f) },
                { V::Below, H::Stretch, Vector2::Make(0.0f, 185.0f), Vector2::Make(0.5f, 1.0f), Vector2::Make(0.0f, 0.0f), Vector2::Make(1.0f, 0.0f) },
                { V::Stretch, H::Left, Vector2::Make(230.0f, 0.0f), Vector2::Make(1.0f, 0.5f), Vector2::Make(0.0f, 0.0f), Vector2::Make(0.0f, 1.0f) },
                { V::Stretch, H::Right, Vector2::Make(170.0f, 0.0f), Vector2::Make(0.0f, 0.5f), Vector2::Make(1.0f, 0.0f), Vector2::Make(1.0f, 1.0f) },
                { V::Above, H::Left, Vector2::Make(230.0f, 215.0f), Vector2::Make(1.0f, 0.0f), Vector2::Make(0.0f, 1.0f), Vector2::Make(0.0f, 1.0f) },
                { V::Below, H::Right, Vector2::Make(170.0f, 185.0f), Vector2::Make(0.0f, 1.0f), Vector2::Make(1.0f, 0.0f), Vector2::Make(1.0f, 0.0f) },
            };
            std::vector<Game::HintShadePanel*> shades;
            for (const ShadeCase& c : shadeCases)
            {
                ScriptObject* shadeObject = UIObject("Shade", b.object);
                // Inactive until both modes are set, so the enable that registers the shade with
                // the bubble already finds them.
                shadeObject->SetActive(false);
                Game::HintShadePanel* shade = shadeObject->AddComponent<Game::HintShadePanel>();
                shade->verticalMode = static_cast<int32_t>(c.vertical);
                shade->horizontalMode = static_cast<int32_t>(c.horizontal);
                shadeObject->SetActive(true);
                shades.push_back(shade);
            }
            Check(b.bubble->ShadeCount() == 6 && shades[0]->GetEnabled(), "shades inside the bubble register with it on enable");

            // Its parent is the area, beside the bubble and not below it, so the search for a
            // bubble finds none.
            ScriptObject* looseObject = UIObject("LooseShade", b.area);
            Game::HintShadePanel* loose = looseObject->AddComponent<Game::HintShadePanel>();
            Check(!loose->GetEnabled() && b.bubble->ShadeCount() == 6, "a shade outside any bubble disables itself on enable");

            // The caption goes above exactly when more than 100 units remain over the content.
            struct CaptionCase
            {
                float dy, height;
                bool above;
            };
            // The area reaches 300 above its centre, so the room over the content is 300 - dy -
            // height / 2. That gives 150, 100, 80 and 400 for the four cases; exactly 100 is not
            // more than 100 and puts the caption below.
            for (const CaptionCase& c : { CaptionCase{ 100.0f, 100.0f, true }, CaptionCase{ 150.0f, 100.0f, false }, CaptionCase{ 170.0f, 100.0f, false },
                     CaptionCase{ -200.0f, 200.0f, true } })
            {
                b.bubble->Show(S("Look here"), 0.0f, c.dy, 200.0f, c.height, 0.0f);
                // The side is read from the caption's pivot: 0 lets the text extend upwards from
                // its place above the content, 1 downwards from below it.
                const float pivot = Rect(static_cast<ScriptObject*>(b.caption->GetGameObjectObject()))->GetPivot().y;
                Check(pivot == (c.above ? 0.0f : 1.0f), "content at dy " + std::to_string(c.dy) + ", height " + std::to_string(c.height) +
                                                            ": caption " + (c.above ? "above" : "below"));
            }

            // Hidden: the whole area framed, transparent.
            b.bubble->Hide(0.0f);
            Run(player, 2 * kFrame);
            // The content is the whole 800 by 600 area, so the borders scale by 800 / 32 = 25
            // across and 600 / 32 = 18.75 up. Left and right grow by 16 * 25 = 400, the bottom by
            // 8 * 18.75 = 150 and the top by 24 * 18.75 = 450.
            Check(Near(b.OffsetMin(), Vector2::Make(-400.0f, -150.0f)) && Near(b.OffsetMax(), Vector2::Make(400.0f, 450.0f)) && b.group->get_alpha() == 0.0f,
                "Hide frames the whole area, grown by the borders, transparent: " + Describe(b.OffsetMin()) + " " + Describe(b.OffsetMax()));
            // With the frame outside the area the margins would be negative, such as -400 on the
            // left; the shades have to stop at 0.
            bool emptyMargins = true;
            for (Game::HintShadePanel* shade : shades)
                emptyMargins = emptyMargins && Rect(static_cast<ScriptObject*>(shade->GetGameObjectObject()))->GetSizeDelta() == Vector2::get_zero();
            Check(emptyMargins, "a frame beyond the area leaves every shade at size 0, not negative");

            // Shown while game time stands: the frame still moves, in real time.
            OrvixEngine::Time::set_timeScale(0.0f);
            b.bubble->Show(S("The coins"), 30.0f, -40.0f, 200.0f, 100.0f, 1.0f);
            // Half of the one-second move. Only game time is stopped here; the player's frames
            // still advance the unscaled time that the move follows.
            Run(player, 0.5);
            const Vector2 halfway = b.OffsetMin();
            // The left edge travels from -400 to 230. The limits leave a unit at either end, so a
            // frame that has not started or has already arrived fails.
            Check(halfway.x > -399.0f && halfway.x < 229.0f && b.group->get_alpha() > 0.0f && b.group->get_alpha() < 1.0f,
                "halfway the frame is between the full area and the target: " + Describe(halfway));
            // Together with the half second before, this makes 1.1 s, a little past the end of the
            // move.
            Run(player, 0.6);
            OrvixEngine::Time::set_timeScale(1.0f);
            // The content spans 330 to 530 across and 210 to 310 up. The borders scale by 200 / 32
            // = 6.25 and 100 / 32 = 3.125, which gives 330 - 100 = 230, 210 - 25 = 185, 530 + 100
            // - 800 = -170 and 310 + 75 - 600 = -215.
            Check(Near(b.OffsetMin(), Vector2::Make(230.0f, 185.0f)) && Near(b.OffsetMax(), Vector2::Make(-170.0f, -215.0f)) && b.group->get_alpha() == 1.0f,
                "the frame ends around the content grown by its scaled borders, opaque: " + Describe(b.OffsetMin()) + " " + Describe(b.OffsetMax()));

            // Two further frames let the shades follow the bubble's final rectangle before they
            // are measured.
            Run(player, 2 * kFrame);
            for (size_t i = 0; i < shades.size(); ++i)
            {
                RectTransform* rect = Rect(static_cast<ScriptObject*>(shades[i]->GetGameObjectObject()));
                const ShadeCase& c = shadeCases[i];
                // The size is computed from the margins and gets a tolerance; pivot and anchors
                // are plain choices by mode and have to match exactly.
                Check(Near(rect->GetSizeDelta(), c.size) && rect->GetPivot() == c.pivot && rect->GetAnchorMin() == c.anchorMin && rect->GetAnchorMax() == c.anchorMax,
                    "shade " + std::to_string(i) + " after the move: size " + Describe(rect->GetSizeDelta()) + ", pivot " + Describe(rect->GetPivot()) +
                        ", anchors " + Describe(rect->GetAnchorMin()) + " " + Describe(rect->GetAnchorMax()));
            }
            // A disabled shade leaves its bubble.
            shades[5]->SetEnabled(false);
            Check(b.bubble->ShadeCount() == 5, "a disabled shade unregisters");
            // Disabled with the whole bubble, the shades cannot find it; back, each is listed once.
            b.area->SetActive(false);
            b.area->SetActive(true);
            Check(b.bubble->ShadeCount() == 5, "a bubble hidden and shown again lists each shade once: " + std::to_string(b.bubble->ShadeCount()));
            b.area->SetActive(false);
            // Destroyed while the area is inactive, when the shade is already disabled and has no
            // disable message left to sign off with. Its entry has to be dropped by the bubble
            // itself, which the animation and the frames after it give it the chance to do.
            OrvixEngine::Object::DestroyImmediate(shades[4]->GetGameObjectObject());
            b.area->SetActive(true);
            b.bubble->AnimateTo(0.0f, 0.0f, 100.0f, 100.0f, 1.0f, 0.0f);
            Run(player, 3 * kFrame);
            Check(b.bubble->ShadeCount() == 4, "a shade destroyed while the bubble was hidden leaves its list: " + std::to_string(b.bubble->ShadeCount()));
            OrvixEngine::Object::Destroy(b.area);

            // Borders that fill the sprite: the frame is not grown by them, with one warning.
            LogCapture log;
            // 16 units of border on either side use up the full width of 32. The inner width is 0,
            // and dividing the content's width by it would give no finite scale.
            Bubble flat = MakeBubble("FlatArea", FramedSprite("AllBorder", 32, 32, OrvixEngine::Vector4{ 16.0f, 0.0f, 16.0f, 0.0f }));
            flat.bubble->AnimateTo(0.0f, 0.0f, 200.0f, 100.0f, 1.0f, 0.0f);
            // A second animation with the same sprite, so that a warning given on each call would
            // be counted twice.
            flat.bubble->AnimateTo(10.0f, 0.0f, 200.0f, 100.0f, 1.0f, 0.0f);
            Run(player, 2 * kFrame);
            const Vector2 low = flat.OffsetMin();
            const Vector2 high = flat.OffsetMax();
            // At scale 1 the side borders add their plain 16 units: the content's left edge 400 +
            // 10 - 100 = 310 becomes 294, and its right edge 510 becomes 526, which is 274 inside
            // the area. There is no border above or below, so both vertical margins stay at 250.
            Check(std::isfinite(low.x) && std::isfinite(high.x) && Near(low, Vector2::Make(294.0f, 250.0f)) && Near(high, Vector2::Make(-274.0f, -250.0f)),
                "a sprite without an inner area frames finitely at scale 1: " + Describe(low) + " " + Describe(high));
            Check(log.Count("AllBorder") == 1 && log.Count("no area inside its borders") == 1, "one warning names the sprite");
            OrvixEngine::Object::Destroy(flat.area);
        }

        // Both cases share one player in one child process, so the first has to leave the time
        // scale and the scene as it found them. The window's size is set before the start, so the
        // player opens with it.
        void HintScenario()
        {
            s_Scenario = Scenario::Menus;
            StartChild("orvix-hud-hints");
            Player player;
            player.window.SetPixelSize(960, 640);
            StartOrEnd(player);
            RunCase("the hint panel", [&] { HintPanelCase(player); });
            RunCase("the hint bubble", [&] { HintBubbleCase(player); });
            EndChild();
        }

        // ---- the panels ----

        struct SlideCase
        {
            // One sliding panel: the object that moves, its local position at either end, and the
            // calls that send it there in the given seconds.
            std::string name;
            OrvixEngine::Component* moved;
            Vector3 hidden, shown;
            std::function<void(float)> show, hide;
        };

        // A behaviour on an inactive object, disabled so that its frame messages stay out of the
        // way, then the object activated.
        template<class T>
        T* Quiet(const char* name, ScriptObject* parent = nullptr)
        {
            ScriptObject* host = NewObject(name, parent);
            host->SetActive(false);
            // On an active object the component would be enabled the moment it is added, before
            // SetEnabled could stop it. Callers fill in the fields afterwards and drive the
            // component by direct calls, which work on a disabled one too.
            T* component = host->AddComponent<T>();
            component->SetEnabled(false);
            host->SetActive(true);
            return component;
        }

        OrvixEngine::Transform* PanelOf(OrvixEngine::Component* owner)
        {
            // A separate child for the panel to move, so the owner's own position stays out of the
            // measurement.
            return NewObject("Moved", static_cast<ScriptObject*>(owner->GetGameObjectObject()))->GetTransform();
        }

        void SlideCases(Player& player)
        {
            auto* title = Quiet<Game::TitlePanel>("Title");
            title->panel = PanelOf(title);
            auto* score = Quiet<Game::ScorePanel>("Score");
            score->panel = PanelOf(score);
            auto* results = Quiet<Game::ResultsPanel>("Results");
            results->panel = PanelOf(results);
            auto* button = Quiet<Game::ButtonPanel>("Button");
            auto* profile = Quiet<Game::ProfilePanel>("Profile");
            // This panel takes both its ends from fields. The y is 40 at either end, so the slide
            // is purely sideways; the button and the profile also move their own object and need
            // no child.
            profile->hiddenX = -300.0f;
            profile->hiddenY = 40.0f;
            profile->shownX = 20.0f;
            profile->shownY = 40.0f;
            auto* reward = Quiet<Game::FloatingRewardPanel>("Reward");
            reward->panel = PanelOf(reward);
            const Vector3 origin = Vector3::get_zero();
            const std::vector<SlideCase> cases = {
                { "title", title->panel, Vector3{ 0.0f, 512.0f, 0.0f }, origin, [=](float s) { title->Show(s); }, [=](float s) { title->Hide(s); } },
                { "score", score->panel, Vector3{ 512.0f, 0.0f, 0.0f }, origin, [=](float s) { score->Show(s); }, [=](float s) { score->Hide(s); } },
                { "results", results->panel, Vector3{ -1024.0f, 0.0f, 0.0f }, origin, [=](float s) { results->Show(s); }, [=](float s) { results->Hide(s); } },
                { "button", button, Vector3{ 0.0f, -200.0f, 0.0f }, origin, [=](float s) { button->Show(s); }, [=](float s) { button->Hide(s); } },
                { "profile", profile, Vector3{ -300.0f, 40.0f, 0.0f }, Vector3{ 20.0f, 40.0f, 0.0f }, [=](float s) { profile->Show(s); },
                    [=](float s) { profile->Hide(s); } },
                { "floating reward", reward->panel, Vector3{ 512.0f, 0.0f, 0.0f }, origin, [=](float s) { reward->Show(s); }, [=](float s) { reward->Hide(s); } },
            };
            for (const SlideCase& c : cases)
                c.hide(0.0f);
            // A hide over 0 s has to be complete after this single frame, which is also the known
            // starting point for the timed slides.
            player.Frame(kFrame);
            for (const SlideCase& c : cases)
            {
                Check(Local(c.moved) == c.hidden, c.name + ": a hide over 0 s places it at once: " + Describe(Local(c.moved)));
                // The shows start together in this loop and run side by side, so one wait serves
                // the whole table.
                c.show(1.0f);
            }
            Run(player, 0.5);
            // Halfway is stated as at least a unit away from both ends, which holds for linear and
            // eased slides alike.
            for (const SlideCase& c : cases)
                Check(!Near(Local(c.moved), c.hidden, 1.0f) && !Near(Local(c.moved), c.shown, 1.0f), c.name + ": halfway through the show: " + Describe(Local(c.moved)));
            // 0.5 + 0.55 = 1.05 s, so the last frame of a one-second slide has surely passed.
            Run(player, 0.55);
            for (const SlideCase& c : cases)
            {
                Check(Near(Local(c.moved), c.shown), c.name + ": shown after its second: " + Describe(Local(c.moved)));
                c.hide(1.0f);
            }
            Run(player, 1.05);
            for (const SlideCase& c : cases)
                Check(Near(Local(c.moved), c.hidden), c.name + ": hidden again after its second: " + Describe(Local(c.moved)));
        }

        // The component stays enabled here, unlike those from Quiet, because the case tests how
        // the bar follows the player's shield in its own updates. The test writes the shield's
        // fields directly.
        void TitleCase(Player& player, Skater& skater)
        {
            ScriptObject* host = NewObject("ShieldBar", nullptr);
            host->SetActive(false);
            Game::TitlePanel* title = host->AddComponent<Game::TitlePanel>();
            title->panel = PanelOf(title);
            title->player = skater.player;
            title->fillImage = UIObject("Fill", host)->AddComponent<OrvixEngine::UI::Image>();
            host->SetActive(true);
            // Puts the bar at its hidden place at once; the 0.2 s after it then show that it does
            // not come out on its own.
            title->Hide(0.0f);
            Run(player, 0.2);
            const Vector3 away{ 0.0f, 512.0f, 0.0f };
            Check(Local(title->panel) == away, "without a shield the bar stays away");
            // A four-second shield, followed by the bar.
            skater.player->rewardActive = true;
            skater.player->rewardElapsed = 0.0f;
            skater.player->rewardDuration = 4.0f;
            player.Frame(kFrame);
            Run(player, 1.05);
            // One of four seconds used leaves 3 / 4 = 0.75 for the fill. The frame after the
            // change lets the bar read it.
            skater.player->rewardElapsed = 1.0f;
            player.Frame(kFrame);
            Check(Near(Local(title->panel), Vector3::get_zero(), 0.5f), "the bar slides in over a second when the shield starts: " + Describe(Local(title->panel)));
            Check(Near(title->fillImage->get_fillAmount(), 0.75f), "its fill is the part of the shield left: " + std::to_string(title->fillImage->get_fillAmount()));
            // The shield is still active with a length of 0, where the part left would be a
            // division by zero. Both the player's value and the bar have to give a plain 0.
            skater.player->rewardDuration = 0.0f;
            player.Frame(kFrame);
            Check(skater.player->GetRewardLeft() == 0.0f && title->fillImage->get_fillAmount() == 0.0f,
                "a shield of no length has nothing left and shows an empty bar: " + std::to_string(skater.player->GetRewardLeft()));
            // The length is put back before the shield ends, so the end of the shield alone is
            // what sends the bar away.
            skater.player->rewardDuration = 4.0f;
            skater.player->rewardActive = false;
            Run(player, 1.1);
            Check(Near(Local(title->panel), away), "the bar slides out when the shield ends: " + Describe(Local(title->panel)));
            OrvixEngine::Object::Destroy(host);
        }

        void GaugeCase(Player& player, Skater& skater)
        {
            const float steps[] = { 10.0f, 20.0f, 30.0f };
            struct GaugeCaseRow
            {
                const char* name;
                float speed;
                // The band counts the thresholds the speed has passed, and lit is how many of the
                // ten pips show the way through that band.
                int32_t band, lit;
            };
            // At 12.5 the speed has passed 10 and is (12.5 - 10) / (20 - 10) = 0.25 through the
            // next band: 2.5 pips, rounded to the even 2. A speed exactly on a threshold still
            // belongs to the band below it, fully lit, except on the last one, where the band
            // becomes 3.
            const GaugeCaseRow rows[] = {
                { "standing", 0.0f, 0, 0 },
                { "a quarter of the first band (2.5 pips round to even)", 2.5f, 0, 2 },
                { "0.35 of the first band (3.5 pips round up to even)", 3.5f, 0, 4 },
                { "exactly the first threshold", 10.0f, 0, 10 },
                { "a quarter of the second band", 12.5f, 1, 2 },
                { "exactly the second threshold", 20.0f, 1, 10 },
                { "exactly the last threshold", 30.0f, 3, 10 },
                { "beyond the last threshold", 45.0f, 3, 10 },
            };
            for (const GaugeCaseRow& row : rows)
            {
                const Game::GaugeReading reading = Game::ButtonPanel::Read(row.speed, steps, 3, 10);
                Check(reading.band == row.band && reading.lit == row.lit,
                    std::string(row.name) + ": band " + std::to_string(reading.band) + ", lit " + std::to_string(reading.lit));
            }
            // A band of no width is reached whole instead of from a division by zero.
            const float fromZero[] = { 0.0f, 10.0f };
            // Speed 0 does not exceed the threshold 0, so it stays in band 0, whose width is 0 as
            // well.
            const Game::GaugeReading zero = Game::ButtonPanel::Read(0.0f, fromZero, 2, 10);
            Check(zero.band == 0 && zero.lit == 10, "a first threshold of 0 at speed 0 lights its band fully: lit " + std::to_string(zero.lit));
            const float equal[] = { 10.0f, 10.0f, 30.0f };
            // The search stops at the first of the two equal thresholds: 10 of 10 fills band 0,
            // and the band of no width behind it is never entered.
            const Game::GaugeReading twin = Game::ButtonPanel::Read(10.0f, equal, 3, 10);
            Check(twin.band == 0 && twin.lit == 10, "equal thresholds light the band fully: lit " + std::to_string(twin.lit));
            // Comparisons with NaN are false, so a search through the thresholds runs to its end.
            // The band has to stop at 2, the last index of three, or the threshold read with it
            // would lie outside the array.
            const Game::GaugeReading unknown = Game::ButtonPanel::Read(std::nanf(""), steps, 3, 10);
            Check(unknown.band == 2 && unknown.lit == 10, "a speed that compares with nothing stays within the bands: band " + std::to_string(unknown.band));
            // The count of 0 has to be noticed before the null pointer is read, and the error has
            // to be a script exception that the boundary can catch.
            TarmicObject* raised = Tarmic::CatchAtBoundary([] { Game::ButtonPanel::Read(1.0f, nullptr, 0, 10); });
            Check(raised != nullptr && std::string(raised->m_Class->m_Name) == "IndexOutOfRangeException", "an empty threshold list raises the index exception");

            // The panel lights its objects from the player's speed.
            Game::ButtonPanel* gauge = Quiet<Game::ButtonPanel>("Gauge");
            ScriptObject* gaugeObject = static_cast<ScriptObject*>(gauge->GetGameObjectObject());
            gauge->player = skater.player;
            gauge->pips = Tarmic::Array<ScriptObject*>::New(10);
            for (uint32_t i = 0; i < 10; ++i)
                gauge->pips->Data()[i] = NewObject("Pip", gaugeObject);
            gauge->firstMarker = NewObject("FirstMarker", gaugeObject);
            gauge->markers = Tarmic::Array<ScriptObject*>::New(3);
            for (uint32_t i = 0; i < 3; ++i)
                gauge->markers->Data()[i] = NewObject("Marker", gaugeObject);
            // The player gets the same thresholds as the direct readings above, so the lights can
            // be compared with those results.
            skater.player->coinSpeedThresholds = Tarmic::Array<float>::New(3);
            for (uint32_t i = 0; i < 3; ++i)
                skater.player->coinSpeedThresholds->Data()[i] = steps[i];
            struct Lights
            {
                float speed;
                bool first;
                int32_t marker;
                int32_t lit;
            };
            // Band 0 shows the first marker, written here as marker -1. Higher bands show the
            // marker one below their number: 12.5 is in band 1 and lights marker 0, 30 reaches
            // band 3 and lights marker 2.
            for (const Lights& l : { Lights{ 3.5f, true, -1, 4 }, Lights{ 12.5f, false, 0, 2 }, Lights{ 30.0f, false, 2, 10 }, Lights{ 0.0f, true, -1, 0 } })
            {
                skater.player->speed = l.speed;
                gauge->Update();
                bool markers = gauge->firstMarker->GetActiveSelf() == l.first;
                for (int32_t i = 0; i < 3; ++i)
                    markers = markers && gauge->markers->Data()[i]->GetActiveSelf() == (i == l.marker);
                int32_t lit = 0;
                // The pips have to light from the start without a gap, which a mere count would
                // not show; lit serves only the message.
                bool prefix = true;
                for (int32_t j = 0; j < 10; ++j)
                {
                    const bool on = gauge->pips->Data()[j]->GetActiveSelf();
                    lit += on ? 1 : 0;
                    prefix = prefix && on == (j < l.lit);
                }
                Check(markers && prefix, "speed " + std::to_string(l.speed) + ": the markers and the first " + std::to_string(l.lit) + " pips light, got " + std::to_string(lit));
            }
            // The skater is shared by the cases of the scenario, so it is left standing.
            skater.player->speed = 0.0f;
            OrvixEngine::Object::Destroy(gaugeObject);
            (void)player;
        }

        void ProfileCase(Player& player)
        {
            ScriptObject* host = NewObject("FriendProfile", nullptr);
            host->SetActive(false);
            Game::ProfilePanel* profile = host->AddComponent<Game::ProfilePanel>();
            profile->nameText = UIObject("Name", host)->AddComponent<OrvixEngine::UI::Text>();
            profile->scoreText = UIObject("Score", host)->AddComponent<OrvixEngine::UI::Text>();
            profile->picture = UIObject("Picture", host)->AddComponent<OrvixEngine::UI::Image>();
            host->SetActive(true);
            // The profile subscribes to the builder's events in its start, which needs a frame
            // after the activation.
            player.Frame(kFrame);

            OrvixEngine::Texture2D* face = OrvixEngine::Texture2D::New(48, 32);
            Game::LevelBuilder* builder = Game::LevelBuilder::Instance();
            Check(builder->onNextFriend != nullptr && builder->onFriendDistance != nullptr, "the profile subscribes to both friend events at its start");
            // Going on would invoke a null event. The failed check above has already recorded the
            // reason, and the cases after this one can still run.
            if (builder->onNextFriend == nullptr || builder->onFriendDistance == nullptr)
                return;
            builder->onNextFriend->Invoke(S("Mika"), 12345, S("Pictures/none"), face);
            OrvixEngine::Sprite* shown = profile->picture->get_activeSprite();
            Check(TextOf(profile->nameText) == "Mika" && TextOf(profile->scoreText) == "12,345", "the friend's name and grouped score: " + TextOf(profile->scoreText));
            // 48 by 32 is deliberately not square, so swapped sides or a cropped picture would
            // show.
            Check(shown != nullptr && shown->get_rect().get_width() == 48.0f && shown->get_rect().get_height() == 32.0f && shown->get_texture() == face,
                "the picture is a sprite of the whole texture");
            builder->onFriendDistance->Invoke(99);
            Check(TextOf(profile->scoreText) == "99", "the distance event rewrites the score: " + TextOf(profile->scoreText));

            // Without the score text neither handler writes anything.
            profile->scoreText = nullptr;
            // The handlers are called directly with new values. "Mika" staying in place shows that
            // the name is not written on its own when the score label is missing.
            profile->OnFriendShown(S("Other"), 1, nullptr, face);
            profile->OnScoreChanged(5);
            Check(TextOf(profile->nameText) == "Mika", "without both texts the friend handler does nothing");
            // The builder outlives the scene: a destroyed panel leaves neither of its handlers on it,
            // so the next scene's builder calls nothing of it.
            OrvixEngine::Object::Destroy(host);
            // The destruction is carried out with the frame, and only then can the panel have
            // taken its handlers back.
            player.Frame(kFrame);
            Check(builder->onNextFriend == nullptr && builder->onFriendDistance == nullptr, "a destroyed profile leaves no handler on the builder");
        }

        void SlidePanelCase(Player& player)
        {
            for (const int32_t plays : { 0, 3 })
            {
                // Set before the panel is activated, since the choice between showing and hiding
                // the pointer is made at its start. That is also why each count gets a panel of
                // its own.
                Game::SaveData::Instance()->SetPlayCount(plays);
                ScriptObject* host = NewObject("MenuItems", nullptr);
                host->SetActive(false);
                Game::SlidePanel* slide = host->AddComponent<Game::SlidePanel>();
                Game::HintPanel* hint = NewObject("MenuHint", host)->AddComponent<Game::HintPanel>();
                hint->pointer = NewObject("Pointer", static_cast<ScriptObject*>(hint->GetGameObjectObject()))->GetTransform();
                slide->hintPanel = hint;
                slide->items = Tarmic::Array<ScriptObject*>::New(2);
                slide->items->Data()[0] = NewObject("Play", host);
                slide->items->Data()[1] = NewObject("Shop", host);
                host->SetActive(true);
                player.Frame(kFrame);
                Check(hint->gameObject()->GetActiveSelf() == (plays == 0), "after " + std::to_string(plays) + " plays the menu pointer is " + (plays == 0 ? "shown" : "hidden"));
                if (plays == 0)
                {
                    // The shrink takes a quarter second. The first wait of 0.15 s ends inside it,
                    // the second brings the time to 0.3 s and past its end.
                    slide->HideItems();
                    Check(slide->IsBusy(), "hiding the items makes the panel busy");
                    Run(player, 0.15);
                    Check(slide->IsBusy(), "busy during the shrink");
                    Run(player, 0.15);
                    Check(!slide->IsBusy() && slide->items->Data()[0]->GetTransform()->GetLocalScale() == Vector3::get_zero() &&
                            slide->items->Data()[1]->GetTransform()->GetLocalScale() == Vector3::get_zero(),
                        "after a quarter second the items are gone and the panel is free");
                }
                OrvixEngine::Object::Destroy(host);
            }
        }

        void DialogCase(Player& player)
        {
            // With the effects audible, each close sound takes a source from the audio player, and
            // the movement of its next-source index is how the case notices the sound.
            Game::SoundSettings::SetEffectsVolume(1.0f);
            ScriptObject* host = NewObject("Dialog", nullptr);
            Game::TogglePanel* dialog = host->AddComponent<Game::TogglePanel>();
            dialog->label = UIObject("Question", host)->AddComponent<OrvixEngine::UI::Text>();
            ScriptObject* second = NewObject("Cancel", host);
            dialog->secondButton = second->GetTransform();
            host->SetActive(false);

            // Static, because the delegate keeps the counter's address and may exist longer than
            // this function's frame.
            static int s_Calls = 0;
            dialog->Show(S("Reset all progress?"), Counting(&s_Calls), true);
            Check(host->GetActiveSelf() && second->GetActiveSelf() && TextOf(dialog->label) == "Reset all progress?", "Show opens the dialog with its text and second button");
            Game::AudioPlayer* audio = Game::AudioPlayer::Instance();
            const int32_t before = audio->nextSourceIndex;
            // The first confirm runs the callback and lets go of it. The second one, on the closed
            // dialog, still plays the sound but finds nothing to call.
            dialog->Confirm();
            const int32_t once = audio->nextSourceIndex;
            dialog->Confirm();
            const int32_t twice = audio->nextSourceIndex;
            Check(s_Calls == 1, "two confirms call the callback once: " + std::to_string(s_Calls));
            Check(once != before && twice != once, "each confirm plays the close sound");
            Check(!host->GetActiveSelf(), "a confirm closes the dialog");
            // Shown again without a callback: the count staying at 1 proves that the earlier one
            // was not kept.
            dialog->Show(S("Quit?"), nullptr, false);
            Check(host->GetActiveSelf() && !second->GetActiveSelf(), "a dialog without the second button hides it");
            dialog->Confirm();
            Check(!host->GetActiveSelf() && s_Calls == 1, "a dialog without a callback just closes");

            Game::PanelLink* link = NewObject("BestLink", nullptr)->AddComponent<Game::PanelLink>();
            link->numberText = UIObject("Number", nullptr)->AddComponent<OrvixEngine::UI::Text>();
            link->SetNumber(1234);
            // The link writes bare digits, unlike the profile's score, which groups them as in
            // "12,345".
            Check(TextOf(link->numberText) == "1234", "the record link shows the number in decimal: " + TextOf(link->numberText));
            Game::FillBar* bar = NewObject("Health", nullptr)->AddComponent<Game::FillBar>();
            bar->fillImage = UIObject("HealthFill", nullptr)->AddComponent<OrvixEngine::UI::Image>();
            // 1.5 lies above the range and has to end at 1; 0.3 lies inside it and passes through,
            // which shows that the bar can also go down again.
            bar->SetFill(1.5f);
            const float over = bar->fillImage->get_fillAmount();
            bar->SetFill(0.3f);
            Check(over == 1.0f && Near(bar->fillImage->get_fillAmount(), 0.3f), "the fill bar follows its value, kept within 0 .. 1");
            OrvixEngine::Object::Destroy(host);
            (void)player;
        }

        void PanelScenario()
        {
            s_Scenario = Scenario::Menus;
            StartChild("orvix-hud-panels", true);
            Player player;
            player.window.SetPixelSize(960, 640);
            StartOrEnd(player);
            // The skater is made once the player runs and is shared by the shield bar and the
            // gauge, which write its fields directly.
            Skater skater = MakeSkater(player);
            RunCase("the slides", [&] { SlideCases(player); });
            RunCase("the shield bar", [&] { TitleCase(player, skater); });
            RunCase("the gauge", [&] { GaugeCase(player, skater); });
            RunCase("the profile", [&] { ProfileCase(player); });
            RunCase("the slide panel", [&] { SlidePanelCase(player); });
            RunCase("the dialog", [&] { DialogCase(player); });
            EndChild();
        }

        // ---- the coin rewards ----

        struct Arrivals
        {
            // The count goes on past the 16 stored times, so surplus callbacks still show up in
            // the checks although their times are not kept.
            int count = 0;
            double times[16] = {};
        };
        Arrivals s_Arrivals;
        // The arrival callback captures nothing and reaches the player's clock through this
        // pointer, which has to be set before the first coin can land.
        Player* s_CoinPlayer = nullptr;

        void CoinFlightCase(Player& player)
        {
            ScriptObject* canvasObject = UIObject("RewardCanvas", nullptr, "Canvas");
            OrvixEngine::Canvas* canvas = canvasObject->GetComponent<OrvixEngine::Canvas>();
            const OrvixEngine::Rect pixels = canvas->get_pixelRect();
            const float w = pixels.get_width();
            const float h = pixels.get_height();
            // The start positions below are fractions of this size, so it is settled first.
            Check(w == 960.0f && h == 640.0f, "the canvas covers the window: " + std::to_string(w) + " x " + std::to_string(h));
            ScriptObject* host = NewObject("FloatingReward", canvasObject);
            host->SetActive(false);
            Game::FloatingRewardPanel* panel = host->AddComponent<Game::FloatingRewardPanel>();
            panel->canvas = canvas;
            panel->panel = host->GetTransform();
            panel->coinTarget = NewObject("CoinCounter", nullptr);
            panel->coinTarget->GetTransform()->SetPosition(Vector3{ 900.0f, 600.0f, 0.0f });
            panel->coinPrefab = NewObject("CoinPrefab", nullptr);
            host->SetActive(true);
            player.Frame(kFrame);

            s_CoinPlayer = &player;
            System::Action* arrived = System::Action::FromLambda([] {
                // Guards the array only. The time stored is the player's virtual clock, so the
                // arrival checks do not depend on how fast the machine runs.
                if (s_Arrivals.count < 16)
                    s_Arrivals.times[s_Arrivals.count] = s_CoinPlayer->gameSeconds;
                ++s_Arrivals.count;
            });
            panel->Spawn(0, 0.5f, 0.5f, arrived);
            panel->Spawn(-2, 0.5f, 0.5f, arrived);
            // Longer than a coin's whole way of 1.4 s, so a coin made by mistake would have called
            // back by now.
            Run(player, 2.0);
            Check(host->GetTransform()->GetChildCount() == 0 && s_Arrivals.count == 0, "a count of 0 or less makes no coin and never calls back");

            const int kCoins = 6;
            const double start = player.gameSeconds;
            panel->Spawn(kCoins, 0.5f, 0.5f, arrived);
            // Counted before any frame: Spawn makes its coins at once, and their turns are a
            // matter of waiting, not of later creation.
            Check(host->GetTransform()->GetChildCount() == kCoins, "one coin per count, below the panel");
            bool near = true;
            std::string where;
            for (int i = 0; i < kCoins; ++i)
            {
                const Vector3 at = host->GetTransform()->GetChild(i)->GetPosition();
                const float dx = std::fabs(at.x - 0.5f * w);
                const float dy = std::fabs(at.y - 0.5f * h);
                // On the 960 by 640 canvas the distances lie between 38.4 and 48 across and
                // between 25.6 and 32 up, to either side of (480, 320). The lower limit keeps
                // coins off the centre lines.
                near = near && dx >= 0.04f * w - 1e-3f && dx <= 0.05f * w + 1e-3f && dy >= 0.04f * h - 1e-3f && dy <= 0.05f * h + 1e-3f;
                where += " " + Describe(at);
            }
            Check(near, "every coin starts 4 to 5 % of the canvas from the point on both axes, off the centre lines:" + where);
            player.Frame(kFrame);
            Check(host->GetTransform()->GetChild(0)->GetLocalScale() == Vector3::get_zero(), "coins wait unseen for their turn");

            // 1.4 + 0.9 + 0.2 = 2.5 s. The last of the six coins is due at 1.4 + 5 * 0.15 = 2.15
            // s, which leaves time for late frames.
            Run(player, 1.4 + 0.15 * kCoins + 0.2);
            Check(s_Arrivals.count == kCoins, "each coin calls back once: " + std::to_string(s_Arrivals.count));
            // Each of a coin's four waits ends on the first frame after it, so a coin may land up to
            // four frames late; the gaps between coins keep to their 0.15 s within two frames.
            for (int i = 0; i < kCoins && i < s_Arrivals.count; ++i)
            {
                const double after = s_Arrivals.times[i] - start;
                // Coin 0 is due after 1.4 s and each later one 0.15 s behind the one before it, so
                // coin 3 is due at 1.85 s.
                const double expected = 1.4 + 0.15 * i;
                Check(after >= expected - 1e-6 && after <= expected + 4.5 * kFrame, "coin " + std::to_string(i) + " arrives " + std::to_string(after) + " s after the spawn");
                if (i > 0)
                {
                    const double gap = s_Arrivals.times[i] - s_Arrivals.times[i - 1];
                    Check(std::fabs(gap - 0.15) <= 2.5 * kFrame, "coins " + std::to_string(i - 1) + " and " + std::to_string(i) + " land " + std::to_string(gap) + " s apart");
                }
            }
            Check(host->GetTransform()->GetChildCount() == 0, "arrived coins are gone");

            // Destroying the panel mid-flight stops its coins: no more callbacks.
            s_Arrivals.count = 0;
            panel->Spawn(2, 0.2f, 0.8f, arrived);
            // Half a second is well short of the 1.4 s flight, so both coins are still on their
            // way when the panel goes. The two seconds afterwards would be enough for them to
            // land.
            Run(player, 0.5);
            OrvixEngine::Object::Destroy(host);
            Run(player, 2.0);
            Check(s_Arrivals.count == 0, "a destroyed panel's coins never call back");
            OrvixEngine::Object::Destroy(canvasObject);
        }

        // Returns the popup wired but inactive: RewardCase activates it by hand, while in the gift
        // cases the grant has to open it.
        Game::CoinRewardPopup* MakeRewardPopup()
        {
            ScriptObject* host = NewObject("CoinRewardPopup", nullptr);
            host->SetActive(false);
            Game::CoinRewardPopup* popup = host->AddComponent<Game::CoinRewardPopup>();
            popup->panel = NewObject("Window", host)->GetTransform();
            popup->amountText = UIObject("Amount", host)->AddComponent<OrvixEngine::UI::Text>();
            popup->coinIcon = NewObject("Coin", host)->GetTransform();
            popup->coinBobHeight = 30;
            return popup;
        }

        void RewardCase(Player& player)
        {
            Game::SaveData* save = Game::SaveData::Instance();
            // A known balance makes the sum checkable: 40 + 25 = 65.
            save->SetCoins(40);
            Game::CoinRewardPopup* popup = MakeRewardPopup();
            popup->gameObject()->SetActive(true);
            popup->Reward(25);
            Check(save->GetCoins() == 65 && TextOf(popup->amountText) == "25", "Reward (25) adds to the balance and shows 25: " + std::to_string(save->GetCoins()));
            Run(player, 1.25);
            const float bob = Local(popup->coinIcon).y;
            Run(player, 2.5);
            const float back = Local(popup->coinIcon).y;
            // Two samples, at 1.25 s and 3.75 s, have to differ, with the second one lower. A coin
            // that rose once and stayed up would fail.
            Check(bob > 1.0f && bob <= 30.0f && back < bob, "the coin keeps bobbing up and back: " + std::to_string(bob) + ", " + std::to_string(back));

            // The back key closes the window as its close button does, closed callback first; a
            // closed window takes no second press.
            int closed = 0;
            // Records whether the window was still open inside the callback, which is the only
            // place where the order of callback and closing can be seen.
            bool openInCallback = false;
            ScriptObject* host = popup->gameObject();
            popup->SetClosedCallback(System::Action::FromLambda([&closed, &openInCallback, host] {
                ++closed;
                openInCallback = host->GetActiveSelf();
            }));
            Run(player, 0.2);
            Check(closed == 0 && host->GetActiveSelf(), "without the back key the window stays open");
            for (int press = 0; press < 2; ++press)
            {
                // A press is one frame with the key down and one with it up, so the second round
                // is a fresh press and not the first one held on.
                GetInputManager().SetKeyState(static_cast<int32_t>(OrvixEngine::KeyCode::Escape), true);
                player.Frame(kFrame);
                GetInputManager().SetKeyState(static_cast<int32_t>(OrvixEngine::KeyCode::Escape), false);
                player.Frame(kFrame);
            }
            // The second press meets a closed window. A callback run again by it would bring the
            // count to 2.
            Check(closed == 1 && openInCallback && !host->GetActiveSelf(), "the back key runs the closed callback once, then closes the reward window");
            OrvixEngine::Object::Destroy(popup->GetGameObjectObject());
        }

        Game::FirstRunPopup* MakeGiftPopup()
        {
            ScriptObject* host = NewObject("FirstRunPopup", nullptr);
            host->SetActive(false);
            Game::FirstRunPopup* gift = host->AddComponent<Game::FirstRunPopup>();
            // The reward window is a root object of its own, not a child of the gift window, so it
            // can stay open when the gift window is hidden.
            gift->rewardPopup = MakeRewardPopup();
            host->SetActive(true);
            return gift;
        }

        void GiftCase(Player& player)
        {
            Game::SaveData* save = Game::SaveData::Instance();
            Game::TutorialFlags* flags = Game::TutorialFlags::Instance();
            // Known starting values for the three things a grant changes, so that the checks can
            // tell a partial grant from a whole one.
            save->SetCoins(10);
            save->SetLevelSetting(2);
            flags->SetFirstRunFlag(0);
            Game::FirstRunPopup* gift = MakeGiftPopup();
            gift->Grant(100);
            // 0.9 s is inside the one-second delay and the next 0.2 s passes its end, so the grant
            // is caught between the two checks.
            Run(player, 0.9);
            Check(save->GetLevelSetting() == 2 && save->GetCoins() == 10 && flags->GetFirstRunFlag() == 0, "within the second nothing is granted yet");
            Run(player, 0.2);
            // The step goes from 2 to 3, the coins from 10 to 110 and the flag from 0 to 1. One of
            // them without the others would count as a half-given gift.
            Check(save->GetLevelSetting() == 3 && save->GetCoins() == 110 && flags->GetFirstRunFlag() == 1,
                "a second later the gift step, the coins and the first-run count advance together");
            Check(!gift->gameObject()->GetActiveSelf() && gift->rewardPopup->gameObject()->GetActiveSelf() && TextOf(gift->rewardPopup->amountText) == "100",
                "the gift window gives way to the reward window with the amount");

            // Leaving the scene within the second: the gift can be taken again.
            Game::FirstRunPopup* interrupted = MakeGiftPopup();
            // The save now holds 3, 110 and 1, and these values must still stand at the end,
            // although a second grant of 100 was started.
            interrupted->Grant(100);
            Run(player, 0.3);
            OrvixEngine::Application::LoadLevelAsync(1);
            // Long enough for the load to finish and for the second since the grant to run out, so
            // a grant that survived the load would have shown itself.
            Run(player, 1.5);
            // The engine's own test for a living object: the pointer is still not null here, but
            // the object behind it has been destroyed.
            Check(!OrvixEngine::Object::OpImplicit(interrupted), "the level load took the gift window");
            Check(save->GetLevelSetting() == 3 && save->GetCoins() == 110 && flags->GetFirstRunFlag() == 1, "an interrupted grant changes nothing");
        }

        void CoinScenario()
        {
            s_Scenario = Scenario::Menus;
            StartChild("orvix-hud-coins", true);
            Player player;
            player.window.SetPixelSize(960, 640);
            StartOrEnd(player);
            RunCase("the floating coins", [&] { CoinFlightCase(player); });
            RunCase("the reward popup", [&] { RewardCase(player); });
            // The gift comes last because its level load replaces the scene the other cases work
            // in.
            RunCase("the gift", [&] { GiftCase(player); });
            EndChild();
        }

        using HudPanelScenarios = ScenarioTest;

        // Each of the three tests has a child process of its own, so the time scale, save data and
        // shared instances that one scenario changes do not reach the next. A failed check inside
        // is seen here through the exit code.
        TEST_F(HudPanelScenarios, HintsBobFrameTheirContentAndShadeTheMargins)
        {
            EXPECT_EXIT(HintScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(HudPanelScenarios, PanelsSlideTheGaugeLightsItsPipsAndTheDialogCallsOnce)
        {
            EXPECT_EXIT(PanelScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(HudPanelScenarios, CoinsFlyInTurnTheRewardAddsAndTheGiftGrantsWhole)
        {
            EXPECT_EXIT(CoinScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
