// A type tree as rows of text, so a test can compare a generated layout with a table in one check.
#pragma once

#include <string>
#include <vector>

class TypeTree;

// One row per node: depth, name, type, version, byte size and meta flags, e.g.
// "2 pixelLightCount int v1 4 0x800". The two align bits are kept apart in the row's end as "align"
// and "childAligns", so the tables stay readable.
std::vector<std::string> TypeTreeRows(const TypeTree& tree);
