// What the graphics tests share: UI objects with a rect transform and a canvas renderer, canvases,
// sprites made in code, and the shared builder's content read back after a build.
#pragma once

#include <vector>

#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/UI/Graphics/Graphic.h"
#include "tests/Scripts/UI/UIScriptsTestEnvironment.h"

namespace UITests
{
    class UIGraphicsTest : public UIScriptTest
    {
    protected:
        // Textures are made on the null device.
        void SetUp() override;
        void TearDown() override;
        // Centred on its parent (anchors and pivot 0.5), so its rect is (-w/2, -h/2, w, h).
        GameObject& MakeUIObject(const char* name, float width, float height, GameObject* parent = nullptr);
        OrvixEngine::RectTransform* RectOf(GameObject& object);
        OrvixEngine::Canvas* AddCanvas(GameObject& object);
        template<class T>
        T* AddUI(GameObject& object)
        {
            return AddScriptAs<T>(object);
        }
        // A white sprite over the whole texture; the border is (left, bottom, right, top) in pixels.
        static OrvixEngine::Sprite* MakeSprite(int32_t width, int32_t height, OrvixEngine::Vector4 border, float pixelsPerUnit = 100.0f);
        // The graphic's own build into the shared builder, read back as its vertices.
        static std::vector<OrvixEngine::UIVertex> Build(OrvixEngine::UI::Graphic* graphic);
        static std::vector<OrvixEngine::UIVertex> Vertices(OrvixEngine::UI::VertexHelper* builder);
    };

    // The area of the quads, four vertices each, in the order they were added.
    float QuadArea(const std::vector<OrvixEngine::UIVertex>& vertices);
}
