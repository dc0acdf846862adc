// Picture files: PNG or BMP through the platform's imaging codecs, written to
// a sibling name and moved over the target only when every write succeeded,
// so an existing file is never left half-written. One writer serves the
// window's Save Picture As and the runner's picture output.
#pragma once
#include <windows.h>

#include <cstdint>

enum PictureFormat { pictureFormatPng, pictureFormatBmp };

enum PictureSaveResult {
    pictureSaved,
    pictureNotShown,   // no canvas or surface to save
    pictureNoCodec,    // the imaging codecs are not there
    pictureNoMemory,   // not even one band of pixels could be had
    pictureNotWritten  // the file could not be created, written or moved into place
};

// ".bmp" (any letter case) is BMP; every other name is PNG.
PictureFormat PictureFormatOfPath(const char* path);

// Reads rows [firstRow, firstRow + rowCount) as top-down 32-bit pixels,
// blue, green, red and a fourth byte, width pixels a row; false on failure.
using PictureRowReader = bool (*)(int firstRow, int rowCount, std::uint32_t* pixels);

// Writes a width x height picture read band by band. *failure (when not
// null) gets the platform's code of what went wrong, or 0.
PictureSaveResult WritePictureFile(const char* path, PictureFormat format, int width, int height,
                                   PictureRowReader readRows, HRESULT* failure);

// Writes what the output area shows.
PictureSaveResult SaveShownPicture(const char* path, PictureFormat format, HRESULT* failure);
