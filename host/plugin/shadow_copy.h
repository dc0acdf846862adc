// Copies of the plug-in library, which the host loads in the library's place
// so that the author's file stays free to be rewritten, renamed or deleted
// while it runs. Each copy lies beside its original (a plug-in that looks for
// its files beside its own module still finds them) and is named as
// shadow_name.h says; it is removed once the library is released, except the
// copy of the build that worked last, which stays for a way back until a
// newer build has worked or the program ends.
#pragma once
#include <windows.h>

#include <string>

// On at start; off loads every plug-in from its own file, and lets the
// copy of the build that worked go.
void SetShadowCopies(bool on);
bool ShadowCopiesOn();

// The file the loader is to map for path, into load (kTextSize): a fresh copy
// beside it; the kept copy of the build that worked, when GoBackNext asked
// for it; or path itself (copies off, not a library name, a module of that
// name already loaded, or no copy could be made). Stale copies of an earlier
// run beside the library are removed first.
void ChoosePluginFile(const char* path, char* load);
// The loader has mapped the chosen file (true) or has not (false).
void NotePluginFileLoaded(bool loaded);
// The library has been released: its copy goes, unless it is the build that worked.
void NotePluginFileReleased();

// The library that ChoosePluginFile was given last, as a full path: the file
// the user knows, whatever file was mapped; "" when it was not found.
const char* PluginSourcePath();
// Whether the library mapped now is a copy.
bool IsPluginCopyLoaded();
// The last write time of the build that is loaded now; zero when no copy of
// it was made.
FILETIME LoadedBuildTime();
// A module's file name as the user knows it: the name of a copy of ours
// becomes its original's; any other name stays.
std::string ShownModuleName(const char* module);

// The loaded build has loaded and run its script without a fault.
void KeepBuildThatWorked();

// While on (an opening of the current file runs), a build that fails to load
// or faults is offered the way back: WayBackOffered is true when another
// build of the same library worked before and its copy is kept, and
// WayBackQuestion asks the user, naming both builds by their file times.
void OfferWayBack(bool offer);
bool WayBackOffered();
std::string WayBackQuestion();
// Yes: the next ChoosePluginFile of that library maps the kept copy.
void ChooseWayBack();
bool WayBackChosen();
void CancelWayBack();

// A file time as the local date and time, "2027-01-03 23:41:07".
std::string BuildTimeText(FILETIME time);

// Removes every copy this process made that is no longer mapped: at exit.
void RemovePluginCopies();
