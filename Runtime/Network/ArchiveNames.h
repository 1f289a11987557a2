// The names of an archive's files: the folder an archive's files are known in, and which of them the
// persistent manager opens.
#pragma once

#include <string>

// "CAB…" and "CustomAssetBundle…" names give the name and "/"; "BuildPlayer…" names their last path
// component without extension and "/"; every other name "".
std::string GetArchiveFolderName(const std::string& fileName);
// "archive:/" and the folder name.
std::string GetArchivePath(const std::string& fileName);
// No extension, or "assets" or "sharedAssets": the persistent manager opens it; any other file of an
// archive is reached through the asset-bundle file system.
bool IsSerializedFileName(const std::string& name);
