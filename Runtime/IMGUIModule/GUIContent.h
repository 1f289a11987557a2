// What a GUI control shows: a text, a tooltip and an image. Every style call converts its script
// content into the one process-wide temporary content, valid until the next conversion.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

class Texture;
struct ScriptingObject;

using GUIText16 = std::vector<uint16_t, LabelAllocator<uint16_t, kMemUtility>>;

struct GUIContent
{
    GUIText16 m_Text;
    GUIText16 m_Tooltip;
    // The image's instance ID; 0 for none.
    int32_t m_Image = 0;

    // The image when it resolves to a texture whose width and height are both positive: an image of
    // no size would make the placement divide by zero, so it counts as none.
    Texture* GetImage() const;
    void Clear();

    // The script content's text, image and tooltip in the temporary content; a null string reads
    // empty. A null content is logged and reads empty.
    static GUIContent& FromScript(ScriptingObject* content);
};

// The temporary content; made on first use and released by ReleaseTempGUIContent (at exit).
GUIContent& GetTempGUIContent();
void ReleaseTempGUIContent();
