#include "host/services/picture_file.h"

#include <wincodec.h>

#include <cstring>
#include <memory>
#include <new>

#include "host/base/file_replace.h"
#include "host/base/system_library.h"
#include "host/base/text_helpers.h"
#include "host/base/text_size.h"
#include "host/services/picture.h"

namespace {

// A band holds at most this many bytes of pixels, so a picture of any size
// is written with a few megabytes of memory.
constexpr long long kBandBytes = 4 << 20;
// Free room on a volume below this is none: not even a small picture fits.
constexpr ULONGLONG kRoomThatIsNone = 64 * 1024;

using CreateFactoryFn = HRESULT(WINAPI*)(UINT version, IWICImagingFactory** factory);

// Kept for the rest of the run: the codecs may leave objects behind.
HMODULE LoadCodecs()
{
    // The static is set on the first call only, so a null from a failed load is kept too and later
    // calls do not try again.
    static HMODULE codecs = LoadSystemLibrary("windowscodecs.dll");
    return codecs;
}

// Takes the pointer by reference and nulls it, so a member never filled, or already released, is
// skipped.
template <typename T> void Release(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

struct Encoding {
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* options = nullptr;

    ~Encoding()
    {
        // Reverse order of creation: the frame goes before its encoder, and the encoder before the
        // stream it writes to.
        Release(options);
        Release(frame);
        Release(encoder);
        Release(stream);
        Release(factory);
    }
};

// Opens the stream on the sibling file and prepares one 24-bit frame.
HRESULT StartEncoding(Encoding& e, HMODULE codecs, const wchar_t* sibling, PictureFormat format, int width, int height)
{
    // Looked up at run time, so a library without this export ends in an ordinary failure code.
    auto create = reinterpret_cast<CreateFactoryFn>(
        reinterpret_cast<void*>(GetProcAddress(codecs, "WICCreateImagingFactory_Proxy")));
    if (create == nullptr)
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    // From here each step runs only if the one before succeeded, so hr keeps the first failure and
    // no null object is used.
    HRESULT hr = create(WINCODEC_SDK_VERSION, &e.factory);
    if (SUCCEEDED(hr))
        hr = e.factory->CreateStream(&e.stream);
    if (SUCCEEDED(hr))
        hr = e.stream->InitializeFromFilename(sibling, GENERIC_WRITE);
    if (SUCCEEDED(hr))
        hr = e.factory->CreateEncoder(format == pictureFormatBmp ? GUID_ContainerFormatBmp : GUID_ContainerFormatPng,
                                      nullptr, &e.encoder);
    if (SUCCEEDED(hr))
        hr = e.encoder->Initialize(e.stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr))
        hr = e.encoder->CreateNewFrame(&e.frame, &e.options);
    if (SUCCEEDED(hr))
        hr = e.frame->Initialize(e.options);
    if (SUCCEEDED(hr))
        hr = e.frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
    // SetPixelFormat writes back the layout the encoder will really take, hence a variable that is
    // compared afterwards.
    WICPixelFormatGUID pixelFormat = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr))
        hr = e.frame->SetPixelFormat(&pixelFormat);
    // Both encoders take 24-bit BGR; one that offered another layout would
    // get bytes it reads differently.
    if (SUCCEEDED(hr) && !IsEqualGUID(pixelFormat, GUID_WICPixelFormat24bppBGR))
        hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    return hr;
}

// Drops the fourth byte: 32-bit pixels to 24-bit rows of stride bytes.
void PackRows(const std::uint32_t* pixels, int width, int rows, UINT stride, BYTE* out)
{
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* from = pixels + static_cast<size_t>(y) * width;
        BYTE* to = out + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // Blue is the lowest byte of the 32-bit value, so the shifts by 0, 8 and 16 give the
            // blue, green, red order of 24bppBGR.
            to[3 * x] = static_cast<BYTE>(from[x]);
            to[3 * x + 1] = static_cast<BYTE>(from[x] >> 8);
            to[3 * x + 2] = static_cast<BYTE>(from[x] >> 16);
        }
    }
}

struct EncodeOutcome {
    PictureSaveResult result;
    HRESULT failure;
};

// Needs a positive width and height, which WritePictureFile has checked: the width is a divisor
// here. One pair of buffers serves every band.
EncodeOutcome EncodeInto(HMODULE codecs, const wchar_t* sibling, PictureFormat format, int width, int height,
                         PictureRowReader readRows)
{
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels and a
    // stride of 16.
    const UINT stride = (static_cast<UINT>(width) * 3 + 3) & ~3u;
    // A width of 1920 takes 7680 bytes a row, so a band has 546 rows; a row larger than the whole
    // band still gets one.
    long long bandRows = kBandBytes / (static_cast<long long>(width) * 4);
    if (bandRows < 1)
        bandRows = 1;
    if (bandRows > height)
        bandRows = height;
    const size_t bandPixels = static_cast<size_t>(width) * static_cast<size_t>(bandRows);
    std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[bandPixels]);
    std::unique_ptr<BYTE[]> packed(new (std::nothrow) BYTE[static_cast<size_t>(stride) * bandRows]);
    if (pixels == nullptr || packed == nullptr)
        return {pictureNoMemory, E_OUTOFMEMORY};

    // The destructor releases the codec objects on every return below, early ones included.
    Encoding e;
    HRESULT hr = StartEncoding(e, codecs, sibling, format, width, height);
    if (FAILED(hr))
        return {e.stream == nullptr || e.encoder == nullptr ? pictureNotWritten : pictureNoCodec, hr};
    // With 1080 rows and bands of 546, the passes write 546 and then 534 rows.
    for (int row = 0; row < height && SUCCEEDED(hr); row += static_cast<int>(bandRows)) {
        const int rows = height - row < bandRows ? height - row : static_cast<int>(bandRows);
        if (!readRows(row, rows, pixels.get()))
            return {pictureNoMemory, E_OUTOFMEMORY};
        PackRows(pixels.get(), width, rows, stride, packed.get());
        hr = e.frame->WritePixels(static_cast<UINT>(rows), stride, stride * static_cast<UINT>(rows), packed.get());
    }
    // The order is fixed: the frame is committed before the encoder that contains it, and the
    // stream last.
    if (SUCCEEDED(hr))
        hr = e.frame->Commit();
    if (SUCCEEDED(hr))
        hr = e.encoder->Commit();
    if (SUCCEEDED(hr))
        hr = e.stream->Commit(STGC_DEFAULT);
    if (FAILED(hr))
        return {pictureNotWritten, hr};
    return {pictureSaved, S_OK};
}

// The codecs' file stream gives a write that found no room as a code of its
// own ("call failed"); the volume's free room tells the user's reason.
bool NoRoomBeside(const char* path)
{
    char folder[kTextSize];
    lstrcpynA(folder, path, kTextSize);
    folder[FileNamePart(folder) - folder] = '\0';
    ULARGE_INTEGER free = {};
    return GetDiskFreeSpaceExA(folder[0] != '\0' ? folder : nullptr, &free, nullptr, nullptr)
           && free.QuadPart < kRoomThatIsNone;
}

}  // namespace

// A null path, or one in which GetExtension finds nothing, also gives PNG.
PictureFormat PictureFormatOfPath(const char* path)
{
    const char* extension = nullptr;
    if (path != nullptr && GetExtension(path, &extension) && lstrcmpiA(extension, "bmp") == 0)
        return pictureFormatBmp;
    return pictureFormatPng;
}

PictureSaveResult WritePictureFile(const char* path, PictureFormat format, int width, int height,
                                   PictureRowReader readRows, HRESULT* failure)
{
    HRESULT ignored = S_OK;
    HRESULT& code = failure != nullptr ? *failure : ignored;
    code = S_OK;
    if (width <= 0 || height <= 0 || readRows == nullptr)
        return pictureNotShown;
    char sibling[kTextSize];
    if (path == nullptr || !ReplacementPath(sibling, sizeof sibling, path)) {
        code = HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
        return pictureNotWritten;
    }
    wchar_t wideSibling[kTextSize];
    if (MultiByteToWideChar(CP_ACP, 0, sibling, -1, wideSibling, kTextSize) == 0) {
        code = HRESULT_FROM_WIN32(GetLastError());
        return pictureNotWritten;
    }

    HMODULE codecs = LoadCodecs();
    if (codecs == nullptr) {
        code = HRESULT_FROM_WIN32(GetLastError());
        return pictureNoCodec;
    }
    // A sibling a cut save left is not written into.
    DeleteFileA(sibling);
    // The codecs' objects are all released inside; only then is the
    // sibling closed and can be moved.
    EncodeOutcome outcome = EncodeInto(codecs, wideSibling, format, width, height, readRows);
    if (outcome.result == pictureSaved
        && !MoveFileExA(sibling, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        outcome = {pictureNotWritten, HRESULT_FROM_WIN32(GetLastError())};
    if (outcome.result != pictureSaved)
        DeleteFileA(sibling);
    if (outcome.result == pictureNotWritten && HRESULT_FACILITY(outcome.failure) != FACILITY_WIN32
        && NoRoomBeside(path))
        outcome.failure = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    code = outcome.failure;
    return outcome.result;
}

PictureSaveResult SaveShownPicture(const char* path, PictureFormat format, HRESULT* failure)
{
    // Cleared here as well, because the return for nothing shown never reaches WritePictureFile.
    if (failure != nullptr)
        *failure = S_OK;
    PictureSize size = {};
    if (!ShownPictureSize(&size))
        return pictureNotShown;
    // The size is passed once, but ReadShownPictureRows looks up the shown picture again for every
    // band, so it must not change until the save ends.
    return WritePictureFile(path, format, size.width, size.height, &ReadShownPictureRows, failure);
}
