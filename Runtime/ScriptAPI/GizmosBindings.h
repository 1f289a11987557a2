// The engine side of the Gizmos internal calls: accepted, and nothing is drawn or stored.
#pragma once

#include "Scripts/Engine/ValueTypes.h"

namespace GizmosBindings
{
    void DrawLine(OrvixEngine::Vector3& from, OrvixEngine::Vector3& to);
    void SetColor(OrvixEngine::Color& color);
}
