/*
 * Turns a content rectangle into offsets for a frame stretched over its parent, and tweens the
 * frame and its alpha there. Show and Hide both go through AnimateTo, which takes its goal from
 * TargetOffsets and starts three value tweens that call the bubble's setters by name. Moving the
 * rectangle raises its changed flag; LateUpdate clears that flag and refreshes the registered
 * shades. The shades register themselves on enabling and size themselves from their parent's
 * offsets, so the bubble never computes a shade's geometry itself.
 */
#include "Scripts/Game/Menus/HintBubble.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::RectTransform;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;

    namespace
    {
        // Null both for a root transform and for a parent of another transform type, so callers
        // need a single test.
        RectTransform* ParentRect(RectTransform* rect)
        {
            OrvixEngine::Transform* parent = rect->GetParent();
            return parent != nullptr && Tarmic::ObjectIsInstanceOf(parent, RectTransform::Class()) ? static_cast<RectTransform*>(parent) : nullptr;
        }

        // Compares squared distances, which saves the root: 1e-10 means that points closer than
        // 0.00001 units count as equal.
        bool Differs(Vector2 a, Vector2 b)
        {
            const float x = a.x - b.x;
            const float y = a.y - b.y;
            return x * x + y * y >= 1e-10f;
        }

        // The frame's growth per unit of content along one axis: content over the sprite's inner
        // length. A sprite whose borders leave no inner length is not grown at all.
        float BorderScale(float content, float size, float before, float after, bool& noInnerArea)
        {
            // With a sprite 120 long and borders of 10 and 10, the inner length is 100; content of
            // 200 then gives a scale of 2.
            const float inner = size - before - after;
            if (inner <= 0.0f)
            {
                noInnerArea = true;
                return 1.0f;
            }
            return content / inner;
        }

        // The step is the name of a method on the target, called with the values between from and
        // to. The boxed type must therefore fit that setter's parameter, and renaming a setter
        // means changing its constant too.
        void ValueTween(GameObject* target, TarmicObject* from, TarmicObject* to, float seconds, const char* step)
        {
            Tweener::ValueTo(target,
                TweenArgs({ { "from", from }, { "to", to }, { "duration", Boxed(seconds) }, { "unscaled", Boxed(true) },
                    { "onStep", Tarmic::StringNewUTF8(step) }, { "onStepTarget", target } }));
        }
    }

    // Looked up at first use, so it works whichever method is called first. A failed lookup is not
    // remembered and is tried again at the next call.
    RectTransform* HintBubble::OwnRect()
    {
        if (rectTransform == nullptr)
            rectTransform = GetComponent<RectTransform>();
        return NullChecked(rectTransform);
    }

    OrvixEngine::CanvasGroup* HintBubble::OwnGroup()
    {
        if (canvasGroup == nullptr)
            canvasGroup = GetComponent<OrvixEngine::CanvasGroup>();
        return NullChecked(canvasGroup);
    }

    OrvixEngine::UI::Image* HintBubble::OwnImage()
    {
        if (image == nullptr)
            image = GetComponent<OrvixEngine::UI::Image>();
        return NullChecked(image);
    }

    Vector2 HintBubble::ParentSize()
    {
        RectTransform* parent = ParentRect(OwnRect());
        if (parent == nullptr)
            return Vector2::get_zero();
        const OrvixEngine::Rect rect = parent->GetRect();
        return Vector2::Make(rect.get_width(), rect.get_height());
    }

    void HintBubble::TargetOffsets(float dx, float dy, float width, float height, Vector2& offsetMin, Vector2& offsetMax)
    {
        // Centres the content in the parent first. In a parent 800 wide, content 200 wide gives a
        // left offset of 300 and a right offset of -300.
        const Vector2 parent = ParentSize();
        offsetMin = Vector2::Make((parent.x - width) / 2.0f, (parent.y - height) / 2.0f);
        offsetMax = Vector2::Make(-offsetMin.x, -offsetMin.y);
        OrvixEngine::Sprite* sprite = NullChecked(OwnImage()->get_activeSprite());
        const OrvixEngine::Vector4 border = sprite->get_border();
        const OrvixEngine::Rect size = sprite->get_rect();
        bool noInnerArea = false;
        const float sx = BorderScale(width, size.get_width(), border.x, border.z, noInnerArea);
        const float sy = BorderScale(height, size.get_height(), border.y, border.w, noInnerArea);
        // The flag limits the warning to one per bubble, since this runs again for each Show and
        // Hide.
        if (noInnerArea && !warnedNoInnerArea)
        {
            warnedNoInnerArea = true;
            const std::string text = "HintBubble: the sprite \"" + Tarmic::StringToUTF8(sprite->GetName()) +
                "\" has no area inside its borders; the frame is not grown by them";
            OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8(text.c_str()), this);
        }
        // The borders push the edges outward, then the displacement moves both edges alike.
        // Continuing the example with borders of 10, a scale of 2 and dx 50: 300 - 20 + 50 = 330
        // on the left and -300 + 20 + 50 = -230 on the right, a frame 240 wide around the 200 of
        // content.
        offsetMin = Vector2::Make(offsetMin.x - border.x * sx + dx, offsetMin.y - border.y * sy + dy);
        offsetMax = Vector2::Make(offsetMax.x + border.z * sx + dx, offsetMax.y + border.w * sy + dy);
    }

    void HintBubble::AnimateTo(float dx, float dy, float width, float height, float alpha, float seconds)
    {
        Vector2 offsetMin;
        Vector2 offsetMax;
        TargetOffsets(dx, dy, width, height, offsetMin, offsetMax);
        RectTransform* rect = OwnRect();
        GameObject* self = gameObject();
        // The tweens start from the present values, so a call in the middle of an animation goes
        // on from where the frame stands instead of jumping.
        ValueTween(self, Boxed(rect->GetOffsetMin()), Boxed(offsetMin), seconds, kOffsetMinStep);
        ValueTween(self, Boxed(rect->GetOffsetMax()), Boxed(offsetMax), seconds, kOffsetMaxStep);
        ValueTween(self, Boxed(OwnGroup()->get_alpha()), Boxed(alpha), seconds, kAlphaStep);
    }

    void HintBubble::Show(TarmicString* text, float dx, float dy, float width, float height, float seconds)
    {
        // The space between the content's top and the parent's top. In a parent 1000 high, dy 100
        // and height 200 leave 500 - (100 + 100) = 300, more than the default margin of 100, so
        // the flag passed is true.
        const float room = ParentSize().y / 2.0f - (dy + height / 2.0f);
        NullChecked(caption)->SetText(text, captionMargin < room);
        AnimateTo(dx, dy, width, height, 1.0f, seconds);
    }

    void HintBubble::Hide(float seconds)
    {
        // Content as large as the parent has base offsets of 0, so the frame's borders end up
        // outside the parent and the margins left to the shades shrink to nothing.
        const Vector2 parent = ParentSize();
        AnimateTo(0.0f, 0.0f, parent.x, parent.y, 0.0f, seconds);
    }

    // The camera takes part in the first conversion only. A result of (0, 0) can be a real point
    // as well as a failure, so callers cannot tell the two apart.
    Vector2 HintBubble::WorldToLocal(OrvixEngine::Camera* camera, Vector3 point)
    {
        const Vector2 screen = OrvixEngine::RectTransformUtility::WorldToScreenPoint(camera, point);
        Vector2 local = Vector2::get_zero();
        if (!OrvixEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(OwnRect(), screen, nullptr, local))
            return Vector2::get_zero();
        return local;
    }

    void HintBubble::SetOffsetMin(Vector2 value) { OwnRect()->SetOffsetMin(value); }
    void HintBubble::SetOffsetMax(Vector2 value) { OwnRect()->SetOffsetMax(value); }
    void HintBubble::SetAlpha(float value) { OwnGroup()->set_alpha(value); }

    void HintBubble::LateUpdate()
    {
        if (shades == nullptr)
            return;
        RectTransform* rect = OwnRect();
        if (!rect->GetHasChanged())
            return;
        // The flag stays set until it is cleared here; without this the shades would be refreshed
        // in each frame.
        rect->SetHasChanged(false);
        for (int32_t i = 0; i < shades->get_Count();)
        {
            HintShadePanel* shade = shades->get_Item(i);
            // A shade destroyed while the bubble was inactive never unregistered.
            if (!OrvixEngine::Object::OpImplicit(shade))
            {
                // Removal moves the next shade into place i, so the index must not advance, or
                // that shade would be skipped.
                shades->RemoveAt(i);
                continue;
            }
            shade->Refresh();
            ++i;
        }
    }

    void HintBubble::Register(HintShadePanel* shade)
    {
        if (shades == nullptr)
            shades = System::Collections::Generic::List<HintShadePanel*>::New();
        // A shade disabled with the whole bubble cannot find it to unregister, and registers again
        // when the bubble comes back: it stays listed once.
        if (!shades->Contains(shade))
            shades->Add(shade);
    }

    // Harmless for a shade that was never listed, and before the first registration, when there is
    // no list yet.
    void HintBubble::Unregister(HintShadePanel* shade)
    {
        if (shades != nullptr)
            shades->Remove(shade);
    }

    RectTransform* HintShadePanel::OwnRect()
    {
        if (rectTransform == nullptr)
            rectTransform = GetComponent<RectTransform>();
        return NullChecked(rectTransform);
    }

    // Searched anew at each call and not cached, so the answer follows the shade's current place
    // in the hierarchy.
    HintBubble* HintShadePanel::FindBubble()
    {
        return GetComponentInParent<HintBubble>();
    }

    void HintShadePanel::OnEnable()
    {
        // The lookup comes before the base call, so a shade outside any bubble is switched off
        // without having registered.
        HintBubble* bubble = FindBubble();
        if (bubble == nullptr)
        {
            SetEnabled(false);
            return;
        }
        UIComponent::OnEnable();
        bubble->Register(this);
        // LateUpdate reacts only to changes of the bubble, so a shade that appears beside a
        // resting bubble has to size itself now.
        Refresh();
    }

    void HintShadePanel::OnDisable()
    {
        HintBubble* bubble = FindBubble();
        if (bubble == nullptr)
            return;
        bubble->Unregister(this);
        UIComponent::OnDisable();
    }

    void HintShadePanel::OnTransformParentChanged()
    {
        UIComponent::OnTransformParentChanged();
        Refresh();
    }

    void HintShadePanel::Refresh()
    {
        if (!GetIsActiveAndEnabled())
            return;
        RectTransform* rect = OwnRect();
        // The offsets come from the immediate parent, while FindBubble also accepts a bubble
        // further up. With no rectangle as parent both offsets are zero, and so are the sizes.
        RectTransform* bubble = ParentRect(rect);
        const Vector2 omin = bubble != nullptr ? bubble->GetOffsetMin() : Vector2::get_zero();
        const Vector2 omax = bubble != nullptr ? bubble->GetOffsetMax() : Vector2::get_zero();
        // Per axis: the size along it, the pivot and the two anchors.
        struct Axis
        {
            float size, pivot, anchorMin, anchorMax;
        };
        auto vertical = [&]() -> Axis {
            switch (static_cast<ShadeVertical>(verticalMode))
            {
                // Anchored to the parent's top edge with the pivot at its own bottom, the strip
                // grows upward. A top offset of -230 makes it 230 high.
                case ShadeVertical::Above: return { -omax.y, 0.0f, 1.0f, 1.0f };
                case ShadeVertical::Below: return { omin.y, 1.0f, 0.0f, 0.0f };
                // Anchors at 0 and 1 with no extra size cover the parent's whole length; unknown
                // mode values end up here too.
                default: return { 0.0f, 0.5f, 0.0f, 1.0f };
            }
        }();
        auto horizontal = [&]() -> Axis {
            switch (static_cast<ShadeHorizontal>(horizontalMode))
            {
                // The pivot is on the strip's right side, at the parent's left edge, so it grows
                // to the left by the left offset.
                case ShadeHorizontal::Left: return { omin.x, 1.0f, 0.0f, 0.0f };
                case ShadeHorizontal::Right: return { -omax.x, 0.0f, 1.0f, 1.0f };
                default: return { 0.0f, 0.5f, 0.0f, 1.0f };
            }
        }();
        const Vector2 anchorMin = Vector2::Make(horizontal.anchorMin, vertical.anchorMin);
        const Vector2 anchorMax = Vector2::Make(horizontal.anchorMax, vertical.anchorMax);
        const Vector2 pivot = Vector2::Make(horizontal.pivot, vertical.pivot);
        // A frame edge beyond the area it is anchored in gives a negative margin, which becomes an
        // empty strip: -20 turns into 0.
        const Vector2 size = Vector2::Make(horizontal.size > 0.0f ? horizontal.size : 0.0f, vertical.size > 0.0f ? vertical.size : 0.0f);
        if (Differs(rect->GetAnchorMin(), anchorMin))
            rect->SetAnchorMin(anchorMin);
        if (Differs(rect->GetAnchorMax(), anchorMax))
            rect->SetAnchorMax(anchorMax);
        if (Differs(rect->GetPivot(), pivot))
            rect->SetPivot(pivot);
        if (Differs(rect->GetSizeDelta(), size))
            rect->SetSizeDelta(size);
    }
}

TARMIC_DEFINE_TABLE(Game::HintBubble)
TARMIC_DEFINE_TABLE(Game::HintShadePanel)
