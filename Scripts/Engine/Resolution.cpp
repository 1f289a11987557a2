// Resolution's text form.
#include "Scripts/Engine/Resolution.h"

#include <string>

#include "Platform/Tarmic/TarmicString.h"

namespace OrvixEngine
{
    TarmicString* Resolution::ToString()
    {
        // The numbers are written without padding or digit grouping, and unset zero fields give "0
        // x 0 @ 0Hz".
        const std::string text = std::to_string(m_Width) + " x " + std::to_string(m_Height) + " @ " + std::to_string(m_RefreshRate) + "Hz";
        return Tarmic::StringNewUTF8(text.c_str());
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Resolution)
