// Names of the copies that the host loads in place of a plug-in library:
// "name.kalvos-N.dll" beside "name.dll", so that no file an author keeps is
// ever written or removed.
#pragma once
#include <string>

// "" when originalName is not a library name (its extension is not "dll" in
// any letter case): such a file is loaded as it is. number is 1 or more.
std::string ShadowCopyName(const char* originalName, unsigned number);

// True when fileName is one of the copies of originalName, whatever its
// number; letter case does not matter, as on the file system.
bool IsShadowCopyName(const char* fileName, const char* originalName);

// The wildcard that finds the copies of originalName in a folder; "" as above.
std::string ShadowCopyPattern(const char* originalName);

// The original's name for a copy's name, or "" when fileName is no copy.
std::string OriginalOfShadowCopy(const char* fileName);
