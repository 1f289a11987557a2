// Turning paths from other platforms (drive letters, device and UNC prefixes, backslashes, "." and "..")
// into plain engine paths.
#pragma once

#include <string>
#include <string_view>

// A copy with backslashes turned into "/" and the root removed: the "//?/" long-path prefix (with its
// volume or UNC server and share), the "//./" device prefix, a "//server/share" network root, and
// finally everything up to and including the first ":".
std::string StripPathRoot(std::string_view path);

// Root stripped, doubled "/" collapsed, "." removed and ".." folded into the component before it.
// A ".." with nothing left to fold into is kept, or dropped when `relative`; `relative` also drops
// the leading "/". A trailing "/" is kept.
std::string NormalizePathName(std::string_view path, bool relative);
