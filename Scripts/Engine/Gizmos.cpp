// The Gizmos wrappers.
#include "Scripts/Engine/Gizmos.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    void Gizmos::DrawLine(Vector3 from, Vector3 to) { CallInternal<InternalCalls::Gizmos_DrawLine>(from, to); }
    void Gizmos::set_color(Color value) { CallInternal<InternalCalls::Gizmos_set_color>(value); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Gizmos)
