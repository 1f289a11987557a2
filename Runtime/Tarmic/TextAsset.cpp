// The text asset and its stored form.
#include "Runtime/Tarmic/TextAsset.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Meta flags of the stored fields: the text is also shown as a text area.
    constexpr uint32_t kScriptTextMetaFlags = 0x4000001;
    constexpr uint32_t kPathNameMetaFlags = 1;
}

TextAsset::TextAsset(MemLabelId label)
    : NamedObject(label)
{
}

TextAsset::~TextAsset() = default;

int32_t TextAsset::GetClassIDVirtual() const
{
    return kClassID;
}

void TextAsset::AwakeFromLoad(AwakeFromLoadMode)
{
}

template<class TransferFunction>
void TextAsset::TransferTextAssetFields(TransferFunction& transfer)
{
    // The name is held by the base object and reached through GetName and SetName, so a local copy
    // carries it through the transfer. Only a reading transfer puts it back, so writing leaves the
    // object as it was.
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(m_Script, "m_Script", kScriptTextMetaFlags);
    transfer.Transfer(m_PathName, "m_PathName", kPathNameMetaFlags);
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
}

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    TransferTextAssetFields(transfer);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(TextAsset)

bool TextAsset::SetScriptText(const std::string& text, bool)
{
    // Replaces the text alone: the path name stays as it was, and the result is true for any text,
    // the empty one included.
    m_Script = text;
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    // The result is a reference, so the empty string has to outlive the call; a plain local would
    // leave the caller with a dangling one.
    static const std::string kEmpty;
    return kEmpty;
}

// The template's body is in this source file, so derived classes elsewhere link against these
// instantiations.
template void TextAsset::TransferTextAssetFields(BinaryWriteTransfer&);
template void TextAsset::TransferTextAssetFields(BinaryReadTransfer&);
template void TextAsset::TransferTextAssetFields(RemapPPtrsTransfer&);
template void TextAsset::TransferTextAssetFields(TypeTreeTransfer&);
template void TextAsset::TransferTextAssetFields(SwappedBinaryReadTransfer&);
template void TextAsset::TransferTextAssetFields(ConvertingReadTransfer&);
