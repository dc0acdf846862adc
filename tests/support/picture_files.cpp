/*
 * Decodes the first frame of a picture file through WIC into top-down 32-bit pixels, so that a
 * test can compare them with others by plain equality. Each COM step runs only if the one before
 * it succeeded, and the objects made on the way are released together at the end. A failure at any
 * step gives an empty Pixels.
 */
#include "tests/support/picture_files.h"

#include <windows.h>
#include <wincodec.h>

Pixels DecodePictureFile(const std::string& path)
{
    Pixels pixels;
    // Balanced on this call, so it also works on a thread that set up COM already.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory)))) {
        std::wstring wide(path.begin(), path.end());
        IWICBitmapDecoder* decoder = nullptr;
        IWICBitmapFrameDecode* frame = nullptr;
        IWICFormatConverter* converter = nullptr;
        UINT width = 0, height = 0;
        // The order matters: each call uses an object made by an earlier one, and && stops at the
        // first failure, leaving the later pointers null for the cleanup below.
        if (SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, &decoder))
            && SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter))
            && SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                               WICBitmapPaletteTypeCustom))
            && SUCCEEDED(converter->GetSize(&width, &height))) {
            pixels.width = static_cast<int>(width);
            pixels.height = static_cast<int>(height);
            pixels.bgrx.resize(static_cast<size_t>(width) * height);
            // The stride is width * 4 because the rows lie in the vector without padding.
            if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                             reinterpret_cast<BYTE*>(pixels.bgrx.data()))))
                pixels = {};
            // The format leaves the fourth byte undefined, so it would spoil comparisons of whole
            // pixels.
            for (std::uint32_t& pixel : pixels.bgrx)
                pixel &= 0x00FFFFFF;
        }
        for (IUnknown* object : {static_cast<IUnknown*>(converter), static_cast<IUnknown*>(frame),
                                 static_cast<IUnknown*>(decoder), static_cast<IUnknown*>(factory)})
            if (object != nullptr)
                object->Release();
    }
    // S_FALSE, from a thread already set up, counts as success and needs its own CoUninitialize; a
    // failed call must not be paired with one.
    if (SUCCEEDED(com))
        CoUninitialize();
    return pixels;
}
