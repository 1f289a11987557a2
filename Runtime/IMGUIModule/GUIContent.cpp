// The native content's image lookup and the temporary content.
#include "Runtime/IMGUIModule/GUIContent.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Textures/Texture.h"

namespace
{
    GUIContent* s_TempContent = nullptr;
}

Texture* GUIContent::GetImage() const
{
    if (m_Image == 0)
        return nullptr;
    Texture* texture = dynamic_cast<Texture*>(Object::IDToPointer(m_Image));
    if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
        return nullptr;
    return texture;
}

void GUIContent::Clear()
{
    m_Text.clear();
    m_Tooltip.clear();
    m_Image = 0;
}

GUIContent& GetTempGUIContent()
{
    if (s_TempContent == nullptr)
        s_TempContent = ORVIX_NEW(GUIContent, kMemIMGUI)();
    return *s_TempContent;
}

void ReleaseTempGUIContent()
{
    if (s_TempContent != nullptr)
        ORVIX_DELETE(s_TempContent, kMemIMGUI);
    s_TempContent = nullptr;
}
