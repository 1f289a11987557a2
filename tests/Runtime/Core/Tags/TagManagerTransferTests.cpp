// Tests of the tag manager's transfers: the type tree, round trips in every kind, how stored tags,
// layers and sorting layers are registered, layer lists of other lengths, the version 1 layout,
// absent fields and damaged data.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "tests/Runtime/Player/Graphics/TypeTreeRows.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/StoredTagManager.h"

namespace
{
    // Builds the string from pointer and length, so the result doesn't depend on a terminating
    // zero, and names can be compared with plain literals.
    std::string TagText(const TagString& text)
    {
        return std::string(text.data(), text.size());
    }


    // The version 1 layout: one string field per layer in place of the list.
    struct StoredTagManagerVersion1
    {
        std::vector<std::string> tags;
        std::string layers[32];
        std::vector<StoredSortingLayer> m_SortingLayers;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Version 1 goes into the tree that ReadStored describes from this struct, while the
            // manager's own root node is version 2. The differing number marks these bytes as the
            // older layout.
            transfer.SetVersion(1);
            // 2048 is 0x800, the flag that the type tree test expects on the tags node and on
            // everything below it.
            transfer.Transfer(tags, "tags", 2048);
            char name[32];
            for (int i = 0; i < 32; ++i)
            {
                // The number continues across the two prefixes instead of restarting: i = 7 gives
                // "Builtin Layer 7" and i = 8 gives "User Layer 8". A converting read finds these
                // fields by name, so the spelling is part of the layout.
                std::snprintf(name, sizeof(name), i < 8 ? "Builtin Layer %d" : "User Layer %d", i);
                transfer.Transfer(layers[i], name);
            }
            transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        }
        // Same type name as the manager's own root node, so the stored tree describes an object of
        // that type.
        static const char* GetTypeString() { return "TagManager"; }
    };

    // Only the tags: what an older or stripped layout without the other fields looks like.
    struct StoredTagsOnly
    {
        std::vector<std::string> tags;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Uses the current version number, so the missing fields are the only difference from
            // the manager's layout and the version 1 handling stays out of this case.
            transfer.SetVersion(2);
            transfer.Transfer(tags, "tags", 2048);
        }
        static const char* GetTypeString() { return "TagManager"; }
    };

    // The four ways ReadStored can bring bytes into a manager: direct or through a type tree, each
    // in little-endian or byte-swapped form. The direct kinds expect the bytes to have exactly the
    // manager's own layout; only the converting kinds can take a different one.
    enum ReadKind
    {
        kStreamed,
        kSwapped,
        kConverting,
        kConvertingSwapped,
    };
    const ReadKind kAllReadKinds[] = { kStreamed, kSwapped, kConverting, kConvertingSwapped };

    // Names the kind in SCOPED_TRACE output, so a failure inside a loop over the kinds shows which
    // one failed.
    const char* KindName(ReadKind kind)
    {
        switch (kind)
        {
            case kStreamed: return "streamed";
            case kSwapped: return "swapped";
            case kConverting: return "converting";
            case kConvertingSwapped: return "converting swapped";
        }
        // Reached only by a value outside the enum; each named kind returns from the switch.
        return "";
    }

    // Writes `stored` little-endian and reads it into `manager` with the kind; the converting
    // kinds read through the stored layout's own tree.
    template<class Stored>
    ReadOutcome ReadStored(TagManager& manager, Stored& stored, ReadKind kind)
    {
        // The tree comes from the stored type, not from the manager. It serves two purposes: it
        // tells SwapStreamByTypeTree where the multi-byte values lie, and it is the source layout
        // for the converting kinds.
        TypeTree tree;
        DescribeObject(stored, tree);
        const std::vector<uint8_t> little = WriteObjectBytes(stored);
        switch (kind)
        {
            // The direct kinds don't pass the tree to the read. Stored types whose fields differ
            // from the manager's, such as StoredTagManagerVersion1 and StoredTagsOnly, therefore
            // have to be read with a converting kind.
            case kStreamed: return ReadObjectBytes<BinaryReadTransfer>(manager, little, 16);
            case kSwapped: return ReadObjectBytes<SwappedBinaryReadTransfer>(manager, SwapStreamByTypeTree(tree, little), 16);
            // The 0 means no flags, so the bytes are taken in the order they were written; the
            // swapped variant passes kSwapEndianess together with swapped bytes.
            case kConverting: return ConvertObjectBytes(manager, tree, little, 0, 16);
            case kConvertingSwapped: return ConvertObjectBytes(manager, tree, SwapStreamByTypeTree(tree, little), kSwapEndianess, 16);
        }
        return ReadOutcome();
    }

    StoredSortingLayer SortingLayer(const char* name, uint32_t id)
    {
        StoredSortingLayer layer;
        layer.name = name;
        layer.uniqueID = id;
        return layer;
    }

    // The position in the result is the layer number. Layers without a name stay in the list as
    // empty strings, so two results can be compared slot by slot.
    std::vector<std::string> LayerNames(const TagManager& manager)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < TagManager::kLayerCount; ++i)
            names.push_back(TagText(manager.LayerToName(i)));
        return names;
    }

    // Slots 3, 6 and 7 belong to the built-in range 0 to 7 but have no name, so they stay empty
    // here, just like the unused user slots from 8 on.
    std::vector<std::string> BuiltinLayerNames()
    {
        std::vector<std::string> names(32);
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        return names;
    }

    // Tag values with their names, in value order.
    std::vector<std::pair<int32_t, std::string>> Tags(const TagManager& manager)
    {
        std::vector<std::pair<int32_t, std::string>> tags;
        // Walks the map by value, which gives the ascending order that BuiltinTagsAnd's
        // hand-written list is compared with.
        for (const TagManager::TagValueMap::value_type& entry : manager.GetTagValueToName())
            tags.emplace_back(entry.first, TagText(entry.second));
        return tags;
    }

    // Value 4 is not used by a built-in tag, so seven entries cover 0 to 7. The user tags are
    // appended without sorting; callers must pass them in ascending order, because the comparison
    // with Tags goes by position.
    std::vector<std::pair<int32_t, std::string>> BuiltinTagsAnd(std::vector<std::pair<int32_t, std::string>> user)
    {
        std::vector<std::pair<int32_t, std::string>> tags = {
            { 0, "Untagged" }, { 1, "Respawn" }, { 2, "Finish" }, { 3, "EditorOnly" }, { 5, "MainCamera" }, { 6, "Player" }, { 7, "GameController" },
        };
        tags.insert(tags.end(), user.begin(), user.end());
        return tags;
    }

    // Sample data picked for its edges: an empty tag between two real ones, user layers at the
    // first user slot 8 and the last slot 31, and a default sorting layer (ID 0) that is not first
    // in the list. The layers are indexed without a resize, so StoredTagManager has to start with
    // at least 32 of them.
    StoredTagManager SampleStored()
    {
        StoredTagManager stored;
        stored.tags = { "Goal", "", "Referee" };
        stored.layers[8] = "Puck";
        stored.layers[9] = "Boards";
        stored.layers[31] = "Last";
        stored.m_SortingLayers = { SortingLayer("Back", 7), SortingLayer("Default", 0), SortingLayer("Front", 9) };
        return stored;
    }
}

// Pins the serialized layout. Each row starts with the node's depth, followed by its name, type,
// version, byte size (-1 where it varies), flags and alignment marks. A changed field order, flag
// or version shows up here as a differing row.
TEST(TagManagerTransferTests, TypeTreeIsTheStoredLayout)
{
    TagManager manager(kMemBaseObject);
    manager.Reset();
    TypeTree tree;
    DescribeObject(manager, tree);
    // The name lists' flag reaches every node below them; strings are hidden char arrays.
    const std::vector<std::string> expected = {
        "0 Base TagManager v2 -1 0x0 childAligns",
        "1 tags vector v1 -1 0x800 childAligns",
        "2 Array Array v1 -1 0x800 childAligns",
        "3 size int v1 4 0x800",
        "3 data string v1 -1 0x800 childAligns",
        "4 Array Array v1 -1 0x801 align",
        "5 size int v1 4 0x801",
        "5 data char v1 1 0x801",
        "1 layers vector v1 -1 0x800 childAligns",
        "2 Array Array v1 -1 0x800 childAligns",
        "3 size int v1 4 0x800",
        "3 data string v1 -1 0x800 childAligns",
        "4 Array Array v1 -1 0x801 align",
        "5 size int v1 4 0x801",
        "5 data char v1 1 0x801",
        "1 m_SortingLayers vector v1 -1 0x0 childAligns",
        "2 Array Array v1 -1 0x0 childAligns",
        "3 size int v1 4 0x0",
        "3 data SortingLayerEntry v1 -1 0x0 childAligns",
        "4 name string v1 -1 0x0 childAligns",
        "5 Array Array v1 -1 0x1 align",
        "6 size int v1 4 0x1",
        "6 data char v1 1 0x1",
        "4 uniqueID unsigned int v1 4 0x0",
    };
    // Flags combine by bits: 0x801 is the lists' 0x800 plus the 0x1 of a string's inner array.
    // Strings in the sorting layers have just 0x1, because that list is transferred without the
    // 0x800 flag.
    EXPECT_EQ(TypeTreeRows(tree), expected);
}

TEST(TagManagerTransferTests, WritingStoresUserTagsAllLayersAndTheSortingLayers)
{
    TagManager manager(kMemBaseObject);
    StoredTagManager stored = SampleStored();
    // Fills the manager with the user tags Goal at 20000 and Referee at 20001, since the empty
    // name between them takes no value.
    ReadStored(manager, stored, kStreamed);
    // Only values 20000 to 30000 are user tags; a built-in value outside it is not written.
    manager.RegisterDefaultTag(30000, "Edge");
    // One past each end of the range, so an off-by-one in either bound would add a name to the
    // written list.
    manager.RegisterDefaultTag(30001, "Beyond");
    manager.RegisterDefaultTag(19999, "Below");

    StoredTagManager expected = SampleStored();
    // User tags are written in value order, so Edge at 30000 comes last. The list holds names
    // only: the gap between 20001 and 30000 is not stored.
    expected.tags = { "Goal", "Referee", "Edge" };
    const std::vector<std::string> builtins = BuiltinLayerNames();
    // SampleStored leaves slots 0 to 7 blank, but the manager writes the names it holds for them,
    // so the expected data needs the built-in names there.
    for (int i = 0; i < 8; ++i)
        expected.layers[size_t(i)] = builtins[size_t(i)];
    // Comparing bytes instead of fields also covers the lengths, padding and field order of the
    // output.
    EXPECT_EQ(WriteObjectBytes(manager), WriteObjectBytes(expected));
}

TEST(TagManagerTransferTests, RoundTripsInEveryReadKind)
{
    TagManager source(kMemBaseObject);
    StoredTagManager stored = SampleStored();
    ReadStored(source, stored, kStreamed);
    // Here the tree describes the manager itself, so the converting kinds run with a source layout
    // equal to the target and must give the same result as the direct ones.
    TypeTree tree;
    DescribeObject(source, tree);
    const std::vector<uint8_t> little = WriteObjectBytes(source);
    const std::vector<uint8_t> big = SwapStreamByTypeTree(tree, little);

    for (ReadKind kind : kAllReadKinds)
    {
        SCOPED_TRACE(KindName(kind));
        TagManager copy(kMemBaseObject);
        LogCapture log;
        ReadOutcome outcome;
        switch (kind)
        {
            case kStreamed: outcome = ReadObjectBytes<BinaryReadTransfer>(copy, little, 16); break;
            case kSwapped: outcome = ReadObjectBytes<SwappedBinaryReadTransfer>(copy, big, 16); break;
            case kConverting: outcome = ConvertObjectBytes(copy, tree, little, 0, 16); break;
            case kConvertingSwapped: outcome = ConvertObjectBytes(copy, tree, big, kSwapEndianess, 16); break;
        }
        EXPECT_FALSE(outcome.outOfBounds);
        // For the direct kinds the end position has to equal the stream's length, which shows that
        // the read consumed all bytes and stopped exactly at the end.
        if (kind == kStreamed || kind == kSwapped)
        {
            EXPECT_EQ(outcome.endPosition, little.size());
        }
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(Tags(copy), Tags(source));
        EXPECT_EQ(LayerNames(copy), LayerNames(source));
        EXPECT_EQ(copy.GetLayerNameToIndex(), source.GetLayerNameToIndex());
        EXPECT_EQ(copy.GetSortingLayers(), source.GetSortingLayers());
        // The stored order is Back, Default, Front, so the default layer keeps index 1 and isn't
        // moved to the front.
        EXPECT_EQ(copy.GetDefaultSortingLayerIndex(), 1);
        // Writing the copy again must give the original bytes, which also catches state that the
        // getters above don't show.
        EXPECT_EQ(WriteObjectBytes(copy), little);
    }
}

TEST(TagManagerTransferTests, StoredNamesAreRegisteredInEveryReadKind)
{
    for (ReadKind kind : kAllReadKinds)
    {
        SCOPED_TRACE(KindName(kind));
        StoredTagManager stored = SampleStored();
        // Built-in layers keep their names whatever the data says.
        stored.layers[0] = "Ground";
        // Slot 3 is a built-in slot without a name. It is reserved all the same: the stored "Ice"
        // must neither name the layer nor become findable through NameToLayer.
        stored.layers[3] = "Ice";
        TagManager manager(kMemBaseObject);
        LogCapture log;
        ReadStored(manager, stored, kind);
        EXPECT_TRUE(log.Messages().empty());

        // The empty second name uses no value.
        EXPECT_EQ(Tags(manager), BuiltinTagsAnd({ { 20000, "Goal" }, { 20001, "Referee" } }));
        // Checks the reverse map as well: both directions have to agree, with Referee directly
        // after Goal despite the empty name between them.
        EXPECT_EQ(manager.GetTagNameToValue().at("Referee"), 20001);

        std::vector<std::string> layers = BuiltinLayerNames();
        layers[8] = "Puck";
        layers[9] = "Boards";
        layers[31] = "Last";
        EXPECT_EQ(LayerNames(manager), layers);
        EXPECT_EQ(manager.NameToLayer("Boards"), 9);
        // NameToLayer answers -1 for an unknown name, so the rejected built-in renames must not
        // have left an entry in the lookup either.
        EXPECT_EQ(manager.NameToLayer("Ground"), -1);
        EXPECT_EQ(manager.NameToLayer("Ice"), -1);

        // Sorting layers 7, 0, 9 in that order draw at -1, 0 and 1; an unknown ID is 0 and invalid.
        EXPECT_EQ(manager.GetDefaultSortingLayerIndex(), 1);
        // The value is the layer's list position minus the default layer's position: ID 7 is at 0,
        // so 0 - 1 = -1, and ID 9 is at 2, so 2 - 1 = 1.
        EXPECT_EQ(manager.GetSortingLayerValueFromUniqueID(7), -1);
        EXPECT_EQ(manager.GetSortingLayerValueFromUniqueID(0), 0);
        EXPECT_EQ(manager.GetSortingLayerValueFromUniqueID(9), 1);
        EXPECT_EQ(manager.GetSortingLayerValueFromUniqueID(5), 0);
        // An unknown ID and the default layer both have the value 0, so only the validity check
        // can tell them apart.
        EXPECT_TRUE(manager.IsSortingLayerUniqueIDValid(7));
        EXPECT_TRUE(manager.IsSortingLayerUniqueIDValid(0));
        EXPECT_FALSE(manager.IsSortingLayerUniqueIDValid(5));
    }
}

// Reads two data sets into the same manager. Names from the first read must not survive in the
// second, neither in the tables by number nor in the lookups by name.
TEST(TagManagerTransferTests, EveryReadStartsFromTheBuiltins)
{
    TagManager manager(kMemBaseObject);
    StoredTagManager first = SampleStored();
    ReadStored(manager, first, kStreamed);
    StoredTagManager second;
    second.tags = { "Other" };
    second.layers[10] = "Ten";
    ReadStored(manager, second, kStreamed);
    // Numbering restarts with each read: Other gets 20000, the value Goal had before, and
    // Referee's 20001 is gone.
    EXPECT_EQ(Tags(manager), BuiltinTagsAnd({ { 20000, "Other" } }));
    std::vector<std::string> layers = BuiltinLayerNames();
    layers[10] = "Ten";
    EXPECT_EQ(LayerNames(manager), layers);
    // The lookup by name must be cleared together with the names, or "Puck" would still lead to
    // layer 8.
    EXPECT_EQ(manager.NameToLayer("Puck"), -1);
    ASSERT_EQ(manager.GetSortingLayers().size(), 1u);
    EXPECT_EQ(manager.GetSortingLayers()[0].uniqueID, 0u);
}

// The entry with ID 0 is the reference point for all sorting values, so a list that lacks one gets
// it inserted before the stored entries.
TEST(TagManagerTransferTests, SortingLayersWithoutDefaultGetItInFront)
{
    for (ReadKind kind : kAllReadKinds)
    {
        SCOPED_TRACE(KindName(kind));
        StoredTagManager stored;
        stored.m_SortingLayers = { SortingLayer("Ice", 4), SortingLayer("Crowd", 2) };
        TagManager manager(kMemBaseObject);
        ReadStored(manager, stored, kind);
        ASSERT_EQ(manager.GetSortingLayers().size(), 3u);
        EXPECT_EQ(TagText(manager.GetSortingLayers()[0].name), "Default");
        EXPECT_EQ(manager.GetSortingLayers()[0].uniqueID, 0u);
        EXPECT_EQ(manager.GetDefaultSortingLayerIndex(), 0);
        // With the default at index 0 the values equal the list positions: Ice moves from 0 to 1
        // and Crowd from 1 to 2.
        EXPECT_EQ(manager.GetSortingLayerValueFromUniqueID(4), 1);
        EXPECT_EQ(manager.GetSortingLayerValueFromUniqueID(2), 2);
    }
}

TEST(TagManagerTransferTests, LayerListsOfOtherLengthsNeverOverrun)
{
    struct Case
    {
        size_t storedCount;
        // True for each count other than 32, whether the list is too short or too long.
        bool warned;
    };
    const Case cases[] = { { 0, true }, { 9, true }, { 32, false }, { 33, true }, { 200, true } };
    for (const Case& c : cases)
    {
        for (ReadKind kind : kAllReadKinds)
        {
            SCOPED_TRACE(testing::Message() << c.storedCount << " layers, " << KindName(kind));
            StoredTagManager stored;
            // Replaces the whole list, so its length is exactly the case's count, including 0.
            stored.layers.assign(c.storedCount, std::string());
            for (size_t i = 0; i < c.storedCount; ++i)
                stored.layers[i] = "L" + std::to_string(i);
            TagManager manager(kMemBaseObject);
            LogCapture log;
            const ReadOutcome outcome = ReadStored(manager, stored, kind);
            EXPECT_FALSE(outcome.outOfBounds);
            // One warning covers the whole list: 200 stored layers exceed the table by 168 entries
            // but still log a single message.
            ASSERT_EQ(log.Messages().size(), c.warned ? 1u : 0u);
            if (c.warned)
            {
                EXPECT_EQ(log.Types()[0], kLogTypeWarning);
            }

            std::vector<std::string> expected = BuiltinLayerNames();
            // Both bounds matter. A count of 9 names only layer 8, a count of 200 stops at layer
            // 31, and a count of 0 names none. L0 to L7 are dropped because those slots are built
            // in.
            for (size_t i = 8; i < 32 && i < c.storedCount; ++i)
                expected[i] = "L" + std::to_string(i);
            EXPECT_EQ(LayerNames(manager), expected);
            // The first name past the table must not be findable; with 33 or 200 stored names it
            // was present in the data.
            EXPECT_EQ(manager.NameToLayer("L32"), -1);
            // Whatever was stored, the manager writes 32 names back.
            StoredTagManager written;
            written.layers = expected;
            written.m_SortingLayers = { SortingLayer("Default", 0) };
            EXPECT_EQ(WriteObjectBytes(manager), WriteObjectBytes(written));
        }
    }
}

TEST(TagManagerTransferTests, Version1LayerFieldsConvert)
{
    StoredTagManagerVersion1 stored;
    stored.tags = { "Goal" };
    stored.layers[0] = "Ground";
    stored.layers[8] = "Puck";
    stored.layers[20] = "Twenty";
    // Deliberately the name of built-in layer 4, to produce a duplicate between the two ranges.
    stored.layers[31] = "Water";
    stored.m_SortingLayers = { SortingLayer("Default", 0), SortingLayer("Top", 3) };
    // Only the converting kinds apply: the direct kinds would take the 32 single strings for the
    // manager's layer list.
    for (ReadKind kind : { kConverting, kConvertingSwapped })
    {
        SCOPED_TRACE(KindName(kind));
        TagManager manager(kMemBaseObject);
        LogCapture log;
        const ReadOutcome outcome = ReadStored(manager, stored, kind);
        EXPECT_FALSE(outcome.outOfBounds);
        // The user layer named like a built-in one is reported and still named.
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{ "Default GameObject BitMask: Water already registered" }));
        std::vector<std::string> expected = BuiltinLayerNames();
        expected[8] = "Puck";
        expected[20] = "Twenty";
        expected[31] = "Water";
        EXPECT_EQ(LayerNames(manager), expected);
        // Stored under "User Layer 20", so this checks that the field's number is used as the
        // layer number itself and not as an offset from 8.
        EXPECT_EQ(manager.NameToLayer("Twenty"), 20);
        EXPECT_EQ(Tags(manager), BuiltinTagsAnd({ { 20000, "Goal" } }));
        EXPECT_EQ(manager.GetSortingLayerValueFromUniqueID(3), 1);
    }
}

// Fields that the stored tree lacks must leave the manager with its built-in layers and default
// sorting layer. That is a valid state, so nothing is logged.
TEST(TagManagerTransferTests, AbsentFieldsKeepTheBuiltins)
{
    StoredTagsOnly stored;
    stored.tags = { "Goal" };
    for (ReadKind kind : { kConverting, kConvertingSwapped })
    {
        SCOPED_TRACE(KindName(kind));
        TagManager manager(kMemBaseObject);
        LogCapture log;
        ReadStored(manager, stored, kind);
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(Tags(manager), BuiltinTagsAnd({ { 20000, "Goal" } }));
        EXPECT_EQ(LayerNames(manager), BuiltinLayerNames());
        ASSERT_EQ(manager.GetSortingLayers().size(), 1u);
        EXPECT_EQ(TagText(manager.GetSortingLayers()[0].name), "Default");
    }
}

TEST(TagManagerTransferTests, TagsBeyondTheUserRangeAreRefused)
{
    StoredTagManager stored;
    // The range 20000 to 30000 holds 10001 values. T0 gets 20000 and T10000 gets 30000, the last
    // one; T10001 and T10002 are left over.
    for (int i = 0; i < 10003; ++i)
        stored.tags.push_back("T" + std::to_string(i));
    TagManager manager(kMemBaseObject);
    LogCapture log;
    ReadStored(manager, stored, kStreamed);
    // Two names don't fit, but the read logs one error, not one per name.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Types()[0], kLogTypeError);
    EXPECT_EQ(TagText(manager.GetTagValueToName().at(30000)), "T10000");
    EXPECT_EQ(manager.GetTagValueToName().count(30001), 0u);
    EXPECT_EQ(manager.GetTagNameToValue().count("T10001"), 0u);
    // Seven built-in tags plus the full user range; the refused names added nothing.
    EXPECT_EQ(manager.GetTagValueToName().size(), 7u + 10001u);
}

TEST(TagManagerTransferTests, DamagedStreamsLeaveAUsableManager)
{
    StoredTagManager stored = SampleStored();
    const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
    // Cut at every length: each read stops safely and the built-ins remain.
    for (size_t length = 0; length < bytes.size(); length += 3)
    {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        TagManager manager(kMemBaseObject);
        LogCapture log;
        const ReadOutcome outcome = ReadObjectBytes<BinaryReadTransfer>(manager, cut, 16);
        EXPECT_TRUE(outcome.outOfBounds);
        // One check for each of the three tables, since the cut may fall before, inside or after
        // any of their fields.
        EXPECT_EQ(manager.NameToLayer("Water"), 4);
        EXPECT_EQ(manager.GetTagNameToValue().at("Untagged"), 0);
        EXPECT_TRUE(manager.IsSortingLayerUniqueIDValid(0));
        // Uses the default index to access the list, so it has to be in range and point at the
        // entry with ID 0 even if the list was only partly read.
        EXPECT_EQ(manager.GetSortingLayers()[size_t(manager.GetDefaultSortingLayerIndex())].uniqueID, 0u);
    }

    // A tag count far beyond what the stream holds is refused before anything is sized.
    std::vector<uint8_t> huge = bytes;
    // The tags come first, so the stream's first four bytes are their count. In little-endian
    // order these bytes make 0x7FFFFFFF, the largest positive 32-bit count.
    huge[0] = 0xFF;
    huge[1] = 0xFF;
    huge[2] = 0xFF;
    huge[3] = 0x7F;
    TagManager manager(kMemBaseObject);
    LogCapture log;
    ReadObjectBytes<BinaryReadTransfer>(manager, huge, 16);
    EXPECT_FALSE(log.Messages().empty());
    // Not even the names that are really in the stream are registered once the count has been
    // refused.
    EXPECT_EQ(Tags(manager), BuiltinTagsAnd({}));
}
