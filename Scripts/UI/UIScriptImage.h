// The image the UI library's script classes register into.
#pragma once

namespace OrvixEngine::UI
{
    inline constexpr const char* kUIImageName = "OrvixEngine.UI.dll";
}
