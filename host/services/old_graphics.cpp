/*
 * Makes GDI brushes, fonts and memory surfaces from the plug-in's records and draws text line by
 * line into a surface. Making an object first deletes the one its record holds, so a record can be
 * made again. DrawTextLine measures the text, has ScrollForLine make room, draws, and leaves the
 * redraw request and the step down to AdvanceLine. The shown surface is kept by address only, so
 * it must stay valid until HideSurface or another ShowSurface.
 */
#include "host/services/old_graphics.h"

#include <cstring>

MemorySurface* registeredSurface = nullptr;

namespace {

// The record's bitmap field and what follows form a HandleRecord.
HandleRecord* BitmapRecord(MemorySurface* surface) { return reinterpret_cast<HandleRecord*>(&surface->bitmap); }

// Copies at most 31 characters: the face name need not be terminated
// within its field, and the platform's field holds 31 and a NUL.
void CopyFaceName(char (&to)[LF_FACESIZE], const char (&from)[sizeof FontSpec::faceName])
{
    size_t length = strnlen(from, sizeof from);
    if (length > LF_FACESIZE - 1)
        length = LF_FACESIZE - 1;
    std::memcpy(to, from, length);
    to[length] = '\0';
}

void MarkForRedraw(HWND window, const RECT& rect)
{
    if (window != nullptr)
        InvalidateRect(window, &rect, FALSE);
}

}  // namespace

HandleRecord* KALVOS_CALL DeleteHandle(HandleRecord* record)
{
    if (record != nullptr && record->handle != nullptr) {
        DeleteObject(record->handle);
        // Cleared so that a second call on the same record does not delete the handle again.
        record->handle = nullptr;
    }
    return record;
}

HBRUSH KALVOS_CALL MakeBrush(BrushSpec* brush)
{
    if (brush == nullptr)
        return nullptr;
    // The record must hold null or a live handle here, since whatever it holds is deleted.
    DeleteHandle(reinterpret_cast<HandleRecord*>(brush));
    brush->brush = CreateSolidBrush(brush->color);
    return brush->brush;
}

HFONT KALVOS_CALL MakeFont(FontSpec* font)
{
    if (font == nullptr)
        return nullptr;
    DeleteHandle(reinterpret_cast<HandleRecord*>(font));
    LOGFONTA description = {};
    description.lfHeight = font->height;
    description.lfWidth = font->width;
    description.lfWeight = font->weight;
    description.lfItalic = font->italic;
    description.lfUnderline = font->underline;
    description.lfStrikeOut = font->strikeOut;
    description.lfCharSet = DEFAULT_CHARSET;
    CopyFaceName(description.lfFaceName, font->faceName);
    font->font = CreateFontIndirectA(&description);
    return font->font;
}

void KALVOS_CALL FillBox(HDC dc, int x, int y, int width, int height, HBRUSH brush)
{
    if (brush == nullptr)
        return;
    RECT box = {x, y, x + width, y + height};
    FillRect(dc, &box, brush);
}

void KALVOS_CALL DestroySurface(MemorySurface* surface)
{
    if (surface == nullptr)
        return;
    // The context goes before the bitmap: the bitmap is still selected into it and could not be
    // deleted otherwise.
    if (surface->dc != nullptr) {
        DeleteDC(surface->dc);
        surface->dc = nullptr;
    }
    DeleteHandle(BitmapRecord(surface));
}

void KALVOS_CALL CreateSurface(MemorySurface* surface)
{
    if (surface == nullptr)
        return;
    DestroySurface(surface);
    HDC windowDc = GetDC(surface->window);
    surface->dc = CreateCompatibleDC(windowDc);
    // Made to match the window's context, because a new memory context holds a monochrome bitmap
    // and would give a monochrome surface.
    surface->bitmap = CreateCompatibleBitmap(windowDc, surface->width, surface->height);
    ReleaseDC(surface->window, windowDc);
    if (surface->dc != nullptr && surface->bitmap != nullptr)
        SelectObject(surface->dc, surface->bitmap);
}

void KALVOS_CALL ShowSurface(MemorySurface* surface) { registeredSurface = surface; }

void KALVOS_CALL ClearSurface(MemorySurface* surface, HBRUSH brush)
{
    if (surface == nullptr)
        return;
    RECT whole = {0, 0, surface->width, surface->height};
    if (brush != nullptr)
        FillRect(surface->dc, &whole, brush);
    // Surface coordinates serve as the window's client coordinates; with no brush the pixels stay
    // and only the redraw is requested.
    MarkForRedraw(surface->window, whole);
}

void KALVOS_CALL HideSurface() { registeredSurface = nullptr; }

void KALVOS_CALL ScrollForLine(TextArea* area)
{
    if (area == nullptr)
        return;
    MemorySurface& surface = area->surface;
    RECT& line = area->line;
    // How far the line reaches below the surface; zero or less means it already fits.
    int d = line.bottom - surface.height;
    if (d <= 0)
        return;
    if (line.bottom - line.top >= surface.height) {
        // Taller than the surface: drawn from its top edge, nothing scrolls.
        line.bottom -= line.top;
        line.top = 0;
        return;
    }
    // With height 100 and a line at 90 to 110, d is 10: rows 10 to 89 move up to 0 to 79, and the
    // line ends at 80 to 100. The early return above keeps line.top - d positive.
    RECT above = {0, 0, surface.width, line.top - d};
    if (surface.dc != nullptr)
        BitBlt(surface.dc, 0, 0, surface.width, line.top - d, surface.dc, 0, d, SRCCOPY);
    MarkForRedraw(surface.window, above);
    OffsetRect(&line, 0, -d);
}

void KALVOS_CALL AdvanceLine(TextArea* area)
{
    if (area == nullptr)
        return;
    MarkForRedraw(area->surface.window, area->line);
    // Moves down by the line's own height, which may leave it below the surface; the next
    // ScrollForLine brings it back.
    OffsetRect(&area->line, 0, area->line.bottom - area->line.top);
}

void KALVOS_CALL DrawTextLine(TextArea* area, const char* text)
{
    if (area == nullptr)
        return;
    if (text == nullptr)
        text = "";
    HDC dc = area->surface.dc;
    RECT& line = area->line;
    // DT_CALCRECT draws nothing but rewrites the rectangle, right edge included.
    int right = line.right;
    if (dc != nullptr)
        DrawTextA(dc, text, -1, &line, area->format | DT_CALCRECT);
    // Only the height follows the text; the line keeps its width.
    line.right = right;
    // Has to follow the measuring and precede the fill and the drawing, as it may move the line.
    ScrollForLine(area);
    if (area->background != nullptr && area->background->brush != nullptr && dc != nullptr)
        FillRect(dc, &line, area->background->brush);
    if (dc != nullptr)
        DrawTextA(dc, text, -1, &line, area->format);
    AdvanceLine(area);
}
