// The post form and the byte codec.
#include "Scripts/Engine/WWWPostForm.h"

#include <cstring>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Random.h"

namespace OrvixEngine
{
    namespace
    {
        Tarmic::Array<uint8_t>* BytesOf(const char* text)
        {
            const size_t length = std::strlen(text);
            Tarmic::Array<uint8_t>* bytes = Tarmic::Array<uint8_t>::New(uint32_t(length));
            std::memcpy(bytes->Data(), text, length);
            return bytes;
        }

        Tarmic::Array<uint8_t>* ToArray(const std::vector<uint8_t>& buffer)
        {
            Tarmic::Array<uint8_t>* bytes = Tarmic::Array<uint8_t>::New(uint32_t(buffer.size()));
            if (!buffer.empty())
                std::memcpy(bytes->Data(), buffer.data(), buffer.size());
            return bytes;
        }

        void Append(std::vector<uint8_t>& buffer, Tarmic::Array<uint8_t>* bytes)
        {
            if (bytes != nullptr && bytes->m_Length > 0)
                buffer.insert(buffer.end(), bytes->Data(), bytes->Data() + bytes->m_Length);
        }

        System::Text::Encoding* Ascii()
        {
            return System::Text::Encoding::get_ASCII();
        }
    }

    WWWPostForm* WWWPostForm::New()
    {
        WWWPostForm* form = static_cast<WWWPostForm*>(Tarmic::ObjectNew(Class()));
        form->Construct();
        return form;
    }

    void WWWPostForm::Construct()
    {
        m_FieldData = DataList::New();
        m_FieldNames = TextList::New();
        m_FileNames = TextList::New();
        m_FieldTypes = TextList::New();
        m_Boundary = Tarmic::Array<uint8_t>::New(kBoundaryLength);
        for (int32_t i = 0; i < kBoundaryLength; ++i)
        {
            // 48..109 mapped onto "0"-"9", "A"-"Z" and "a"-"z".
            int32_t c = Random::Range(48, 110);
            if (c > 57)
                c += 7;
            if (c > 90)
                c += 6;
            m_Boundary->Data()[i] = uint8_t(c);
        }
        m_HasFiles = false;
    }

    void WWWPostForm::AddText(TarmicString* name, TarmicString* value)
    {
        AddText(name, value, System::Text::Encoding::get_UTF8());
    }

    void WWWPostForm::AddText(TarmicString* name, TarmicString* value, System::Text::Encoding* encoding)
    {
        if (encoding == nullptr)
            Tarmic::RaiseArgumentNull("encoding");
        m_FieldNames->Add(name);
        m_FileNames->Add(nullptr);
        m_FieldData->Add(encoding->GetBytes(value));
        m_FieldTypes->Add(Tarmic::StringConcat(Tarmic::StringConcat(Tarmic::StringNew(u"text/plain; charset=\""), encoding->get_WebName()),
            Tarmic::StringNew(u"\"")));
    }

    WWWPostForm::HeaderDictionary* WWWPostForm::get_HeaderMap()
    {
        HeaderDictionary* headers = HeaderDictionary::New();
        headers->Add(Tarmic::StringNew(u"Content-Type"), Tarmic::StringNew(u"application/x-www-form-urlencoded"));
        return headers;
    }

    Tarmic::Array<uint8_t>* WWWPostForm::get_Body()
    {
        std::vector<uint8_t> buffer;
        buffer.reserve(1024);
        Tarmic::Array<uint8_t>* pairSeparator = Ascii()->GetBytes(Tarmic::StringNew(u"&"));
        Tarmic::Array<uint8_t>* valueSeparator = Ascii()->GetBytes(Tarmic::StringNew(u"="));
        const int32_t count = m_FieldNames->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                Append(buffer, pairSeparator);
            Append(buffer, WWWCodec::PercentEncode(System::Text::Encoding::get_UTF8()->GetBytes(m_FieldNames->get_Item(i))));
            Append(buffer, valueSeparator);
            Append(buffer, WWWCodec::PercentEncode(m_FieldData->get_Item(i)));
        }
        return ToArray(buffer);
    }

    void WWWCodec::StaticConstruct()
    {
        s_UpperHexTable = Ascii()->GetBytes(Tarmic::StringNew(u"0123456789ABCDEF"));
        s_LowerHexTable = Ascii()->GetBytes(Tarmic::StringNew(u"0123456789abcdef"));
        s_UrlEscape = 0x25;
        s_UrlSpace = 0x2B;
        s_UrlForbidden = BytesOf("@&;:<>=?\"'/\\!#%+$,{}|^[]`");
        s_QuotedEscape = 0x3D;
        s_QuotedSpace = 0x5F;
        s_QuotedForbidden = BytesOf("=_?\"'");
    }

    void WWWCodec::EnsureStatics()
    {
        if (s_UpperHexTable == nullptr)
            StaticConstruct();
    }

    Tarmic::Array<uint8_t>* WWWCodec::PercentEncode(Tarmic::Array<uint8_t>* bytes)
    {
        EnsureStatics();
        return EscapeBytes(bytes, s_UrlEscape, s_UrlSpace, s_UrlForbidden, false);
    }

    TarmicString* WWWCodec::QuotedPrintableEncode(TarmicString* text, System::Text::Encoding* encoding)
    {
        EnsureStatics();
        if (encoding == nullptr)
            Tarmic::RaiseArgumentNull("encoding");
        return Ascii()->GetString(EscapeBytes(encoding->GetBytes(text), s_QuotedEscape, s_QuotedSpace, s_QuotedForbidden, true));
    }

    Tarmic::Array<uint8_t>* WWWCodec::EscapeBytes(Tarmic::Array<uint8_t>* input, uint8_t escape, uint8_t space, Tarmic::Array<uint8_t>* forbidden, bool upper)
    {
        EnsureStatics();
        if (input == nullptr)
            Tarmic::RaiseArgumentNull("input");
        std::vector<uint8_t> buffer;
        buffer.reserve(size_t(input->m_Length) * 2);
        Tarmic::Array<uint8_t>* table = upper ? s_UpperHexTable : s_LowerHexTable;
        for (uint32_t i = 0; i < input->m_Length; ++i)
        {
            const uint8_t b = input->Data()[i];
            if (b == 32)
                buffer.push_back(space);
            else if (b < 32 || b > 126 || ContainsByte(forbidden, b))
            {
                buffer.push_back(escape);
                Append(buffer, ToHexPair(b, table));
            }
            else
                buffer.push_back(b);
        }
        return ToArray(buffer);
    }

    Tarmic::Array<uint8_t>* WWWCodec::ToHexPair(uint8_t b, Tarmic::Array<uint8_t>* table)
    {
        if (table == nullptr)
            Tarmic::RaiseArgumentNull("table");
        Tarmic::Array<uint8_t>* pair = Tarmic::Array<uint8_t>::New(2);
        pair->Data()[0] = (*table)[uint32_t(b >> 4)];
        pair->Data()[1] = (*table)[uint32_t(b & 15)];
        return pair;
    }

    bool WWWCodec::ContainsByte(Tarmic::Array<uint8_t>* array, uint8_t b)
    {
        if (array == nullptr)
            return false;
        for (uint32_t i = 0; i < array->m_Length; ++i)
        {
            if (array->Data()[i] == b)
                return true;
        }
        return false;
    }

    bool WWWCodec::IsSevenBitClean(Tarmic::Array<uint8_t>* bytes)
    {
        if (bytes == nullptr)
            Tarmic::RaiseArgumentNull("bytes");
        for (uint32_t i = 0; i < bytes->m_Length; ++i)
        {
            if (bytes->Data()[i] < 32 || bytes->Data()[i] > 126)
                return false;
        }
        return true;
    }

    bool WWWCodec::IsSevenBitClean(TarmicString* text, System::Text::Encoding* encoding)
    {
        if (encoding == nullptr)
            Tarmic::RaiseArgumentNull("encoding");
        return IsSevenBitClean(encoding->GetBytes(text));
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::WWWPostForm)
TARMIC_DEFINE_TABLE(OrvixEngine::WWWCodec)
