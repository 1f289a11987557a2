// The script web request: its constructors, disposal and the header and text helpers.
#include "Scripts/Engine/WWW.h"

#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/FinalizerRule.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/OrvixException.h"
#include "Scripts/Engine/WWWPostForm.h"

namespace OrvixEngine
{
    namespace
    {
        [[noreturn]] void RaiseNotDone()
        {
            Tarmic::Raise(Tarmic::ExceptionNew(OrvixException::Class(), "The web request has not finished yet."));
        }

        bool IsBlankOrQuote(char c, bool quotes)
        {
            return c == ' ' || c == '\t' || c == '\r' || c == '\n' || (quotes && (c == '"' || c == '\''));
        }

        std::string Trim(const std::string& text, bool quotes)
        {
            size_t start = 0;
            size_t end = text.size();
            while (start < end && IsBlankOrQuote(text[start], quotes))
                ++start;
            while (end > start && IsBlankOrQuote(text[end - 1], quotes))
                --end;
            return text.substr(start, end - start);
        }

        std::string UpperASCII(std::string text)
        {
            for (char& c : text)
            {
                if (c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
            }
            return text;
        }

        size_t FindIgnoringCase(const std::string& text, const char* word)
        {
            const std::string upper = UpperASCII(text);
            return upper.find(UpperASCII(word));
        }
    }

    WWW* WWW::New(TarmicString* url)
    {
        WWW* www = static_cast<WWW*>(Tarmic::ObjectNew(Class()));
        www->Construct(url);
        return www;
    }

    WWW* WWW::New(TarmicString* url, WWWPostForm* form)
    {
        WWW* www = static_cast<WWW*>(Tarmic::ObjectNew(Class()));
        www->ConstructWithForm(url, form);
        return www;
    }

    WWW* WWW::New(TarmicString* url, Tarmic::Array<uint8_t>* postData, HeaderDictionary* headers)
    {
        WWW* www = static_cast<WWW*>(Tarmic::ObjectNew(Class()));
        www->ConstructWithHeaders(url, postData, headers);
        return www;
    }

    void WWW::Construct(TarmicString* url)
    {
        InitWWW(url, nullptr, nullptr);
    }

    void WWW::ConstructWithForm(TarmicString* url, WWWPostForm* form)
    {
        if (form == nullptr)
            Tarmic::RaiseNullReference();
        Tarmic::Array<TarmicString*>* headers = FlattenHeaders(form->get_HeaderMap());
        InitWWW(url, form->get_Body(), headers);
    }

    void WWW::ConstructWithHeaders(TarmicString* url, Tarmic::Array<uint8_t>* postData, HeaderDictionary* headers)
    {
        InitWWW(url, postData, FlattenHeaders(headers));
    }

    void WWW::Finalize()
    {
        FinalizeNativeOwner([this] { DestroyWWW(false); }, [] {});
    }

    bool WWW::get_isDone()
    {
        return CallInternal<InternalCalls::WWW_get_isDone>(this);
    }

    TarmicString* WWW::get_error()
    {
        return CallInternal<InternalCalls::WWW_get_error>(this);
    }

    Tarmic::Array<uint8_t>* WWW::get_bytes()
    {
        return CallInternal<InternalCalls::WWW_get_bytes>(this);
    }

    TarmicString* WWW::get_responseHeadersString()
    {
        return CallInternal<InternalCalls::WWW_get_responseHeadersString>(this);
    }

    void WWW::InitWWW(TarmicString* url, Tarmic::Array<uint8_t>* postData, Tarmic::Array<TarmicString*>* headers)
    {
        CallInternal<InternalCalls::WWW_InitWWW>(this, url, postData, headers);
    }

    void WWW::DestroyWWW(bool cancel)
    {
        CallInternal<InternalCalls::WWW_DestroyWWW>(this, cancel);
    }

    Object* WWW::GetTexture(bool markNonReadable)
    {
        return CallInternal<InternalCalls::WWW_GetTexture>(this, markNonReadable);
    }

    WWW::HeaderDictionary* WWW::get_ParsedResponseHeaders()
    {
        if (!get_isDone())
            RaiseNotDone();
        return ParseHeaderText(get_responseHeadersString());
    }

    TarmicString* WWW::get_BodyText()
    {
        if (!get_isDone())
            RaiseNotDone();
        return ChooseTextEncoding()->GetString(get_bytes());
    }

    System::Text::Encoding* WWW::get_AsciiTextEncoding()
    {
        return System::Text::Encoding::get_ASCII();
    }

    Tarmic::Array<TarmicString*>* WWW::FlattenHeaders(HeaderDictionary* headers)
    {
        if (headers == nullptr)
            return nullptr;
        Tarmic::Array<TarmicString*>* flat = Tarmic::Array<TarmicString*>::New(uint32_t(headers->get_Count()) * 2);
        uint32_t i = 0;
        headers->ForEach([&](TarmicString* key, TarmicString* value) {
            flat->Data()[i++] = key;
            flat->Data()[i++] = value;
        });
        return flat;
    }

    WWW::HeaderDictionary* WWW::ParseHeaderText(TarmicString* text)
    {
        if (text == nullptr)
            Tarmic::RaiseArgumentNull("text");
        HeaderDictionary* headers = HeaderDictionary::New();
        System::IO::StringReader* reader = System::IO::StringReader::New(text);
        bool first = true;
        const std::string prefix = kStatusLinePrefix;
        while (TarmicString* lineString = reader->ReadLine())
        {
            const std::string line = Tarmic::StringToUTF8(lineString);
            if (first)
            {
                first = false;
                if (line.compare(0, prefix.size(), prefix) == 0)
                {
                    headers->set_Item(Tarmic::StringNewUTF8(kStatusKey), lineString);
                    continue;
                }
            }
            const size_t separator = line.find(": ");
            if (separator == std::string::npos)
                continue;
            headers->set_Item(Tarmic::StringNewUTF8(UpperASCII(line.substr(0, separator)).c_str()),
                Tarmic::StringNewUTF8(line.substr(separator + 2).c_str()));
        }
        return headers;
    }

    System::Text::Encoding* WWW::ChooseTextEncoding()
    {
        HeaderDictionary* headers = get_ParsedResponseHeaders();
        TarmicString* contentType = nullptr;
        if (headers->TryGetValue(Tarmic::StringNewUTF8(kContentTypeKey), contentType) && contentType != nullptr)
        {
            const std::string type = Tarmic::StringToUTF8(contentType);
            const size_t charset = FindIgnoringCase(type, "charset");
            const size_t equals = charset != std::string::npos ? type.find('=', charset) : std::string::npos;
            if (equals != std::string::npos)
            {
                // Cut at the next parameter before the quotes come off: a quoted name followed by
                // another parameter would otherwise keep its closing quote.
                std::string name = type.substr(equals + 1);
                const size_t semicolon = name.find(';');
                if (semicolon != std::string::npos)
                    name = name.substr(0, semicolon);
                name = Trim(Trim(Trim(name, false), true), false);
                TarmicString* nameString = Tarmic::StringNewUTF8(name.c_str());
                System::Text::Encoding* encoding = nullptr;
                TarmicObject* raised = Tarmic::CatchAtBoundary([&]() { encoding = System::Text::Encoding::GetEncodingByName(nameString); });
                if (raised == nullptr)
                    return encoding;
                if (!Tarmic::ClassIsSubclassOf(raised->m_Class, System::ArgumentException::Class()) && raised->m_Class != System::ArgumentException::Class())
                    Tarmic::Raise(raised);
                Debug::Log(Tarmic::StringNewUTF8(("Unsupported encoding: '" + name + "'; the body is read as UTF-8.").c_str()));
            }
        }
        return System::Text::Encoding::get_UTF8();
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::WWW)
