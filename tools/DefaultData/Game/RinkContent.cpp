// The rink's layout and pieces, made of the kit's boxes.
#include "tools/DefaultData/Game/RinkContent.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "Platform/Tarmic/TarmicArray.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/DistanceLabel.h"
#include "Scripts/Game/Menus/RandomRotator.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/Game/Rink/EnemyPiece.h"
#include "Scripts/Game/Rink/GoaliePiece.h"
#include "Scripts/Game/Rink/HazardProps.h"
#include "Scripts/Game/Rink/HoppingProps.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/LoopingProps.h"
#include "Scripts/Game/Rink/PieceFactory.h"
#include "Scripts/Game/Tween/TweenPath.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/GameTextures.h"
#include "tools/DefaultData/Game/RinkPieceData.h"
#include "Scripts/Game/Data/GameLayers.h"

namespace RinkShapes
{
    namespace GT = GameTexts;

    // The character's layers: walls it cannot steer into, coins, contact targets.
    constexpr uint32_t kWallLayer = Game::GameLayers::kWalls;
    constexpr uint32_t kCoinLayer = Game::GameLayers::kCoins;
    constexpr uint32_t kRinkContactTargetLayer = Game::GameLayers::kContactTargets;
    // Three lanes each side, two units apart; the ice spans them with a margin.
    constexpr float kLaneWidth = 2.0f;
    // The outermost lanes lie 6 units from the middle and the ice reaches 7, which leaves one unit
    // of margin on each side. The friend marker's pole is placed from this width too.
    constexpr float kIceWidth = 14.0f;

    // Writes the look only when the name matches exactly; otherwise the caller's value is left as
    // it was and false comes back.
    bool PaintedLook(const std::string& name, GameTexture& look)
    {
        const std::pair<const char*, GameTexture> looks[] = { { "ice", GameTexture::Ice }, { "boards", GameTexture::Boards }, { "stands", GameTexture::Stands },
            { "barrier", GameTexture::Barrier } };
        for (const auto& [known, which] : looks)
            if (name == known)
            {
                look = which;
                return true;
            }
        return false;
    }

    // The file's materials in its order, and the two every piece may use: the ice slab's and the
    // coins'.
    struct Materials
    {
        // Runs parallel to the data's material list, since pieces and parts refer to materials by
        // index. A material that fails still takes its slot, as null, so the later indices keep
        // their meaning.
        std::vector<Orvix::Material*> all;
        Orvix::Material* ice = nullptr;
        // Stays null when the file has no material named "trim".
        Orvix::Material* trim = nullptr;
        // The painted ice, which a longer slab tiles along its length.
        Texture2D* iceTexture = nullptr;

        // Goes through the whole list even after a failure, so one run reports every unknown
        // texture name, and returns whether all of them were made.
        bool Make(CharacterKit& kit, const RinkData& data)
        {
            // A material of the file shows the painted texture it names (its colour then unused), tiled
            // when it gives tiles, or else its flat colour.
            bool ok = true;
            for (const RinkMaterialDesc& desc : data.materials)
            {
                // A description carries two names: this one goes to the made material, while the
                // other, "name", is the key that "trim" is found by below.
                const char* name = desc.material.c_str();
                GameTexture look = GameTexture::Ice;
                if (desc.texture.empty())
                    all.push_back(kit.FlatMaterial(name, desc.rgb));
                else if (!PaintedLook(desc.texture, look))
                {
                    ErrorString(Format("The rink material \"%s\" names no painted texture", name));
                    all.push_back(nullptr);
                }
                else if (desc.tiled)
                    all.push_back(MakeGameMaterial(kit.shader, name, look, desc.tiles[0], desc.tiles[1], kit.assets));
                else
                {
                    Texture2D* texture = MakeGameTexture(look, kit.assets);
                    // A longer ice slab tiles the same painting along its length.
                    if (look == GameTexture::Ice)
                        iceTexture = texture;
                    // The texture is made first, and when that fails no material is made for it,
                    // so the slot holds null and the line below turns the result false.
                    all.push_back(texture != nullptr ? kit.FlatMaterial(name, desc.rgb, texture) : nullptr);
                }
                ok = ok && all.back() != nullptr;
            }
            // A negative index means the file names no ice material. Any other index is used
            // unchecked and must lie within the list.
            ice = data.iceMaterial >= 0 ? all[data.iceMaterial] : nullptr;
            for (size_t i = 0; i < data.materials.size(); ++i)
                if (data.materials[i].name == "trim")
                    trim = all[i];
            return ok;
        }
    };

    struct Builder
    {
        CharacterKit& kit;
        Materials& materials;
        // The list of objects made, shared with the kit's helpers. MakeSkater and MakeGoal leave
        // their object last in it, and the code that moves such an object under a piece takes it
        // off the end again.
        std::vector<GameObject*>& made;
        // Only ever goes from true to false. Unlike the menus' builder, most calls here still try
        // to make their part after an earlier failure, and the caller looks at the flag once at
        // the end.
        bool ok = true;

        // A piece root with its level piece (of the piece type); the main pieces also get their slab
        // of ice.
        GameObject* Piece(const char* name, ScriptingClassPtr pieceClass, int32_t bucket, float length, int32_t gap, bool ice)
        {
            // The root stands at the origin, so the places given for the parts are the piece's own
            // coordinates.
            GameObject* root = Node(name, nullptr, Vector3f(0.0f, 0.0f, 0.0f), made);
            // The cast is unchecked: the class passed in must be LevelPiece or derive from it.
            Game::LevelPiece* piece = root != nullptr ? static_cast<Game::LevelPiece*>(AddScriptBehaviour(kit, *root, pieceClass)) : nullptr;
            if (piece == nullptr)
            {
                ok = false;
                return nullptr;
            }
            piece->bucketIndex = bucket;
            piece->pieceLength = length;
            piece->reuseGap = gap;
            // The slab is 0.1 thick and centred at -0.05, so its top is at height 0, where
            // everything else stands. A length of 8 shares the file's ice material; another length
            // gets a tiled material of its own, so that the painting is not stretched: a length of
            // 16 repeats it 16 / 8 = 2 times. The painting is the one Materials::Make kept.
            if (ice)
                Shape(root, "Ice", Vector3f(0.0f, -0.05f, 0.0f), Vector3f(length, 0.1f, kIceWidth),
                    length == 8.0f ? materials.ice : MakeTiledMaterial(kit.shader, "RinkIce", materials.iceTexture, 1.0f, length / 8.0f, kit.assets));
            return root;
        }

        // A null parent gives null and clears the flag, so the result of a failed call can be
        // handed on as the next call's parent.
        GameObject* Shape(GameObject* parent, const char* name, const Vector3f& at, const Vector3f& size, Orvix::Material* material)
        {
            GameObject* box = parent != nullptr ? Box(kit, name, parent, at, size, material, made) : nullptr;
            ok = ok && box != nullptr;
            return box;
        }

        // A box on a layer with a collider of its size; a trigger for coins and contact targets.
        GameObject* Solid(GameObject* parent, const char* name, const Vector3f& at, const Vector3f& size, Orvix::Material* material, uint32_t layer, bool trigger)
        {
            GameObject* box = Shape(parent, name, at, size, material);
            if (box == nullptr)
                return nullptr;
            // The layer is set whatever the flag says, but the collider below is added only while
            // the flag still holds, because the flag is tested first.
            box->SetLayer(layer);
            // The collider in the box's own units: its scale makes it the box's size.
            ok = ok && (trigger ? AddTrigger(*box, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f))
                                : AddGameComponent(*box, BoxCollider::kClassID) != nullptr);
            return box;
        }

        // A contact target of the kind, its behaviour of the class (the contact target's or a prop's).
        GameObject* Target(GameObject* parent, const char* name, const Vector3f& at, const Vector3f& size, Orvix::Material* material, int32_t kind,
            ScriptingClassPtr targetClass, Game::ContactTarget** prop)
        {
            // The box is always a trigger on the contact targets' layer, so the character passes
            // through it instead of being stopped.
            GameObject* box = Solid(parent, name, at, size, material, kRinkContactTargetLayer, true);
            Game::ContactTarget* target = box != nullptr ? static_cast<Game::ContactTarget*>(AddScriptBehaviour(kit, *box, targetClass)) : nullptr;
            ok = ok && target != nullptr;
            if (target != nullptr)
                target->kind = kind;
            *prop = target;
            return box;
        }

        // An empty child of the parent for a prop to move.
        GameObject* Holder(GameObject* parent, const char* name, const Vector3f& at)
        {
            GameObject* node = parent != nullptr ? Node(name, parent, at, made) : nullptr;
            ok = ok && node != nullptr;
            return node;
        }

        // A skater of the kit's shape standing on the ice under a contact target of the kind, its
        // model's animator handed to the enemy behaviour.
        Game::EnemyController* Opponent(GameObject* parent, const char* name, const Vector3f& at, int32_t kind, ScriptingClassPtr enemyClass)
        {
            // The node carries the trigger, the layer and the enemy behaviour, and the model hangs
            // below it with the animator. Moving the node therefore moves the whole opponent.
            GameObject* node = Holder(parent, name, at);
            SkaterSettings shape;
            shape.behaviours = false;
            shape.look.skin = "red";
            GameObject* model = node != nullptr ? MakeSkater(kit, shape, made) : nullptr;
            Game::EnemyController* enemy = model != nullptr ? static_cast<Game::EnemyController*>(AddScriptBehaviour(kit, *node, enemyClass)) : nullptr;
            // Centred at 0.8 and 1.6 high, the trigger reaches from the ice up to 1.6.
            if (enemy == nullptr || !AddTrigger(*node, Vector3f(0.0f, 0.8f, 0.0f), Vector3f(0.6f, 1.6f, 0.6f)))
            {
                // On this path a model that was already made stays in the list as a root and is
                // not attached to the node.
                ok = false;
                return nullptr;
            }
            // The model goes with its piece, not as a root of its own.
            made.pop_back();
            // SetParent keeps the model's place in the world, so the local position has to be
            // zeroed afterwards to bring the model onto the node.
            TransformOf(model)->SetParent(TransformOf(node), kWorldPositionStays);
            TransformOf(model)->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
            node->SetLayer(kRinkContactTargetLayer);
            enemy->kind = kind;
            // The lookup may find no animator; the check at the end then clears the flag, though
            // the enemy is still returned.
            enemy->animator = Wrap<OrvixEngine::Animator>(model->FindComponentExact(Animator::kClassID));
            // The duel poses an opponent through an animator driver on its model.
            Game::CharacterAnimator* driver = AddBehaviour<Game::CharacterAnimator>(kit, *model);
            if (driver != nullptr)
                driver->animator = enemy->animator;
            ok = ok && enemy->animator != nullptr && driver != nullptr;
            return enemy;
        }

        // A path source whose nodes are the offsets, under the parent.
        Game::TweenPath* Patrol(GameObject* parent, const std::vector<Vector3f>& offsets)
        {
            // The holder sits at the parent's origin, so the offsets are in the parent's
            // coordinates. The nodes hang below the holder, and the array keeps them in the order
            // of the offsets.
            GameObject* holder = Holder(parent, "Patrol", Vector3f(0.0f, 0.0f, 0.0f));
            Game::TweenPath* source = holder != nullptr ? AddBehaviour<Game::TweenPath>(kit, *holder) : nullptr;
            ok = ok && source != nullptr;
            if (source == nullptr)
                return nullptr;
            source->nodes = Tarmic::Array<OrvixEngine::Transform*>::New(static_cast<uint32_t>(offsets.size()));
            uint32_t i = 0;
            for (const Vector3f& offset : offsets)
            {
                GameObject* node = Holder(holder, "Node", offset);
                // A node that cannot be made leaves null in its slot, so the others keep their
                // places; Holder has cleared the flag by then.
                source->nodes->Data()[i++] = node != nullptr ? Wrap<OrvixEngine::Transform>(TransformOf(node)) : nullptr;
            }
            return source;
        }
    };
}

using namespace RinkShapes;

const std::string& GetDefaultLevelLayout()
{
    // Rows whose envelopes rise through the buckets: a gentle first row, then harder ones on a
    // raised base; the last one holds for ever. The text the game reads is the data file's, checked.
    static const std::string s_Layout = [] {
        // The file is parsed only to check it. The text returned is read afresh as raw bytes
        // below, so the game gets it exactly as written, apart from line ends at its close.
        GameDataFile file;
        if (!file.Load(GetLevelLayoutDataPath()) || !CheckLevelLayout(file))
        {
            ErrorString(("The level layout cannot be written: " + GetLevelLayoutDataPath() + " is wrong").c_str());
            // The result is cached whatever it is: after a failure each later call returns the
            // same empty text without trying the file again.
            return std::string();
        }
        std::ifstream in(GetLevelLayoutDataPath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string layout = text.str();
        // Takes off line feeds and carriage returns in any mix, so a file ending in "\r\n" gives
        // the same text as one with no last line break.
        while (!layout.empty() && (layout.back() == '\n' || layout.back() == '\r'))
            layout.pop_back();
        return layout;
    }();
    return s_Layout;
}

namespace
{
    // Turns a component's name in the data into its script class. The match is exact, and an
    // unknown name is logged and gives null, which callers must test before adding a behaviour.
    ScriptingClassPtr RinkComponentClass(const std::string& name)
    {
        struct Entry
        {
            const char* name;
            // A function and not the class itself, so a class is asked for only when a piece uses
            // it, not when the table is set up.
            ScriptingClassPtr (*klass)();
        };
        static const Entry s_Classes[] = {
            { "LevelPiece", &Game::LevelPiece::Class },
            { "ChildColliderToggler", &Game::ChildColliderToggler::Class },
            { "DelayedSound", &Game::DelayedSound::Class },
            { "EnemyPiece", &Game::EnemyPiece::Class },
            { "SkaterPiece", &Game::SkaterPiece::Class },
            { "ContactTarget", &Game::ContactTarget::Class },
            { "RandomSpinner", &Game::RandomSpinner::Class },
            { "EnemyController", &Game::EnemyController::Class },
            { "AnimatedProp", &Game::AnimatedProp::Class },
            { "RandomRotator", &Game::RandomRotator::Class },
            { "TweenBackAndForth", &Game::TweenBackAndForth::Class },
            { "LoopingPropMover", &Game::LoopingPropMover::Class },
            { "LoopSoundSource", &Game::LoopSoundSource::Class },
            { "RandomWaveProp", &Game::RandomWaveProp::Class },
            { "RandomShowHideProp", &Game::RandomShowHideProp::Class },
            { "RandomMover", &Game::RandomMover::Class },
            { "TweenPatrol", &Game::TweenPatrol::Class },
            { "RandomRotateLoop", &Game::RandomRotateLoop::Class },
            { "RandomReplacement", &Game::RandomReplacement::Class },
        };
        for (const Entry& entry : s_Classes)
            if (name == entry.name)
                return entry.klass();
        ErrorString(("The rink's component \"" + name + "\" has no script class").c_str());
        return nullptr;
    }

    // Gives the object of the i-th part a field names. Null comes back when the field names fewer
    // parts, when the index is negative or when that part was not made; an index past the piece's
    // parts is not checked here.
    OrvixEngine::GameObject* PartObject(const std::vector<GameObject*>& objects, const RinkFieldDesc& field, size_t i = 0)
    {
        const int part = i < field.parts.size() ? field.parts[i] : -1;
        return part >= 0 && objects[part] != nullptr ? Wrap<OrvixEngine::GameObject>(objects[part]) : nullptr;
    }

    using RinkObjects = std::vector<GameObject*>;
    using RinkFieldSetter = void (*)(TarmicObject*, const RinkFieldDesc&, const RinkObjects&);
    // One row ties a component and field name from the data to a function that stores the value.
    // The function casts the object unchecked, so it may be called only when the component's name
    // has matched the row.
    struct RinkField
    {
        const char* component;
        const char* field;
        RinkFieldSetter set;
    };

// Name is the component as the data spells it, and Type is the class that declares the field. They
// differ for shared fields: RandomWaveProp's "body" is stored through HoppingProp. The lambda
// captures nothing, which lets it become the plain function pointer the row holds.
#define ORVIX_RINK_PART_FIELD(Name, Type, Field) \
    { #Name, #Field, [](TarmicObject* o, const RinkFieldDesc& f, const RinkObjects& objects) { static_cast<Game::Type*>(o)->Field = PartObject(objects, f); } }
#define ORVIX_RINK_NUMBER_FIELD(Name, Type, Field) \
    { #Name, #Field, [](TarmicObject* o, const RinkFieldDesc& f, const RinkObjects&) { static_cast<Game::Type*>(o)->Field = f.value; } }
#define ORVIX_RINK_HOPPER_FIELDS(Name) \
    ORVIX_RINK_PART_FIELD(Name, HoppingProp, body), ORVIX_RINK_NUMBER_FIELD(Name, HoppingProp, hopHeight), ORVIX_RINK_NUMBER_FIELD(Name, HoppingProp, hopTime)

    // The fields the data may fill, by component; the reader knows the same names.
    const RinkField kRinkFields[] = {
        ORVIX_RINK_PART_FIELD(RandomSpinner, RandomSpinner, body),
        ORVIX_RINK_PART_FIELD(RandomSpinner, RandomSpinner, rareVariant),
        ORVIX_RINK_NUMBER_FIELD(RandomSpinner, RandomSpinner, slideSpeed),
        ORVIX_RINK_NUMBER_FIELD(RandomSpinner, RandomSpinner, rareChance),
        { "LoopingPropMover", "kind", [](TarmicObject* o, const RinkFieldDesc& f, const RinkObjects&) { static_cast<Game::LoopingPropMover*>(o)->kind = f.number; } },
        ORVIX_RINK_PART_FIELD(LoopingPropMover, LoopingPropMover, walker),
        ORVIX_RINK_PART_FIELD(LoopingPropMover, LoopingPropMover, hoverer),
        ORVIX_RINK_NUMBER_FIELD(LoopingPropMover, LoopingPropMover, hoverHeight),
        ORVIX_RINK_NUMBER_FIELD(LoopingPropMover, LoopingPropMover, hoverTime),
        ORVIX_RINK_NUMBER_FIELD(LoopingPropMover, LoopingPropMover, legTime),
        { "TweenBackAndForth", "items",
            [](TarmicObject* o, const RinkFieldDesc& f, const RinkObjects& objects) {
                Game::TweenBackAndForth* sway = static_cast<Game::TweenBackAndForth*>(o);
                // The array is as long as the list of parts, and each part keeps its position; one
                // that was not made leaves null there.
                sway->items = Tarmic::Array<OrvixEngine::GameObject*>::New(static_cast<uint32_t>(f.parts.size()));
                for (size_t i = 0; i < f.parts.size(); ++i)
                    sway->items->Data()[i] = PartObject(objects, f, i);
            } },
        ORVIX_RINK_HOPPER_FIELDS(RandomWaveProp),
        ORVIX_RINK_HOPPER_FIELDS(RandomShowHideProp),
        ORVIX_RINK_PART_FIELD(RandomMover, RandomMover, body),
        ORVIX_RINK_NUMBER_FIELD(RandomMover, RandomMover, minInterval),
        ORVIX_RINK_NUMBER_FIELD(RandomMover, RandomMover, maxInterval),
        ORVIX_RINK_NUMBER_FIELD(RandomMover, RandomMover, jumpHeight),
        ORVIX_RINK_NUMBER_FIELD(RandomMover, RandomMover, restHeight),
        ORVIX_RINK_PART_FIELD(TweenPatrol, TweenPatrol, body),
        ORVIX_RINK_NUMBER_FIELD(TweenPatrol, TweenPatrol, hoverHeight),
        ORVIX_RINK_NUMBER_FIELD(TweenPatrol, TweenPatrol, hoverTime),
        ORVIX_RINK_PART_FIELD(RandomRotateLoop, RandomRotateLoop, body),
        ORVIX_RINK_NUMBER_FIELD(RandomRotateLoop, RandomRotateLoop, hoverHeight),
        ORVIX_RINK_NUMBER_FIELD(RandomRotateLoop, RandomRotateLoop, hoverTime),
    };
#undef ORVIX_RINK_HOPPER_FIELDS
#undef ORVIX_RINK_NUMBER_FIELD
#undef ORVIX_RINK_PART_FIELD

    // A field naming other pieces, filled once every piece is made.
    struct PendingPieceField
    {
        TarmicObject* component;
        // Points into the piece data that was read, so that data must stay alive and unmoved until
        // the pending fields are filled.
        const RinkFieldDesc* field;
    };

    // Fills the component's fields from the data; the parts they name are made by then.
    bool FillRinkFields(TarmicObject* component, const std::string& className, const std::vector<RinkFieldDesc>& fields, const RinkObjects& objects,
        std::vector<PendingPieceField>& pending)
    {
        // A field that fails does not stop the others, so one run logs each field name that has no
        // row.
        bool ok = true;
        for (const RinkFieldDesc& field : fields)
        {
            if (!field.pieces.empty())
            {
                // Pieces are made in file order, so a piece named here may not exist yet. The
                // field is put aside and does not count as a failure.
                pending.push_back({ component, &field });
                continue;
            }
            bool set = false;
            for (const RinkField& entry : kRinkFields)
            {
                // Both names must match, since several components share field names such as "body"
                // and "hoverTime".
                if (className == entry.component && field.name == entry.field)
                {
                    entry.set(component, field, objects);
                    set = true;
                }
            }
            if (!set)
                ErrorString(("The rink's component \"" + className + "\" has no field \"" + field.name + "\" the builder can fill").c_str());
            ok = ok && set;
        }
        return ok;
    }

    // One piece of the data: its root (a level piece with its ice, or a plain object), then its parts
    // in order, then the components' fields.
    GameObject* MakeRinkPiece(Builder& b, CharacterKit& kit, std::vector<GameObject*>& made, const RinkPieceDesc& desc, std::vector<PendingPieceField>& pending)
    {
        GameObject* root = nullptr;
        // Without a component the piece is a bare node, and its bucket, length, gap and ice
        // settings are not used.
        if (desc.component.empty())
        {
            root = Node(desc.name.c_str(), nullptr, Vector3f(0.0f, 0.0f, 0.0f), made);
            b.ok = b.ok && root != nullptr;
        }
        else
        {
            ScriptingClassPtr pieceClass = RinkComponentClass(desc.component);
            root = pieceClass != nullptr ? b.Piece(desc.name.c_str(), pieceClass, desc.bucket, desc.length, desc.gap, desc.ice) : nullptr;
            // Piece is not called for an unknown class, so the flag has to be cleared here.
            b.ok = b.ok && pieceClass != nullptr;
        }
        if (root == nullptr)
            return nullptr;
        // Both lists run parallel to the piece's parts and start as null. Parents and fields refer
        // to parts by index, so an entry is filled at its part's own index and stays null when the
        // part fails.
        std::vector<GameObject*> objects(desc.parts.size(), nullptr);
        std::vector<TarmicObject*> components(desc.parts.size(), nullptr);
        for (size_t i = 0; i < desc.parts.size(); ++i)
        {
            const RinkPartDesc& part = desc.parts[i];
            // A parent has to come before its children in the file, because its object is looked
            // up while the parts are still being made. A negative index means the piece's root.
            GameObject* parent = part.under >= 0 ? objects[part.under] : root;
            // A part without a material passes null on to the box.
            Orvix::Material* material = part.material >= 0 ? b.materials.all[part.material] : nullptr;
            const char* name = part.name.c_str();
            switch (part.type)
            {
                case RinkPartDesc::Type::Coin:
                case RinkPartDesc::Type::Solid:
                    // A coin is a trigger whatever its own trigger setting says; a solid follows
                    // that setting.
                    objects[i] = b.Solid(parent, name, part.at, part.size, material, static_cast<uint32_t>(part.layer), part.type == RinkPartDesc::Type::Coin || part.trigger);
                    break;
                case RinkPartDesc::Type::Shape:
                    objects[i] = b.Shape(parent, name, part.at, part.size, material);
                    break;
                case RinkPartDesc::Type::Holder:
                    objects[i] = b.Holder(parent, name, part.at);
                    break;
                case RinkPartDesc::Type::Target:
                {
                    ScriptingClassPtr targetClass = RinkComponentClass(part.component);
                    Game::ContactTarget* target = nullptr;
                    objects[i] = targetClass != nullptr ? b.Target(parent, name, part.at, part.size, material, part.kind, targetClass, &target) : nullptr;
                    components[i] = target;
                    // Covers an unknown class, for which Target is not called and so cannot clear
                    // the flag itself.
                    b.ok = b.ok && objects[i] != nullptr;
                    break;
                }
                case RinkPartDesc::Type::Goal:
                {
                    GameObject* goal = MakeGoal(kit, made);
                    if (goal != nullptr)
                    {
                        // The goal is last in the list just after it is made. It is taken off
                        // before it becomes a child of the root, so that it is not also kept as a
                        // root of its own.
                        made.pop_back();
                        TransformOf(goal)->SetParent(TransformOf(root), kWorldPositionStays);
                        // Only the place along the piece comes from the data; the goal stands in
                        // the middle of the ice at height 0.
                        TransformOf(goal)->SetLocalPosition(Vector3f(part.x, 0.0f, 0.0f));
                    }
                    b.ok = b.ok && goal != nullptr;
                    objects[i] = goal;
                    break;
                }
                case RinkPartDesc::Type::Opponent:
                {
                    ScriptingClassPtr enemyClass = RinkComponentClass(part.component);
                    // An opponent goes under the root whatever parent its part names. Its object
                    // is not recorded, only its behaviour, so another part cannot stand under it
                    // and a field naming it gets null.
                    Game::EnemyController* enemy = enemyClass != nullptr ? b.Opponent(root, name, part.at, part.kind, enemyClass) : nullptr;
                    b.ok = b.ok && enemy != nullptr;
                    // The patrol's nodes go under the root and not under the opponent, so the path
                    // stays where it is while the opponent moves along it.
                    if (enemy != nullptr && !part.patrol.empty())
                        enemy->pathSource = b.Patrol(root, part.patrol);
                    components[i] = enemy;
                    break;
                }
                case RinkPartDesc::Type::Prop:
                {
                    // The trigger stands on the ice, its size the prop's; the body's shapes are
                    // parts under it.
                    ScriptingClassPtr propClass = RinkComponentClass(part.component);
                    GameObject* node = propClass != nullptr ? b.Holder(parent, name, part.at) : nullptr;
                    // The centre is raised by half the height, so the trigger's bottom is level
                    // with the node: a height of 1.2 puts the centre at 0.6 and covers 0 to 1.2.
                    Game::ContactTarget* prop = node != nullptr && AddTrigger(*node, Vector3f(0.0f, 0.5f * part.size.y, 0.0f), part.size)
                        ? static_cast<Game::ContactTarget*>(AddScriptBehaviour(kit, *node, propClass))
                        : nullptr;
                    if (prop != nullptr)
                    {
                        node->SetLayer(kRinkContactTargetLayer);
                        prop->kind = part.kind;
                    }
                    b.ok = b.ok && prop != nullptr;
                    // The node is recorded even when its behaviour failed, so the parts below it
                    // still find their parent.
                    objects[i] = node;
                    components[i] = prop;
                    break;
                }
                case RinkPartDesc::Type::Component:
                {
                    ScriptingClassPtr klass = RinkComponentClass(part.component);
                    // The behaviour joins an object that is already there, so this part has no
                    // object of its own, and fields cannot name it as one.
                    GameObject* host = part.under >= 0 ? objects[part.under] : root;
                    components[i] = klass != nullptr && host != nullptr ? AddScriptBehaviour(kit, *host, klass) : nullptr;
                    b.ok = b.ok && components[i] != nullptr;
                    break;
                }
            }
        }
        // The fields wait for this second pass because they may name parts that come later in the
        // list. The fill is called before the flag is tested, so wrong fields are still logged
        // after an earlier failure.
        for (size_t i = 0; i < desc.parts.size(); ++i)
            if (components[i] != nullptr && !desc.parts[i].fields.empty())
                b.ok = FillRinkFields(components[i], desc.parts[i].component, desc.parts[i].fields, objects, pending) && b.ok;
        // The root is returned even when some of its parts failed; the builder's flag carries that
        // news.
        return root;
    }
}

// Makes the materials, then the pieces, then the links between pieces, and last the friend marker
// and the factory that refers to it. On a failure after the materials, the prefab and object lists
// still hold what was made, and only the returned value says that the set is incomplete.
bool MakeRinkPrefabs(CharacterKit& kit, Object* font, std::vector<RinkPrefab>& prefabs, std::vector<GameObject*>& made)
{
    GameDataFile file;
    RinkData data;
    if (!file.Load(GetRinkDataPath()) || !ReadRinkData(file, data))
    {
        ErrorString(("The rink's pieces cannot be made: " + GetRinkDataPath() + " is wrong").c_str());
        return false;
    }
    Materials materials;
    if (!materials.Make(kit, data))
        return false;
    Builder b{ kit, materials, made };
    // A null root is added as well, so readers of the list have to test the root.
    auto add = [&prefabs](const std::string& path, GameObject* root) { prefabs.push_back({ path, root }); };
    std::vector<PendingPieceField> pending;
    for (const RinkPieceDesc& piece : data.pieces)
        add(piece.path, MakeRinkPiece(b, kit, made, piece, pending));
    // A replacement's prefabs are other pieces of the file, made by now.
    for (const PendingPieceField& entry : pending)
    {
        // The cast relies on the data giving pieces only to a RandomReplacement; the object itself
        // is not tested.
        Game::RandomReplacement* replacement = static_cast<Game::RandomReplacement*>(entry.component);
        replacement->prefabs = Tarmic::Array<OrvixEngine::GameObject*>::New(static_cast<uint32_t>(entry.field->pieces.size()));
        // Pieces are found by their path in the whole list, so one may name a piece that stands
        // later in the file, or its own.
        for (size_t k = 0; k < entry.field->pieces.size(); ++k)
            for (const RinkPrefab& prefab : prefabs)
                if (prefab.path == entry.field->pieces[k] && prefab.root != nullptr)
                    replacement->prefabs->Data()[k] = Wrap<OrvixEngine::GameObject>(prefab.root);
        // "prefabs" is the one field name accepted for a list of pieces; another name makes the
        // whole build fail.
        b.ok = b.ok && entry.field->name == "prefabs";
    }

    // The factory's prefab and the friend marker it hands out.
    // The marker's level piece is its distance label, a pole at the side of the ice.
    GameObject* marker = Node("FriendMarker", nullptr, Vector3f(0.0f, 0.0f, 0.0f), made);
    Game::DistanceLabel* label = marker != nullptr ? AddBehaviour<Game::DistanceLabel>(kit, *marker) : nullptr;
    // The pole is 2 high and centred at 1, so it stands on the ice level, and at 14 / 2 + 0.5 =
    // 7.5 from the middle it is half a unit outside the ice.
    if (label != nullptr)
        b.Shape(marker, "Pole", Vector3f(0.0f, 1.0f, kIceWidth / 2.0f + 0.5f), Vector3f(0.1f, 2.0f, 0.1f), materials.trim);
    if (label != nullptr)
    {
        // The marker is a level piece but takes up no length of the rink.
        label->pieceLength = 0.0f;
        // The shadow sits a little behind and below the label.
        label->labelText = MakeTextMesh("Label", marker, Vector3f(0.0f, 2.4f, kIceWidth / 2.0f + 0.5f), ColorRGBA32(20, 40, 120, 255), font);
        // Against the label, the shadow is moved 0.03 along the rink, 0.03 down and 0.02 farther
        // out. That last step keeps the two texts out of one plane.
        label->shadowText = MakeTextMesh("Shadow", marker, Vector3f(0.03f, 2.37f, kIceWidth / 2.0f + 0.52f), ColorRGBA32(0, 0, 0, 160), font);
    }
    b.ok = b.ok && label != nullptr && label->labelText != nullptr && label->shadowText != nullptr;
    // The marker's path is the factory's path with "Marker" added, so the two change together.
    add(std::string(GT::kPieceFactoryPath) + "Marker", marker);
    GameObject* factoryHost = Node("PieceFactory", nullptr, Vector3f(0.0f, 0.0f, 0.0f), made);
    Game::PieceFactory* factory = factoryHost != nullptr ? AddBehaviour<Game::PieceFactory>(kit, *factoryHost) : nullptr;
    // The marker has to be made before this, since the factory keeps a reference to it.
    if (factory != nullptr)
        factory->marker = Wrap<OrvixEngine::GameObject>(marker);
    b.ok = b.ok && factory != nullptr;
    add(GT::kPieceFactoryPath, factoryHost);
    // Logged once for the whole set, after the more exact messages that came before it.
    if (!b.ok)
        ErrorString("The rink's pieces cannot be made");
    return b.ok;
}
