// The layout query over fixture size providers: the highest priority with a non-negative value
// decides, the largest value among equals, disabled providers are ignored, the preferred size is
// never below the minimum, and a null rect gives 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;

    // Reports the same value for every size, at its priority.
    struct FixedSize : OrvixEngine::TarmicBehaviour
    {
        // The minimum getters answer with m_Min, the preferred and flexible ones with m_Preferred.
        // Both axes share the same fields, so one fixture serves width and height queries alike.
        TARMIC_CLASS(FixedSize, OrvixEngine::TarmicBehaviour, "UITests", "FixedSize")
        TARMIC_IMPLEMENTS(UI::LayoutSizeProvider)
        TARMIC_FIELD(float, m_Min, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m_Preferred, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Priority, Tarmic::kFieldPublic)
        UI_LAYOUT_SIZE_PROVIDER_METHODS

        void CalculateInputHorizontal() {}
        void CalculateInputVertical() {}
        float get_minWidth() { return m_Min; }
        float get_preferredWidth() { return m_Preferred; }
        float get_flexibleWidth() { return m_Preferred; }
        float get_minHeight() { return m_Min; }
        float get_preferredHeight() { return m_Preferred; }
        float get_flexibleHeight() { return m_Preferred; }
        int32_t get_layoutPriority() { return m_Priority; }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", FixedSize)

    class LayoutQueryTest : public UIScriptTest
    {
    protected:
        // The defaults let a case name just priority and preferred size: no minimum, and enabled.
        struct Provider
        {
            int32_t priority;
            float preferred;
            float min = -1.0f;
            bool enabled = true;
        };

        OrvixEngine::RectTransform* Rect(const std::vector<Provider>& providers)
        {
            GameObject& object = *CreateGameObject("sized", "RectTransform", nullptr);
            m_Roots.push_back(&object);
            // Components are added in list order, so a case can put the deciding provider before
            // or after the others and show that the order does not matter.
            for (const Provider& p : providers)
            {
                TarmicBehaviour& behaviour = AddScript(object, FixedSize::Class());
                FixedSize* size = static_cast<FixedSize*>(ScriptInstance(behaviour));
                size->m_Priority = p.priority;
                size->m_Preferred = p.preferred;
                size->m_Min = p.min;
                // Set for each provider, so a disabled one is still present on the object with its
                // values filled in and has to be skipped by the query.
                behaviour.SetEnabled(p.enabled);
            }
            return ScriptOf<OrvixEngine::RectTransform>(object.GetTransformPtr());
        }
    };

    TEST_F(LayoutQueryTest, TheHighestPriorityWithAValueDecidesAndTheLargestAmongEquals)
    {
        struct Case
        {
            std::vector<Provider> providers;
            float preferred;
        };
        // A negative value at priority 1 gives way to 50 at priority 0, while 70 at priority 1
        // wins from either position. Among equals 50 beats 30 in both orders. The disabled
        // provider would win with 90 at priority 2 but is passed over for 40, and an empty list
        // gives the default of 0.
        const Case cases[] = {
            { { { 1, -1.0f }, { 0, 50.0f } }, 50.0f },
            { { { 1, 70.0f }, { 0, 50.0f } }, 70.0f },
            { { { 0, 50.0f }, { 1, 70.0f } }, 70.0f },
            { { { 0, 30.0f }, { 0, 50.0f } }, 50.0f },
            { { { 0, 50.0f }, { 0, 30.0f } }, 50.0f },
            { { { 2, 90.0f, -1.0f, false }, { 0, 40.0f } }, 40.0f },
            { {}, 0.0f },
        };
        // More providers than a component search or a query keeps in place: the deciding ones last.
        std::vector<Provider> many, manyWithOnePriority;
        for (int32_t i = 0; i < 20; ++i)
        {
            // The values climb from 10 to 29, so the last of the 20 providers holds the largest
            // one and stopping early gives a smaller result.
            many.push_back({ 0, 10.0f + float(i) });
            // Provider 18 has priority 1 and the value 5, against 100 for the other 19. The one
            // after it must not take over again, so the answer is 5 although it is the smallest
            // value.
            manyWithOnePriority.push_back({ i == 18 ? 1 : 0, i == 18 ? 5.0f : 100.0f });
        }
        std::vector<Case> all(std::begin(cases), std::end(cases));
        all.push_back({ many, 29.0f });
        all.push_back({ manyWithOnePriority, 5.0f });
        for (const Case& c : all)
        {
            OrvixEngine::RectTransform* rect = Rect(c.providers);
            EXPECT_EQ(UI::LayoutQuery::QueryLayoutValue(rect, UI::LayoutQuery::PreferredWidth(), 0.0f), c.preferred) << c.providers.size() << " providers";
            // Inside a rebuild's scope the query reads the gathered providers instead.
            const UI::LayoutComponentsScope scope;
            EXPECT_EQ(UI::LayoutQuery::QueryLayoutValue(rect, UI::LayoutQuery::PreferredWidth(), 0.0f), c.preferred)
                << c.providers.size() << " providers, gathered";
            // This query raises the preferred size to the minimum, while QueryLayoutValue does
            // not, hence the max. No case here sets a minimum.
            EXPECT_EQ(UI::LayoutQuery::AxisSizesOf(rect, 0).preferred, std::max(c.preferred, UI::LayoutQuery::MinWidthOf(rect)))
                << c.providers.size() << " providers, gathered";
        }
    }

    TEST_F(LayoutQueryTest, ThePreferredSizeIsNeverBelowTheMinimumAndANullRectGivesZero)
    {
        // A preferred size of 60 with a minimum of 80 contradicts itself; the minimum wins and 80
        // is returned on both axes.
        OrvixEngine::RectTransform* rect = Rect({ { 0, 60.0f, 80.0f } });
        EXPECT_EQ(UI::LayoutQuery::PreferredWidthOf(rect), 80.0f);
        EXPECT_EQ(UI::LayoutQuery::PreferredSizeOf(rect, 1), 80.0f);
        EXPECT_EQ(UI::LayoutQuery::MinSizeOf(rect, 0), 80.0f);

        UI::LayoutSizeProvider* source = nullptr;
        // For a null rect the default of 7 is not used: the result is 0 and no source is reported.
        // An existing rect without providers does return the 7.
        EXPECT_EQ(UI::LayoutQuery::QueryLayoutValue(nullptr, UI::LayoutQuery::MinWidth(), 7.0f, source), 0.0f);
        EXPECT_EQ(source, nullptr);
        EXPECT_EQ(UI::LayoutQuery::QueryLayoutValue(Rect({}), UI::LayoutQuery::MinWidth(), 7.0f), 7.0f) << "no provider: the default";
    }
}
