// What the game's scene writers share: the parts one scene makes (the kit, the objects, the UI
// scripts, the labels' font) with the shapes, cameras, canvases, rects and labels they are made of,
// and the rect placements the scenes' layouts are written in.
#pragma once

#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Text/Font.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/Text.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/GameScenes.h"
#include "tools/DefaultData/Game/GameTextures.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/UiTreeData.h"
#include "tools/DefaultData/TextScene.h"
#include "tools/DefaultData/UIScene.h"
#include "tools/DefaultData/UISceneLayout.h"

namespace SceneKit
{
    // The ice's half width, as the rink's pieces have it.
    constexpr float kHalfWidth = 7.0f;
    // The screen the game's canvases are laid out for, in canvas units. Each canvas scales with the
    // screen so that this whole area stays in view: on another aspect ratio the canvas grows in one
    // direction, and the layout, anchored to its sides, keeps its proportions.
    constexpr float kReferenceWidth = 640.0f;
    constexpr float kReferenceHeight = 360.0f;
    constexpr int32_t kMatchExpand = 1;

    // Everything one scene makes, for the writer and then for destruction.
    struct SceneParts
    {
        CharacterKit kit;
        std::vector<GameObject*> made;
        std::vector<Object*> settings;
        UIScriptAssets uiScripts;
        std::vector<Object*> uiMade;
        Object* font = nullptr;
        bool ok = true;

        bool Start()
        {
            ok = kit.Make();
            font = ok ? Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreateNormal) : nullptr;
            ok = ok && font != nullptr && AddRenderSettings(settings) != nullptr;
            return ok;
        }

        GameObject* Root(const char* name, const Vector3f& at)
        {
            GameObject* node = ok ? Node(name, nullptr, at, made) : nullptr;
            ok = node != nullptr;
            return node;
        }

        GameObject* Shape(GameObject* parent, const char* name, const Vector3f& at, const Vector3f& size, const unsigned char rgb[3])
        {
            Orvix::Material* material = ok ? kit.FlatMaterial(name, rgb) : nullptr;
            GameObject* box = material != nullptr ? Box(kit, name, parent, at, size, material, made) : nullptr;
            ok = box != nullptr;
            return box;
        }

        GameObject* Shape(GameObject* parent, const char* name, const Vector3f& at, const Vector3f& size, GameTexture look, float tilesU, float tilesV)
        {
            Orvix::Material* material = ok ? MakeGameMaterial(kit.shader, name, look, tilesU, tilesV, kit.assets) : nullptr;
            GameObject* box = material != nullptr ? Box(kit, name, parent, at, size, material, made) : nullptr;
            ok = box != nullptr;
            return box;
        }

        template<class T>
        T* Behaviour(GameObject* host)
        {
            T* behaviour = ok && host != nullptr ? AddBehaviour<T>(kit, *host) : nullptr;
            ok = behaviour != nullptr;
            return behaviour;
        }

        // A camera looking from the position to the target, enabled or not.
        GameObject* Camera(const char* name, const Vector3f& position, const Vector3f& target, bool enabled)
        {
            GameObject* camera = ok ? MakeSceneCamera(position, target) : nullptr;
            ok = camera != nullptr;
            if (!ok)
                return nullptr;
            made.push_back(camera);
            camera->SetName(name);
            ::Camera* lens = camera->QueryComponent<::Camera>();
            lens->SetBackgroundColor(ColorRGBAf(0.55f, 0.7f, 0.9f, 1.0f));
            lens->SetFieldOfView(kRunCameraFieldOfView);
            lens->SetEnabled(enabled);
            return camera;
        }

        // The objects of the data file at the scene's top: the rink's backdrop and the sun, the
        // start-up scene's camera and loader.
        void Described(const std::string& path)
        {
            UiTreeDesc tree;
            ok = ok && LoadUiTree(path, {}, tree) && BuildSceneTree(tree, MenuContentTools{ kit, uiScripts, font, ok }, made, {});
            if (!ok)
                ErrorString("The scene's objects of " + path + " cannot be made");
        }

        // A screen-space canvas scaled with the screen from the reference size; one that takes
        // touches has its raycaster and the event system with its input modules.
        GameObject* Canvas(const char* name, bool touches)
        {
            UICanvasSettings settings;
            GameObject* canvas = ok ? MakeUICanvas(name, settings) : nullptr;
            ok = canvas != nullptr;
            if (canvas != nullptr)
                made.push_back(canvas);
            TarmicBehaviour* scaler = ok ? AddUICanvasScalerWithScreen(*canvas, Vector2f(kReferenceWidth, kReferenceHeight), 0.0f, uiScripts) : nullptr;
            ok = scaler != nullptr && SetUIField(scaler, "m_ScreenMatchMode", &kMatchExpand);
            if (!ok || !touches)
                return canvas;
            GameObject* events = CreateGameObject("EventSystem", "Transform", nullptr);
            ok = events != nullptr && AddUIGraphicRaycaster(*canvas, uiScripts) != nullptr && AddUIEventSystem(*events, uiScripts) != nullptr &&
                AddUIInputModules(*events, uiScripts);
            if (events != nullptr)
                made.push_back(events);
            return ok ? canvas : nullptr;
        }

        GameObject* Rect(const char* name, GameObject* parent, const UIRectSettings& settings)
        {
            GameObject* rect = ok ? MakeUIRect(name, settings, parent) : nullptr;
            ok = rect != nullptr;
            return rect;
        }

        template<class T>
        T* Graphic(GameObject* host)
        {
            ok = ok && host != nullptr && AddUICanvasRenderer(*host) != nullptr;
            return Behaviour<T>(host);
        }

        OrvixEngine::UI::Text* Label(GameObject* parent, const char* name, const UIRectSettings& place, const char* text, int32_t size,
            OrvixEngine::TextAnchor alignment = OrvixEngine::TextAnchor::MiddleCenter)
        {
            return LabelOn(Rect(name, parent, place), text, size, alignment);
        }

        // The label's text on a rect of its own, for a behaviour there that reads it.
        OrvixEngine::UI::Text* LabelOn(GameObject* host, const char* text, int32_t size, OrvixEngine::TextAnchor alignment = OrvixEngine::TextAnchor::MiddleCenter)
        {
            OrvixEngine::UI::Text* label = Graphic<OrvixEngine::UI::Text>(host);
            if (label == nullptr)
                return nullptr;
            label->m_Text = Tarmic::StringNewUTF8(text);
            label->m_FontSettings->m_Font = Wrap<OrvixEngine::Font>(font);
            label->m_FontSettings->m_FontSize = size;
            label->m_FontSettings->m_Alignment = alignment;
            label->m_Color = OrvixEngine::Color::Make(0.08f, 0.12f, 0.35f, 1.0f);
            return label;
        }

        bool Write(SerializedFileWriter& writer)
        {
            if (!ok || !MapToBuiltinFont(writer, font) || !MapUIDefaultShader(writer, nullptr, uiMade) || !uiScripts.Add(writer))
                return false;
            std::vector<Object*> objects;
            for (GameObject* root : made)
                if (TransformOf(root)->GetParent() == nullptr)
                    CollectHierarchy(*root, objects);
            return writer.AddObjects(kit.assets) && writer.AddObjects(settings) && writer.AddObjects(objects);
        }

        ~SceneParts()
        {
            DestroySceneMade(made, kit, settings);
            for (Object* object : uiScripts.GetScripts())
                DestroySingleObject(object);
            for (Object* object : uiMade)
                DestroySingleObject(object);
            if (font != nullptr)
                DestroySingleObject(font);
        }
    };

    // The behaviour of the script class on the object, and its script object.
    inline TarmicBehaviour* BehaviourOf(GameObject& host, ScriptingClassPtr klass)
    {
        for (size_t i = 0; i < host.GetComponentCount(); ++i)
            if (TarmicBehaviour* behaviour = dynamic_cast<TarmicBehaviour*>(host.GetComponentPtrAtIndex(i)))
                if (TarmicObject* instance = static_cast<TarmicObject*>(behaviour->GetInstance()); instance != nullptr && instance->m_Class == klass)
                    return behaviour;
        return nullptr;
    }

    template<class T>
    T* ScriptBehaviourOf(GameObject& host)
    {
        TarmicBehaviour* behaviour = BehaviourOf(host, T::Class());
        return behaviour != nullptr ? static_cast<T*>(static_cast<TarmicObject*>(behaviour->GetInstance())) : nullptr;
    }

    inline UIRectSettings Place(const Vector2f& anchorMin, const Vector2f& anchorMax, const Vector2f& position, const Vector2f& size)
    {
        UIRectSettings settings;
        settings.anchorMin = anchorMin;
        settings.anchorMax = anchorMax;
        settings.pivot = Vector2f((anchorMin.x + anchorMax.x) / 2.0f, (anchorMin.y + anchorMax.y) / 2.0f);
        settings.anchoredPosition = position;
        settings.sizeDelta = size;
        return settings;
    }

    inline UIRectSettings Stretch()
    {
        return Place(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f));
    }

    inline UIRectSettings Centred(const Vector2f& anchor, const Vector2f& size)
    {
        return Place(anchor, anchor, Vector2f(0.0f, 0.0f), size);
    }

    inline OrvixEngine::Transform* RectOf(GameObject* object) { return object != nullptr ? Wrap<OrvixEngine::Transform>(TransformOf(object)) : nullptr; }
}
