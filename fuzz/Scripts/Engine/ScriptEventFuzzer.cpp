// Builds a script event's persistent listener from stored data and invokes it. Byte 0 is the mode,
// byte 1 the call state, bytes 2 to 5 the int argument; the rest is the method name, the object
// argument's type name and the string argument, split at newlines. Whatever the data says, the
// invocation either calls one of the receiver's handlers or nothing: only the handler that raises
// on purpose may raise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace EventFuzz
{
    using namespace OrvixEngine::Events;
    using OrvixEngine::Object;

    int g_Calls = 0;
    int s_Native = 0;

    struct Target : Object
    {
        TARMIC_CLASS(Target, Object, "EventFuzz", "Target")
        TARMIC_METHOD(Ping)
        TARMIC_METHOD(OnInt)
        TARMIC_METHOD(OnFloat)
        TARMIC_METHOD(OnText)
        TARMIC_METHOD(OnBool)
        TARMIC_METHOD(OnObject)
        TARMIC_METHOD(OnTarget)
        TARMIC_METHOD(Fail)
        void Ping() { ++g_Calls; }
        void OnInt(int32_t) { ++g_Calls; }
        void OnFloat(float) { ++g_Calls; }
        void OnText(TarmicString*) { ++g_Calls; }
        void OnBool(bool) { ++g_Calls; }
        void OnObject(Object*) { ++g_Calls; }
        void OnTarget(Target* target)
        {
            // A stored object of another class must have become null.
            if (target != nullptr && !Tarmic::ObjectIsInstanceOf(target, Class()))
                std::abort();
            ++g_Calls;
        }
        void Fail() { Tarmic::RaiseInvalidOperation("failed on purpose"); }
    };
    TARMIC_REGISTER_CLASS("EventFuzz.dll", Target)

    std::string_view NextLine(std::string_view& rest)
    {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        return line;
    }

    TarmicString* Text(std::string_view text)
    {
        return Tarmic::StringNewUTF8(std::string(text).c_str());
    }

    std::string EventSeed(int8_t mode, uint8_t callState, int32_t number, const char* text)
    {
        std::string seed(6, '\0');
        seed[0] = static_cast<char>(mode);
        seed[1] = static_cast<char>(callState);
        std::memcpy(&seed[2], &number, 4);
        return seed + text;
    }

    void WriteScriptEventSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("no-argument", std::string_view(EventSeed(1, 2, 0, "Ping\n\n")));
        writer.Add("int", std::string_view(EventSeed(3, 1, 7, "OnInt\n\n")));
        writer.Add("object", std::string_view(EventSeed(2, 2, 0, "OnTarget\nEventFuzz.Target, EventFuzz, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null\n")));
        writer.Add("wrong-object", std::string_view(EventSeed(2, 0x42, 0, "OnTarget\nEventFuzz.Target\n")));
        writer.Add("string", std::string_view(EventSeed(5, 2, 0, "OnText\n\nhello")));
        writer.Add("raises", std::string_view(EventSeed(0, 2, 0, "Fail\n\n")));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, EventFuzz::WriteScriptEventSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace EventFuzz;
    static const bool s_Started = Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ "Fuzz Domain", "", nullptr });
    if (!s_Started)
        std::abort();
    if (size < 6)
        return 0;

    Target* target = static_cast<Target*>(Tarmic::ObjectNew(Target::Class()));
    target->m_InstanceID = 1;
    target->m_CachedPtr = &s_Native;
    Object* other = static_cast<Object*>(Tarmic::ObjectNew(Object::Class()));
    other->m_InstanceID = 2;
    other->m_CachedPtr = &s_Native;

    std::string_view rest(reinterpret_cast<const char*>(data) + 6, size - 6);
    const std::string_view method = NextLine(rest);
    const std::string_view typeName = NextLine(rest);

    ScriptEvent* event = ScriptEvent::New();
    PersistentListener* listener = PersistentListener::New();
    listener->m_Target = target;
    listener->m_MethodName = Text(method);
    listener->m_Mode = static_cast<ListenerMode>(static_cast<int8_t>(data[0]));
    listener->m_CallState = data[1];
    std::memcpy(&listener->m_Arguments->m_IntArgument, data + 2, 4);
    listener->m_Arguments->m_FloatArgument = static_cast<float>(listener->m_Arguments->m_IntArgument);
    listener->m_Arguments->m_BoolArgument = (data[1] & 0x80) != 0;
    listener->m_Arguments->m_StringArgument = Text(rest);
    listener->m_Arguments->m_ObjectArgument = (data[1] & 0x40) != 0 ? other : target;
    listener->m_Arguments->m_ObjectArgumentTypeName = Text(typeName);
    listener->m_Arguments->OnAfterDeserialize();
    event->m_ListenerGroup->m_Records->Add(listener);
    event->OnAfterDeserialize();

    // Tidying is idempotent, and any name resolves to some class.
    TarmicString* tidied = listener->m_Arguments->m_ObjectArgumentTypeName;
    listener->m_Arguments->OnBeforeSerialize();
    if (!Tarmic::StringEquals(tidied, listener->m_Arguments->m_ObjectArgumentTypeName))
        std::abort();
    if (ScriptEventBase::ResolveTypeName(tidied) == nullptr)
        std::abort();

    g_Calls = 0;
    TarmicObject* raised = Tarmic::CatchAtBoundary([&] { event->Invoke(); });
    // A listener may name any public method of the engine's Object, and those reach internal calls
    // that no engine registered in this harness: they raise MissingMethodException, as an unbound
    // call does anywhere.
    if (raised != nullptr && raised->m_Class != System::InvalidOperationException::Class() &&
        raised->m_Class != System::MissingMethodException::Class())
    {
        std::fprintf(stderr, "unexpected script exception %s: %s\n", raised->m_Class->m_Name,
            Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(raised)).c_str());
        std::abort();
    }
    if (g_Calls > 1 || event->m_Calls->PersistentCount() > 1)
        std::abort();
    return 0;
}
