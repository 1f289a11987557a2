// The WWW internal calls.
#include "Runtime/ScriptAPI/WWWBindings.h"

#include <cstring>
#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/Coroutine.h"
#include "Runtime/Textures/CreateTexture2D.h"
#include "Runtime/Textures/ImageLoading.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/WWW.h"

namespace WWWBindings
{
    namespace
    {
        // Connects a script WWW object to the iPhoneWWW request it holds in m_Ptr, the one piece
        // of state these functions share. InitWWW creates the request and stores it, and
        // DestroyWWW clears the field and releases it. In between, the queries reach the request
        // through Live, which raises once the field is null. GetBytes and GetTexture also look at
        // the request's kind, access and progress before they hand out its body.
        iPhoneWWW* Live(OrvixEngine::WWW* self)
        {
            if (self == nullptr || self->m_Ptr == nullptr)
                Tarmic::RaiseNullReference("WWW class has already been disposed.");
            return static_cast<iPhoneWWW*>(self->m_Ptr);
        }

        // Logged by GetBytes and GetTexture, which then return null instead of raising.
        const char* kCachedOnly = "WWWCached data can only be accessed using the assetBundle property!";

    }

    void InitWWW(OrvixEngine::WWW* self, TarmicString* url, Tarmic::Array<uint8_t>* postData, Tarmic::Array<TarmicString*>* headers)
    {
        // A null object raises here, since there would be nowhere to store the request; DestroyWWW
        // simply returns.
        if (self == nullptr)
            Tarmic::RaiseNullReference();
        const std::string urlText = Tarmic::StringToUTF8(url);
        WWWHeaderMap map;
        if (headers != nullptr)
        {
            const uint32_t n = headers->m_Length;
            // The headers lie flat as name, value, name, value. Five strings give two pairs and
            // the fifth is ignored; a repeated name keeps its later value. Writing i + 1 < n also
            // keeps an empty array out of the loop, where n - 1 would wrap round.
            for (uint32_t i = 0; i + 1 < n; i += 2)
                map[Tarmic::StringToUTF8(headers->Data()[i])] = Tarmic::StringToUTF8(headers->Data()[i + 1]);
        }
        const void* body = postData != nullptr ? static_cast<const void*>(postData->Data()) : nullptr;
        // A length of -1 marks a request without post data, which keeps it distinct from an empty
        // array, whose length is 0.
        const int32_t length = postData != nullptr ? int32_t(postData->m_Length) : -1;
        iPhoneWWW* request = iPhoneWWW::Create(urlText.c_str(), body, length, map);
        // A second construction on the same object lets go of the first request.
        if (iPhoneWWW* previous = static_cast<iPhoneWWW*>(self->m_Ptr))
            previous->Release();
        self->m_Ptr = request;
    }

    // Can be called repeatedly: after the first call the field is null and later ones return at
    // once.
    void DestroyWWW(OrvixEngine::WWW* self, bool cancel)
    {
        if (self == nullptr || self->m_Ptr == nullptr)
            return;
        iPhoneWWW* request = static_cast<iPhoneWWW*>(self->m_Ptr);
        // Cleared before the request is let go, so the script object never holds a pointer to a
        // request it has released.
        self->m_Ptr = nullptr;
        // Cancelling has to come before Release, which may end the request's life.
        if (cancel)
            request->Cancel();
        request->Release();
    }

    bool GetIsDone(OrvixEngine::WWW* self)
    {
        return Live(self)->IsDone();
    }

    TarmicString* GetError(OrvixEngine::WWW* self)
    {
        const char* error = Live(self)->GetError();
        // Null tells the script that there is no error.
        return error != nullptr ? Tarmic::StringNewUTF8(error) : nullptr;
    }

    TarmicString* GetResponseHeadersString(OrvixEngine::WWW* self)
    {
        return Tarmic::StringNewUTF8(Live(self)->GetResponseHeaders().c_str());
    }

    Tarmic::Array<uint8_t>* GetBytes(OrvixEngine::WWW* self)
    {
        iPhoneWWW* request = Live(self);
        if (request->GetRequestKind() == 2)
        {
            ErrorString(kCachedOnly);
            return nullptr;
        }
        // Tested before progress, so a refused request raises even while its body is still
        // arriving.
        if (request->GetAccessAllowed() != 1)
            Tarmic::RaiseByName(Tarmic::GetCoreLibrary(), "System.Security", "SecurityException", "No valid crossdomain policy available to allow access");
        // An unfinished body gives an empty array. A request that has failed goes on instead and
        // returns whatever size it reports.
        if (request->GetError() == nullptr && !request->IsTransferComplete())
            return Tarmic::Array<uint8_t>::New(0);
        // Read once, so the array's length and the number of bytes copied agree.
        const size_t size = request->GetSize();
        Tarmic::Array<uint8_t>* bytes = Tarmic::Array<uint8_t>::New(uint32_t(size));
        if (size > 0 && request->GetData() != nullptr)
            std::memcpy(bytes->Data(), request->GetData(), size);
        return bytes;
    }

    OrvixEngine::Object* GetTexture(OrvixEngine::WWW* self, bool markNonReadable)
    {
        iPhoneWWW* request = Live(self);
        if (request->GetRequestKind() == 2)
        {
            ErrorString(kCachedOnly);
            return nullptr;
        }
        Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemTexture);
        if (texture == nullptr)
        {
            ErrorString("A texture for the web request's body could not be created.");
            return nullptr;
        }
        // Bytes that are no PNG or JPEG, and a body still arriving, give the error image (logged):
        // the caller always gets a texture with pixels.
        if (request->IsTransferComplete())
        {
            LoadImage(*texture, request->GetData(), request->GetSize(), false, markNonReadable);
            // Where GetBytes raises, the image is still handed out here, but its pixels are marked
            // as not readable by script.
            if (request->GetAccessAllowed() != 1)
                texture->SetIsReadable(false);
        }
        else
            LoadImage(*texture, nullptr, 0, false, markNonReadable);
        ScriptingObjectPtr scriptObject = GetOrCreateScriptingObject(texture);
        if (scriptObject == nullptr)
        {
            ErrorString("The web request's texture has no script class to stand for it.");
            // Without a script object nothing would refer to the new texture, so it is destroyed
            // here and not left behind.
            DestroySingleObject(texture);
            return nullptr;
        }
        return static_cast<OrvixEngine::Object*>(static_cast<TarmicObject*>(scriptObject));
    }
}
