// The player program on the real engine that walks the game by a walk file and reports what its
// screens show. ORVIX_LAYOUT_WALK names the walk, one step a line, each at the count of presented
// frames it names:
//
//   <frame> tap <object name>     a one-frame tap on the middle of the first active rect of that name
//   <frame> tapat <x> <y>         a one-frame tap at the screen point, fractions from the top-left corner
//   <frame> shot <screen name>    the screen's capture and its report, both in ORVIX_LAYOUT_OUT
//   <frame> await <object name> <frames> <screen name>
//                                 from that frame on, the shot once the first active object of that
//                                 name has been active for that many frames
//
// In place of a frame count, "<screen name>+<frames>" names the frame that many frames after that
// screen's shot.
//
// A shot asks for the capture of the next presented frame and writes "<screen name>.txt" on that
// frame: a line "S <width> <height>", then for every text that draws (active, enabled, not empty,
// not faded out, not wholly outside the rect masks above it) a line
//   T <path> <rect x0 y0 x1 y1> <ink x0 y0 x1 y1> <r g b a> <sorting order> <render order> <depth>
//     <rect width height> <preferred width height> <horizontal overflow> <vertical overflow> <text>
// and for every image that draws a line
//   I <path> <rect x0 y0 x1 y1> <r g b a> <sorting order> <render order> <depth> <framed>
// where framed is 1 for a sliced sprite, whose middle may show what lies below.
// Screen points are pixels from the top-left corner; sizes are canvas units; fields are separated
// by tabs and a text's tabs and line breaks are written as spaces. A step that cannot be carried out
// is printed as "layout-walk: <what>" and the walk goes on.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/OrvixViewInput.h"
#include "Classes/PlayerProgram.h"
#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostInputHooks.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Masking.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Support/BuildPaths.h"

namespace
{
    struct Step
    {
        int frame = 0;
        // A step after a shot: the shot's screen; its frame is then the offset from the shot's.
        std::string after;
        std::string kind;
        std::string argument;
        float x = 0.0f, y = 0.0f;
        // An await's delay and screen, and the frames its object has been active.
        int delay = 0;
        std::string screen;
        int seen = 0;
        bool done = false;
    };

    template<class T>
    T* Wrap(Object* object)
    {
        return object == nullptr ? nullptr : static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(object)));
    }

    std::vector<Step> s_Steps;
    std::string s_Out;
    void Report(const std::string& screen);
    int s_Frame = 0;
    std::string s_PendingShot;
    // The frame of each shot taken.
    std::vector<std::pair<std::string, int>> s_ShotFrames;

    // The frame the step is due on; -1 while the shot it follows has not been taken.
    int DueFrame(const Step& step)
    {
        if (step.after.empty())
            return step.frame;
        for (const auto& [screen, frame] : s_ShotFrames)
            if (screen == step.after)
                return frame + step.frame;
        return -1;
    }
    // A tap in progress: its finger goes up on the next frame.
    bool s_FingerDown = false;
    float s_TapX = 0.0f, s_TapY = 0.0f;

    void ReadWalk()
    {
        const char* walk = std::getenv("ORVIX_LAYOUT_WALK");
        const char* out = std::getenv("ORVIX_LAYOUT_OUT");
        if (walk == nullptr || out == nullptr)
            return;
        s_Out = out;
        std::ifstream in(walk);
        std::string line;
        while (std::getline(in, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream words(line);
            Step step;
            std::string when;
            words >> when >> step.kind;
            const size_t plus = when.find('+');
            if (plus != std::string::npos)
                step.after = when.substr(0, plus);
            step.frame = std::atoi(when.c_str() + (plus != std::string::npos ? plus + 1 : 0));
            if (step.kind == "tapat")
                words >> step.x >> step.y;
            else if (step.kind == "await")
                words >> step.argument >> step.delay >> step.screen;
            else
                words >> step.argument;
            if (!words.fail())
                s_Steps.push_back(step);
            else
                std::printf("layout-walk: a line that does not read: %s\n", line.c_str());
        }
    }

    void Finger(HostFingerEvent::Phase phase, float x, float y)
    {
        HostFingerEvent finger = {};
        finger.phase = phase;
        finger.touchID = 77;
        finger.fingerID = 77;
        finger.x = x;
        finger.y = y;
        finger.pressure = 1.0f;
        HandleHostFinger(finger);
    }

    std::string PathOf(GameObject& object)
    {
        std::string path = object.GetName();
        for (Transform* parent = object.QueryComponent<Transform>()->GetParent(); parent != nullptr; parent = parent->GetParent())
            path = std::string(parent->GetGameObject().GetName()) + "/" + path;
        return path;
    }

    float ScreenWidth() { return float(GetScreenManager().GetWidth()); }
    float ScreenHeight() { return float(GetScreenManager().GetHeight()); }

    // The rect's corners on the screen: x0 y0 x1 y1 from the top-left corner.
    struct Box
    {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    Box ScreenBox(OrvixEngine::RectTransform* rect)
    {
        Tarmic::Array<OrvixEngine::Vector3>* corners = Tarmic::Array<OrvixEngine::Vector3>::New(4);
        rect->GetWorldCorners(corners);
        Box box{ 1e9f, 1e9f, -1e9f, -1e9f };
        for (uint32_t i = 0; i < 4; ++i)
        {
            const OrvixEngine::Vector3 c = (*corners)[i];
            box.x0 = std::min(box.x0, c.x);
            box.x1 = std::max(box.x1, c.x);
            box.y0 = std::min(box.y0, ScreenHeight() - c.y);
            box.y1 = std::max(box.y1, ScreenHeight() - c.y);
        }
        return box;
    }

    // The script object of the first behaviour on the object whose class is the given one.
    TarmicObject* ScriptOf(Object* object, ScriptingClassPtr klass, TarmicBehaviour** behaviour = nullptr)
    {
        TarmicBehaviour* host = dynamic_cast<TarmicBehaviour*>(object);
        TarmicObject* instance = host != nullptr ? static_cast<TarmicObject*>(host->GetInstance()) : nullptr;
        if (instance == nullptr || instance->m_Class != klass)
            return nullptr;
        if (behaviour != nullptr)
            *behaviour = host;
        return instance;
    }

    GameObject* FindActive(const std::string& name)
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(GameObject::kClassID, objects, true);
        for (Object* object : objects)
        {
            GameObject* candidate = static_cast<GameObject*>(object);
            if (name == candidate->GetName() && candidate->IsActiveInHierarchy())
                return candidate;
        }
        return nullptr;
    }

    // The text's font size in screen pixels: its size in the rect's units, scaled as the rect is
    // from its own units to the screen (a card shrunk by its carousel draws its text small).
    float DrawnSize(OrvixEngine::UI::Text& text, const Box& screen, const OrvixEngine::Rect& local)
    {
        const float scale = local.m_Height > 0.0f ? (screen.y1 - screen.y0) / local.m_Height : 0.0f;
        return static_cast<float>(text.get_fontSize()) * scale;
    }

    std::string Flat(std::string text)
    {
        for (char& c : text)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        return text;
    }

    // The canvas that draws the object, and where it draws among the others.
    struct Order
    {
        int sorting = 0, render = 0;
        float alpha = 1.0f;
        bool drawn = false;
        // The screen box that the enabled rect masks above the object leave it, the whole screen
        // without one.
        Box clip{ -1e9f, -1e9f, 1e9f, 1e9f };
    };

    // What of the box a mask's clip leaves; empty (x1 <= x0 or y1 <= y0) when the box lies outside it.
    Box Clipped(const Box& box, const Box& clip)
    {
        return Box{ std::max(box.x0, clip.x0), std::max(box.y0, clip.y0), std::min(box.x1, clip.x1), std::min(box.y1, clip.y1) };
    }

    bool IsEmpty(const Box& box) { return box.x1 <= box.x0 || box.y1 <= box.y0; }

    Order OrderOf(GameObject& object)
    {
        Order order;
        for (Transform* at = object.QueryComponent<Transform>(); at != nullptr; at = at->GetParent())
            if (UI::Canvas* canvas = at->GetGameObject().QueryComponent<UI::Canvas>())
            {
                order.drawn = canvas->GetEnabled();
                order.sorting = canvas->GetSortingOrder();
                order.render = canvas->GetRenderOrder();
                break;
            }
        order.alpha = UI::MultiplyCanvasGroupAlphas(object.QueryComponent<Transform>(), nullptr);
        for (Transform* at = object.QueryComponent<Transform>()->GetParent(); at != nullptr; at = at->GetParent())
        {
            GameObject& holder = at->GetGameObject();
            for (size_t i = 0; i < holder.GetComponentCount(); ++i)
            {
                TarmicBehaviour* behaviour = nullptr;
                if (TarmicObject* mask = ScriptOf(holder.GetComponentPtrAtIndex(i), OrvixEngine::UI::RectMask2D::Class(), &behaviour))
                    if (behaviour->GetEnabled())
                        order.clip = Clipped(order.clip, ScreenBox(static_cast<OrvixEngine::UI::RectMask2D*>(mask)->get_rectTransform()));
            }
        }
        return order;
    }

    void Report(const std::string& screen)
    {
        std::ofstream out(s_Out + "/" + screen + ".txt");
        out << "S\t" << ScreenWidth() << "\t" << ScreenHeight() << "\n";
        std::vector<Object*> behaviours;
        Object::FindObjectsOfType(TarmicBehaviour::kClassID, behaviours, true);
        for (Object* object : behaviours)
        {
            TarmicBehaviour* behaviour = nullptr;
            if (TarmicObject* script = ScriptOf(object, OrvixEngine::UI::Text::Class(), &behaviour))
            {
                auto* text = static_cast<OrvixEngine::UI::Text*>(script);
                GameObject& host = behaviour->GetGameObject();
                const std::string content = text->m_Text != nullptr ? Tarmic::StringToUTF8(text->m_Text) : std::string();
                const Order order = OrderOf(host);
                const float alpha = text->m_Color.a * order.alpha;
                if (!behaviour->GetEnabled() || !host.IsActiveInHierarchy() || !order.drawn || content.find_first_not_of(" ") == std::string::npos || alpha < 0.05f)
                    continue;
                OrvixEngine::RectTransform* rect = text->get_rectTransform();
                const Box box = ScreenBox(rect);
                // A text a mask hides whole draws nothing.
                if (IsEmpty(Clipped(box, order.clip)))
                    continue;
                const OrvixEngine::Rect local = rect->GetRect();
                // The ink: the generated glyphs' corners, in the rect's own units.
                Box ink{ 1e9f, 1e9f, -1e9f, -1e9f };
                OrvixEngine::TextGenerator* generator = text->get_cachedRenderGenerator();
                System::Collections::Generic::List<OrvixEngine::UIVertex>* verts = generator != nullptr ? generator->get_verts() : nullptr;
                const float perPixel = 1.0f / text->get_pixelsPerUnit();
                OrvixEngine::Transform* transform = Wrap<OrvixEngine::Transform>(host.QueryComponent<Transform>());
                for (int32_t i = 0; verts != nullptr && i + 4 <= verts->get_Count(); ++i)
                {
                    const OrvixEngine::Vector3 v = verts->get_Item(i).position;
                    const OrvixEngine::Vector3 world = transform->TransformPoint(OrvixEngine::Vector3{ v.x * perPixel, v.y * perPixel, 0.0f });
                    ink.x0 = std::min(ink.x0, world.x);
                    ink.x1 = std::max(ink.x1, world.x);
                    ink.y0 = std::min(ink.y0, ScreenHeight() - world.y);
                    ink.y1 = std::max(ink.y1, ScreenHeight() - world.y);
                }
                if (ink.x1 < ink.x0)
                    ink = box;
                out << "T\t" << PathOf(host) << "\t" << box.x0 << "\t" << box.y0 << "\t" << box.x1 << "\t" << box.y1 << "\t" << ink.x0 << "\t" << ink.y0 << "\t"
                    << ink.x1 << "\t" << ink.y1 << "\t" << text->m_Color.r << "\t" << text->m_Color.g << "\t" << text->m_Color.b << "\t" << alpha << "\t"
                    << order.sorting << "\t" << order.render << "\t" << text->get_depth() << "\t" << local.m_Width << "\t" << local.m_Height << "\t"
                    << text->get_preferredWidth() << "\t" << text->get_preferredHeight() << "\t" << int(text->get_horizontalOverflow()) << "\t"
                    << int(text->get_verticalOverflow()) << "\t" << DrawnSize(*text, box, local) << "\t" << Flat(content) << "\n";
            }
            else if (TarmicObject* image = ScriptOf(object, OrvixEngine::UI::Image::Class(), &behaviour))
            {
                auto* graphic = static_cast<OrvixEngine::UI::Image*>(image);
                GameObject& host = behaviour->GetGameObject();
                const Order order = OrderOf(host);
                const float alpha = graphic->m_Color.a * order.alpha;
                if (!behaviour->GetEnabled() || !host.IsActiveInHierarchy() || !order.drawn || alpha < 0.05f)
                    continue;
                const Box box = ScreenBox(graphic->get_rectTransform());
                if (IsEmpty(Clipped(box, order.clip)))
                    continue;
                out << "I\t" << PathOf(host) << "\t" << box.x0 << "\t" << box.y0 << "\t" << box.x1 << "\t" << box.y1 << "\t" << graphic->m_Color.r << "\t"
                    << graphic->m_Color.g << "\t" << graphic->m_Color.b << "\t" << alpha << "\t" << order.sorting << "\t" << order.render << "\t"
                    << graphic->get_depth() << "\t" << (graphic->m_Sprite != nullptr && graphic->m_DrawMode == OrvixEngine::UI::ImageDrawMode::Sliced ? 1 : 0)
                    << "\n";
            }
        }
    }

    void Walk(const char* mark)
    {
        if (std::string(mark) != "PresentFrame" || s_Out.empty())
            return;
        ++s_Frame;
        if (s_FingerDown)
        {
            Finger(HostFingerEvent::kUp, s_TapX, s_TapY);
            s_FingerDown = false;
        }
        if (!s_PendingShot.empty())
        {
            Report(s_PendingShot);
            s_PendingShot.clear();
        }
        for (Step& step : s_Steps)
        {
            const int due = DueFrame(step);
            if (step.kind == "await" && !step.done && due >= 0 && due <= s_Frame && s_PendingShot.empty())
            {
                step.seen = FindActive(step.argument) != nullptr ? step.seen + 1 : 0;
                if (step.seen > step.delay)
                {
                    step.done = true;
                    GetEngineEntryPoints().requestScreenCapture((s_Out + "/" + step.screen + ".png").c_str());
                    s_PendingShot = step.screen;
                    s_ShotFrames.emplace_back(step.screen, s_Frame);
                }
                continue;
            }
            if (due != s_Frame)
                continue;
            if (step.kind == "shot")
            {
                GetEngineEntryPoints().requestScreenCapture((s_Out + "/" + step.argument + ".png").c_str());
                s_PendingShot = step.argument;
                s_ShotFrames.emplace_back(step.argument, s_Frame);
            }
            else if (step.kind == "tap" || step.kind == "tapat")
            {
                float x = step.x, y = step.y;
                if (step.kind == "tap")
                {
                    GameObject* target = FindActive(step.argument);
                    if (target == nullptr)
                    {
                        std::printf("layout-walk: frame %d: no active object %s to tap\n", s_Frame, step.argument.c_str());
                        continue;
                    }
                    const Box box = ScreenBox(Wrap<OrvixEngine::RectTransform>(target->QueryComponent<Transform>()));
                    x = (box.x0 + box.x1) / 2.0f / ScreenWidth();
                    y = (box.y0 + box.y1) / 2.0f / ScreenHeight();
                }
                Finger(HostFingerEvent::kDown, x, y);
                s_FingerDown = true;
                s_TapX = x;
                s_TapY = y;
            }
        }
    }

    // An awaited screen that never came is a step not carried out.
    void ReportMissedAwaits()
    {
        for (const Step& step : s_Steps)
            if (step.kind == "await" && !step.done)
                std::printf("layout-walk: %s never showed for the shot %s\n", step.argument.c_str(), step.screen.c_str());
        std::fflush(stdout);
    }
}

int main(int argc, char** argv)
{
    ReadWalk();
    std::atexit(&ReportMissedAwaits);
    SetFrameTraceRecorder(&Walk);
    // A walk counts presented frames, so it need not wait for the display link's real ticks. Every
    // frame is drawn: what the walk shows next can depend on what was drawn before (an animation
    // that stops while its renderer is not seen).
    VirtualHeadlessClock clock;
    return RunPlayerProgram(argc, argv, BuildPaths::kDefaultBundlePath, GetEngineEntryPoints(), &clock);
}
