// A screen mode: width and height in pixels and the refresh rate in hertz.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    // A plain value that makes no engine calls from its accessors: setting a field changes this
    // copy alone and does not switch the screen's mode.
    struct Resolution
    {
        TARMIC_STRUCT(Resolution, "OrvixEngine", "Resolution")
        TARMIC_FIELD(int32_t, m_Width, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Height, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_RefreshRate, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_width)
        TARMIC_METHOD(set_width)
        TARMIC_METHOD(get_height)
        TARMIC_METHOD(set_height)
        TARMIC_METHOD(get_refreshRate)
        TARMIC_METHOD(set_refreshRate)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        int32_t get_width() { return m_Width; }
        // The setters check no range, so zero and negative numbers are stored as given and
        // ToString prints them that way. Code that needs a usable mode has to test the values
        // itself.
        void set_width(int32_t value) { m_Width = value; }
        int32_t get_height() { return m_Height; }
        void set_height(int32_t value) { m_Height = value; }
        int32_t get_refreshRate() { return m_RefreshRate; }
        void set_refreshRate(int32_t value) { m_RefreshRate = value; }
        // "640 x 480 @ 60Hz".
        TarmicString* ToString();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Resolution)
