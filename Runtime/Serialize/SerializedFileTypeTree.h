// Reading the type trees stored in a serialized file's metadata: the flat blob form and the older
// node-by-node form, in either byte order.
#pragma once

#include <cstdint>
#include <string>

class TypeTree;
struct TypeTreeNode;

// Reads one tree into `tree` (reset first) from [cursor, end) and advances the cursor behind it.
// Versions 10 and 12 and later use the blob form, the others the node-by-node form. False when the
// tree does not fit the block or is malformed (counts larger than the bytes left, too deep, too
// many children, a blob that is not one depth-first tree, a name outside its string buffer). The
// reason goes to outError when given, else to the log.
bool TypeTreeReadFromBuffer(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, uint32_t version, bool swap, std::string* outError = nullptr);

// Old files name 32-bit integers "SInt32"/"UInt32"; the code calls them "int"/"unsigned int".
void NormalizeIntTypeName(TypeTreeNode& node);
