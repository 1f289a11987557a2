// One GUI frame of an OnGUI that lays out 300 labels and buttons in rows (one input event and the
// repaint, each after its Layout pass) beside a plain loop that runs the same four passes over the
// same 300 controls natively (each pass in the owner's control IDs and the clip; the Layout passes
// measure every control with the native style and place the rows; every pass runs the native label
// and button, which take their control IDs, filter the event and draw on the repaint); a skin's
// style lookup by name beside a std::unordered_map with a case-insensitive hash over the same
// names; one GUI frame of a laid-out scroll area holding 200 labels beside the same 200 labels laid
// out without it.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUIModule/GUIContent.h"
#include "Runtime/IMGUIModule/GUIControls.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace IMGUIScriptBench
{
    constexpr int kRows = 150;
    constexpr float kRowHeight = 20.0f;

    class BenchScreen : public ScreenManager
    {
    public:
        int32_t GetWidth() override { return 640; }
        int32_t GetHeight() override { return 4000; }
    };

    // The engine's classes and the script manager, which a skin's native object needs.
    void StartScripts()
    {
        static BenchScreen s_Screen;
        if (!Tarmic::RuntimeIsRunning())
        {
            RegisterEngineClassesForTools();
            InitializeScriptRuntime(nullptr, "", 0, nullptr);
            RegisterScriptAPIInternalCalls();
            TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
            manager->GetAssemblyNames() = { "OrvixEngine.dll" };
            SetManagerInContext(kTarmicManagerSlot, manager);
            manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        }
        SetScreenManager(&s_Screen);
    }

    OrvixEngine::GUIStyle* FixedStyle()
    {
        OrvixEngine::GUIStyle* style = OrvixEngine::GUIStyle::New();
        style->set_fixedHeight(kRowHeight);
        style->set_stretchWidth(false);
        return style;
    }

    // Script exceptions end the benchmark with their message instead of the process.
    template<class F>
    void Guarded(benchmark::State& state, F body)
    {
        if (TarmicObject* raised = Tarmic::CatchAtBoundary(body))
            state.SkipWithError(Tarmic::StringToUTF8(static_cast<System::Exception*>(raised)->get_Message()).c_str());
    }

    void RunPass(OwnerGUIState& owner, OrvixEngine::EventType type, void (*body)())
    {
        IMGUIState& state = GetIMGUIState();
        OrvixEngine::Event::Internal_MakeMasterEventCurrent();
        state.GetCurrentEvent().type = int32_t(type);
        state.m_ClipStack.Begin(state.GetCurrentEvent());
        state.BeginOwner(owner);
        OrvixEngine::GUIUtility::BeginGUI(0, 1, 1);
        body();
        OrvixEngine::GUIUtility::EndGUI(1);
        state.EndOwner();
        state.m_ClipStack.End(state.GetCurrentEvent());
    }

    OrvixEngine::GUIStyle* s_Label = nullptr;
    OrvixEngine::GUIStyle* s_Button = nullptr;
    OrvixEngine::GUIContent* s_Content = nullptr;

    void Rows()
    {
        for (int row = 0; row < kRows; ++row)
        {
            OrvixEngine::GUILayout::BeginRow(nullptr);
            OrvixEngine::GUILayout::Label(s_Content, s_Label, nullptr);
            benchmark::DoNotOptimize(OrvixEngine::GUILayout::Button(s_Content, s_Button, nullptr));
            OrvixEngine::GUILayout::EndRow();
        }
    }

    void LayoutFrameOf300Controls(benchmark::State& state)
    {
        StartScripts();
        s_Label = FixedStyle();
        s_Button = FixedStyle();
        s_Content = OrvixEngine::GUIContent::New(Tarmic::StringNew(u"score"));
        OwnerGUIState owner;
        Guarded(state, [&] {
            for (auto _ : state)
            {
                // Each event is preceded by its Layout pass, as the GUI module sends them.
                RunPass(owner, OrvixEngine::EventType::Layout, &Rows);
                RunPass(owner, OrvixEngine::EventType::MouseMove, &Rows);
                RunPass(owner, OrvixEngine::EventType::Layout, &Rows);
                RunPass(owner, OrvixEngine::EventType::Repaint, &Rows);
            }
        });
    }

    // The same four passes by hand: each pass runs in the owner's control IDs and the clip, as the
    // script frame's passes do; each Layout pass measures every control's content with the native
    // style and places the rows, and every pass calls the native label and button of each row (the
    // button takes its control ID and filters the event in every pass; both draw on the repaint).
    void NoControls() {}

    void PlainLoopOf300Rects(benchmark::State& state)
    {
        StartScripts();
        // A GUI pass activates the skin, whose font the native styles then measure and draw with:
        // without it the loop would measure and draw no text whenever it runs before the GUI frame.
        OwnerGUIState scriptOwner;
        RunPass(scriptOwner, OrvixEngine::EventType::Layout, &NoControls);
        IMGUIState& gui = GetIMGUIState();
        GUIStyle style;
        style.m_FixedHeight = kRowHeight;
        style.m_StretchWidth = false;
        GUIContent content;
        for (char16_t unit : std::u16string(u"score"))
            content.m_Text.push_back(uint16_t(unit));
        std::vector<Rectf> rects(size_t(kRows) * 2);
        OwnerGUIState owner;
        const auto pass = [&](OrvixEngine::EventType type, bool measure) {
            InputEvent& event = gui.GetCurrentEvent();
            event.type = int32_t(type);
            gui.m_ClipStack.Begin(event);
            gui.BeginOwner(owner);
            for (int row = 0; row < kRows; ++row)
            {
                Rectf* rowRects = &rects[size_t(row) * 2];
                if (measure)
                {
                    const float y = float(row) * kRowHeight;
                    float x = 0.0f;
                    for (int control = 0; control < 2; ++control)
                    {
                        const float width = style.CalcSize(gui, content).x;
                        rowRects[control] = Rectf(x, y, width, kRowHeight);
                        x += width;
                    }
                }
                GUI::DoLabel(gui, rowRects[0], content, style);
                benchmark::DoNotOptimize(GUI::DoButton(gui, rowRects[1], content, style));
            }
            gui.EndOwner();
            gui.m_ClipStack.End(gui.GetCurrentEvent());
        };
        for (auto _ : state)
        {
            pass(OrvixEngine::EventType::Layout, true);
            pass(OrvixEngine::EventType::MouseMove, false);
            pass(OrvixEngine::EventType::Layout, true);
            pass(OrvixEngine::EventType::Repaint, false);
            benchmark::ClobberMemory();
        }
    }

    const char16_t* const kNames[] = { u"box", u"Button", u"TOGGLE", u"label", u"text-field", u"Text-Area", u"window", u"slider-h",
        u"slider-h-thumb", u"slider-v", u"slider-v-thumb", u"scrollbar-h", u"scrollbar-h-thumb", u"scrollbar-h-left",
        u"scrollbar-h-right", u"scrollbar-v", u"scrollbar-v-thumb", u"scrollbar-v-up", u"scrollbar-v-down", u"Scroll-View" };

    void SkinStyleNamed(benchmark::State& state)
    {
        StartScripts();
        OrvixEngine::GUISkin* skin = static_cast<OrvixEngine::GUISkin*>(Tarmic::ObjectNew(OrvixEngine::GUISkin::Class()));
        skin->Construct();
        // In collector memory, which keeps the names alive.
        Tarmic::Array<TarmicString*>* names = Tarmic::Array<TarmicString*>::New(uint32_t(std::size(kNames)));
        for (uint32_t i = 0; i < names->m_Length; ++i)
            (*names)[i] = Tarmic::StringNew(kNames[i]);
        Guarded(state, [&] {
            for (auto _ : state)
            {
                for (uint32_t i = 0; i < names->m_Length; ++i)
                    benchmark::DoNotOptimize(skin->StyleNamed((*names)[i]));
            }
        });
    }

    struct CaseInsensitiveHash
    {
        size_t operator()(const std::u16string& text) const
        {
            size_t hash = 1469598103934665603ull;
            for (char16_t unit : text)
                hash = (hash ^ size_t(unit < 128 ? std::tolower(int(unit)) : int(unit))) * 1099511628211ull;
            return hash;
        }
    };

    struct CaseInsensitiveEqual
    {
        bool operator()(const std::u16string& a, const std::u16string& b) const
        {
            if (a.size() != b.size())
                return false;
            for (size_t i = 0; i < a.size(); ++i)
            {
                const int left = a[i] < 128 ? std::tolower(int(a[i])) : int(a[i]);
                const int right = b[i] < 128 ? std::tolower(int(b[i])) : int(b[i]);
                if (left != right)
                    return false;
            }
            return true;
        }
    };

    void UnorderedMapStyleNamed(benchmark::State& state)
    {
        std::unordered_map<std::u16string, int, CaseInsensitiveHash, CaseInsensitiveEqual> table;
        int next = 0;
        for (const char16_t* name : kNames)
            table.emplace(name, next++);
        std::vector<std::u16string> names(std::begin(kNames), std::end(kNames));
        for (auto _ : state)
        {
            for (const std::u16string& name : names)
                benchmark::DoNotOptimize(table.find(name));
        }
    }

    constexpr int kScrolledLabels = 200;
    OrvixEngine::GUISkin* s_ScrollSkin = nullptr;
    OrvixEngine::GUIStyle* s_HorizontalBar = nullptr;
    OrvixEngine::GUIStyle* s_VerticalBar = nullptr;
    OrvixEngine::GUILayoutConstraints* s_AreaSize = nullptr;

    void Labels()
    {
        for (int label = 0; label < kScrolledLabels; ++label)
            OrvixEngine::GUILayout::Label(s_Content, s_Label, nullptr);
    }

    void ScrolledLabels()
    {
        OrvixEngine::GUI::set_skin(s_ScrollSkin);
        OrvixEngine::GUILayout::BeginScrollArea(OrvixEngine::Vector2::Make(0.0f, 600.0f), false, false, s_HorizontalBar, s_VerticalBar,
            OrvixEngine::GUIStyle::get_none(), s_AreaSize);
        Labels();
        OrvixEngine::GUILayout::EndScrollArea();
    }

    void PlainLabels()
    {
        OrvixEngine::GUI::set_skin(s_ScrollSkin);
        Labels();
    }

    // The skin whose part styles the bars are named after, and a 300 x 400 area for 4000 points of labels.
    void MakeScrollArea()
    {
        s_Label = FixedStyle();
        s_Content = OrvixEngine::GUIContent::New(Tarmic::StringNew(u"score"));
        s_ScrollSkin = static_cast<OrvixEngine::GUISkin*>(Tarmic::ObjectNew(OrvixEngine::GUISkin::Class()));
        s_ScrollSkin->Construct();
        s_HorizontalBar = OrvixEngine::GUIStyle::New();
        s_HorizontalBar->set_name(Tarmic::StringNew(u"scrollbar-h"));
        static_cast<GUIStyle*>(s_HorizontalBar->m_Ptr)->m_FixedHeight = 15.0f;
        s_VerticalBar = OrvixEngine::GUIStyle::New();
        s_VerticalBar->set_name(Tarmic::StringNew(u"scrollbar-v"));
        static_cast<GUIStyle*>(s_VerticalBar->m_Ptr)->m_FixedWidth = 15.0f;
        s_AreaSize = OrvixEngine::GUILayoutConstraints::New(2);
        (*s_AreaSize)[0] = OrvixEngine::GUILayout::FixedWidthOption(300.0f);
        (*s_AreaSize)[1] = OrvixEngine::GUILayout::FixedHeightOption(400.0f);
    }

    void LabelFrame(benchmark::State& state, void (*body)())
    {
        StartScripts();
        MakeScrollArea();
        OwnerGUIState owner;
        Guarded(state, [&] {
            for (auto _ : state)
            {
                RunPass(owner, OrvixEngine::EventType::Layout, body);
                RunPass(owner, OrvixEngine::EventType::MouseMove, body);
                RunPass(owner, OrvixEngine::EventType::Layout, body);
                RunPass(owner, OrvixEngine::EventType::Repaint, body);
            }
        });
    }

    void ScrollAreaFrameOf200Labels(benchmark::State& state) { LabelFrame(state, &ScrolledLabels); }
    void PlainFrameOf200Labels(benchmark::State& state) { LabelFrame(state, &PlainLabels); }

    BENCHMARK(LayoutFrameOf300Controls);
    BENCHMARK(ScrollAreaFrameOf200Labels);
    BENCHMARK(PlainFrameOf200Labels);
    BENCHMARK(PlainLoopOf300Rects);
    BENCHMARK(SkinStyleNamed);
    BENCHMARK(UnorderedMapStyleNamed);
}
