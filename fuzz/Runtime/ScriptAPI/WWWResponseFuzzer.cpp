// Fuzz target: a web response's header text and body as the script WWW reads them (the parsed
// headers, the charset they name, the body decoded as text and as a texture), and the same bytes as
// post-form fields,
// whose URL-encoded body must decode back to the fields.
//   input: header text, a 0 byte, then the body; the body's halves are also a form's name and value
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Tarmic/ClassLibrary/TextAndStreams.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/WWW.h"
#include "Scripts/Engine/WWWPostForm.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"

namespace
{
    // The body of the current input, shared by the connection handlers below and the form check.
    // It is set before the WWW is created and must stay unchanged until Dispose, because the
    // handlers hand out pointers into its storage.
    std::string s_Body;

    // A connection that never touches a network: the first two handlers return the address of
    // s_Body as the connection, and the later ones ignore that handle and read s_Body directly.
    // The entries are matched to the struct's fields by position, so their order matters.
    const WWWConnectionFunctions kBody = {
        [](void*, const WWWHeaderMap&, const char*) -> void* { return &s_Body; },
        [](void*, const WWWHeaderMap&, const char*, const void*, int32_t) -> void* { return &s_Body; },
        [](void*) {},
        [](void*) { return s_Body.empty() ? static_cast<const uint8_t*>(nullptr) : reinterpret_cast<const uint8_t*>(s_Body.data()); },
        [](void*) { return s_Body.size(); },
        [](void*) { return std::string("http://fuzz/"); },
        [](void*) {},
    };

    // Textures stand in script as plain objects until their own script class exists.
    ScriptingClassPtr TextureScriptClass(int32_t classID)
    {
        return classID == Texture2D::kClassID ? OrvixEngine::Object::Class() : nullptr;
    }

    void WriteWWWResponseSeeds(FuzzSeedWriter& writer)
    {
        // Built by count because a string made from a plain literal would stop at the zero and be
        // empty; the binary bodies below pass their lengths for the same reason.
        const std::string zero(1, '\0');
        writer.Add("png", "Status: HTTP/1.1 200 OK\nContent-Type: image/png\n" + zero +
                std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89", 33));
        writer.Add("jpeg", "Status: HTTP/1.1 200 OK\n" + zero + std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11));
        writer.Add("utf8", "Status: HTTP/1.1 200 OK\nContent-Type: text/plain; charset=utf-8\n" + zero + "h\xC3\xA9llo");
        writer.Add("quoted", "Status: HTTP/1.1 200 OK\nContent-Type: text/html; charset='us-ascii'; x=y\n" + zero + "caf\xC3\xA9");
        // The body's halves are "a b&" and "c=d%", so the form has to escape the very characters
        // that separate its own fields.
        writer.Add("unknown", "HTTP/1.1 200 OK\r\ncontent-type: a; CHARSET=\"\"\r\nX: : :\r\n" + zero + "a b&c=d%");
        writer.Add("no-separator", "garbage\rmore\n\n" + zero + std::string("\x00\xff\x80", 3));
    }

    // Uppercase digits give -1, so an encoder that writes %3D instead of %3d makes the target
    // abort.
    int HexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    }

    // The form encoding read back: "+" a blank, "%xy" a byte of two lowercase digits.
    bool Decode(const std::string& encoded, std::string& out)
    {
        for (size_t i = 0; i < encoded.size(); ++i)
        {
            if (encoded[i] == '+')
                out.push_back(' ');
            else if (encoded[i] == '%')
            {
                // Both digits must lie inside the text: in "a%4" the sign is at 1 and 1 + 2
                // reaches the size 3, so decoding fails.
                if (i + 2 >= encoded.size())
                    return false;
                const int high = HexValue(encoded[i + 1]);
                const int low = HexValue(encoded[i + 2]);
                if (high < 0 || low < 0)
                    return false;
                out.push_back(char(high * 16 + low));
                i += 2;
            }
            else if (encoded[i] == '&' || encoded[i] == '=' || static_cast<unsigned char>(encoded[i]) <= 32 || static_cast<unsigned char>(encoded[i]) > 126)
                return false;
            else
                out.push_back(encoded[i]);
        }
        return true;
    }

    // The length is passed along so that 0 bytes inside the array are kept; the array must not be
    // null.
    std::string Bytes(Tarmic::Array<uint8_t>* bytes)
    {
        return std::string(reinterpret_cast<const char*>(bytes->Data()), bytes->m_Length);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteWWWResponseSeeds);
    ClassRegistry& registry = StartScriptRuntimeForFuzzing();
    RegisterTextureClass(registry);
    RegisterTexture2DClass(registry);
    registry.BuildClassTables();
    SetScriptClassForClassIDLookup(&TextureScriptClass);
    SetWWWConnectionFunctions(&kBody);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* zero = std::memchr(text, 0, size);
    const size_t headerLength = zero != nullptr ? size_t(static_cast<const char*>(zero) - text) : size;
    const std::string headerText(text, headerLength);
    // Without a zero the header takes the whole input and headerLength + 1 is one past its end, so
    // min brings it back and the body is empty. For "ab", 0, "cd" the header is 2 long and the
    // body starts at 3.
    s_Body.assign(text + std::min(size, headerLength + 1), text + size);

    TarmicObject* raised = Tarmic::CatchAtBoundary([&]() {
        OrvixEngine::WWW* www = OrvixEngine::WWW::New(Tarmic::StringNewUTF8("http://fuzz/"));
        // The text was cut at its first zero, so c_str() hands it over whole. The response is
        // reported before the finish, and both come before the script reads anything.
        WWWReportResponse(www->m_Ptr, 200, int32_t(s_Body.size()), headerText.c_str());
        WWWReportFinished(www->m_Ptr);
        OrvixEngine::WWW::HeaderDictionary* headers = www->get_ParsedResponseHeaders();
        headers->ForEach([](TarmicString* key, TarmicString*) {
            for (char c : Tarmic::StringToUTF8(key))
            {
                // Header names must come back without lowercase ASCII letters: content-type has to
                // read CONTENT-TYPE.
                if (c >= 'a' && c <= 'z')
                    std::abort();
            }
        });
        www->get_BodyText();
        // Whatever the bytes, the script gets a texture with pixels: the image, or the error image.
        OrvixEngine::Object* texture = www->get_BodyTexture();
        Texture2D* native = texture != nullptr ? static_cast<Texture2D*>(GetCachedNativePtr(ToScriptingObject(texture))) : nullptr;
        if (native == nullptr || native->GetDataWidth() <= 0 || native->GetDataHeight() <= 0)
            std::abort();
        DestroySingleObject(native);
        www->Dispose();

        // The body's halves as a field name and value: the encoded form decodes back to their bytes.
        const std::string name = s_Body.substr(0, s_Body.size() / 2);
        // An odd byte goes to the value: 5 bytes split into 2 and 3. The cut may fall inside a
        // UTF-8 character.
        const std::string value = s_Body.substr(s_Body.size() / 2);
        TarmicString* nameString = Tarmic::StringNewUTF8(name.data(), name.size());
        TarmicString* valueString = Tarmic::StringNewUTF8(value.data(), value.size());
        OrvixEngine::WWWPostForm* form = OrvixEngine::WWWPostForm::New();
        form->AddText(nameString, valueString);
        const std::string body = Bytes(form->get_Body());
        const size_t equals = body.find('=');
        std::string decodedName;
        std::string decodedValue;
        // Exactly one '=' may stand in the body, so one from the name or value must have been
        // escaped. The npos test comes first because equals + 1 would wrap to 0.
        if (equals == std::string::npos || body.find('=', equals + 1) != std::string::npos || !Decode(body.substr(0, equals), decodedName) ||
            !Decode(body.substr(equals + 1), decodedValue))
            std::abort();
        System::Text::Encoding* utf8 = System::Text::Encoding::get_UTF8();
        // The comparison is with the strings' own UTF-8 bytes, not with name and value, because
        // input bytes that are not valid UTF-8 have no exact form in a script string.
        if (decodedName != Bytes(utf8->GetBytes(nameString)) || decodedValue != Bytes(utf8->GetBytes(valueString)))
            std::abort();
    });
    if (raised != nullptr)
        std::abort();
    return 0;
}
