// The engine exception's constructors: each sets the engine's result code.
#include "Scripts/Engine/OrvixException.h"

#include "Platform/Tarmic/TarmicString.h"

namespace OrvixEngine
{
    // Fills the exception's fields directly in three constructors, which take nothing, a message,
    // or a message and the exception behind it. None of them calls a base constructor, so each has
    // to set _HResult itself.
    void OrvixException::Construct()
    {
        _message = Tarmic::StringNewUTF8(kDefaultMessage);
        _HResult = kResultCode;
    }

    void OrvixException::ConstructWithMessage(TarmicString* message)
    {
        _message = message;
        _HResult = kResultCode;
    }

    void OrvixException::ConstructWithInner(TarmicString* message, System::Exception* innerException)
    {
        _message = message;
        _innerException = innerException;
        _HResult = kResultCode;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::OrvixException)
