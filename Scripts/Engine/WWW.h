// WWW: a script's web request. The object holds one reference of the engine request (m_Ptr, zero
// once disposed) and reads it through internal calls; the header and text helpers are script code.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/TextAndStreams.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/WWWPostForm.h"

namespace OrvixEngine
{
    struct WWW : TarmicObject
    {
        typedef System::Collections::Generic::Dictionary<TarmicString*, TarmicString*> HeaderDictionary;

        // The status line and the content type as the parsed headers name them.
        static constexpr const char* kStatusLinePrefix = "HTTP/";
        static constexpr const char* kStatusKey = "STATUS";
        static constexpr const char* kContentTypeKey = "CONTENT-TYPE";

        TARMIC_CLASS(WWW, TarmicObject, "OrvixEngine", "WWW", Tarmic::kTypeSealed)
        TARMIC_FIELD(Tarmic::IntPtr, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD_NAMED(".ctor", ConstructWithForm, Tarmic::kMethodPublic, Tarmic::kMethodSpecialName)
        TARMIC_METHOD_NAMED(".ctor", ConstructWithHeaders, Tarmic::kMethodPublic, Tarmic::kMethodSpecialName)
        TARMIC_METHOD(Dispose)
        TARMIC_FINALIZER(Finalize)
        TARMIC_METHOD(get_isDone)
        TARMIC_METHOD(get_error)
        TARMIC_METHOD(get_bytes)
        TARMIC_METHOD(get_responseHeadersString)
        TARMIC_METHOD(get_ParsedResponseHeaders)
        TARMIC_METHOD(get_BodyText)
        TARMIC_METHOD(get_BodyTexture)
        TARMIC_METHOD(get_AsciiTextEncoding)
        TARMIC_METHOD(FlattenHeaders)
        TARMIC_METHOD(ParseHeaderText)
        TARMIC_METHOD(ChooseTextEncoding)
        TARMIC_METHOD(InitWWW, Tarmic::kMethodPrivate)
        TARMIC_METHOD(DestroyWWW, Tarmic::kMethodPrivate)
        TARMIC_METHOD(GetTexture, Tarmic::kMethodPrivate)

        static WWW* New(TarmicString* url);
        static WWW* New(TarmicString* url, WWWPostForm* form);
        static WWW* New(TarmicString* url, Tarmic::Array<uint8_t>* postData, HeaderDictionary* headers);

        void Construct(TarmicString* url);
        // A null form raises the null-reference exception.
        void ConstructWithForm(TarmicString* url, WWWPostForm* form);
        void ConstructWithHeaders(TarmicString* url, Tarmic::Array<uint8_t>* postData, HeaderDictionary* headers);
        // Cancels the transfer and lets go of the request; a second call does nothing.
        void Dispose() { DestroyWWW(true); }
        // Lets go of the request without cancelling it: a coroutine may still wait on it. The base
        // finalizer runs whatever the release raised.
        void Finalize();

        bool get_isDone();
        // Null while there is no error.
        TarmicString* get_error();
        // Empty while downloading without error; what arrived once done or failed.
        Tarmic::Array<uint8_t>* get_bytes();
        TarmicString* get_responseHeadersString();
        // Raises OrvixException before the request is done.
        HeaderDictionary* get_ParsedResponseHeaders();
        // Raises OrvixException before the request is done.
        TarmicString* get_BodyText();
        Object* get_BodyTexture() { return GetTexture(false); }
        static System::Text::Encoding* get_AsciiTextEncoding();
        // Null for null; else key, value, key, value ... in enumeration order.
        static Tarmic::Array<TarmicString*>* FlattenHeaders(HeaderDictionary* headers);
        static HeaderDictionary* ParseHeaderText(TarmicString* text);
        System::Text::Encoding* ChooseTextEncoding();

        void InitWWW(TarmicString* url, Tarmic::Array<uint8_t>* postData, Tarmic::Array<TarmicString*>* headers);
        void DestroyWWW(bool cancel);
        Object* GetTexture(bool markNonReadable);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::WWW)
