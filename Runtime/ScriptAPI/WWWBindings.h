// WWW internal calls: a script web request over the platform request, and the coroutine wait on one.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"

struct TarmicString;
namespace OrvixEngine
{
    struct Object;
    struct WWW;
}

namespace WWWBindings
{
    void InitWWW(OrvixEngine::WWW* self, TarmicString* url, Tarmic::Array<uint8_t>* postData, Tarmic::Array<TarmicString*>* headers);
    void DestroyWWW(OrvixEngine::WWW* self, bool cancel);
    // These raise the null-reference exception "WWW class has already been disposed." once the
    // object holds no request.
    bool GetIsDone(OrvixEngine::WWW* self);
    TarmicString* GetError(OrvixEngine::WWW* self);
    TarmicString* GetResponseHeadersString(OrvixEngine::WWW* self);
    Tarmic::Array<uint8_t>* GetBytes(OrvixEngine::WWW* self);
    // A new texture holding the finished body's PNG or JPEG image; the error image (logged) for
    // other bytes and while the body is still arriving. Null (logged) for a cached download and
    // when no script class stands for textures.
    OrvixEngine::Object* GetTexture(OrvixEngine::WWW* self, bool markNonReadable);
}
