// Gizmos draw nothing on the device.
#include "Runtime/ScriptAPI/GizmosBindings.h"

namespace GizmosBindings
{
    void DrawLine(OrvixEngine::Vector3&, OrvixEngine::Vector3&) {}
    void SetColor(OrvixEngine::Color&) {}
}
