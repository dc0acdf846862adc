/*
 * Tries the causes in a fixed order and returns the first that fits: headers, then imports, then
 * the loader's code. A missing import is therefore reported even when the loader gave another
 * error.
 */
#include "host/plugin/load_cause.h"

#include "host/base/pe_image.h"

LoadCauseFacts ClassifyLoadFailure(const unsigned char* bytes, std::size_t size, bool fileFound,
                                   std::uint32_t loaderError, bool (*isFound)(const char* dll, void* context),
                                   void* context)
{
    if (!fileFound)
        return {LoadCause::noFile, ""};
    PeImage image = ReadPeImage(bytes, size);
    if (!image.isPe)
        return {LoadCause::notDll, ""};
    // Must stay ahead of the i386 test, which would report these machines as otherMachine.
    if (image.machine == kMachineAmd64 || image.machine == kMachineArm64 || image.magic == kMagicPe32Plus)
        return {LoadCause::wide64, ""};
    if (image.machine != kMachineI386)
        return {LoadCause::otherMachine, MachineName(image.machine)};
    if (!image.isDll)
        return {LoadCause::notDll, ""};
    // Names the first import not found; what the imported DLLs import in turn is not followed.
    for (const std::string& dll : image.imports) {
        if (!isFound(dll.c_str(), context))
            return {LoadCause::missingDll, dll};
    }
    if (loaderError == kErrorInitFailed)
        return {LoadCause::initFailed, ""};
    // Headers that read well but a file the loader calls malformed: cut short.
    if (loaderError == kErrorBadFormat || !image.error.empty())
        return {LoadCause::notDll, ""};
    return {LoadCause::unknown, ""};
}
