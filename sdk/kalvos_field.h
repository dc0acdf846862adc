/*
 * Kalvos field helper and small drawing helpers.
 *
 * kalvos_show_field puts an nx x ny array of doubles on the screen as a
 * colour map in one call: it makes (or reuses) a canvas of the field's size,
 * turns the values into pixels through a 256-entry colour table, copies them
 * into the canvas with one SetDIBitsToDevice, optionally draws a colour bar
 * with its numbers, fits the output area and refreshes.
 *
 * Everything here is static inline: include this header after (or instead
 * of) kalvos_plugin.h and link nothing else; the functions need gdi32 and
 * user32, which kalvos_add_plugin links. Plain C (C89 and later) and C++.
 *
 * Layout of the values: row-major, values[y * nx + x] is the pixel in column
 * x (0 at the left) of row y (0 at the top). A Fortran array a(nx, ny) is the
 * same memory: a(i, j) is column i, row j from the top.
 */
#ifndef KALVOS_FIELD_H
#define KALVOS_FIELD_H

#include <float.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kalvos_plugin.h"

#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)
#define KALVOS_FIELD_INLINE static inline
#elif defined(__GNUC__)
#define KALVOS_FIELD_INLINE static __inline__
#elif defined(_MSC_VER)
#define KALVOS_FIELD_INLINE static __inline
#else
#define KALVOS_FIELD_INLINE static
#endif

/* Flags of kalvos_show_field, to be ORed. */
#define KALVOS_FIELD_FIT 1      /* resize the output area to the canvas (slot 1) */
#define KALVOS_FIELD_COLORBAR 2 /* a colour bar with lo, the middle and hi on the right */

/* Results of kalvos_show_field. On every negative result nothing is drawn,
 * and the current canvas and the screen stay as they were. */
#define KALVOS_FIELD_OK 0
#define KALVOS_FIELD_NO_SERVICES (-1)  /* services is null */
#define KALVOS_FIELD_NO_VALUES (-2)    /* values is null */
#define KALVOS_FIELD_BAD_SIZE (-3)     /* nx or ny is 0 or less */
#define KALVOS_FIELD_BAD_RANGE (-4)    /* lo >= hi, a NaN or infinite bound, or hi - lo too small to scale by */
#define KALVOS_FIELD_BAD_COLORMAP (-5) /* not "viridis", "gray" or "coolwarm" */
#define KALVOS_FIELD_BAD_FLAGS (-6)    /* a bit other than the two flags */
#define KALVOS_FIELD_TOO_LARGE (-7)    /* a side over KALVOS_FIELD_MAX_SIDE or more than KALVOS_FIELD_MAX_PIXELS */
#define KALVOS_FIELD_NO_MEMORY (-8)    /* the pixel buffer could not be allocated */
#define KALVOS_FIELD_NO_CANVAS (-9)    /* the host could not make the canvas */

/* The largest canvas the helper makes, colour bar included. */
#define KALVOS_FIELD_MAX_SIDE 16384
#define KALVOS_FIELD_MAX_PIXELS (4096L * 4096L)

/* The colour bar's room right of the field, and the canvas's least height
 * with a bar, so that its three numbers keep apart. */
#define KALVOS_FIELD_BAR_ROOM 96
#define KALVOS_FIELD_BAR_MIN_HEIGHT 64

/* NaN values show in this colour (magenta) in every colour map. */
#define KALVOS_FIELD_NAN_COLOR RGB(255, 0, 255)

/* ---- Drawing helpers --------------------------------------------------- */

/* A COLORREF of red, green and blue, each clamped to 0 to 255. */
KALVOS_FIELD_INLINE COLORREF kalvos_rgb(int red, int green, int blue)
{
#define KALVOS_FIELD_BYTE(v) ((v) < 0 ? 0 : (v) > 255 ? 255 : (v))
    return RGB(KALVOS_FIELD_BYTE(red), KALVOS_FIELD_BYTE(green), KALVOS_FIELD_BYTE(blue));
#undef KALVOS_FIELD_BYTE
}

/* Makes a solid brush of color and stores it in the object table at index
 * (slot 19); the table owns it from then on, and slot 18 frees it. 1; 0 when
 * index is out of range or the brush cannot be made (nothing is left over). */
KALVOS_FIELD_INLINE int kalvos_solid_brush(HostServiceTable* services, int index, COLORREF color)
{
    HBRUSH brush;
    if (services == NULL || (brush = CreateSolidBrush(color)) == NULL)
        return 0;
    if (services->StoreObject1(index, brush) == NULL) {
        DeleteObject(brush);
        return 0;
    }
    return 1;
}

/* As kalvos_solid_brush, a solid pen width pixels wide. */
KALVOS_FIELD_INLINE int kalvos_pen(HostServiceTable* services, int index, int width, COLORREF color)
{
    HPEN pen;
    if (services == NULL || (pen = CreatePen(PS_SOLID, width, color)) == NULL)
        return 0;
    if (services->StoreObject1(index, pen) == NULL) {
        DeleteObject(pen);
        return 0;
    }
    return 1;
}

/* ---- Colour maps ------------------------------------------------------- */

/* Fills table with the 256 pixels (0x00RRGGBB, as a 32-bit DIB holds them)
 * of the named map, low end first: linear between control points spaced
 * evenly, so both ends are the maps' exact end colours. 1; 0 for an unknown
 * name. */
KALVOS_FIELD_INLINE int kalvos_field_colors(const char* name, DWORD table[256])
{
    /* viridis and coolwarm: nine points each, at 0, 1/8, ..., 1. */
    static const unsigned char viridis[9][3] = {{68, 1, 84},    {71, 45, 123},  {59, 82, 139},
                                                {44, 114, 142}, {33, 144, 140}, {39, 173, 129},
                                                {93, 200, 99},  {170, 220, 50}, {253, 231, 37}};
    static const unsigned char coolwarm[9][3] = {{59, 76, 192},   {98, 130, 234},  {141, 176, 254},
                                                 {184, 208, 249}, {221, 221, 221}, {245, 196, 173},
                                                 {244, 154, 123}, {222, 96, 77},   {180, 4, 38}};
    static const unsigned char gray[2][3] = {{0, 0, 0}, {255, 255, 255}};
    const unsigned char(*points)[3];
    int count, i, c;
    if (name == NULL || strcmp(name, "viridis") == 0) {
        points = viridis;
        count = 9;
    } else if (strcmp(name, "coolwarm") == 0) {
        points = coolwarm;
        count = 9;
    } else if (strcmp(name, "gray") == 0) {
        points = gray;
        count = 2;
    } else {
        return 0;
    }
    for (i = 0; i < 256; ++i) {
        double at = i * (count - 1) / 255.0;
        int k = (int)at;
        double f;
        DWORD pixel = 0;
        if (k > count - 2)
            k = count - 2;
        f = at - k;
        for (c = 0; c < 3; ++c)
            pixel = (pixel << 8) | (DWORD)(points[k][c] + (points[k + 1][c] - points[k][c]) * f + 0.5);
        table[i] = pixel;
    }
    return 1;
}

/* ---- The field --------------------------------------------------------- */

/* The helper's own canvas and pixel buffer, kept from call to call: one pair
 * per source file that includes this header. */
typedef struct KalvosFieldState {
    CanvasBitmap* canvas;
    DWORD* pixels;
    size_t capacity; /* pixels */
} KalvosFieldState;

KALVOS_FIELD_INLINE KalvosFieldState* kalvos_field_state(void)
{
    static KalvosFieldState state;
    return &state;
}

/* A buffer of count pixels, all zero when clear is set; null when memory is short. */
KALVOS_FIELD_INLINE DWORD* kalvos_field_pixels(size_t count, int clear)
{
    KalvosFieldState* state = kalvos_field_state();
    if (count > state->capacity) {
        DWORD* larger = (DWORD*)malloc(count * sizeof *larger);
        if (larger == NULL)
            return NULL;
        free(state->pixels);
        state->pixels = larger;
        state->capacity = count;
        clear = 1;
    }
    if (clear)
        memset(state->pixels, 0, count * sizeof *state->pixels);
    return state->pixels;
}

/* Releases the helper's canvas (it stops being current first) and its pixel
 * buffer. Call it in KalvosH_Unload: unloading only forgets canvases. */
KALVOS_FIELD_INLINE void kalvos_field_release(HostServiceTable* services)
{
    KalvosFieldState* state = kalvos_field_state();
    if (services != NULL && state->canvas != NULL)
        services->DeleteCanvasBitmap(state->canvas);
    state->canvas = NULL;
    free(state->pixels);
    state->pixels = NULL;
    state->capacity = 0;
}

/* A short English text for a result of kalvos_show_field, for a reply. */
KALVOS_FIELD_INLINE const char* kalvos_field_error(int code)
{
    switch (code) {
    case KALVOS_FIELD_OK:
        return "shown";
    case KALVOS_FIELD_NO_SERVICES:
        return "no service table";
    case KALVOS_FIELD_NO_VALUES:
        return "no values";
    case KALVOS_FIELD_BAD_SIZE:
        return "nx and ny must be at least 1";
    case KALVOS_FIELD_BAD_RANGE:
        return "lo must be below hi, both finite";
    case KALVOS_FIELD_BAD_COLORMAP:
        return "unknown colour map: viridis, gray or coolwarm";
    case KALVOS_FIELD_BAD_FLAGS:
        return "unknown flags";
    case KALVOS_FIELD_TOO_LARGE:
        return "the field is larger than a canvas can be";
    case KALVOS_FIELD_NO_MEMORY:
        return "out of memory for the pixels";
    case KALVOS_FIELD_NO_CANVAS:
        return "the host could not make the canvas";
    default:
        return "unknown result";
    }
}

/* The colour bar right of the field: a gradient, hi at the top, and the
 * numbers hi, the middle and lo beside it. */
KALVOS_FIELD_INLINE void kalvos_field_bar_pixels(DWORD* pixels, int nx, int width, int height, const DWORD table[256])
{
    int top = 8, bottom = height - 8, y, x;
    for (y = top; y < bottom; ++y) {
        DWORD pixel = table[((bottom - 1 - y) * 255 + (bottom - top - 1) / 2) / (bottom - top - 1)];
        for (x = nx + 8; x < nx + 24; ++x)
            pixels[(size_t)y * width + x] = pixel;
    }
}

KALVOS_FIELD_INLINE void kalvos_field_bar_numbers(HDC dc, int nx, int width, int height, double lo, double hi)
{
    static const UINT places[3] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
    double numbers[3];
    char text[32];
    RECT box;
    int i;
    numbers[0] = hi;
    numbers[1] = lo + (hi - lo) / 2;
    numbers[2] = lo;
    box.left = nx + 28;
    box.top = 0;
    box.right = width;
    box.bottom = height;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    for (i = 0; i < 3; ++i) {
        sprintf(text, "%.4g", numbers[i]);
        DrawTextA(dc, text, -1, &box, places[i] | DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
}

/*
 * Shows values (nx x ny, layout above) as a colour map scaled from lo to hi:
 * lo takes the map's low end, hi its high end, values outside are clamped
 * and NaN shows as KALVOS_FIELD_NAN_COLOR. colormap is "viridis" (null gives
 * it), "gray" or "coolwarm". flags: 0, KALVOS_FIELD_FIT, KALVOS_FIELD_COLORBAR.
 *
 * The field is drawn at the canvas's top-left corner, one pixel per value.
 * The canvas is the helper's own: made at the first call, reused while the
 * size (nx, plus KALVOS_FIELD_BAR_ROOM with a bar; ny, at least
 * KALVOS_FIELD_BAR_MIN_HEIGHT with a bar) stays the same, and replaced when
 * it changes. The call selects it, shows the output area in place of the
 * console and refreshes it. Never delete it yourself: kalvos_field_release.
 * KALVOS_FIELD_OK (0) on success, a negative KALVOS_FIELD_ code otherwise.
 */
KALVOS_FIELD_INLINE int kalvos_show_field(HostServiceTable* services, const double* values, int nx, int ny, double lo,
                                          double hi, const char* colormap, int flags)
{
    KalvosFieldState* state = kalvos_field_state();
    DWORD table[256];
    DWORD* pixels;
    BITMAPINFO info;
    double scale;
    int width, height, x, y;

    if (services == NULL)
        return KALVOS_FIELD_NO_SERVICES;
    if (values == NULL)
        return KALVOS_FIELD_NO_VALUES;
    if (nx <= 0 || ny <= 0)
        return KALVOS_FIELD_BAD_SIZE;
    scale = 255.0 / (hi - lo);
    if (!(lo < hi) || !(hi - lo <= DBL_MAX) || !(scale <= DBL_MAX))
        return KALVOS_FIELD_BAD_RANGE;
    if (!kalvos_field_colors(colormap, table))
        return KALVOS_FIELD_BAD_COLORMAP;
    if ((flags & ~(KALVOS_FIELD_FIT | KALVOS_FIELD_COLORBAR)) != 0)
        return KALVOS_FIELD_BAD_FLAGS;
    width = nx;
    height = ny;
    if (flags & KALVOS_FIELD_COLORBAR) {
        width = nx <= KALVOS_FIELD_MAX_SIDE ? nx + KALVOS_FIELD_BAR_ROOM : nx;
        height = ny < KALVOS_FIELD_BAR_MIN_HEIGHT ? KALVOS_FIELD_BAR_MIN_HEIGHT : ny;
    }
    if (width > KALVOS_FIELD_MAX_SIDE || height > KALVOS_FIELD_MAX_SIDE || width > KALVOS_FIELD_MAX_PIXELS / height)
        return KALVOS_FIELD_TOO_LARGE;

    /* Only the colour bar's room needs clearing: the field covers the rest. */
    pixels = kalvos_field_pixels((size_t)width * height, width != nx || height != ny);
    if (pixels == NULL)
        return KALVOS_FIELD_NO_MEMORY;
    for (y = 0; y < ny; ++y) {
        const double* row = values + (size_t)y * nx;
        DWORD* out = pixels + (size_t)y * width;
        for (x = 0; x < nx; ++x) {
            double v = row[x];
            if (v > lo && v < hi) {
                /* Rounds to the nearest index by the sum's last bits, which is
                 * much cheaper than a conversion to int on x87. */
                double sum = (v - lo) * scale + 6755399441055744.0; /* 1.5 * 2^52 */
                unsigned int bits[2];
                memcpy(bits, &sum, sizeof bits);
                out[x] = table[bits[0] & 0xFF];
            } else {
                out[x] = v != v ? 0x00FF00FF : v <= lo ? table[0] : table[255];
            }
        }
    }
    if (flags & KALVOS_FIELD_COLORBAR)
        kalvos_field_bar_pixels(pixels, nx, width, height, table);

    if (state->canvas == NULL || state->canvas->width != width || state->canvas->height != height) {
        CanvasBitmap* fresh = services->CreateCanvasBitmap(width, height);
        if (fresh == NULL)
            return KALVOS_FIELD_NO_CANVAS;
        if (state->canvas != NULL)
            services->DeleteCanvasBitmap(state->canvas);
        state->canvas = fresh;
    }

    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; /* top-down rows */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(state->canvas->dc, 0, 0, (DWORD)width, (DWORD)height, 0, 0, 0, (UINT)height, pixels, &info,
                      DIB_RGB_COLORS);
    if (flags & KALVOS_FIELD_COLORBAR)
        kalvos_field_bar_numbers(state->canvas->dc, nx, width, height, lo, hi);

    if (services->GetCanvas() != state->canvas)
        services->SelectCanvas(state->canvas, 0);
    /* Showing costs window calls even when nothing changes: only when hidden. */
    if ((GetWindowLongA(services->GetOutputWindow(), GWL_STYLE) & WS_VISIBLE) == 0)
        services->ShowCanvasOrConsole(1);
    if (flags & KALVOS_FIELD_FIT)
        services->FitOutputToCanvas();
    services->RefreshCanvasRect(NULL, -1);
    return KALVOS_FIELD_OK;
}

#endif /* KALVOS_FIELD_H */
