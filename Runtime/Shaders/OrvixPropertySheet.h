// A material's saved property values: texture environments, floats and colours keyed by property
// name, the stored and editable form a runtime property sheet is built from.
#pragma once

#include <map>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Shaders/FastPropertyName.h"

class Texture;
namespace PassForge { class PropertySheet; }

struct OrvixTexEnv
{
    PPtr<Texture> m_Texture;
    Vector2f m_Scale = Vector2f(1.0f, 1.0f);
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);

    bool operator==(const OrvixTexEnv& other) const
    {
        return m_Texture == other.m_Texture && m_Scale == other.m_Scale && m_Offset == other.m_Offset;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "OrvixTexEnv"; }
};

class OrvixPropertySheet
{
public:
    // Ordered by the names' identifiers; files list them by text instead.
    typedef std::map<FastPropertyName, OrvixTexEnv> TexEnvMap;
    typedef std::map<FastPropertyName, float> FloatMap;
    typedef std::map<FastPropertyName, ColorRGBAf> ColorMap;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    // Names are written alphabetically whatever their identifiers; a name a file repeats keeps its
    // first value.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "OrvixPropertySheet"; }

    // Adds the defaults' floats, plain vectors (not the derived texture vectors) and texture scales
    // and offsets that are missing here; true when anything was added. Existing entries stay.
    bool FillFromDefaults(const PassForge::PropertySheet& defaults);
    // Writes every entry the sheet declares into it (gamma-flagged values converted in linear
    // colour space); entries it does not declare are skipped.
    void ApplyToSheet(PassForge::PropertySheet& sheet) const;
    // Copies in the other sheet's entries whose names are missing here.
    void MergeMissing(const OrvixPropertySheet& other);
};
