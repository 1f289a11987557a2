// A named text asset: the text itself and the path it came from.
#pragma once

#include <string>

#include "Runtime/Core/BaseClasses/NamedObject.h"

class TextAsset : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 49;
    static constexpr const char* kClassName = "TextAsset";
    static constexpr bool kIsAbstract = false;

    explicit TextAsset(MemLabelId label);
    ~TextAsset() override;

    int32_t GetClassIDVirtual() const override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;

    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // Stored as "m_Name", "m_Script", "m_PathName".
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The operations TextAsset adds, in this order.
    virtual bool SetScriptText(const std::string& text, bool flag);
    bool SetScriptText(const std::string& text) { return SetScriptText(text, false); }
    // Empty for plain text assets; the class name for scripts.
    virtual const std::string& GetScriptClassName() const;

    const std::string& GetScriptText() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& pathName) { m_PathName = pathName; }

protected:
    // Shared by the transfers of derived classes, which store their fields after these.
    template<class TransferFunction>
    void TransferTextAssetFields(TransferFunction& transfer);

    std::string m_PathName;
    std::string m_Script;
};
