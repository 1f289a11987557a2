// The graphics script tests' world: the null device, a 640x480 screen, the render manager, the
// graphics classes' script classes by class ID, and game objects with cameras and renderers.
#pragma once

#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicString.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"

class GameObject;
class MeshRenderer;

class GraphicsTestScreen : public ScreenManager
{
public:
    int32_t GetWidth() override { return width; }
    int32_t GetHeight() override { return height; }
    float GetDPI() override { return 326.0f; }
    bool GetFullscreen() override { return fullscreen; }
    int32_t width = 640;
    int32_t height = 480;
    bool fullscreen = true;
};

struct GraphicsScriptWorld
{
    GraphicsScriptWorld();
    ~GraphicsScriptWorld();
    GraphicsScriptWorld(const GraphicsScriptWorld&) = delete;
    GraphicsScriptWorld& operator=(const GraphicsScriptWorld&) = delete;

    GameObject& MakeObject(const char* name, const Vector3f& position);
    // At the position, looking along +z with a 60-degree field of view.
    Camera& MakeCamera(const Vector3f& position, float depth = 0.0f);
    MeshRenderer& MakeRenderer(const char* name);

    GraphicsTestScreen screen;
    std::vector<GameObject*> objects;
};

template<class T>
T* ScriptOf(Object* native)
{
    return native != nullptr ? static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native))) : nullptr;
}

// The message of a raised script exception; empty for none.
inline std::string ScriptExceptionMessage(TarmicObject* exception)
{
    return exception != nullptr ? Tarmic::StringToUTF8(static_cast<System::Exception*>(exception)->get_Message()) : std::string();
}
