// WWWPostForm collects named text fields into a URL-encoded POST body with its content-type header;
// WWWCodec holds the byte escaping it uses (URL and quoted-printable encoding, a seven-bit test).
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/TextAndStreams.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    struct WWWPostForm : TarmicObject
    {
        typedef System::Collections::Generic::List<Tarmic::Array<uint8_t>*> DataList;
        typedef System::Collections::Generic::List<TarmicString*> TextList;
        typedef System::Collections::Generic::Dictionary<TarmicString*, TarmicString*> HeaderDictionary;

        static constexpr int32_t kBoundaryLength = 40;

        TARMIC_CLASS(WWWPostForm, TarmicObject, "OrvixEngine", "WWWPostForm", Tarmic::kTypeSealed)
        TARMIC_FIELD(DataList*, m_FieldData, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TextList*, m_FieldNames, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TextList*, m_FileNames, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TextList*, m_FieldTypes, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<uint8_t>*, m_Boundary, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_HasFiles, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD_OVERLOAD(AddText, Tarmic::kMethodPublic, void (WWWPostForm::*)(TarmicString*, TarmicString*))
        TARMIC_METHOD_OVERLOAD(AddText, Tarmic::kMethodPublic, void (WWWPostForm::*)(TarmicString*, TarmicString*, System::Text::Encoding*))
        TARMIC_METHOD(get_HeaderMap)
        TARMIC_METHOD(get_Body)

        static WWWPostForm* New();
        // Draws the boundary: 40 values of the shared random generator.
        void Construct();
        void AddText(TarmicString* name, TarmicString* value);
        void AddText(TarmicString* name, TarmicString* value, System::Text::Encoding* encoding);
        HeaderDictionary* get_HeaderMap();
        // name=value pairs joined by "&", names and values percent-encoded.
        Tarmic::Array<uint8_t>* get_Body();
        int32_t GetFieldCount() { return m_FieldNames->get_Count(); }
        Tarmic::Array<uint8_t>* GetBoundary() { return m_Boundary; }
    };

    struct WWWCodec : TarmicObject
    {
        TARMIC_CLASS(WWWCodec, TarmicObject, "OrvixEngine", "WWWCodec", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(Tarmic::Array<uint8_t>*, s_UpperHexTable, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<uint8_t>*, s_LowerHexTable, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(uint8_t, s_UrlEscape, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(uint8_t, s_UrlSpace, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<uint8_t>*, s_UrlForbidden, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(uint8_t, s_QuotedEscape, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(uint8_t, s_QuotedSpace, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<uint8_t>*, s_QuotedForbidden, Tarmic::kFieldPrivate)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_METHOD(PercentEncode)
        TARMIC_METHOD(QuotedPrintableEncode)
        TARMIC_METHOD(EscapeBytes)
        TARMIC_METHOD(ToHexPair)
        TARMIC_METHOD(ContainsByte)
        TARMIC_METHOD_OVERLOAD(IsSevenBitClean, Tarmic::kMethodPublic, bool (*)(Tarmic::Array<uint8_t>*))
        TARMIC_METHOD_OVERLOAD(IsSevenBitClean, Tarmic::kMethodPublic, bool (*)(TarmicString*, System::Text::Encoding*))

        static void StaticConstruct();
        static Tarmic::Array<uint8_t>* PercentEncode(Tarmic::Array<uint8_t>* bytes);
        static TarmicString* QuotedPrintableEncode(TarmicString* text, System::Text::Encoding* encoding);
        // A blank becomes space; bytes below 32, above 126 or forbidden become escape and two digits
        // (upper: the quoted-printable table, else the URL table); the rest stay.
        static Tarmic::Array<uint8_t>* EscapeBytes(Tarmic::Array<uint8_t>* input, uint8_t escape, uint8_t space, Tarmic::Array<uint8_t>* forbidden, bool upper);
        static Tarmic::Array<uint8_t>* ToHexPair(uint8_t b, Tarmic::Array<uint8_t>* table);
        static bool ContainsByte(Tarmic::Array<uint8_t>* array, uint8_t b);
        static bool IsSevenBitClean(Tarmic::Array<uint8_t>* bytes);
        static bool IsSevenBitClean(TarmicString* text, System::Text::Encoding* encoding);

    private:
        static void EnsureStatics();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::WWWPostForm)
TARMIC_EXTERN_TABLE(OrvixEngine::WWWCodec)
