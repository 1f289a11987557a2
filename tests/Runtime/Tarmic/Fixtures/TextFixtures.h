// A text fixture of the "BehaviourFixtures.dll" assembly: script code as a game would write it,
// reading the built-in font through a stored field, making a font from the installed names, asking it for glyphs, laying a string out twice through a
// text generator and setting the text of the text mesh beside it. It logs what it sees through
// Debug.Log, each line starting "text-run ".
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Object.h"

namespace Fixtures
{
    struct TextUser : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TextUser, OrvixEngine::TarmicBehaviour, "Fixtures", "TextUser")
        // Stored as a reference to the built-in font.
        TARMIC_FIELD(OrvixEngine::Font*, m_BuiltinFont, Tarmic::kFieldPublic)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)

        // The text the text mesh is given.
        static constexpr const char* kScriptedText = "Scripted 42";

        void Start();
        // Logs how many texture rebuilds the subscriber heard, once, on the second frame.
        void Update();
    };
}
