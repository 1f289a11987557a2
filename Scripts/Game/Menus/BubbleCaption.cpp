/*
 * Places a caption above or below its bubble through the y of its rect's pivot, anchors and
 * anchored position. Awake must run before SetText: it fetches the rect and the text and measures
 * the offset that SetText applies with either sign. The four y setters share one template that
 * keeps x and skips equal values.
 */
#include "Scripts/Game/Menus/BubbleCaption.h"

#include <cmath>

#include "Platform/Tarmic/TarmicException.h"

namespace Game
{
    using OrvixEngine::RectTransform;
    using OrvixEngine::Vector2;

    namespace
    {
        RectTransform* CheckedRect(RectTransform* rect)
        {
            if (rect == nullptr)
                Tarmic::RaiseNullReference();
            return rect;
        }

        template<Vector2 (RectTransform::*Get)(), void (RectTransform::*Set)(Vector2)>
        void SetY(RectTransform* rect, float y)
        {
            const Vector2 now = (CheckedRect(rect)->*Get)();
            if (now.y == y)
                return;
            (rect->*Set)(Vector2::Make(now.x, y));
        }
    }

    void BubbleCaption::Awake()
    {
        rectTransform = static_cast<RectTransform*>(GetComponent<RectTransform>());
        text = GetComponent<OrvixEngine::UI::Text>();
        // The sign is dropped, so a caption laid out at y -30 or 30 gives 30 and fits either side.
        captionOffset = std::fabs(CheckedRect(rectTransform)->GetAnchoredPosition().y);
    }

    void BubbleCaption::SetText(TarmicString* value, bool above)
    {
        if (text == nullptr)
            Tarmic::RaiseNullReference();
        text->set_text(value);
        // With an offset of 30, above gives pivot 0, anchors 1 and y 30; below gives pivot 1,
        // anchors 0 and y -30.
        SetPivotY(above ? 0.0f : 1.0f);
        SetAnchorMinY(above ? 1.0f : 0.0f);
        SetAnchorMaxY(above ? 1.0f : 0.0f);
        SetAnchoredY(above ? captionOffset : -captionOffset);
    }

    void BubbleCaption::SetPivotY(float y) { SetY<&RectTransform::GetPivot, &RectTransform::SetPivot>(rectTransform, y); }
    void BubbleCaption::SetAnchorMinY(float y) { SetY<&RectTransform::GetAnchorMin, &RectTransform::SetAnchorMin>(rectTransform, y); }
    void BubbleCaption::SetAnchorMaxY(float y) { SetY<&RectTransform::GetAnchorMax, &RectTransform::SetAnchorMax>(rectTransform, y); }
    void BubbleCaption::SetAnchoredY(float y) { SetY<&RectTransform::GetAnchoredPosition, &RectTransform::SetAnchoredPosition>(rectTransform, y); }
}

TARMIC_DEFINE_TABLE(Game::BubbleCaption)
