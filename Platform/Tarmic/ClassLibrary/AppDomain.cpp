// The domain's unhandled-exception event and the lookup of classes by assembly-qualified name.
#include "Platform/Tarmic/ClassLibrary/AppDomain.h"

#include <string>
#include <string_view>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"

namespace
{
    // Resolves type names written as text to runtime classes and passes uncaught exceptions to the
    // domain's event. ClassFromAssemblyQualifiedName splits the text into type, array suffix and
    // assembly, and FindInImage then looks the type up in one image or in several by turn;
    // Type::GetTypeByName is the script-side way in. The event goes through the one domain object
    // in s_CurrentDomain, which get_CurrentDomain creates and RaiseUnhandledExceptionEvent only
    // reads.
    std::string_view Trim(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return text;
    }

    // A class of the image by its full name, nested parts after "+".
    TarmicClass* FindInImage(const TarmicImage* image, std::string_view fullName)
    {
        // Accepting null here lets callers pass on the result of an image lookup unchecked.
        if (image == nullptr)
            return nullptr;
        // For "A.B.C+D+E" the namespace is "A.B", the outer class "C", and the loop then steps to
        // D and E. The last dot is sought before the first "+" only, so a dot in a nested name
        // isn't taken for a namespace.
        const size_t plus = fullName.find('+');
        const std::string_view outerName = fullName.substr(0, plus);
        const size_t dot = outerName.rfind('.');
        // Copied into strings because ClassFromName takes C strings, and a view into the middle of
        // the name has no terminator.
        const std::string nameSpace(dot == std::string_view::npos ? std::string_view() : outerName.substr(0, dot));
        const std::string name(dot == std::string_view::npos ? outerName : outerName.substr(dot + 1));
        TarmicClass* klass = Tarmic::ClassFromName(image, nameSpace.c_str(), name.c_str());
        std::string_view rest = plus == std::string_view::npos ? std::string_view() : fullName.substr(plus + 1);
        while (klass != nullptr && !rest.empty())
        {
            const size_t next = rest.find('+');
            const std::string_view nestedName = rest.substr(0, next);
            TarmicClass* nested = nullptr;
            // Nested classes are found by their declaring class, so two classes with the same
            // nested name stay apart. A missing link makes klass null and ends the walk.
            for (TarmicClass* candidate : image->m_Classes)
                if (candidate->m_DeclaringClass == klass && nestedName == candidate->m_Name)
                    nested = candidate;
            klass = nested;
            rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        }
        return klass;
    }

    const TarmicImage* ImageOfAssembly(std::string_view assembly)
    {
        if (assembly == "mscorlib" || assembly == "mscorlib.dll")
            return Tarmic::GetCoreLibrary();
        return Tarmic::ImageFromName(std::string(assembly).c_str());
    }
}

namespace Tarmic
{
    TarmicClass* ClassFromAssemblyQualifiedName(const char* text, size_t length)
    {
        if (text == nullptr)
            return nullptr;
        std::string_view input(text, length);
        // Generic argument lists ("List`1[[...]]") are not resolved.
        if (input.find("[[") != std::string_view::npos || input.find('\0') != std::string_view::npos)
            return nullptr;
        const size_t comma = input.find(',');
        // Without a comma, substr takes the whole text. "[,]" is cut at its own comma, leaving
        // "Name[", which the bracket check below turns down.
        std::string_view typeName = Trim(input.substr(0, comma));
        std::string_view assembly;
        if (comma != std::string_view::npos)
        {
            std::string_view rest = input.substr(comma + 1);
            // Only the text up to the next comma counts: "Game.Foo, Game, Version=1.0" gives
            // "Game", and the version is ignored.
            assembly = Trim(rest.substr(0, rest.find(',')));
            // A comma with no name after it is refused rather than read as a search through all
            // images.
            if (assembly.empty())
                return nullptr;
        }
        int arrayRank = 0;
        while (typeName.size() >= 2 && typeName.substr(typeName.size() - 2) == "[]")
        {
            typeName.remove_suffix(2);
            ++arrayRank;
        }
        // One "[]" is accepted; "Foo[][]" counts 2 and gives null, as do pointer and by-reference
        // marks.
        if (typeName.empty() || arrayRank > 1 || typeName.find_first_of("[]*&") != std::string_view::npos)
            return nullptr;
        TarmicClass* klass = nullptr;
        if (!assembly.empty())
        {
            // A named assembly is the only place searched; a miss there doesn't fall back to other
            // images.
            klass = FindInImage(ImageOfAssembly(assembly), typeName);
        }
        else
        {
            // The core library goes first and the loop stops at the first match, so image order
            // decides between equal names.
            klass = FindInImage(GetCoreLibrary(), typeName);
            for (size_t i = 0; klass == nullptr && i < ImageCount(); ++i)
                klass = FindInImage(ImageAt(i), typeName);
        }
        if (klass != nullptr && arrayRank == 1)
            klass = ArrayClassGet(klass, 1);
        return klass;
    }

    namespace Internal
    {
        void RaiseUnhandledExceptionEvent(TarmicObject* exception)
        {
            // A handler whose own unguarded call ends here again is not called a second time.
            thread_local bool t_Raising = false;
            // Read directly rather than through get_CurrentDomain, which would create a domain
            // that has no handlers to call.
            System::AppDomain* domain = System::AppDomain::s_CurrentDomain;
            if (t_Raising || domain == nullptr || domain->_unhandledException == nullptr)
                return;
            t_Raising = true;
            System::UnhandledExceptionEventHandler* handlers = domain->_unhandledException;
            // Both the allocation and the handlers run inside the guard. A failure comes back as
            // an object, so the flag is cleared on that path too; left set, it would silence the
            // event on this thread.
            TarmicObject* failure = CatchAtBoundary([&] {
                auto* args = static_cast<System::UnhandledExceptionEventArgs*>(ObjectNew(System::UnhandledExceptionEventArgs::Class()));
                args->_exception = exception;
                args->_isTerminating = false;
                handlers->Invoke(domain, args);
            });
            t_Raising = false;
            if (failure != nullptr)
                ReportError("An unhandled-exception handler raised " + ExceptionToText(failure));
        }

        void RegisterAppDomainClasses(const char* image)
        {
            // These are the same three classes whose tables are defined at the end of the file;
            // keep the two lists in step.
            RegisterClass(image, &g_ClassSlot<System::UnhandledExceptionEventArgs>);
            RegisterClass(image, &g_ClassSlot<System::UnhandledExceptionEventHandler>);
            RegisterClass(image, &g_ClassSlot<System::AppDomain>);
        }
    }
}

namespace System
{
    // Created on first request. Until then no handler can be attached, and
    // RaiseUnhandledExceptionEvent returns at once.
    AppDomain* AppDomain::get_CurrentDomain()
    {
        // Static storage is a root, so the one domain object lives as long as the runtime.
        if (s_CurrentDomain == nullptr)
            s_CurrentDomain = static_cast<AppDomain*>(Tarmic::ObjectNew(Class()));
        return s_CurrentDomain;
    }

    Type* Type::GetTypeByName(TarmicString* typeName)
    {
        // A null name raises, while a name that can't be resolved returns null.
        if (typeName == nullptr)
            Tarmic::RaiseArgumentNull("typeName");
        const std::string text = Tarmic::StringToUTF8(typeName);
        // The length is passed along so that a zero character inside the name is seen and refused
        // instead of cutting it short.
        TarmicClass* klass = Tarmic::ClassFromAssemblyQualifiedName(text.data(), text.size());
        return klass != nullptr ? static_cast<Type*>(Tarmic::ClassGetSystemType(klass)) : nullptr;
    }
}

// Each definition pairs with a TARMIC_EXTERN_TABLE line in the header.
TARMIC_DEFINE_TABLE(System::UnhandledExceptionEventArgs)
TARMIC_DEFINE_TABLE(System::UnhandledExceptionEventHandler)
TARMIC_DEFINE_TABLE(System::AppDomain)
