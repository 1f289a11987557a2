// Reading the rink's data file: defaults per part type, names resolved to parts, every problem logged.
#include "tools/DefaultData/Game/RinkPieceData.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "Scripts/Game/Data/GameLayers.h"
#include "Scripts/Game/GameTexts.h"
#include "tools/DefaultData/Game/GameDataFile.h"

namespace BuildPaths
{
    // The extern matters: a const at namespace scope would otherwise be private to this source
    // file, and the linker could not join it to the definition. Both data paths at the end of the
    // file are built from it.
    extern const char* const kGameDataFolder;
}

namespace
{
    // Decides how ReadFields reads a field's JSON value and which member of RinkFieldDesc receives
    // it: Kind goes to number, Number to value, Pieces to pieces, and Part and Parts both to
    // parts, as one index or a list. Parts is the branch left over there, so a new type without
    // its own branch would be read as a list of parts.
    enum class FieldType
    {
        Part,
        Parts,
        Kind,
        Number,
        Pieces,
    };

    struct FieldInfo
    {
        const char* name;
        FieldType type;
    };

    // Ties a component's name to the place it may stand in and to the extra fields the data may
    // set on it. ReadPiece and ReadPart compare the role; ReadFields works from the field list.
    struct ComponentInfo
    {
        const char* name;
        RinkComponentRole role;
        // An empty list means that a key under "fields" is refused for this component, not that it
        // is passed through unchecked.
        std::vector<FieldInfo> fields;
    };

    const std::vector<ComponentInfo>& Components()
    {
        // Built once, on the first call, and never changed after that, so the pointers
        // FindComponent hands out into it stay valid for the rest of the run.
        static const std::vector<ComponentInfo> s_Components = {
            { "LevelPiece", RinkComponentRole::Piece, {} },
            { "ChildColliderToggler", RinkComponentRole::Piece, {} },
            { "DelayedSound", RinkComponentRole::Piece, {} },
            { "EnemyPiece", RinkComponentRole::Piece, {} },
            { "SkaterPiece", RinkComponentRole::Piece, {} },
            { "ContactTarget", RinkComponentRole::Target, {} },
            { "RandomSpinner", RinkComponentRole::Target,
                { { "body", FieldType::Part }, { "rareVariant", FieldType::Part }, { "slideSpeed", FieldType::Number }, { "rareChance", FieldType::Number } } },
            { "LoopSoundSource", RinkComponentRole::Target, {} },
            { "RandomWaveProp", RinkComponentRole::Target, { { "body", FieldType::Part }, { "hopHeight", FieldType::Number }, { "hopTime", FieldType::Number } } },
            { "RandomShowHideProp", RinkComponentRole::Target, { { "body", FieldType::Part }, { "hopHeight", FieldType::Number }, { "hopTime", FieldType::Number } } },
            { "RandomMover", RinkComponentRole::Target,
                { { "body", FieldType::Part }, { "minInterval", FieldType::Number }, { "maxInterval", FieldType::Number }, { "jumpHeight", FieldType::Number },
                    { "restHeight", FieldType::Number } } },
            { "TweenPatrol", RinkComponentRole::Target, { { "body", FieldType::Part }, { "hoverHeight", FieldType::Number }, { "hoverTime", FieldType::Number } } },
            { "RandomRotateLoop", RinkComponentRole::Target, { { "body", FieldType::Part }, { "hoverHeight", FieldType::Number }, { "hoverTime", FieldType::Number } } },
            { "RandomReplacement", RinkComponentRole::Component, { { "prefabs", FieldType::Pieces } } },
            { "EnemyController", RinkComponentRole::Opponent, {} },
            { "AnimatedProp", RinkComponentRole::Opponent, {} },
            { "RandomRotator", RinkComponentRole::Component, {} },
            { "TweenBackAndForth", RinkComponentRole::Component, { { "items", FieldType::Parts } } },
            { "LoopingPropMover", RinkComponentRole::Component,
                { { "kind", FieldType::Kind }, { "walker", FieldType::Part }, { "hoverer", FieldType::Part }, { "hoverHeight", FieldType::Number },
                    { "hoverTime", FieldType::Number }, { "legTime", FieldType::Number } } },
        };
        return s_Components;
    }

    // Null for an unknown name, the empty one included; callers test for it before they look at
    // the role.
    const ComponentInfo* FindComponent(const std::string& name)
    {
        for (const ComponentInfo& info : Components())
            if (name == info.name)
                return &info;
        return nullptr;
    }

    // The contact kinds by the names the game's code gives them.
    const char* const kKindNames[] = { "Obstacle", "Hole", "Goalie", "Enemy", "StumblingObstacle", "Scenery" };

    // An absent field counts as success and leaves kind as it was, so the caller's initial value
    // stands. The number stored is the name's position in kKindNames: "Goalie" gives 2. Reordering
    // that list would therefore change what existing data means.
    bool ReadKind(const GameDataField& field, int32_t& kind)
    {
        std::string name;
        if (!field.Present())
            return true;
        if (!field.Read(name))
            return false;
        for (int32_t i = 0; i < static_cast<int32_t>(sizeof(kKindNames) / sizeof(kKindNames[0])); ++i)
        {
            if (name == kKindNames[i])
            {
                kind = i;
                return true;
            }
        }
        return field.Fail("\"" + name + "\" is not a contact kind (Obstacle, Hole, Goalie, Enemy, StumblingObstacle, Scenery)");
    }

    // Works like ReadKind, but the position is offset by the number of the game's first layer: the
    // third name in kNames gives kFirst + 2. Without the field, layer keeps the value the caller
    // put there.
    bool ReadLayer(const GameDataField& field, int32_t& layer)
    {
        std::string name;
        if (!field.Present())
            return true;
        if (!field.Read(name))
            return false;
        for (int32_t i = 0; i < Game::GameLayers::kCount; ++i)
        {
            if (name == Game::GameLayers::kNames[i])
            {
                layer = Game::GameLayers::kFirst + i;
                return true;
            }
        }
        return field.Fail("\"" + name + "\" is not one of the game's layers");
    }

    // A field of the part, or the part type's default for it when the part has none.
    GameDataField WithDefault(const GameDataField& part, const GameDataField& defaults, const char* key)
    {
        // Presence is judged by the value pointer, so an explicit null in the part still counts as
        // its own value and hides the default. When neither side has the key, the part's own empty
        // field is returned, so a complaint about a missing value points at the part and not at
        // the defaults.
        GameDataField own = part.Field(key);
        GameDataField fallback = defaults.Field(key);
        return own.value != nullptr || fallback.value == nullptr ? own : fallback;
    }

    // Resolves "A/B[1]" among the piece's parts made so far: each step a name under the one before,
    // [n] the n-th of that name; a name several parts share needs its index.
    bool ResolvePart(const GameDataField& field, const std::string& path, const std::vector<RinkPartDesc>& parts, int& found)
    {
        // -1 stands for the piece itself, so the first step is looked up among the parts directly
        // under the piece. For "A/B[1]" the first round finds A and puts its index here; the
        // second collects the parts called B under A and takes the second one.
        int under = -1;
        size_t start = 0;
        // The comparison includes the end of the path, so an empty path, or one ending in a slash,
        // still gives one last empty step that is looked up as a name and not silently dropped.
        while (start <= path.size())
        {
            const size_t slash = path.find('/', start);
            std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            int index = -1;
            const size_t bracket = step.find('[');
            if (bracket != std::string::npos && step.back() == ']')
            {
                // For "B[1]" the bracket is at 1 and the size is 4, so one character is taken:
                // "1". The closing bracket was checked to be last, so the length cannot drop below
                // zero; "B[]" gives an empty string and is refused next.
                const std::string digits = step.substr(bracket + 1, step.size() - bracket - 2);
                if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                    return field.Fail("\"" + path + "\": \"" + step + "\" has no index in its brackets");
                index = std::stoi(digits);
                step = step.substr(0, bracket);
            }
            // Matches are gathered in the order of the file, so an index counts same-named
            // siblings from the top. Components are left out because they sit on a part and are no
            // part themselves.
            std::vector<int> matches;
            for (int i = 0; i < static_cast<int>(parts.size()); ++i)
                if (parts[i].under == under && parts[i].name == step && parts[i].type != RinkPartDesc::Type::Component)
                    matches.push_back(i);
            if (matches.empty())
                return field.Fail("\"" + path + "\" names no part of the piece (\"" + step + "\" is missing)");
            // An index of -1 means the step had no brackets. With two parts called Cone under the
            // same parent, "Cone" is refused as ambiguous while "Cone[0]" and "Cone[1]" are
            // accepted; a single Cone may be named either plainly or as "Cone[0]".
            if (index < 0 && matches.size() > 1)
                return field.Fail("\"" + path + "\" names " + std::to_string(matches.size()) + " parts called \"" + step + "\": give its index, " + step + "[0]");
            if (index >= static_cast<int>(matches.size()))
                return field.Fail("\"" + path + "\": there are only " + std::to_string(matches.size()) + " parts called \"" + step + "\"");
            under = matches[index < 0 ? 0 : index];
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        // Written only once the whole path has resolved; on the failing returns above, the
        // caller's value is untouched.
        found = under;
        return true;
    }

    // An absent reference is a success that leaves found alone, which is how a part without
    // "under" stays directly under the piece. Where a reference is required, the caller has to
    // test for it first, as ReadFields does.
    bool ReadPartReference(const GameDataField& field, const std::vector<RinkPartDesc>& parts, int& found)
    {
        std::string path;
        if (!field.Present())
            return true;
        return field.Read(path) && ResolvePart(field, path, parts, found);
    }

    // Stores an index into data.materials, not a copy, so the materials must be read before the
    // pieces and must keep their order afterwards.
    bool ReadMaterial(const GameDataField& field, const RinkData& data, int& material)
    {
        std::string name;
        if (!field.Read(name, true))
            return false;
        for (int i = 0; i < static_cast<int>(data.materials.size()); ++i)
        {
            if (data.materials[i].name == name)
            {
                material = i;
                return true;
            }
        }
        return field.Fail("\"" + name + "\" is not one of the file's materials");
    }

    // The key list does not own its strings' array. That array lives as long as the table because
    // the table is initialised in place; assigning a braced list to keys at run time would leave
    // it pointing at storage already gone.
    struct PartType
    {
        const char* name;
        RinkPartDesc::Type type;
        std::initializer_list<const char*> keys;
    };

    // The name is also the key of the type's section under "defaults". The keys differ by what a
    // type can do: a goal takes only its x, an opponent has no "under" and so cannot be nested,
    // and a component uses "on" to name the part that carries it.
    const PartType kPartTypes[] = {
        { "coin", RinkPartDesc::Type::Coin, { "part", "name", "under", "at", "size", "material" } },
        { "target", RinkPartDesc::Type::Target, { "part", "name", "under", "at", "size", "material", "component", "kind", "fields" } },
        { "solid", RinkPartDesc::Type::Solid, { "part", "name", "under", "at", "size", "material", "layer", "trigger" } },
        { "shape", RinkPartDesc::Type::Shape, { "part", "name", "under", "at", "size", "material" } },
        { "holder", RinkPartDesc::Type::Holder, { "part", "name", "under", "at" } },
        { "goal", RinkPartDesc::Type::Goal, { "part", "x" } },
        { "opponent", RinkPartDesc::Type::Opponent, { "part", "name", "at", "component", "kind", "patrol" } },
        { "component", RinkPartDesc::Type::Component, { "part", "component", "on", "fields" } },
        { "prop", RinkPartDesc::Type::Prop, { "part", "name", "under", "at", "size", "component", "kind", "fields" } },
    };

    // Runs from ReadPiece's second pass, when parts already holds the whole piece, so a field may
    // name a part listed further down. Having no fields at all is fine.
    bool ReadFields(const GameDataField& fields, const ComponentInfo& info, const std::vector<RinkPartDesc>& parts, std::vector<RinkFieldDesc>& out)
    {
        if (!fields.Present())
            return true;
        if (!fields.IsObject())
            return false;
        // Here and in the readers below, the check stands to the left of "&& ok". The other way
        // round, the first failure would short-circuit the later checks, and their problems would
        // go unreported in that run.
        bool ok = true;
        for (auto entry = fields.value->begin(); entry != fields.value->end(); ++entry)
        {
            // Fetched again by its key rather than taken from the iterator, so that it is a
            // GameDataField that can report problems itself.
            const GameDataField field = fields.Field(entry.key());
            auto known = std::find_if(info.fields.begin(), info.fields.end(), [&entry](const FieldInfo& f) { return entry.key() == f.name; });
            if (known == info.fields.end())
            {
                ok = field.Fail(std::string("is not a field of ") + info.name) && ok;
                continue;
            }
            RinkFieldDesc desc;
            desc.name = known->name;
            if (known->type == FieldType::Kind)
                ok = ReadKind(field, desc.number) && ok;
            else if (known->type == FieldType::Number)
                ok = field.Read(desc.value, true) && ok;
            else if (known->type == FieldType::Pieces)
            {
                // Checked against the file's pieces once all are read.
                if (field.IsArray())
                    for (size_t i = 0; i < field.Size(); ++i)
                    {
                        std::string path;
                        ok = field.Element(i).Read(path, true) && ok;
                        // Added even when the read failed, so that position k here remains element
                        // k of the JSON array; ReadRinkData relies on that when it reports an
                        // unknown piece.
                        desc.pieces.push_back(path);
                    }
                else
                    ok = false;
            }
            else if (known->type == FieldType::Part)
            {
                int part = -1;
                // The string test comes first because ReadPartReference takes an absent value as
                // success, which would leave part at -1 without a word.
                const bool read = field.Present() && field.value->is_string() ? ReadPartReference(field, parts, part) : field.Fail("must be the path of a part");
                ok = read && ok;
                // On failure this adds -1, so a reader of parts must not use an entry as an index
                // unless the whole read succeeded.
                desc.parts.push_back(part);
            }
            else if (field.IsArray())
            {
                for (size_t i = 0; i < field.Size(); ++i)
                {
                    int part = -1;
                    const GameDataField element = field.Element(i);
                    const bool read = element.value->is_string() ? ReadPartReference(element, parts, part) : element.Fail("must be the path of a part");
                    ok = read && ok;
                    desc.parts.push_back(part);
                }
            }
            else
                ok = false;
            out.push_back(desc);
        }
        return ok;
    }

    // Fills part from its own fields first and the type's defaults second. An unknown part type or
    // an unsuitable component ends the reading at once, leaving part half filled; other problems
    // are gathered in ok so that one run reports as many as possible. The "fields" object is left
    // to ReadPiece, since it may refer to later parts.
    bool ReadPart(const GameDataField& field, const GameDataField& defaults, const RinkData& data, const std::vector<RinkPartDesc>& parts, RinkPartDesc& part)
    {
        if (!field.IsObject())
            return false;
        std::string typeName;
        if (!field.Field("part").Read(typeName, true))
            return false;
        const PartType* type = nullptr;
        for (const PartType& candidate : kPartTypes)
            if (typeName == candidate.name)
                type = &candidate;
        if (type == nullptr)
            return field.Field("part").Fail("\"" + typeName + "\" is not a kind of part (coin, target, solid, shape, holder, goal, opponent, component)");
        part.type = type->type;
        // May be an absent field, when the file has no section for this type; WithDefault then
        // falls back on the part's own value.
        const GameDataField typeDefaults = defaults.Field(typeName);
        bool ok = field.OnlyKeys(type->keys);
        // The second argument makes the name required, except for goals and components. The
        // default is taken into account first, so a type whose defaults give a name can leave it
        // out of its parts.
        ok = WithDefault(field, typeDefaults, "name").Read(part.name, part.type != RinkPartDesc::Type::Goal && part.type != RinkPartDesc::Type::Component) && ok;
        // Only the parts before this one are in the list, as ReadPiece adds it after reading. A
        // parent must therefore come earlier in the file, and neither a part under itself nor a
        // loop of parents can arise.
        ok = ReadPartReference(field.Field("under"), parts, part.under) && ok;
        ok = WithDefault(field, typeDefaults, "at").Read(part.at, part.type != RinkPartDesc::Type::Goal && part.type != RinkPartDesc::Type::Component &&
                 part.type != RinkPartDesc::Type::Holder) && ok;
        // The types that need both a size and a material. A prop is handled separately because it
        // needs a size but does not accept a material.
        const bool sized = part.type == RinkPartDesc::Type::Coin || part.type == RinkPartDesc::Type::Target || part.type == RinkPartDesc::Type::Solid ||
            part.type == RinkPartDesc::Type::Shape;
        if (part.type == RinkPartDesc::Type::Prop)
            ok = WithDefault(field, typeDefaults, "size").Read(part.size, true) && ok;
        if (sized)
        {
            ok = WithDefault(field, typeDefaults, "size").Read(part.size, true) && ok;
            ok = ReadMaterial(WithDefault(field, typeDefaults, "material"), data, part.material) && ok;
        }
        // Set before the solid's own layer is read: ReadLayer leaves the value alone when neither
        // the part nor the defaults name one, so such a solid ends up on the contact targets'
        // layer.
        part.layer = part.type == RinkPartDesc::Type::Coin ? Game::GameLayers::kCoins : Game::GameLayers::kContactTargets;
        if (part.type == RinkPartDesc::Type::Solid)
        {
            ok = ReadLayer(WithDefault(field, typeDefaults, "layer"), part.layer) && ok;
            ok = WithDefault(field, typeDefaults, "trigger").Read(part.trigger) && ok;
        }
        if (part.type == RinkPartDesc::Type::Goal)
            ok = field.Field("x").Read(part.x, true) && ok;
        const bool target = part.type == RinkPartDesc::Type::Target || part.type == RinkPartDesc::Type::Prop;
        if (target || part.type == RinkPartDesc::Type::Opponent)
            ok = ReadKind(WithDefault(field, typeDefaults, "kind"), part.kind) && ok;
        // Read from the part alone, with no fallback to the defaults, so each opponent that
        // patrols must list its own nodes. An opponent without the list keeps an empty patrol.
        if (part.type == RinkPartDesc::Type::Opponent && field.Field("patrol").IsArray(false))
        {
            const GameDataField patrol = field.Field("patrol");
            for (size_t i = 0; i < patrol.Size(); ++i)
            {
                Vector3f node;
                ok = patrol.Element(i).Read(node, true) && ok;
                part.patrol.push_back(node);
            }
        }
        if (target || part.type == RinkPartDesc::Type::Opponent || part.type == RinkPartDesc::Type::Component)
        {
            const GameDataField componentField = WithDefault(field, typeDefaults, "component");
            if (!componentField.Read(part.component, true))
                return false;
            // Props count as targets here. So "ContactTarget" is accepted on a target or a prop,
            // "EnemyController" only on an opponent, and "RandomRotator" only on a component part;
            // a component with the Piece role fits none of them and belongs to the piece itself.
            const RinkComponentRole role = target ? RinkComponentRole::Target
                : part.type == RinkPartDesc::Type::Opponent                     ? RinkComponentRole::Opponent
                                                                                : RinkComponentRole::Component;
            const ComponentInfo* info = FindComponent(part.component);
            if (info == nullptr)
                return componentField.Fail("\"" + part.component + "\" is not a component the builder knows");
            if (info->role != role)
                return componentField.Fail("\"" + part.component + "\" cannot go on a " + typeName + " part");
        }
        // For a component, under holds the part it is attached to. This does not clash with the
        // earlier read of "under", since that key is not among a component's keys. Without "on" it
        // belongs to the piece.
        if (part.type == RinkPartDesc::Type::Component)
            ok = ReadPartReference(field.Field("on"), parts, part.under) && ok;
        return ok;
    }

    // Reads the parts in two passes: the first creates them in order, so that "under" and "on" can
    // refer back; the second reads the component fields, which can refer to any part of the piece.
    bool ReadPiece(const GameDataField& field, const GameDataField& defaults, RinkData& data, RinkPieceDesc& piece)
    {
        if (!field.IsObject())
            return false;
        bool ok = field.OnlyKeys({ "path", "component", "bucket", "length", "gap", "ice", "parts" });
        if (!field.Field("path").Read(piece.path, true))
            return false;
        // The name is what follows the last slash: "A/B" gives "B", a path without a slash is its
        // own name, and "A/" gives an empty name and is refused.
        const size_t slash = piece.path.rfind('/');
        piece.name = slash == std::string::npos ? piece.path : piece.path.substr(slash + 1);
        if (piece.name.empty())
            ok = field.Field("path").Fail("ends without a name");
        const GameDataField pieceDefaults = defaults.Field("piece");
        const GameDataField component = field.Field("component");
        // An explicit null: a plain object, not a level piece.
        const bool plain = component.value != nullptr && component.value->is_null();
        if (!plain)
        {
            const GameDataField chosen = WithDefault(field, pieceDefaults, "component");
            ok = chosen.Read(piece.component, true) && ok;
            const ComponentInfo* info = FindComponent(piece.component);
            // An empty name means that the read just above gave nothing usable, so this test is
            // skipped and does not add a second message about the same field.
            if (!piece.component.empty() && (info == nullptr || info->role != RinkComponentRole::Piece))
                ok = chosen.Fail("\"" + piece.component + "\" is not a level piece's component the builder knows");
            ok = WithDefault(field, pieceDefaults, "bucket").Read(piece.bucket, true) && ok;
            // Has no default, unlike the bucket, gap and ice around it: each level piece must
            // state its own length.
            ok = field.Field("length").Read(piece.length, true) && ok;
            ok = WithDefault(field, pieceDefaults, "gap").Read(piece.gap, true) && ok;
            ok = WithDefault(field, pieceDefaults, "ice").Read(piece.ice, true) && ok;
            // A negative index means no material called "ice" was found. The test only works
            // because ReadRinkData has gone through the materials by now.
            if (piece.ice && data.iceMaterial < 0)
                ok = field.Field("ice").Fail("asks for ice, but the file has no material named \"ice\"");
        }
        else
            piece.ice = false;
        const GameDataField parts = field.Field("parts");
        if (parts.IsArray(false))
        {
            for (size_t i = 0; i < parts.Size(); ++i)
            {
                RinkPartDesc part;
                const bool read = ReadPart(parts.Element(i), defaults, data, piece.parts, part);
                ok = read && ok;
                // One entry is added per JSON element, failed or not. The second pass depends on
                // this, pairing piece.parts[i] with element i, and so do the indices that
                // ResolvePart hands out.
                piece.parts.push_back(part);
                // A part whose reading failed stands in as a holder, so later references still resolve.
                if (!read)
                    piece.parts.back().type = RinkPartDesc::Type::Holder;
            }
            // The components' fields may name parts that come after them.
            for (size_t i = 0; i < piece.parts.size(); ++i)
            {
                // The reference stays valid because this pass adds nothing to piece.parts;
                // ReadFields only reads the list while it fills this part's own fields.
                RinkPartDesc& part = piece.parts[i];
                const ComponentInfo* info = part.component.empty() ? nullptr : FindComponent(part.component);
                if (info != nullptr)
                    ok = ReadFields(parts.Element(i).Field("fields"), *info, piece.parts, part.fields) && ok;
            }
        }
        return ok;
    }
}

bool IsRinkComponent(const std::string& name, RinkComponentRole role)
{
    const ComponentInfo* info = FindComponent(name);
    return info != nullptr && info->role == role;
}

// The order is fixed by what refers to what: materials first, as parts store their indices; then
// the defaults; then the pieces; and last the checks between pieces, which need the full set of
// paths. On failure, data may hold partly read entries, so it is usable only when the result is
// true.
bool ReadRinkData(GameDataFile& file, RinkData& data)
{
    const GameDataField root = RootField(file);
    if (!root.IsObject())
        return false;
    bool ok = root.OnlyKeys({ "comment", "materials", "defaults", "pieces" });
    const GameDataField materials = root.Field("materials");
    if (materials.IsArray())
    {
        for (size_t i = 0; i < materials.Size(); ++i)
        {
            const GameDataField entry = materials.Element(i);
            RinkMaterialDesc material;
            if (!entry.IsObject())
            {
                ok = false;
                continue;
            }
            ok = entry.OnlyKeys({ "name", "material", "rgb", "texture", "tiles" }) && ok;
            ok = entry.Field("name").Read(material.name, true) && ok;
            ok = entry.Field("material").Read(material.material, true) && ok;
            Vector3f rgb;
            if (entry.Field("rgb").Read(rgb, true))
            {
                const float channels[3] = { rgb.x, rgb.y, rgb.z };
                for (int c = 0; c < 3; ++c)
                {
                    // The range first: a number beyond it has no whole value to compare with.
                    if (!(channels[c] >= 0.0f && channels[c] <= 255.0f) || channels[c] != static_cast<float>(static_cast<int>(channels[c])))
                    {
                        ok = entry.Field("rgb").Fail("must be three whole numbers from 0 to 255");
                        continue;
                    }
                    material.rgb[c] = static_cast<unsigned char>(channels[c]);
                }
            }
            else
                ok = false;
            const GameDataField texture = entry.Field("texture");
            // The texture is optional: an absent one is no failure in either branch. It has to be
            // read before the tiles, whose check needs to know whether the material has a texture.
            if (texture.Read(material.texture) && texture.Present())
            {
                const char* const painted[] = { "ice", "boards", "stands", "barrier" };
                if (std::find(std::begin(painted), std::end(painted), material.texture) == std::end(painted))
                    ok = texture.Fail("\"" + material.texture + "\" is not a painted texture (ice, boards, stands, barrier)");
            }
            else
                ok = !texture.Present() && ok;
            const GameDataField tiles = entry.Field("tiles");
            if (tiles.Present())
            {
                material.tiled = true;
                // The array test comes first so that the size is only asked of an array. Tiling
                // without a texture is refused, as there would be nothing to repeat.
                if (!tiles.IsArray() || tiles.Size() != 2 || material.texture.empty())
                    ok = tiles.Fail("must be two numbers, [across, along], of a material with a texture");
                else
                    for (size_t t = 0; t < 2; ++t)
                        if (!tiles.Element(t).Read(material.tiles[t], true) || !(material.tiles[t] > 0.0f))
                            ok = tiles.Element(t).Fail("must be a number above 0");
            }
            // Runs before this material is added, so it is compared with the earlier ones and not
            // with itself.
            for (const RinkMaterialDesc& other : data.materials)
                if (other.name == material.name)
                    ok = entry.Field("name").Fail("\"" + material.name + "\" names a material twice");
            // The size before the push is the index the material is about to get: with two already
            // stored, ice becomes 2. Entries that are not objects were skipped, so this can differ
            // from its position in the file.
            if (material.name == "ice")
                data.iceMaterial = static_cast<int>(data.materials.size());
            // Added even when one of its values was refused, so parts that name it still find it
            // and do not add misleading messages of their own.
            data.materials.push_back(material);
        }
    }
    else
        ok = false;
    const GameDataField defaults = root.Field("defaults");
    if (defaults.Present() && defaults.IsObject())
        ok = defaults.OnlyKeys({ "piece", "coin", "target", "solid", "shape", "holder", "opponent", "component", "prop" }) && ok;
    const GameDataField pieces = root.Field("pieces");
    if (!pieces.IsArray())
        return false;
    // Serves twice: a failed insert reveals a path used before, and the finished set answers
    // whether a referenced or needed piece exists. Empty paths stay out, as ReadPiece has already
    // refused them.
    std::set<std::string> paths;
    for (size_t i = 0; i < pieces.Size(); ++i)
    {
        RinkPieceDesc piece;
        ok = ReadPiece(pieces.Element(i), defaults, data, piece) && ok;
        if (!piece.path.empty() && !paths.insert(piece.path).second)
            ok = pieces.Element(i).Field("path").Fail("\"" + piece.path + "\" names a piece twice");
        // Failed pieces are added as well, which keeps data.pieces[i] in step with element i of
        // the JSON array; the check below uses the same i for both.
        data.pieces.push_back(piece);
    }
    // Fields naming other pieces (a replacement's prefabs) name pieces of the file.
    for (size_t i = 0; i < data.pieces.size(); ++i)
        for (size_t p = 0; p < data.pieces[i].parts.size(); ++p)
            for (const RinkFieldDesc& field : data.pieces[i].parts[p].fields)
                for (size_t k = 0; k < field.pieces.size(); ++k)
                    if (paths.count(field.pieces[k]) == 0)
                        ok = pieces.Element(i).Field("parts").Element(p).Field("fields").Field(field.name).Element(k).Fail(
                                 "\"" + field.pieces[k] + "\" is not a piece of the file") &&
                            ok;
    // The pieces the game's scripts load by path.
    for (const char* needed : { GameTexts::kFirstRunPiecePath, GameTexts::kThreatPath })
        if (paths.count(needed) == 0)
            ok = pieces.Fail(std::string("has no piece \"") + needed + "\", which the game loads");
    bool anyMain = false;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The added slash keeps a folder whose name merely begins with the main folder's name from
    // counting.
    for (const std::string& path : paths)
        anyMain = anyMain || path.rfind(std::string(GameTexts::kMainPieceFolder) + "/", 0) == 0;
    if (!anyMain)
        ok = pieces.Fail(std::string("has no piece in \"") + GameTexts::kMainPieceFolder + "\"");
    // The problem count is a second net: it also covers a problem that was logged without clearing
    // ok.
    return ok && file.Problems() == 0;
}

std::string GetRinkDataPath()
{
    return std::string(BuildPaths::kGameDataFolder) + "/RinkPieces.json";
}

// Only validates: the values are read into locals and dropped, and the answer is whether the
// layout has the expected keys, types and ranges.
bool CheckLevelLayout(GameDataFile& file)
{
    namespace GT = GameTexts;
    const GameDataField root = RootField(file);
    if (!root.IsObject())
        return false;
    bool ok = root.OnlyKeys({ GT::kLayoutFirstTimeBonusKey, GT::kLayoutLevelValuesKey, GT::kLayoutThreatSpacingKey, GT::kLayoutSpareKey,
        GT::kLayoutBonusMinKey, GT::kLayoutBonusMaxKey, GT::kLayoutRowsKey });
    int32_t number = 0;
    for (const char* key : { GT::kLayoutFirstTimeBonusKey, GT::kLayoutSpareKey })
        ok = root.Field(key).Read(number, true) && ok;
    int32_t spacing = 0;
    // A failed read does not reach ok here or in the similar tests below; it counts through
    // file.Problems() at the end. The range is tested only after a successful read, so a missing
    // value is not also called too small.
    if (root.Field(GT::kLayoutThreatSpacingKey).Read(spacing, true) && spacing <= 0)
        ok = root.Field(GT::kLayoutThreatSpacingKey).Fail("must be above 0");
    int32_t bonusMin = 0;
    int32_t bonusMax = 0;
    ok = root.Field(GT::kLayoutBonusMinKey).Read(bonusMin, true) && ok;
    // Equal bounds are refused because, with the upper one excluded, no number would be left: 5
    // and 5 is empty, while 5 and 6 leaves just 5.
    if (root.Field(GT::kLayoutBonusMaxKey).Read(bonusMax, true) && bonusMax <= bonusMin)
        ok = root.Field(GT::kLayoutBonusMaxKey).Fail("must be above the lower bound (the upper one is excluded)");
    // The gift waits in seconds: the first gift never waits.
    const GameDataField waits = root.Field(GT::kLayoutLevelValuesKey);
    if (waits.IsArray())
    {
        if (waits.Size() == 0)
            ok = waits.Fail("holds no gift wait");
        for (size_t i = 0; i < waits.Size(); ++i)
        {
            int32_t seconds = 0;
            // Zero passes, meaning no wait; only negative values are refused.
            if (waits.Element(i).Read(seconds, true) && seconds < 0)
                ok = waits.Element(i).Fail("is a wait in seconds and cannot be negative");
        }
    }
    else
        ok = false;
    const GameDataField rows = root.Field(GT::kLayoutRowsKey);
    if (rows.IsArray())
    {
        for (size_t i = 0; i < rows.Size(); ++i)
        {
            const GameDataField row = rows.Element(i);
            if (!row.IsObject())
            {
                ok = false;
                continue;
            }
            ok = row.OnlyKeys({ GT::kRowCountKey, GT::kRowEnvelopeKey }) && ok;
            int32_t count = 0;
            // A row must cover at least one, so zero is refused here, unlike in the waits above.
            if (row.Field(GT::kRowCountKey).Read(count, true) && count <= 0)
                ok = row.Field(GT::kRowCountKey).Fail("must be above 0");
            const GameDataField envelope = row.Field(GT::kRowEnvelopeKey);
            if (!envelope.IsObject())
            {
                ok = false;
                continue;
            }
            ok = envelope.OnlyKeys({ GT::kEnvelopePeakKey, GT::kEnvelopeBaseKey, GT::kEnvelopeMarginKey, GT::kEnvelopeAttackKey, GT::kEnvelopeDecayKey,
                     GT::kEnvelopeSustainEndKey, GT::kEnvelopeSustainLevelKey }) &&
                ok;
            // The peak is the one required value of an envelope. The base and the shares below may
            // be left out, but when present they must be numbers of the right type.
            ok = envelope.Field(GT::kEnvelopePeakKey).Read(number, true) && ok;
            ok = envelope.Field(GT::kEnvelopeBaseKey).Read(number) && ok;
            float share = 0.0f;
            for (const char* key : { GT::kEnvelopeMarginKey, GT::kEnvelopeAttackKey, GT::kEnvelopeDecayKey, GT::kEnvelopeSustainEndKey, GT::kEnvelopeSustainLevelKey })
                ok = envelope.Field(key).Read(share) && ok;
        }
    }
    else
        ok = false;
    return ok && file.Problems() == 0;
}

std::string GetLevelLayoutDataPath()
{
    return std::string(BuildPaths::kGameDataFolder) + "/LevelLayout.json";
}
