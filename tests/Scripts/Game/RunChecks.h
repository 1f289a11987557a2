// What the run operations' scenarios read and build: a text mesh's text, the analytics events the
// stand-in recorded, and a box on a layer as the rink's pieces carry them.
#pragma once

#include <string>

#include "Platform/Services/Analytics/AnalyticsTesting.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Text/TextMesh.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ValueTypes.h"

namespace GamePlayer
{
    inline std::string MeshText(OrvixEngine::TextMesh* mesh)
    {
        return static_cast<TextRenderingPrivate::TextMesh*>(static_cast<Object*>(mesh->m_CachedPtr))->GetText();
    }

    // Recorded analytics events whose line starts with the prefix ("event run_end").
    inline int CountAnalyticsEvents(const char* prefix)
    {
        int count = 0;
        for (const std::string& line : AnalyticsKit::Testing::GetAnalyticsLog())
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    // A unit box collider on the layer at the point.
    inline OrvixEngine::GameObject* MakeBoxOnLayer(const char* name, int32_t layer, OrvixEngine::Vector3 at)
    {
        ::GameObject* native = CreateGameObject(name, "Transform", "BoxCollider", nullptr);
        native->SetLayer(static_cast<uint32_t>(layer));
        native->QueryComponent<Transform>()->SetPosition(Vector3f(at.x, at.y, at.z));
        native->QueryComponent<BoxCollider>()->SetSize(Vector3f(1.0f, 1.0f, 1.0f));
        return static_cast<OrvixEngine::GameObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
    }
}
