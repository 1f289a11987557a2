// System.Text.RegularExpressions.Regex: replacement over the PCRE2 engine, working on the UTF-16
// text directly. Replacement strings use $1, ${name} and $$.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
    namespace Text
    {
        namespace RegularExpressions
        {
            struct Regex : TarmicObject
            {
                TARMIC_CLASS(Regex, TarmicObject, "System.Text.RegularExpressions", "Regex")
                TARMIC_FIELD(TarmicString*, _pattern, Tarmic::kFieldPrivate)
                // The compiled pattern: native memory, freed by the finalizer.
                TARMIC_FIELD(void*, _code, Tarmic::kFieldPrivate)
                TARMIC_CONSTRUCTOR(Construct)
                TARMIC_METHOD_NAMED("Replace", ReplaceAll)
                TARMIC_METHOD_NAMED("Replace", ReplaceStatic)
                TARMIC_METHOD(IsMatch)
                TARMIC_FINALIZER(Finalize)

                static Regex* New(TarmicString* pattern);
                // An invalid pattern raises ArgumentException with the engine's reason and offset.
                void Construct(TarmicString* pattern);
                TarmicString* ReplaceAll(TarmicString* input, TarmicString* replacement);
                static TarmicString* ReplaceStatic(TarmicString* input, TarmicString* pattern, TarmicString* replacement);
                bool IsMatch(TarmicString* input);
                void Finalize();
            };
        }
    }
}

TARMIC_EXTERN_TABLE(System::Text::RegularExpressions::Regex)
