// Tests of type trees: generated shapes, sizes and flags, indices, byte offsets, strings, iteration
// and equality.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>

#include "Runtime/Core/BaseClasses/CommonString.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "tests/Runtime/Serialize/TransferFixture.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"

namespace
{
    // The node at a "/"-separated path of field names below the root; null when there is none.
    TypeTreeIterator FindNode(const TypeTree& tree, const std::string& path)
    {
        // Walks one level per path part. For "m_Name/Array/size" the parts start at 0, 7 and 13;
        // the last has no slash after it, so `at` is set to the length and the loop ends. An empty
        // path gives the root.
        TypeTreeIterator node = tree.Root();
        size_t at = 0;
        while (!node.IsNull() && at < path.size())
        {
            const size_t slash = path.find('/', at);
            const std::string name = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
            TypeTreeIterator child = node.FirstChild();
            // The comparison is by text, because the left side is a std::string. The first child
            // with the name wins.
            while (!child.IsNull() && name != child.Name())
                child = child.NextSibling();
            // If no child matched, this is a null iterator, which ends the loop and is returned as
            // the result.
            node = child;
            at = slash == std::string::npos ? path.size() : slash + 1;
        }
        return node;
    }

    // Fields flagged as debug-only, for the field-index option.
    struct DebugFields
    {
        int32_t m_A = 0;
        // Placed between the other two, so that leaving it out of the numbering changes the index
        // of m_B.
        int32_t m_Debug = 0;
        int32_t m_B = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_A, "m_A");
            transfer.Transfer(m_Debug, "m_Debug", kDebugPropertyMask);
            transfer.Transfer(m_B, "m_B");
        }
        static const char* GetTypeString() { return "DebugFields"; }
    };

    // Describes a value that is not a registered object, through TransferRoot. No object address
    // or size is passed to the transfer. The reset allows the same tree to be filled more than
    // once, as the index test does.
    template<class T>
    void DescribeValue(T& value, TypeTree& tree, uint32_t options = 0)
    {
        tree.Reset();
        TypeTreeTransfer transfer(tree, options, nullptr, 0);
        transfer.TransferRoot(value, T::GetTypeString());
    }

    // One expected node. All bits of requiredFlags must be set and all bits of absentFlags clear;
    // flags named in neither are not checked.
    struct ShapeCase
    {
        const char* path;
        const char* type;
        int32_t byteSize;
        uint32_t requiredFlags;
        uint32_t absentFlags;
        int isArray;
    };

    TEST(TypeTreeTransfer, FixtureLayoutHasTheExpectedShapes)
    {
        TransferFixture fixture(kMemBaseObject);
        TypeTree tree;
        DescribeObject(fixture, tree);

        const TypeTreeIterator root = tree.Root();
        EXPECT_STREQ(root.Name(), "Base");
        EXPECT_STREQ(root.Type(), "TransferFixture");
        EXPECT_EQ(root.GetNode().m_Version, 3);
        // A size of -1 marks content whose length varies. It spreads upwards: the fixture holds
        // strings and arrays, so the root has no fixed size either.
        EXPECT_EQ(root.GetNode().m_ByteSize, -1);

        // kAlign sits on the node after which the stream is aligned, kChildAligns on nodes that
        // contain such a node. A string shows the difference: its Array has the first, the string
        // itself the second.
        const uint32_t kAlign = kAlignBytesFlag;
        const uint32_t kChildAligns = kAnyChildUsesAlignBytesFlag;
        // Fixed sizes are sums of the fields below: a reference has 4 + 8 = 12 bytes, a matrix 16
        // * 4 = 64, a box 2 * 12 = 24. Alignment padding is not counted, so the gradient has 66
        // bytes although its last field is aligned. The array mark is on the Array node and not on
        // the vector or string around it; typeless data is itself the array and has no Array
        // child.
        const ShapeCase cases[] = {
            { "m_Bool", "bool", 1, 0, kAlign, 0 },
            { "m_UInt8", "UInt8", 1, kAlign, 0, 0 },
            { "m_SInt64", "SInt64", 8, 0, 0, 0 },
            { "m_UInt", "unsigned int", 4, 0, 0, 0 },
            { "m_Double", "double", 8, 0, 0, 0 },
            { "m_Name", "string", -1, kChildAligns, kAlign, 0 },
            { "m_Name/Array", "Array", -1, kAlign | kHideInEditorMask, 0, 1 },
            { "m_Name/Array/size", "int", 4, 0, 0, 0 },
            { "m_Name/Array/data", "char", 1, 0, 0, 0 },
            { "m_Ints", "vector", -1, 0, kChildAligns, 0 },
            { "m_Ints/Array/data", "int", 4, 0, 0, 0 },
            { "m_Strings/Array/data", "string", -1, kChildAligns, 0, 0 },
            { "m_Bytes", "vector", -1, kAlign, 0, 0 },
            { "m_Records/Array/data", "FixtureRecord", -1, kChildAligns, 0, 0 },
            { "m_Table/Array/data", "pair", -1, kChildAligns, 0, 0 },
            { "m_Table/Array/data/first", "string", -1, 0, 0, 0 },
            { "m_Table/Array/data/second", "int", 4, 0, 0, 0 },
            { "m_Set/Array/data", "SInt16", 2, 0, 0, 0 },
            { "m_Pair", "pair", 8, 0, 0, 0 },
            { "m_Reference", "PPtr<Object>", 12, kStrongPPtrMask, 0, 0 },
            { "m_Reference/m_FileID", "int", 4, kHideInEditorMask | kStrongPPtrMask, 0, 0 },
            { "m_Reference/m_PathID", "SInt64", 8, kHideInEditorMask, 0, 0 },
            { "m_References/Array/data", "PPtr<Object>", 12, 0, 0, 0 },
            { "m_Vector2", "Vector2f", 8, 0, 0, 0 },
            { "m_Vector3/z", "float", 4, 0, 0, 0 },
            { "m_Vector4", "Vector4f", 16, 0, 0, 0 },
            { "m_Rotation/w", "float", 4, 0, 0, 0 },
            { "m_Matrix", "Matrix4x4f", 64, 0, 0, 0 },
            { "m_Matrix/e13", "float", 4, 0, 0, 0 },
            { "m_Bounds", "AABB", 24, 0, 0, 0 },
            { "m_Bounds/m_Extent", "Vector3f", 12, 0, 0, 0 },
            { "m_Rect/height", "float", 4, 0, 0, 0 },
            { "m_Color", "ColorRGBA", 16, 0, 0, 0 },
            { "m_Color/a", "float", 4, 0, 0, 0 },
            { "m_Color32", "ColorRGBA", 4, 0, 0, 0 },
            { "m_Color32/rgba", "unsigned int", 4, 0, 0, 0 },
            { "m_Gradient", "GradientNEW", 66, kChildAligns, 0, 0 },
            { "m_Gradient/key7/rgba", "unsigned int", 4, 0, 0, 0 },
            { "m_Gradient/atime7", "UInt16", 2, 0, 0, 0 },
            { "m_Gradient/m_NumAlphaKeys", "UInt8", 1, kAlign, 0, 0 },
            { "m_Hash", "Hash128", 16, 0, 0, 0 },
            { "m_Hash/bytes[15]", "UInt8", 1, 0, 0, 0 },
            { "m_Curve", "AnimationCurve", -1, 0, 0, 0 },
            { "m_Curve/m_Curve/Array/data", "Keyframe", 16, 0, 0, 0 },
            { "m_Curve/m_Curve/Array/data/outSlope", "float", 4, 0, 0, 0 },
            { "m_Curve/m_PostInfinity", "int", 4, 0, 0, 0 },
            { "m_Blob", "TypelessData", -1, kAlign, 0, 1 },
            { "m_Blob/data", "UInt8", 1, 0, 0, 0 },
            { "m_Last", "int", 4, 0, kAlign, 0 },
        };
        // The path is added to each message, since the cases share the same checks.
        for (const ShapeCase& c : cases)
        {
            const TypeTreeIterator node = FindNode(tree, c.path);
            // The checks below read the node, so a missing one has to end the test here.
            ASSERT_FALSE(node.IsNull()) << c.path;
            EXPECT_STREQ(node.Type(), c.type) << c.path;
            EXPECT_EQ(node.GetNode().m_ByteSize, c.byteSize) << c.path;
            // Masking before comparing leaves the other flags free to change without breaking the
            // table.
            EXPECT_EQ(node.GetNode().m_MetaFlag & c.requiredFlags, c.requiredFlags) << c.path;
            EXPECT_EQ(node.GetNode().m_MetaFlag & c.absentFlags, 0u) << c.path;
            EXPECT_EQ(node.GetNode().m_IsArray, c.isArray) << c.path;
        }
    }

    // The same value is described twice, first with plain numbering and then with the option. The
    // root takes index 0, so the first field has 1.
    TEST(TypeTreeTransfer, IndicesFollowDescriptionOrderAndSkipDebugFieldsWhenAsked)
    {
        DebugFields fields;
        TypeTree tree;
        DescribeValue(fields, tree);
        EXPECT_EQ(FindNode(tree, "m_A").GetNode().m_Index, 1);
        EXPECT_EQ(FindNode(tree, "m_Debug").GetNode().m_Index, 2);
        EXPECT_EQ(FindNode(tree, "m_B").GetNode().m_Index, 3);

        DescribeValue(fields, tree, kIgnoreDebugPropertiesForIndex);
        EXPECT_EQ(tree.Root().GetNode().m_Index, 0);
        EXPECT_EQ(FindNode(tree, "m_A").GetNode().m_Index, 1);
        // The debug field still has its node but gets -1 in place of a number.
        EXPECT_EQ(FindNode(tree, "m_Debug").GetNode().m_Index, -1);
        // The numbering closes the gap: m_B moves from 3 to 2.
        EXPECT_EQ(FindNode(tree, "m_B").GetNode().m_Index, 2);
    }

    TEST(TypeTreeTransfer, ByteOffsetsPointIntoTheObjectOnly)
    {
        TransferFixture fixture(kMemBaseObject);
        TypeTree tree;
        DescribeObject(fixture, tree);
        // Addresses are subtracted as integers, because the fields have different types and
        // pointer subtraction needs a common array.
        const uintptr_t base = reinterpret_cast<uintptr_t>(&fixture);
        EXPECT_EQ(FindNode(tree, "m_Int").ByteOffset(), reinterpret_cast<uintptr_t>(&fixture.m_Int) - base);
        // Offsets count from the start of the whole object, not from the enclosing struct, even
        // three levels down.
        EXPECT_EQ(FindNode(tree, "m_Bounds/m_Extent/y").ByteOffset(), reinterpret_cast<uintptr_t>(&fixture.m_Bounds.m_Extent.y) - base);
        // The file ID is described at the position of the reference itself.
        EXPECT_EQ(FindNode(tree, "m_Reference/m_FileID").ByteOffset(), reinterpret_cast<uintptr_t>(&fixture.m_Reference) - base);
        // Array elements and values made up during the walk live elsewhere.
        EXPECT_EQ(FindNode(tree, "m_Ints/Array/data").ByteOffset(), TypeTree::kNoByteOffset);
        EXPECT_EQ(FindNode(tree, "m_Hash/bytes[0]").ByteOffset(), TypeTree::kNoByteOffset);
    }

    // GenerateTypeTree is given no object size, unlike a TypeTreeTransfer set up by hand, so it
    // has to find the size through the registered class. The class must therefore be registered
    // first.
    TEST(TypeTreeTransfer, GenerateTypeTreeUsesTheRegisteredInstanceSize)
    {
        EnsureSerializeTestClassRegistered<TransferFixture>();
        TransferFixture fixture(kMemBaseObject);
        TypeTree tree;
        // Puts text into the tree beforehand; the generated layout must come out right even when
        // the tree was already in use.
        tree.StoreString("left over");
        GenerateTypeTree(fixture, tree, 0);
        EXPECT_STREQ(tree.Root().Type(), "TransferFixture");
        // Had the size been taken too small, this field would lie outside the object and have no
        // offset.
        EXPECT_EQ(FindNode(tree, "m_Last").ByteOffset(), reinterpret_cast<uintptr_t>(&fixture.m_Last) - reinterpret_cast<uintptr_t>(&fixture));
        TypeTree again;
        DescribeObject(fixture, again);
        // Both ways of describing the object must agree. The comparison is by text, so it does not
        // matter at which offsets the two trees keep their strings.
        EXPECT_TRUE(AreTypeTreesEqual(tree.Root(), again.Root()));
    }

    // A layout generated for comparison keeps its names as plain text and no byte offsets; it
    // describes the same nodes with the same texts, so it compares equal to the stored form in both
    // directions.
    TEST(TypeTreeTransfer, ALayoutForComparisonHoldsTheSameNodesAndTexts)
    {
        EnsureSerializeTestClassRegistered<TransferFixture>();
        TransferFixture fixture(kMemBaseObject);
        TypeTree stored;
        TypeTree compared;
        GenerateTypeTree(fixture, stored, 0);
        GenerateTypeTree(fixture, compared, kGenerateForComparison);
        // The loop uses one index for both trees, so their node counts must match before it runs.
        ASSERT_EQ(compared.Nodes().size(), stored.Nodes().size());
        // Keeps the test from passing on two trees that are nearly empty.
        ASSERT_GT(stored.Nodes().size(), 3u);
        for (size_t i = 0; i < stored.Nodes().size(); ++i)
        {
            const TypeTreeIterator a(&stored, i);
            const TypeTreeIterator b(&compared, i);
            EXPECT_STREQ(a.Name(), b.Name()) << i;
            EXPECT_STREQ(a.Type(), b.Type()) << i;
            EXPECT_EQ(a.GetNode().m_ByteSize, b.GetNode().m_ByteSize) << i;
            // Stricter than AreTypeTreesEqual, which ignores flags such as kHideInEditorMask.
            EXPECT_EQ(a.GetNode().m_MetaFlag, b.GetNode().m_MetaFlag) << i;
        }
        EXPECT_TRUE(AreTypeTreesEqual(stored.Root(), compared.Root()));
        // The two trees hold their texts in different ways, so each has to work on either side of
        // the comparison.
        EXPECT_TRUE(AreTypeTreesEqual(compared.Root(), stored.Root()));
        // A renamed field is still told apart.
        stored.Nodes()[1].m_NameStrOffset = stored.StoreString("m_Renamed");
        EXPECT_FALSE(AreTypeTreesEqual(compared.Root(), stored.Root()));
    }

    // Position of a node in the tree's list. It uses EXPECT because ASSERT returns without a value
    // and cannot be used in a function that returns one.
    size_t NodeIndex(const TypeTree& tree, const char* path)
    {
        const TypeTreeIterator node = FindNode(tree, path);
        EXPECT_FALSE(node.IsNull()) << path;
        return node.GetIndex();
    }

    // A node of the given depth, name and type, inserted after the node at `after`.
    void InsertNode(TypeTree& tree, size_t after, int depth, const char* name, const char* type)
    {
        // A copy, not a reference: the insert below may reallocate the node list. Version, flags
        // and index are carried over from the copied node, and only the members set here differ.
        TypeTreeNode node = tree.Nodes()[after];
        // Depth alone decides the new node's place in the tree. After a field of depth 1, another
        // 1 makes a sibling, while 3 makes a node that no walk over children reaches.
        node.m_Depth = static_cast<uint8_t>(depth);
        node.m_NameStrOffset = tree.StoreString(name);
        node.m_TypeStrOffset = tree.StoreString(type);
        node.m_ByteSize = 4;
        // The + 1 puts the node behind the one at `after`. All later nodes move up by one index.
        tree.Nodes().insert(tree.Nodes().begin() + static_cast<std::ptrdiff_t>(after) + 1, node);
    }

    // The two answers are independent. A changed byte size leaves names in agreement but the
    // layouts unequal. An unreached node in the middle leaves the layouts equal, yet moves all
    // later nodes by one place, so names no longer agree. An extra field at the end leaves them in
    // agreement, because each generated node still finds its partner.
    struct StoredLayoutChange
    {
        const char* description;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*apply)(TypeTree& stored);
        // The answer expected from both AreTypeTreesEqual and IsCurrentLayoutEqual.
        bool equal;
        // Whether each generated node finds the stored node at its place with its depth and names.
        bool namesAgree;
    };

    // Stored layouts the fixture's current one is checked against, each with the answer of the
    // comparison by children.
    const StoredLayoutChange kStoredLayoutChanges[] = {
        { "unchanged", [](TypeTree&) {}, true, true },
        { "a common type spelled in the own buffer",
            [](TypeTree& stored) {
                // Copied out first, because SetStrings replaces the buffer these bytes come from.
                std::string strings(stored.Strings().data(), stored.Strings().size());
                // The appended text starts where the old buffer ended, so the old size is its
                // offset.
                const uint32_t own = static_cast<uint32_t>(strings.size());
                // The length 4 includes the terminator. StoreString cannot be used here: it would
                // return the offset of the common "int" and add nothing to the tree's own buffer.
                strings.append("int", 4);
                stored.SetStrings(strings.data(), strings.size());
                stored.Nodes()[NodeIndex(stored, "m_Last")].m_TypeStrOffset = own;
            },
            true, true },
        { "the root's type renamed", [](TypeTree& stored) { stored.Nodes()[0].m_TypeStrOffset = stored.StoreString("OtherFixture"); }, false, false },
        { "a name renamed in the middle", [](TypeTree& stored) { stored.Nodes()[NodeIndex(stored, "m_Name/Array/data")].m_NameStrOffset = stored.StoreString("item"); }, false, false },
        { "the last node's type changed", [](TypeTree& stored) { stored.Nodes()[NodeIndex(stored, "m_Last")].m_TypeStrOffset = stored.StoreString("float"); }, false, false },
        { "a byte size changed", [](TypeTree& stored) { stored.Nodes()[NodeIndex(stored, "m_Double")].m_ByteSize = 4; }, false, true },
        { "a version changed", [](TypeTree& stored) { stored.Nodes()[NodeIndex(stored, "m_Gradient")].m_Version = 2; }, false, true },
        { "an align flag added", [](TypeTree& stored) { stored.Nodes()[NodeIndex(stored, "m_Bool")].m_MetaFlag |= kAlignBytesFlag; }, false, true },
        { "the last node removed", [](TypeTree& stored) { stored.Nodes().pop_back(); }, false, false },
        { "a field more at the end", [](TypeTree& stored) { InsertNode(stored, stored.Nodes().size() - 1, 1, "m_Extra", "int"); }, false, true },
        { "a field more in the middle", [](TypeTree& stored) { InsertNode(stored, NodeIndex(stored, "m_Bool"), 1, "m_Extra", "int"); }, false, false },
        { "a node two levels below the last field", [](TypeTree& stored) { InsertNode(stored, stored.Nodes().size() - 1, 3, "m_Unreached", "int"); }, true, true },
        { "a node two levels below a field in the middle", [](TypeTree& stored) { InsertNode(stored, NodeIndex(stored, "m_Bool"), 3, "m_Unreached", "int"); }, true, false },
        { "a node after the root's subtree", [](TypeTree& stored) { InsertNode(stored, stored.Nodes().size() - 1, 0, "Other", "int"); }, true, true },
    };

    // Checking the current layout against a stored one while generating it gives the answer of
    // generating it whole and comparing, wherever the first difference lies, including the stored
    // nodes the comparison by children never reaches.
    TEST(TypeTreeTransfer, CheckingALayoutWhileGeneratingAnswersAsTheFullComparison)
    {
        EnsureSerializeTestClassRegistered<TransferFixture>();
        TransferFixture fixture(kMemBaseObject);
        TypeTree generated;
        // Generated once, as the changes touch only the stored side.
        GenerateTypeTree(fixture, generated, kGenerateForComparison);
        for (const StoredLayoutChange& change : kStoredLayoutChanges)
        {
            TypeTree stored;
            // Generated anew for each change, so that changes do not add up.
            GenerateTypeTree(fixture, stored, 0);
            change.apply(stored);
            // First checks that the table is right about the full comparison; the next line then
            // holds the shortcut to the same answer.
            EXPECT_EQ(AreTypeTreesEqual(generated.Root(), stored.Root()), change.equal) << change.description;
            EXPECT_EQ(IsCurrentLayoutEqual(fixture, stored, 0), change.equal) << change.description;
        }
    }

    // A layout checked against a stored one and then kept holds the nodes and texts of one generated
    // for comparison alone, whether the stored layout agreed all along or differed part way.
    TEST(TypeTreeTransfer, ALayoutCheckedAndKeptIsTheLayoutForComparison)
    {
        EnsureSerializeTestClassRegistered<TransferFixture>();
        TransferFixture fixture(kMemBaseObject);
        TypeTree plain;
        GenerateTypeTree(fixture, plain, kGenerateForComparison);
        for (const StoredLayoutChange& change : kStoredLayoutChanges)
        {
            TypeTree stored;
            GenerateTypeTree(fixture, stored, 0);
            change.apply(stored);
            TypeTree checked;
            // Built by hand, because the expected layout has to be set between construction and
            // the walk.
            TypeTreeTransfer transfer(checked, kGenerateForComparison, &fixture, sizeof(fixture));
            // Must come before the walk: nodes are checked against the stored layout as they are
            // generated. The stored tree has to outlive the transfer's use of it.
            transfer.SetExpectedLayout(stored);
            fixture.VirtualRedirectTransfer(transfer);
            // Texts stay deferred as long as each generated node finds the same depth, name and
            // type at its place in the stored layout. The first mismatch ends this for the rest of
            // the walk.
            EXPECT_EQ(transfer.TextsDeferred(), change.namesAgree) << change.description;
            // Gives the tree its texts if they are still deferred. It is called for every change,
            // so it must also do no harm when the walk has already stopped deferring.
            transfer.KeepTexts();
            EXPECT_FALSE(transfer.TextsDeferred()) << change.description;
            ASSERT_EQ(checked.Nodes().size(), plain.Nodes().size()) << change.description;
            for (size_t i = 0; i < plain.Nodes().size(); ++i)
            {
                const TypeTreeIterator a(&plain, i);
                const TypeTreeIterator b(&checked, i);
                // Compared as text, since the two trees may keep the same name at different
                // offsets.
                EXPECT_STREQ(a.Name(), b.Name()) << change.description << " " << i;
                EXPECT_STREQ(a.Type(), b.Type()) << change.description << " " << i;
                // Compares all bytes of the node that lie before the type offset in one go. The
                // two string offsets are left out of the checks, because equal texts may have
                // different offsets; the remaining members follow one by one.
                EXPECT_EQ(std::memcmp(&a.GetNode(), &b.GetNode(), offsetof(TypeTreeNode, m_TypeStrOffset)), 0) << change.description << " " << i;
                EXPECT_EQ(a.GetNode().m_ByteSize, b.GetNode().m_ByteSize) << change.description << " " << i;
                EXPECT_EQ(a.GetNode().m_Index, b.GetNode().m_Index) << change.description << " " << i;
                EXPECT_EQ(a.GetNode().m_MetaFlag, b.GetNode().m_MetaFlag) << change.description << " " << i;
            }
            EXPECT_TRUE(AreTypeTreesEqual(plain.Root(), checked.Root())) << change.description;
        }
    }

    TEST(TypeTree, StringsAreCommonOffsetsOrStoredOnce)
    {
        TypeTree tree;
        // The temporary string gives the text an address different from any literal, so the lookup
        // can succeed only by comparing characters.
        const uint32_t common = tree.StoreString(std::string("m_Name").c_str());
        // A common text is stored as its distance from the start of the common buffer, with
        // kCommonStringBit set to tell it from an offset into the tree's own buffer.
        EXPECT_EQ(common, static_cast<uint32_t>(CommonString::Find("m_Name") - CommonString::BufferBegin) | TypeTreeNode::kCommonStringBit);
        // Pointer equality: the text is read from the common buffer and not copied.
        EXPECT_EQ(tree.GetString(common), CommonString::Find("m_Name"));
        const uint32_t own = tree.StoreString("m_Custom");
        const uint32_t other = tree.StoreString("m_Other");
        // A text already in the buffer gives its existing offset again, also when passed from
        // another address.
        EXPECT_EQ(tree.StoreString(std::string("m_Custom").c_str()), own);
        EXPECT_STREQ(tree.GetString(other), "m_Other");
        // sizeof counts the terminators: 9 + 8 = 17 bytes. Neither the common name nor the
        // repeated one added anything.
        EXPECT_EQ(tree.Strings().size(), sizeof("m_Custom") + sizeof("m_Other"));
        // Offsets from damaged files never read outside either buffer.
        EXPECT_STREQ(tree.GetString(5000), "");
        // The bit selects the common buffer, which needs a range check of its own.
        EXPECT_STREQ(tree.GetString(TypeTreeNode::kCommonStringBit | 5000), "");
        // Three bytes without a terminator, as a file may hold them. Reading the text back shows
        // that the tree supplies the missing end.
        tree.SetStrings("abc", 3);
        EXPECT_STREQ(tree.GetString(0), "abc");
    }

    // The buffer's bytes are the distinct texts in the order they first appear, whatever was stored
    // before: files written earlier hold exactly these bytes. A buffer set from a file may repeat a
    // text; the first copy is the one reused.
    TEST(TypeTree, StoredTextsKeepTheirFirstOffsetsAndOrder)
    {
        TypeTree tree;
        // Mixes repeats next to and far from the first use with one common name, m_Name, which
        // must leave no trace in the buffer.
        const char* const texts[] = { "zeta", "alpha", "zeta", "beta", "alpha", "m_Name", "gamma", "beta" };
        std::vector<uint32_t> offsets;
        for (const char* text : texts)
        {
            const uint32_t offset = tree.StoreString(text);
            EXPECT_STREQ(tree.GetString(offset), text);
            // Common texts are checked by their bit alone; their offsets point into the other
            // buffer and do not belong in the list compared below.
            if (CommonString::Find(text) != nullptr)
                EXPECT_NE(offset & TypeTreeNode::kCommonStringBit, 0u) << text;
            else
                offsets.push_back(offset);
        }
        const std::string bytes(tree.Strings().data(), tree.Strings().size());
        // The explicit length is needed because the text contains null characters, at which the
        // plain constructor would stop.
        EXPECT_EQ(bytes, std::string("zeta\0alpha\0beta\0gamma\0", 22));
        // zeta takes 5 bytes, so alpha starts at 5; alpha takes 6, so beta starts at 11; beta
        // takes 5, so gamma starts at 16 and ends at 22. Repeats return the earlier offsets.
        EXPECT_EQ(offsets, (std::vector<uint32_t>{ 0, 5, 0, 11, 5, 16, 11 }));

        // Over a buffer from a file with repeats, lookups find the first copy; new texts append.
        tree.SetStrings("a\0b\0a\0b", 7);
        EXPECT_EQ(tree.StoreString("a"), 0u);
        EXPECT_EQ(tree.StoreString("b"), 2u);
        // The 7 bytes set above get a terminator and become 8, so the new text starts at 8.
        // Starting at 7 would join it to the last "b".
        EXPECT_EQ(tree.StoreString("c"), 8u);
        EXPECT_EQ(std::string(tree.Strings().data(), tree.Strings().size()), std::string("a\0b\0a\0b\0c\0", 10));
        // Reset forgets the index with the buffer.
        tree.Reset();
        // An index that survived the reset would still answer 8, an offset beyond the empty
        // buffer.
        EXPECT_EQ(tree.StoreString("c"), 0u);
        EXPECT_EQ(tree.Strings().size(), 2u);
    }

    TEST(TypeTreeIterator, MovesFollowDepthsOnly)
    {
        TypeTree tree;
        // Root, a, a/x, a/y, b, b/z as depths 0 1 2 2 1 2.
        const uint8_t depths[] = { 1, 2, 2, 1, 2 };
        // A new tree already holds its root at index 0, so the loop adds indices 1 to 5.
        for (uint8_t depth : depths)
        {
            // Copied by value before push_back, which may reallocate the list the source lies in.
            TypeTreeNode node = tree.Nodes()[0];
            node.m_Depth = depth;
            tree.Nodes().push_back(node);
        }
        const TypeTreeIterator root = tree.Root();
        const TypeTreeIterator a = root.FirstChild();
        EXPECT_EQ(a.GetIndex(), 1u);
        // Skips a/x and a/y at 2 and 3, which are deeper than a, and lands on b.
        EXPECT_EQ(a.NextSibling().GetIndex(), 4u);
        EXPECT_EQ(a.FirstChild().NextSibling().GetIndex(), 3u);
        // The node after a/y is b, which is less deep: the children of a end there, although more
        // nodes follow.
        EXPECT_TRUE(a.FirstChild().NextSibling().NextSibling().IsNull());
        EXPECT_EQ(a.LastChild().GetIndex(), 3u);
        // The nearest earlier node that is one level up; b itself, not the a before it.
        EXPECT_EQ(TypeTreeIterator(&tree, 5).Parent().GetIndex(), 4u);
        EXPECT_EQ(a.Parent(), root);
        EXPECT_TRUE(root.Parent().IsNull());
        EXPECT_TRUE(root.NextSibling().IsNull());
        // Index 6 is one past the last node and counts as null.
        EXPECT_TRUE(TypeTreeIterator(&tree, 6).IsNull());
    }

    TEST(TypeTree, EqualityComparesSizesVersionsNamesTypesAndAlignment)
    {
        DebugFields fields;
        TypeTree a;
        TypeTree b;
        DescribeValue(fields, a);
        // The option gives m_Debug the index -1 and m_B the index 2, so the two trees really
        // differ in their indices.
        DescribeValue(fields, b, kIgnoreDebugPropertiesForIndex);
        // Indices and other flags differ; that does not matter.
        b.Nodes()[2].m_MetaFlag |= kHideInEditorMask;
        EXPECT_TRUE(AreTypeTreesEqual(a.Root(), b.Root()));

        // Only a name's text counts, not where it is kept: a common name spelled out in the tree's own
        // buffer (as a file may hold it), or a common offset into the middle of a longer entry.
        {
            // A copy, so that `a` stays unchanged for the comparisons here and below.
            TypeTree spelled = a;
            std::string strings(spelled.Strings().data(), spelled.Strings().size());
            const uint32_t own = static_cast<uint32_t>(strings.size());
            strings.append("int", 4);
            spelled.SetStrings(strings.data(), strings.size());
            // Nodes 2 and 3 are m_Debug and m_B. Each gets the text "int" from a different place,
            // while `a` keeps the usual offset.
            spelled.Nodes()[2].m_TypeStrOffset = own;
            // "unsigned " has 9 characters, so 9 bytes into "unsigned int" the remaining text is
            // "int", ending at the same terminator.
            const uint32_t inside = static_cast<uint32_t>(CommonString::kLiteral_unsigned_int + 9 - CommonString::BufferBegin) | TypeTreeNode::kCommonStringBit;
            spelled.Nodes()[3].m_TypeStrOffset = inside;
            // Makes sure both offsets read as "int" before the comparison relies on it.
            ASSERT_STREQ(spelled.GetString(own), "int");
            ASSERT_STREQ(spelled.GetString(inside), "int");
            EXPECT_TRUE(AreTypeTreesEqual(a.Root(), spelled.Root()));
            // Swapped as well, so that the unusual offsets are seen on both sides.
            EXPECT_TRUE(AreTypeTreesEqual(spelled.Root(), a.Root()));
        }

        struct Change
        {
            void (*apply)(TypeTreeNode& node, TypeTree& tree);
        };
        // Each entry changes one thing in m_Debug, so a failure points at one property. The last
        // entry instead drops m_B, the last of the four nodes.
        const Change changes[] = {
            { [](TypeTreeNode& node, TypeTree&) { node.m_ByteSize = 8; } },
            { [](TypeTreeNode& node, TypeTree&) { node.m_Version = 2; } },
            { [](TypeTreeNode& node, TypeTree&) { node.m_MetaFlag |= kAlignBytesFlag; } },
            { [](TypeTreeNode& node, TypeTree& tree) { node.m_NameStrOffset = tree.StoreString("m_Renamed"); } },
            { [](TypeTreeNode& node, TypeTree& tree) { node.m_TypeStrOffset = tree.StoreString("float"); } },
            { [](TypeTreeNode&, TypeTree& tree) { tree.Nodes().pop_back(); } },
        };
        for (const Change& change : changes)
        {
            // A fresh tree for each change, so that one difference cannot hide another that goes
            // unnoticed.
            TypeTree changed;
            DescribeValue(fields, changed);
            // The reference to node 2 stays valid in every change: storing a string does not touch
            // the node list, and removing the last node drops node 3.
            change.apply(changed.Nodes()[2], changed);
            EXPECT_FALSE(AreTypeTreesEqual(a.Root(), changed.Root()));
        }
    }

    // Depth counts from the root at 0, so 1 is a direct child.
    struct ShapeNode
    {
        int depth;
        const char* name;
    };

    // A tree of "int" nodes of 4 bytes under a root, at the given depths.
    TypeTree ShapedTree(std::initializer_list<ShapeNode> nodes)
    {
        // Starts with its root in place; the given nodes follow it in the order listed, and their
        // depths alone form the tree.
        TypeTree tree;
        tree.Nodes()[0].m_TypeStrOffset = tree.StoreString("Base");
        tree.Nodes()[0].m_NameStrOffset = tree.StoreString("Base");
        for (const ShapeNode& shape : nodes)
        {
            // Copying the root fills the members not set here with equal values in all nodes, so
            // trees differ only in depth and name.
            TypeTreeNode node = tree.Nodes()[0];
            node.m_Depth = static_cast<uint8_t>(shape.depth);
            node.m_TypeStrOffset = tree.StoreString("int");
            node.m_NameStrOffset = tree.StoreString(shape.name);
            node.m_ByteSize = 4;
            tree.Nodes().push_back(node);
        }
        return tree;
    }

    // Equality follows the children of each node, not the node list: the same nodes at other depths
    // differ, a node the walk never reaches (two levels below its predecessor) does not count, and
    // a subtree ends at the first node that is not deeper than its start.
    TEST(TypeTree, EqualityFollowsTheChildrenOfEachNode)
    {
        struct Case
        {
            const char* description;
            TypeTree a;
            TypeTree b;
            // Index of the node at which the comparison starts in each tree; 0 is the root.
            size_t startA;
            size_t startB;
            bool equal;
        };
        // With starts 1 and 2, both subtrees are x with the child y, so the nodes around them,
        // "other" and "w", must not count. With starts 1 and 1, y is a sibling of x in one tree
        // and its child in the other: the first subtree is x alone, so the two differ.
        const Case cases[] = {
            { "the same nodes", ShapedTree({ { 1, "x" }, { 2, "y" }, { 1, "z" } }), ShapedTree({ { 1, "x" }, { 2, "y" }, { 1, "z" } }), 0, 0, true },
            { "a child one level deeper", ShapedTree({ { 1, "x" }, { 1, "y" } }), ShapedTree({ { 1, "x" }, { 2, "y" } }), 0, 0, false },
            { "one sibling more", ShapedTree({ { 1, "x" } }), ShapedTree({ { 1, "x" }, { 1, "y" } }), 0, 0, false },
            { "a node below no child of its level", ShapedTree({ { 1, "x" }, { 3, "skipped" } }), ShapedTree({ { 1, "x" } }), 0, 0, true },
            { "an unreached node of another name", ShapedTree({ { 1, "x" }, { 3, "p" } }), ShapedTree({ { 1, "x" }, { 3, "q" } }), 0, 0, true },
            { "subtrees at other places", ShapedTree({ { 1, "x" }, { 2, "y" }, { 1, "other" } }), ShapedTree({ { 1, "w" }, { 1, "x" }, { 2, "y" } }), 1, 2, true },
            { "a subtree ends at its next sibling", ShapedTree({ { 1, "x" }, { 1, "y" } }), ShapedTree({ { 1, "x" }, { 2, "y" } }), 1, 1, false },
            { "a renamed grandchild", ShapedTree({ { 1, "x" }, { 2, "y" } }), ShapedTree({ { 1, "x" }, { 2, "v" } }), 0, 0, false },
        };
        // Taken by reference, because the iterators refer to the trees inside the case.
        for (const Case& c : cases)
        {
            EXPECT_EQ(AreTypeTreesEqual(TypeTreeIterator(&c.a, c.startA), TypeTreeIterator(&c.b, c.startB)), c.equal) << c.description;
            // Where one tree has more nodes than the other, the swap puts the longer one on either
            // side, so a walk that ends with the shorter tree would be noticed.
            EXPECT_EQ(AreTypeTreesEqual(TypeTreeIterator(&c.b, c.startB), TypeTreeIterator(&c.a, c.startA)), c.equal) << c.description << " (swapped)";
        }
    }
}
