// The Application and SystemInfo wrappers and the script side of log forwarding.
#include "Scripts/Engine/Application.h"

#include <charconv>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Forwards application and system queries to internal calls, turns script calls into text for
    // the hosting page, and routes log messages to script handlers. ExternalCall renders its
    // arguments through ExternalCallArgument, which calls itself by way of ListText for nested
    // lists, and ends in the same internal call as ExternalEval. Log handlers live in two static
    // events, one for messages on the main thread and one for messages from any thread. Adding a
    // handler informs the engine, and CallLogCallback later delivers to the events.
    int32_t Application::get_platform() { return CallInternal<InternalCalls::Application_get_platform>(); }

    bool Application::get_isMobilePlatform() { return IsMobilePlatformNumber(get_platform()); }

    bool Application::IsMobilePlatformNumber(int32_t platform)
    {
        // An unlisted number counts as not mobile, so a new mobile platform needs its own case: 11
        // answers true, 12 answers false.
        switch (platform)
        {
            case 8:
            case 11:
            case 21:
            case 22:
            case 23:
            case 26:
            case 30:
                return true;
            default:
                return false;
        }
    }

    AsyncOperation* Application::LoadLevelAsync(TarmicString* name, int32_t index, bool additive, bool mustCompleteNextFrame)
    {
        return CallInternal<InternalCalls::Application_LoadLevelAsync>(name, index, additive, mustCompleteNextFrame);
    }

    int32_t Application::get_loadedLevel() { return CallInternal<InternalCalls::Application_get_loadedLevel>(); }
    bool Application::get_isPlaying() { return CallInternal<InternalCalls::Application_get_isPlaying>(); }
    bool Application::get_isEditor() { return CallInternal<InternalCalls::Application_get_isEditor>(); }
    TarmicString* Application::get_persistentDataPath() { return CallInternal<InternalCalls::Application_get_persistentDataPath>(); }
    TarmicString* Application::get_orvixVersion() { return CallInternal<InternalCalls::Application_get_orvixVersion>(); }
    void Application::OpenURL(TarmicString* url) { CallInternal<InternalCalls::Application_OpenURL>(url); }
    void Application::set_targetFrameRate(int32_t frameRate) { CallInternal<InternalCalls::Application_set_targetFrameRate>(frameRate); }
    int32_t Application::get_systemLanguage() { return CallInternal<InternalCalls::Application_get_systemLanguage>(); }

    void Application::ExternalEval(TarmicString* script)
    {
        const std::string text = script != nullptr ? Tarmic::StringToUTF8(script) : std::string();
        // The empty test comes first because back() on an empty string is undefined. The text
        // "a()" becomes "a();", while text already ending in a semicolon, empty text and null are
        // forwarded as the original reference.
        if (!text.empty() && text.back() != ';')
            script = Tarmic::StringNewUTF8((text + ";").c_str());
        CallInternal<InternalCalls::Application_Internal_ExternalCall>(script);
    }

    namespace
    {
        // Builds a double-quoted script literal, so a"b comes out as "a\"b". Input is read one
        // char at a time and output is never rescanned, so added backslashes are not escaped
        // again. Bytes of multi-byte UTF-8 characters match none of the cases and pass through
        // unchanged.
        std::string Quoted(const std::string& text)
        {
            std::string quoted = "\"";
            for (char c : text)
                switch (c)
                {
                    case '\\': quoted += "\\\\"; break;
                    case '"': quoted += "\\\""; break;
                    case '\n': quoted += "\\n"; break;
                    case '\r': quoted += "\\r"; break;
                    case '\t': quoted += "\\t"; break;
                    default: quoted += c;
                }
            return quoted + "\"";
        }

        template<class T>
        bool Is(TarmicObject* value)
        {
            // Compares the exact class, not inheritance, and dereferences value, so null has to be
            // ruled out beforehand.
            return value->GetClass() == Tarmic::ClassOfValue<T>();
        }

        template<class T>
        T Unboxed(TarmicObject* value)
        {
            // Reads the boxed bytes as T without checking, so call it only after Is<T> has
            // answered true for the same value.
            return *static_cast<const T*>(Tarmic::ObjectUnbox(value));
        }

        // Shortest round-trip text, the same in every locale.
        template<class T>
        std::string FloatText(T number)
        {
            char buffer[64];
            // to_chars writes no terminating zero, so the string is built from the end pointer.
            // Keeping T as float matters: 0.1f gives 0.1, whereas widened to double it would give
            // 0.10000000149011612. The 64 bytes exceed the longest shortest-form double.
            const auto result = std::to_chars(buffer, buffer + sizeof(buffer), number);
            return std::string(buffer, result.ptr);
        }

        // Fetches elements by index through the callable, which lets arrays and IList objects
        // share the bracket and comma handling. Three integers give [1,2,3], a count of 0 gives
        // [], and a list inside a list gives nested brackets.
        template<class F>
        std::string ListText(int32_t count, F element)
        {
            std::string text = "[";
            for (int32_t i = 0; i < count; ++i)
                text += (i > 0 ? "," : "") + Application::ExternalCallArgument(element(i));
            return text + "]";
        }
    }

    std::string Application::ExternalCallArgument(TarmicObject* value)
    {
        // Must stay first, because the tests that follow read the object's class.
        if (value == nullptr)
            return "null";
        TarmicClass* klass = value->GetClass();
        if (klass == Tarmic::ClassOfValue<TarmicString*>())
            return Quoted(Tarmic::StringToUTF8(static_cast<TarmicString*>(value)));
        if (Is<bool>(value))
            return Unboxed<bool>(value) ? "true" : "false";
        if (Is<char16_t>(value))
        {
            const char16_t c = Unboxed<char16_t>(value);
            // A character is sent as a quoted one-unit string, not as its number, and gets the
            // same escaping as other strings.
            return Quoted(Tarmic::StringToUTF8(Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(&c), 1)));
        }
        if (Is<float>(value))
            return FloatText(Unboxed<float>(value));
        if (Is<double>(value))
            return FloatText(Unboxed<double>(value));
        if (Is<int32_t>(value))
            return std::to_string(Unboxed<int32_t>(value));
        if (Is<int64_t>(value))
            return std::to_string(Unboxed<int64_t>(value));
        if (Is<uint32_t>(value))
            return std::to_string(Unboxed<uint32_t>(value));
        if (Is<uint64_t>(value))
            return std::to_string(Unboxed<uint64_t>(value));
        if (Is<int16_t>(value))
            return std::to_string(Unboxed<int16_t>(value));
        if (Is<uint16_t>(value))
            return std::to_string(Unboxed<uint16_t>(value));
        // to_string promotes the 8-bit value to int, so 65 is written as 65 and not as the letter
        // A.
        if (Is<int8_t>(value))
            return std::to_string(Unboxed<int8_t>(value));
        if (Is<uint8_t>(value))
            return std::to_string(Unboxed<uint8_t>(value));
        // Elements of reference type are stored as object pointers, so the array can be read
        // directly. Value-type elements are stored inline and would be misread as pointers, which
        // is why such arrays are left to the tests below.
        if (klass->m_Rank == 1 && klass->m_ElementClass != nullptr && !klass->m_ElementClass->IsValueType())
        {
            Tarmic::Array<TarmicObject*>* array = static_cast<Tarmic::Array<TarmicObject*>*>(static_cast<TarmicArray*>(value));
            return ListText(static_cast<int32_t>(array->Length()), [&](int32_t i) { return (*array)[static_cast<uint32_t>(i)]; });
        }
        // Elements come through the virtual get_Item, which returns objects, so they can go back
        // into ExternalCallArgument whatever the list stores.
        if (Tarmic::ObjectIsInstanceOf(value, System::Collections::IList::Class()))
        {
            // Function-local statics: the method lookups run once, on the first list that gets
            // here, and are reused afterwards.
            static const TarmicMethod* count = Tarmic::ClassGetMethodFromName(System::Collections::ICollection::Class(), "get_Count", 0);
            static const TarmicMethod* item = Tarmic::ClassGetMethodFromName(System::Collections::IList::Class(), "get_Item", 1);
            return ListText(Tarmic::CallVirtual<int32_t>(value, count), [&](int32_t i) { return Tarmic::CallVirtual<TarmicObject*>(value, item, i); });
        }
        // Last resort for classes not matched above. The lookup is on the base object class and
        // the call is virtual, so an override supplies the text, which is added without quotes.
        static const TarmicMethod* toString = Tarmic::ClassGetMethodFromName(Tarmic::ClassOf<TarmicObject>(), "ToString", 0);
        TarmicString* text = Tarmic::CallVirtual<TarmicString*>(value, toString);
        return text != nullptr ? Tarmic::StringToUTF8(text) : std::string();
    }

    void Application::ExternalCall(TarmicString* functionName, Tarmic::Array<TarmicObject*>* args)
    {
        std::string text = (functionName != nullptr ? Tarmic::StringToUTF8(functionName) : std::string()) + "(";
        // The null test precedes Length(), so a null argument array gives an empty list. A
        // function f with the arguments "a", 1 and null yields f("a",1,null); and with no
        // arguments f();
        for (uint32_t i = 0; args != nullptr && i < args->Length(); ++i)
            text += (i > 0 ? "," : "") + ExternalCallArgument((*args)[i]);
        text += ");";
        CallInternal<InternalCalls::Application_Internal_ExternalCall>(Tarmic::StringNewUTF8(text.c_str()));
    }

    void Application::add_logMessageReceived(LogCallback* handler)
    {
        Tarmic::EventAdd(s_LogCallbackHandler, handler);
        // The second flag reports whether a threaded handler is registered, so adding a
        // main-thread handler does not announce that there is none. It is read after the event has
        // been updated.
        CallInternal<InternalCalls::Application_SetLogCallbackDefined>(true, s_LogCallbackHandlerThreaded != nullptr);
    }

    // Does not call SetLogCallbackDefined, so the engine is not told when the last handler goes;
    // CallLogCallback copes through its null tests.
    void Application::remove_logMessageReceived(LogCallback* handler) { Tarmic::EventRemove(s_LogCallbackHandler, handler); }

    void Application::add_logMessageReceivedThreaded(LogCallback* handler)
    {
        Tarmic::EventAdd(s_LogCallbackHandlerThreaded, handler);
        CallInternal<InternalCalls::Application_SetLogCallbackDefined>(true, true);
    }

    void Application::remove_logMessageReceivedThreaded(LogCallback* handler) { Tarmic::EventRemove(s_LogCallbackHandlerThreaded, handler); }

    void Application::RegisterLogCallback(LogCallback* handler, bool threaded)
    {
        // Keeps at most one handler registered by this route. The earlier one is removed from both
        // events because the threaded flag it was registered with is not stored.
        if (s_RegisterLogCallbackDeprecated != nullptr)
        {
            remove_logMessageReceived(s_RegisterLogCallbackDeprecated);
            remove_logMessageReceivedThreaded(s_RegisterLogCallbackDeprecated);
        }
        // Replaced only after the removals, which still need the old reference. A null handler
        // therefore just unregisters the previous one.
        s_RegisterLogCallbackDeprecated = handler;
        if (handler == nullptr)
            return;
        if (threaded)
            add_logMessageReceivedThreaded(handler);
        else
            add_logMessageReceived(handler);
    }

    void Application::CallLogCallback(TarmicString* text, TarmicString* stackTrace, int32_t type, bool invokedOnMainThread)
    {
        // A main-thread message reaches both events, the main-thread one first; a message from
        // another thread reaches only the threaded event. The local copy makes the null test and
        // the call use the same delegate, even if the static changes in between.
        if (invokedOnMainThread)
            if (LogCallback* handler = s_LogCallbackHandler)
                handler->Invoke(text, stackTrace, type);
        if (LogCallback* handler = s_LogCallbackHandlerThreaded)
            handler->Invoke(text, stackTrace, type);
    }

    TarmicString* SystemInfo::get_operatingSystem() { return CallInternal<InternalCalls::SystemInfo_get_operatingSystem>(); }
    TarmicString* SystemInfo::get_deviceUniqueIdentifier() { return CallInternal<InternalCalls::SystemInfo_get_deviceUniqueIdentifier>(); }
    TarmicString* SystemInfo::get_deviceModel() { return CallInternal<InternalCalls::SystemInfo_get_deviceModel>(); }
}

// LogCallback needs a table of its own because it is a script type that handlers are instances of,
// alongside the two classes wrapped here.
TARMIC_DEFINE_TABLE(OrvixEngine::LogCallback)
TARMIC_DEFINE_TABLE(OrvixEngine::Application)
TARMIC_DEFINE_TABLE(OrvixEngine::SystemInfo)
