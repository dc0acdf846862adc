/*
 * Kalvos plug-in interface.
 *
 * A plug-in is a 32-bit Windows DLL (PE32, i386) that exports some of the
 * entry points declared below under their plain names, with the cdecl calling
 * convention. The host loads it by path, calls its load entry point with a
 * PluginBlock and a table of host functions, then hands it command lines.
 * Everything a plug-in does to the host goes through that table.
 *
 * Plain C (C89 and later) and C++ (C++98 and later), mingw-w64 and MSVC.
 * Every record has a fixed layout, checked at compile time at the end of this
 * file. Threads: the host has one; every entry point and every service runs
 * on it, one call at a time, so a plug-in needs no locking on its account.
 *
 * Build a plug-in against msvcrt (the C runtime shared by the host and every
 * plug-in) and link libgcc and libstdc++ statically, so that it imports
 * nothing from the toolchain:
 *   i686-w64-mingw32-gcc -shared -O2 -g -o hello.dll hello.c -lgdi32
 *   i686-w64-mingw32-g++ -shared -O2 -g -static -o hello.dll hello.cpp -lgdi32
 * kalvos-check (in the program folder) tells what the host will make of a DLL.
 */
#ifndef KALVOS_PLUGIN_H
#define KALVOS_PLUGIN_H

/* The host is 32-bit and loads only 32-bit DLLs. */
#if defined(_WIN64)
#error "Kalvos plug-ins are 32-bit DLLs; this compiler makes 64-bit code. Build with i686-w64-mingw32-gcc or -g++, with CMake and the SDK's 32-bit toolchain file (-DCMAKE_TOOLCHAIN_FILE=<Kalvos>/sdk/mingw-i686.cmake), or with Visual Studio and -A Win32."
#endif

#include <stddef.h>
#include <stdio.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every entry point and every service uses the cdecl calling convention.
 * Never WINAPI or __stdcall: such a function is exported as Name@N, which
 * the host does not find. */
#define KALVOS_CALL __cdecl

/* Exports an entry point under its plain name. The prototypes below carry it
 * already, so a definition inherits it; writing it again does no harm:
 *   KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
 * In C++ it also gives C linkage: a C++-mangled name is not found. */
#ifdef __cplusplus
#define KALVOS_EXPORT extern "C" __declspec(dllexport)
#else
#define KALVOS_EXPORT __declspec(dllexport)
#endif

/* Buffers for paths and texts hold this many bytes: 259 characters and a
 * NUL. The formatted services (slots 48 and 52) cut their text after
 * KALVOS_TEXT_SIZE - 1 characters. */
#define KALVOS_TEXT_SIZE 260

/* Modes of WriteConsoleText (slot 51) and WriteConsoleFormatted (slot 52). */
#define KALVOS_CONSOLE_REPLACE 0 /* the text replaces the console's text */
#define KALVOS_CONSOLE_APPEND 1  /* the text is appended as a new last line and scrolled to */

/* ==== Data handed to the plug-in at load =============================== */

/* One block in the host's static data for the life of the host; every
 * plug-in gets the same address. */
typedef struct PluginBlock {
    /* Set by the plug-in, as a rule in KalvosH_Load: a short name that the
     * host puts into the main window's title. The host reads it once, right
     * after the load entry point returns; a value written later shows only
     * at the next load. The text must stay valid while the plug-in is
     * loaded. The host sets it back to null at unload. Null: no name. */
    const char* title;
    DWORD reserved1; /* never read or written by the host */
    DWORD reserved2; /* never read or written by the host */
} PluginBlock;

/* ==== Records of the current interface ================================= */

/* A memory bitmap: the back buffer that the output area shows. Made by the
 * host (slots 8 and 11) and released by the host when the plug-in passes it
 * to slot 7; the plug-in decides when. Unloading only forgets the current
 * and right-eye canvases: release your canvases in KalvosH_Unload. The
 * plug-in reads the fields and draws into dc with any GDI call. */
typedef struct CanvasBitmap {
    HDC dc;           /* memory drawing context compatible with the output area */
    HBITMAP bitmap;   /* selected into dc */
    HGDIOBJ previous; /* what bitmap displaced in dc; put back before dc is deleted */
    int width;        /* pixels */
    int height;       /* pixels */
} CanvasBitmap;

/* A rectangle with its stereo parallax; owned by the plug-in. The left-eye
 * copy occupies rect in the current canvas, the right-eye copy rect moved
 * right by parallax in the right-eye canvas. */
typedef struct StereoRect {
    int parallax; /* pixels from the left-eye copy to the right-eye copy */
    RECT rect;    /* left-eye rectangle in canvas pixels; right and bottom exclusive */
} StereoRect;

/* An OpenGL view; owned by the plug-in. It begins with a StereoRect, so it
 * may be passed wherever a StereoRect is taken (slots 29 to 36). */
typedef struct ViewSpec {
    int parallax;
    RECT rect;        /* the viewport, in canvas pixels */
    int orthographic; /* non-zero: orthographic (glOrtho), zero: perspective (glFrustum) */
    double width;     /* of the view volume (at the near plane for a perspective) */
    double height;
    double zNear; /* distance to the near clipping plane */
    double zFar;  /* distance to the far clipping plane */
} ViewSpec;

/* ==== HostServiceTable: 54 slots for the current interface ============== */

/*
 * Handed to KalvosH_Load; lives as long as the host, so keep its address.
 * The order of the slots is fixed: an entry is found by its position alone.
 *
 * Drawing model: the output area shows the current canvas, unscaled, its
 * pixel (0, 0) at the area's top-left corner; canvas pixels are output-area
 * pixels. Drawing into a canvas changes nothing on the screen: nothing
 * appears until a refresh. The calls that mark a part of the output area for
 * redrawing are 28 (RefreshCanvasRect), 32 (RefreshStereoRect) and 39
 * (EndView); the host then repaints it when the system asks. Slots 0 and 1
 * resize the window, which also repaints it.
 *
 * Index arguments address the drawing-object table (slots 15 to 28): 0 to
 * size - 1. Any other value, -1 included, is out of range, and the call fails
 * as its comment says; slots 28 and 32 take -1 to mean "no fill".
 *
 * FILE streams (slots 47 to 49) must be streams of msvcrt, the C runtime
 * that the host uses: open them with fopen of a plug-in built with mingw-w64
 * or an msvcrt-based compiler. Never pass a stream of another C runtime
 * (UCRT, or any current MSVC runtime): the host would misread it and fail.
 */
typedef struct HostServiceTable {
    /* ---- Output area ---- */

    /* 0: resizes the main window so that the output area is width x height
     * pixels, and locks the window's size until unload. Non-zero on success;
     * 0, with nothing locked, for a size the window cannot take. */
    int(KALVOS_CALL* SetOutputSize)(int width, int height);
    /* 1: slot 0 with the current canvas's size; 0 without a current canvas. */
    int(KALVOS_CALL* FitOutputToCanvas)(void);
    /* 2: puts what the output area shows on the clipboard as a bitmap.
     * Non-zero on success. */
    int(KALVOS_CALL* CopyOutputToClipboard)(void);
    /* 3: the output area's window. Do not paint it: draw into a canvas. */
    HWND(KALVOS_CALL* GetOutputWindow)(void);
    /* 4: tint colours of the left-eye and right-eye images in the anaglyph;
     * start (and after unload) red 0x000000FF and cyan 0x00FFFF00. */
    void(KALVOS_CALL* SetAnaglyphColors)(COLORREF left, COLORREF right);
    COLORREF(KALVOS_CALL* GetLeftEyeColor)(void);  /* 5 */
    COLORREF(KALVOS_CALL* GetRightEyeColor)(void); /* 6 */

    /* ---- Canvas bitmaps ---- */

    /* 7: releases a canvas made by slot 8 or 11 (null: nothing). When it is
     * the current or the right-eye canvas, it stops being that first. */
    void(KALVOS_CALL* DeleteCanvasBitmap)(CanvasBitmap* canvas);
    /* 8: a new canvas, all black; null when it cannot be made. The plug-in
     * owns it and releases it with slot 7. */
    CanvasBitmap*(KALVOS_CALL* CreateCanvasBitmap)(int width, int height);
    /* 9: makes the canvas current (null: none); the output area shows it at
     * the next refresh. Non-zero withOpenGL also prepares the OpenGL context
     * for it (slots 37 to 40); zero releases any OpenGL context. The table
     * objects selected through the channels move into the new canvas. */
    void(KALVOS_CALL* SelectCanvas)(CanvasBitmap* canvas, int withOpenGL);
    /* 10: copies in to out, or, when in is null, the current canvas's whole
     * rectangle. Returns out; null (out unchanged) with neither. */
    RECT*(KALVOS_CALL* GetCanvasRect)(RECT* out, const RECT* in);
    /* 11: a new canvas of the current canvas's size, with its pixels when
     * copyPixels is non-zero; null without a current canvas or on failure.
     * Owned as one from slot 8. */
    CanvasBitmap*(KALVOS_CALL* DuplicateCanvas)(int copyPixels);
    /* 12: the right-eye canvas (null: none). With one, the output area shows
     * the red/cyan anaglyph of the current canvas (left eye) and this one. */
    void(KALVOS_CALL* SelectRightEyeCanvas)(CanvasBitmap* canvas);
    CanvasBitmap*(KALVOS_CALL* GetCanvas)(void);         /* 13: current canvas, or null */
    CanvasBitmap*(KALVOS_CALL* GetRightEyeCanvas)(void); /* 14: right-eye canvas, or null */

    /* ---- Drawing-object table ----
     * Pens, brushes, fonts and other GDI objects that the plug-in creates and
     * hands over. The table owns every stored object: it deletes it when the
     * entry is replaced or deleted, when the table is made again, and at
     * unload. Never delete a stored object yourself. */

    /* 15: replaces the table (deleting every object in it) by an empty one
     * of size entries. 1; 0 (and no table) when size <= 0 or memory is short. */
    int(KALVOS_CALL* CreateObjectTable)(int size);
    int(KALVOS_CALL* GetObjectTableSize)(void); /* 16: 0 without a table */
    /* 17: lends the object at index; null when empty or out of range. */
    HGDIOBJ(KALVOS_CALL* GetTableObject)(int index);
    /* 18: deletes the object at index. 1 when one was deleted; 0 when empty,
     * out of range, or when the system refuses (the object stays). */
    int(KALVOS_CALL* DeleteTableObject)(int index);
    /* 19: stores object at index, deleting the object there before; the table
     * owns it from now on. Returns object; null when out of range (then the
     * plug-in still owns it). */
    HGDIOBJ(KALVOS_CALL* StoreObject1)(int index, HGDIOBJ object);
    HGDIOBJ(KALVOS_CALL* StoreObject2)(int index, HGDIOBJ object); /* 20: same as 19 */
    HGDIOBJ(KALVOS_CALL* StoreObject3)(int index, HGDIOBJ object); /* 21: same as 19 */
    /* 22 to 24: select the object at index into the current canvas through
     * channel 1, 2 or 3 (or into the next canvas that becomes current). Use
     * one channel per kind of object: pen, brush, font. An empty entry puts
     * back what the channel displaced. 1; 0 when out of range. */
    int(KALVOS_CALL* SelectChannel1)(int index);
    int(KALVOS_CALL* SelectChannel2)(int index);
    int(KALVOS_CALL* SelectChannel3)(int index);
    /* 25: fills rect of the current canvas with the object at index as
     * brush. Non-zero on success; 0 without a canvas, out of range or empty. */
    int(KALVOS_CALL* FillCanvasRect)(const RECT* rect, int index);
    /* 26: as 25, a frame one pixel wide. */
    int(KALVOS_CALL* FrameCanvasRect)(const RECT* rect, int index);
    /* 27: slot 25 on the box (x, y, x + width, y + height). */
    int(KALVOS_CALL* FillCanvasBox)(int x, int y, int width, int height, int index);
    /* 28: fills rect (null: the whole canvas) with the object at index, then
     * marks it for redrawing: this is what puts drawing on the screen. Pass
     * -1 (or any out-of-range index) to refresh without filling. Non-zero on
     * success; 0 when rect is null and there is no canvas. */
    int(KALVOS_CALL* RefreshCanvasRect)(const RECT* rect, int index);

    /* ---- Stereo rectangles ---- */

    /* 29: s = the rectangle (left, top, right, bottom) seen in depth: its two
     * copies lie shift pixels to its left and to its right (parallax 2 shift). */
    void(KALVOS_CALL* InitStereoRect)(StereoRect* s, int shift, int left, int top, int right, int bottom);
    /* 30: moves the pair's middle by (dx, dy) and each copy shift further out. */
    void(KALVOS_CALL* MoveStereoRect)(StereoRect* s, int shift, int dx, int dy);
    /* 31: moves rect to the middle of the pair and sets parallax 0. Returns
     * the horizontal move, parallax / 2 truncated toward zero. */
    int(KALVOS_CALL* FlattenStereoRect)(StereoRect* s);
    /* 32: slot 28 on s->rect (index -1: no fill); then, with a right-eye
     * canvas, copies those pixels of the current canvas into it, moved right
     * by the parallax, and marks that place for redrawing too. */
    void(KALVOS_CALL* RefreshStereoRect)(StereoRect* s, int index);
    /* 33: copies src into dst, or, when src is null, the whole canvas with
     * parallax 0. Returns dst; null (dst unchanged) with neither. */
    StereoRect*(KALVOS_CALL* CopyStereoRect)(StereoRect* dst, const StereoRect* src);
    /* 34: a new empty stack of capacity rectangles (the old one is freed).
     * 1; 0 when memory is short (then there is no stack). */
    int(KALVOS_CALL* CreateRectStack)(int capacity);
    /* 35: pushes a copy of s (null: the whole canvas, parallax 0). 1; 0
     * without a stack or when it is full. */
    int(KALVOS_CALL* PushStereoRect)(const StereoRect* s);
    /* 36: pops into out. 1; 0 without a stack or when it is empty. */
    int(KALVOS_CALL* PopStereoRect)(StereoRect* out);

    /* ---- OpenGL views (link opengl32 and glu32 yourself) ----
     * Select the canvas with withOpenGL non-zero (slot 9), then for each
     * view: BeginView, your gl calls, EndView. With a right-eye canvas and
     * stereo non-zero, the view is drawn for the left eye, recorded, and
     * replayed for the right eye from a camera moved sideways.
     * Two things to know (seen under Wine; Windows drivers may do the same):
     * - A view overwrites the whole canvas, GDI pixels outside the view's
     *   rectangle included. Draw with GDI after EndView, never before.
     * - Clear in every view (glClear): without it the right eye keeps the
     *   left eye's drawing, and the anaglyph shows it twice. */

    /* 37: stores the projection fields of view; the rectangle and parallax
     * are set with slots 29 to 33. */
    void(KALVOS_CALL* SetViewProjection)(ViewSpec* view, int orthographic, double width, double height, double zNear,
                                         double zFar);
    /* 38: makes the context current on the canvas and sets projection and
     * viewport. The eyes stand (parallax / 2) * depthFactor / zNear apart
     * from the middle. 1; 0 with a null view, no canvas or no OpenGL
     * context. The plug-in keeps view valid until EndView. */
    int(KALVOS_CALL* BeginView)(ViewSpec* view, int stereo, double depthFactor);
    /* 39: finishes the view: draws the right eye (or copies the left eye
     * there, shifted), marks the view's rectangles for redrawing and makes
     * no context current. Nothing outside a view. */
    void(KALVOS_CALL* EndView)(void);
    ViewSpec*(KALVOS_CALL* GetCurrentView)(void); /* 40: the view begun, null outside one */

    /* ---- Pause box ----
     * A Yes/No/Cancel box the host shows after a command while the box is
     * armed and match is null or contained in the command's reply (an empty
     * match: every non-empty reply). Yes goes on and keeps the box armed, No
     * goes on and disarms it, Cancel disarms it and stops a running script.
     * The host borrows the three texts without copying them: keep them valid
     * while the box is armed. Unloading disarms it. */

    /* 41: arms the box. Null caption: the reply is the caption; null text:
     * the host's own explanation of the three answers. */
    void(KALVOS_CALL* SetPauseBox)(const char* match, const char* caption, const char* text);
    void(KALVOS_CALL* ClearPauseBox)(void);             /* 42: disarms it */
    int(KALVOS_CALL* IsPauseBoxSet)(void);              /* 43: 1 when armed, else 0 */
    const char*(KALVOS_CALL* GetPauseBoxMatch)(void);   /* 44: last stored, armed or not */
    const char*(KALVOS_CALL* GetPauseBoxCaption)(void); /* 45: last stored, armed or not */
    const char*(KALVOS_CALL* GetPauseBoxText)(void);    /* 46: last stored, armed or not */

    /* ---- File helpers on msvcrt streams (see above) ---- */

    /* 47: writes text's bytes (no terminator, nothing added). Returns the
     * number of bytes written; short on a failed write. */
    int(KALVOS_CALL* WriteFileText)(FILE* stream, const char* text);
    /* 48: as 47 with printf formatting; the text is cut after 259 characters. */
    int(KALVOS_CALL* WriteFileFormatted)(FILE* stream, const char* format, ...);
    /* 49: reads the next number. Numbers are separated by spaces, CR, LF or
     * NUL bytes only; a tab is part of a word. A word that is not a number
     * reads as 0.0 (atof); one that begins with a number reads as that number
     * (12abc is 12). Characters past the 259th of a word are dropped. Returns
     * out; null at the end of the stream, with out unchanged. */
    double*(KALVOS_CALL* ReadFileNumber)(double* out, FILE* stream);

    /* ---- Text console ---- */

    /* 50: shows the output area (non-zero) or the text console (zero) in the
     * same place. Unloading does not change which one shows. */
    void(KALVOS_CALL* ShowCanvasOrConsole)(int showCanvas);
    /* 51: writes text to the console with KALVOS_CONSOLE_REPLACE or
     * KALVOS_CONSOLE_APPEND; the console shows at once. Line ends may be LF
     * or CR LF. Non-zero when written; 0 when nothing was written (unknown
     * mode, or the host runs without its base library). */
    int(KALVOS_CALL* WriteConsoleText)(int mode, const char* text);
    /* 52: as 51 with printf formatting; the text is cut after 259 characters. */
    int(KALVOS_CALL* WriteConsoleFormatted)(int mode, const char* format, ...);
    /* 53: the console's edit control, for reading or scrolling it. */
    HWND(KALVOS_CALL* GetConsoleControl)(void);
} HostServiceTable;

/* ==== Entry points of the current interface ============================ */

/*
 * Replies. Most entry points return a reply: a text that the host shows in
 * its status bar behind "d<number>: ", or null for no reply. A null reply
 * and "" differ: "" shows an empty text behind the prefix, and for the pause
 * box it is a reply that contains no match; null leaves the status text as
 * it was. The host never frees or changes a reply, copies it at once, and
 * reads it once more for the pause box before it calls the plug-in again: a
 * reply must stay valid until the next call into the plug-in. Return string
 * constants or static buffers, never a local array.
 */

/* Called once, right after the library is loaded; no other load entry point
 * is called when this one exists. reserved is always 0. block and services
 * live as long as the host: keep them. The services may be called here
 * already. The reply is a message shown with number 0, not a refusal: the
 * plug-in is loaded whatever it returns. */
KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services);

/* Called for each command line that has at least one word, typed or from a
 * script. The line is split into words at runs of spaces only: a tab stays
 * inside a word, and spaces at either end give no empty words. count >= 1;
 * words[0] .. words[count - 1] are NUL-terminated. The array and the words
 * belong to the host and live only during the call: copy what you keep.
 * Without this export every command line is dropped and a script stops. */
KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words);

/* Called when the host is asked to unload the plug-in (Unload, Reload,
 * opening another file, closing the window). Null agrees: release your
 * canvases and memory first. A non-null reply refuses: it is shown in the
 * status bar, the plug-in stays loaded and is asked again next time. Without
 * this export the library is released without a call. */
KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void);

/* Pointer types of the entry points, for a host that looks them up. */
typedef const char*(KALVOS_CALL* KalvosH_LoadProc)(int reserved, PluginBlock* block, HostServiceTable* services);
typedef const char*(KALVOS_CALL* KalvosH_CommandProc)(int count, char** words);
typedef const char*(KALVOS_CALL* KalvosH_UnloadProc)(void);

/* ==== Older interface: not for new plug-ins ============================ */

/*
 * The host still serves plug-ins of the older generation: KalvosH_Load is
 * absent, KalvosH_FunctionGroup_Graphics receives a GraphicsFunctionGroup,
 * then KalvosH_Start is called; KalvosH_Command as above; at unload
 * KalvosH_End, when KalvosH_Unload is absent. Write new plug-ins against the
 * current interface above. Here every record belongs to the plug-in and the
 * host fills it.
 */

/* The common head of the records that own a GDI object (DeleteHandle). */
typedef struct HandleRecord {
    HGDIOBJ handle; /* the object owned through the record, or null */
} HandleRecord;

typedef struct BrushSpec {
    HBRUSH brush;   /* made from color, or null */
    COLORREF color; /* solid colour */
} BrushSpec;

#pragma pack(push, 1)
typedef struct FontSpec {
    HFONT font; /* made from the fields below, or null */
    int width;  /* logical font width; 0 lets the font mapper choose */
    int height; /* logical font height */
    int weight; /* logical font weight, as FW_NORMAL */
    unsigned char italic;
    unsigned char underline;
    unsigned char strikeOut;
    char faceName[32]; /* NUL-terminated, at most 31 characters */
} FontSpec;
#pragma pack(pop)

typedef struct MemorySurface {
    HWND window;    /* whose context the surface matches and whose area it redraws */
    HDC dc;         /* memory drawing context, or null */
    HBITMAP bitmap; /* selected into dc, or null; offsets 8..19 form a HandleRecord */
    int width;
    int height;
} MemorySurface;

typedef struct TextArea {
    MemorySurface surface;
    BrushSpec* background; /* clears each line before drawing; null: no clearing */
    RECT line;             /* the next line to draw, in surface pixels */
    UINT format;           /* DrawTextA flags */
} TextArea;

/* Handed to KalvosH_FunctionGroup_Graphics; lives as long as the host. */
typedef struct GraphicsFunctionGroup {
    /* 0: deletes the record's object and clears the handle; returns record. */
    HandleRecord*(KALVOS_CALL* DeleteHandle)(HandleRecord* record);
    HBRUSH(KALVOS_CALL* MakeBrush)(BrushSpec* brush); /* 1: replaces brush by one of color */
    HFONT(KALVOS_CALL* MakeFont)(FontSpec* font);     /* 2: replaces font by one of the fields */
    /* 3: fills the box with brush; nothing when brush is null. */
    void(KALVOS_CALL* FillBox)(HDC dc, int x, int y, int width, int height, HBRUSH brush);
    void(KALVOS_CALL* DestroySurface)(MemorySurface* surface); /* 4: releases dc and bitmap */
    HWND(KALVOS_CALL* GetOutputWindow)(void);                  /* 5: as HostServiceTable slot 3 */
    /* 6: (re)creates dc and bitmap from window, width and height; pixels
     * undefined until ClearSurface. */
    void(KALVOS_CALL* CreateSurface)(MemorySurface* surface);
    /* 7: the output area shows the surface while no canvas is current; the
     * record must stay at its address while shown. Redraws nothing. */
    void(KALVOS_CALL* ShowSurface)(MemorySurface* surface);
    /* 8: fills the surface with brush (null: no fill) and marks it for redrawing. */
    void(KALVOS_CALL* ClearSurface)(MemorySurface* surface, HBRUSH brush);
    void(KALVOS_CALL* HideSurface)(void);             /* 9: forgets the shown surface */
    void(KALVOS_CALL* ScrollForLine)(TextArea* area); /* 10: scrolls up so the line fits */
    void(KALVOS_CALL* AdvanceLine)(TextArea* area);   /* 11: redraws the line, moves it down */
    /* 12: draws one line of text at line, scrolling as needed, and advances. */
    void(KALVOS_CALL* DrawTextLine)(TextArea* area, const char* text);
} GraphicsFunctionGroup;

/* Older generation, called once after loading when KalvosH_Load is absent;
 * its result is ignored. */
KALVOS_EXPORT void KALVOS_CALL KalvosH_FunctionGroup_Graphics(GraphicsFunctionGroup* group);
/* Older generation, called once after KalvosH_FunctionGroup_Graphics (or
 * alone). reserved is always 0. The reply is a message, not a refusal. */
KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Start(int reserved, PluginBlock* block);
/* Called at an unload request when KalvosH_Unload is absent: 0 refuses (the
 * status bar keeps "The Unload handler is called."), any other value agrees. */
KALVOS_EXPORT int KALVOS_CALL KalvosH_End(void);

typedef void(KALVOS_CALL* KalvosH_FunctionGroup_GraphicsProc)(GraphicsFunctionGroup* group);
typedef const char*(KALVOS_CALL* KalvosH_StartProc)(int reserved, PluginBlock* block);
typedef int(KALVOS_CALL* KalvosH_EndProc)(void);

#ifdef __cplusplus
}
#endif

/* ==== Layout checks ==================================================== */

/* A negative array size fails to compile in every C and C++ mode, where
 * static_assert and _Static_assert exist only in some; the typedef's name
 * says which check failed. */
#define KALVOS_LAYOUT_CHECK(name, cond) typedef char kalvos_layout_check_##name[(cond) ? 1 : -1]

#if !defined(_WIN64)
KALVOS_LAYOUT_CHECK(pointers_are_32_bit, sizeof(void*) == 4);
KALVOS_LAYOUT_CHECK(PluginBlock_size, sizeof(PluginBlock) == 12);
KALVOS_LAYOUT_CHECK(PluginBlock_reserved1, offsetof(PluginBlock, reserved1) == 4);
KALVOS_LAYOUT_CHECK(PluginBlock_reserved2, offsetof(PluginBlock, reserved2) == 8);

KALVOS_LAYOUT_CHECK(CanvasBitmap_size, sizeof(CanvasBitmap) == 20);
KALVOS_LAYOUT_CHECK(CanvasBitmap_bitmap, offsetof(CanvasBitmap, bitmap) == 4);
KALVOS_LAYOUT_CHECK(CanvasBitmap_previous, offsetof(CanvasBitmap, previous) == 8);
KALVOS_LAYOUT_CHECK(CanvasBitmap_width, offsetof(CanvasBitmap, width) == 12);
KALVOS_LAYOUT_CHECK(CanvasBitmap_height, offsetof(CanvasBitmap, height) == 16);

KALVOS_LAYOUT_CHECK(StereoRect_size, sizeof(StereoRect) == 20);
KALVOS_LAYOUT_CHECK(StereoRect_rect, offsetof(StereoRect, rect) == 4);

KALVOS_LAYOUT_CHECK(ViewSpec_size, sizeof(ViewSpec) == 56);
KALVOS_LAYOUT_CHECK(ViewSpec_rect, offsetof(ViewSpec, rect) == 4);
KALVOS_LAYOUT_CHECK(ViewSpec_orthographic, offsetof(ViewSpec, orthographic) == 20);
KALVOS_LAYOUT_CHECK(ViewSpec_width, offsetof(ViewSpec, width) == 24);
KALVOS_LAYOUT_CHECK(ViewSpec_height, offsetof(ViewSpec, height) == 32);
KALVOS_LAYOUT_CHECK(ViewSpec_zNear, offsetof(ViewSpec, zNear) == 40);
KALVOS_LAYOUT_CHECK(ViewSpec_zFar, offsetof(ViewSpec, zFar) == 48);

KALVOS_LAYOUT_CHECK(HostServiceTable_54_slots, sizeof(HostServiceTable) == 54 * 4);
KALVOS_LAYOUT_CHECK(slot_7, offsetof(HostServiceTable, DeleteCanvasBitmap) == 7 * 4);
KALVOS_LAYOUT_CHECK(slot_12, offsetof(HostServiceTable, SelectRightEyeCanvas) == 12 * 4);
KALVOS_LAYOUT_CHECK(slot_15, offsetof(HostServiceTable, CreateObjectTable) == 15 * 4);
KALVOS_LAYOUT_CHECK(slot_22, offsetof(HostServiceTable, SelectChannel1) == 22 * 4);
KALVOS_LAYOUT_CHECK(slot_28, offsetof(HostServiceTable, RefreshCanvasRect) == 28 * 4);
KALVOS_LAYOUT_CHECK(slot_29, offsetof(HostServiceTable, InitStereoRect) == 29 * 4);
KALVOS_LAYOUT_CHECK(slot_37, offsetof(HostServiceTable, SetViewProjection) == 37 * 4);
KALVOS_LAYOUT_CHECK(slot_41, offsetof(HostServiceTable, SetPauseBox) == 41 * 4);
KALVOS_LAYOUT_CHECK(slot_47, offsetof(HostServiceTable, WriteFileText) == 47 * 4);
KALVOS_LAYOUT_CHECK(slot_50, offsetof(HostServiceTable, ShowCanvasOrConsole) == 50 * 4);
KALVOS_LAYOUT_CHECK(slot_51, offsetof(HostServiceTable, WriteConsoleText) == 51 * 4);
KALVOS_LAYOUT_CHECK(slot_53, offsetof(HostServiceTable, GetConsoleControl) == 53 * 4);

KALVOS_LAYOUT_CHECK(HandleRecord_size, sizeof(HandleRecord) == 4);
KALVOS_LAYOUT_CHECK(BrushSpec_size, sizeof(BrushSpec) == 8);
KALVOS_LAYOUT_CHECK(BrushSpec_color, offsetof(BrushSpec, color) == 4);

KALVOS_LAYOUT_CHECK(FontSpec_size, sizeof(FontSpec) == 51);
KALVOS_LAYOUT_CHECK(FontSpec_width, offsetof(FontSpec, width) == 4);
KALVOS_LAYOUT_CHECK(FontSpec_height, offsetof(FontSpec, height) == 8);
KALVOS_LAYOUT_CHECK(FontSpec_weight, offsetof(FontSpec, weight) == 12);
KALVOS_LAYOUT_CHECK(FontSpec_italic, offsetof(FontSpec, italic) == 16);
KALVOS_LAYOUT_CHECK(FontSpec_underline, offsetof(FontSpec, underline) == 17);
KALVOS_LAYOUT_CHECK(FontSpec_strikeOut, offsetof(FontSpec, strikeOut) == 18);
KALVOS_LAYOUT_CHECK(FontSpec_faceName, offsetof(FontSpec, faceName) == 19);

KALVOS_LAYOUT_CHECK(MemorySurface_size, sizeof(MemorySurface) == 20);
KALVOS_LAYOUT_CHECK(MemorySurface_dc, offsetof(MemorySurface, dc) == 4);
KALVOS_LAYOUT_CHECK(MemorySurface_bitmap, offsetof(MemorySurface, bitmap) == 8);
KALVOS_LAYOUT_CHECK(MemorySurface_width, offsetof(MemorySurface, width) == 12);
KALVOS_LAYOUT_CHECK(MemorySurface_height, offsetof(MemorySurface, height) == 16);

KALVOS_LAYOUT_CHECK(TextArea_size, sizeof(TextArea) == 44);
KALVOS_LAYOUT_CHECK(TextArea_background, offsetof(TextArea, background) == 20);
KALVOS_LAYOUT_CHECK(TextArea_line, offsetof(TextArea, line) == 24);
KALVOS_LAYOUT_CHECK(TextArea_format, offsetof(TextArea, format) == 40);

KALVOS_LAYOUT_CHECK(GraphicsFunctionGroup_13_slots, sizeof(GraphicsFunctionGroup) == 13 * 4);
KALVOS_LAYOUT_CHECK(group_slot_5, offsetof(GraphicsFunctionGroup, GetOutputWindow) == 5 * 4);
KALVOS_LAYOUT_CHECK(group_slot_12, offsetof(GraphicsFunctionGroup, DrawTextLine) == 12 * 4);
#endif

#endif /* KALVOS_PLUGIN_H */
