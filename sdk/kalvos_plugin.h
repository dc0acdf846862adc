/*
 * Kalvos plug-in interface.
 *
 * A plug-in is a 32-bit Windows DLL that exports some of the entry points
 * below under their plain names with the cdecl calling convention. The host
 * hands it a PluginBlock and one of two tables of host functions at load
 * time; everything a plug-in does to the host goes through those tables.
 *
 * Plain C, usable from C and C++, with mingw-w64 and MSVC. Every record has
 * a fixed layout that is checked at compile time at the end of this file.
 */
#ifndef KALVOS_PLUGIN_H
#define KALVOS_PLUGIN_H

#include <stdio.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KALVOS_CALL __cdecl

/* Marks a plug-in entry point for export under its plain, undecorated name:
 *   KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
 * With mingw a cdecl function exported this way carries no decoration; with
 * MSVC, cdecl exports are undecorated as well once declared extern "C". */
#ifdef __cplusplus
#define KALVOS_EXPORT extern "C" __declspec(dllexport)
#else
#define KALVOS_EXPORT __declspec(dllexport)
#endif

/* Buffers for texts hold this many bytes: 259 characters and a NUL. The
 * formatted services cut their text at KALVOS_TEXT_SIZE - 1 characters. */
#define KALVOS_TEXT_SIZE 260

/* Modes of WriteConsole (slot 51) and WriteConsoleFormatted (slot 52). */
#define KALVOS_CONSOLE_REPLACE 0 /* the text replaces the console's text */
#define KALVOS_CONSOLE_APPEND 1  /* the text is appended as a line and scrolled to */

/* ---- Data handed to the plug-in at load ------------------------------- */

/* One block in the host's static data for the life of the host. */
typedef struct PluginBlock {
    const char* title; /* set by the plug-in: shown in the main window title */
    DWORD reserved1;   /* never read or written by the host */
    DWORD reserved2;   /* never read or written by the host */
} PluginBlock;

/* ---- Records that cross the boundary ---------------------------------- */

/* A memory bitmap made and released by the host (slots 8, 11, 7). */
typedef struct CanvasBitmap {
    HDC dc;           /* memory drawing context compatible with the output area */
    HBITMAP bitmap;   /* selected into dc */
    HGDIOBJ previous; /* what bitmap displaced in dc; put back before dc is deleted */
    int width;
    int height;
} CanvasBitmap;

/* A rectangle with its stereo parallax; owned by the plug-in. */
typedef struct StereoRect {
    int parallax; /* distance from the left-eye copy to the right-eye copy */
    RECT rect;    /* left-eye rectangle in canvas pixels */
} StereoRect;

/* An OpenGL view; begins with a StereoRect, so it may be passed for one. */
typedef struct ViewSpec {
    int parallax;
    RECT rect;        /* viewport */
    int orthographic; /* non-zero: glOrtho, zero: glFrustum */
    double width;     /* of the view volume (at the near plane) */
    double height;
    double zNear;
    double zFar;
} ViewSpec;

/* The common head of the older interface's records that own an object. */
typedef struct HandleRecord {
    HGDIOBJ handle;
} HandleRecord;

typedef struct BrushSpec {
    HBRUSH brush;   /* made from color, or null */
    COLORREF color; /* solid colour */
} BrushSpec;

#pragma pack(push, 1)
typedef struct FontSpec {
    HFONT font; /* made from the fields below, or null */
    int width;  /* logical font width; 0 lets the mapper choose */
    int height; /* logical font height */
    int weight;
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

/* ---- HostServiceTable: 54 slots for the current interface -------------- */

typedef struct HostServiceTable {
    /* Output area */
    int (KALVOS_CALL* SetOutputSize)(int width, int height);       /* 0: lock output client size */
    int (KALVOS_CALL* FitOutputToCanvas)(void);                    /* 1: slot 0 with canvas size */
    int (KALVOS_CALL* CopyOutputToClipboard)(void);                /* 2: output pixels as CF_BITMAP */
    HWND (KALVOS_CALL* GetOutputWindow)(void);                     /* 3: the output area's window */
    void (KALVOS_CALL* SetAnaglyphColors)(COLORREF left, COLORREF right); /* 4: eye tints */
    COLORREF (KALVOS_CALL* GetLeftEyeColor)(void);                 /* 5 */
    COLORREF (KALVOS_CALL* GetRightEyeColor)(void);                /* 6 */
    /* Canvas bitmaps */
    void (KALVOS_CALL* DeleteCanvasBitmap)(CanvasBitmap* canvas);  /* 7: release slot 8/11 bitmap */
    CanvasBitmap* (KALVOS_CALL* CreateCanvasBitmap)(int width, int height); /* 8: new, all black */
    void (KALVOS_CALL* SelectCanvas)(CanvasBitmap* canvas, int withOpenGL); /* 9: current canvas */
    RECT* (KALVOS_CALL* GetCanvasRect)(RECT* out, const RECT* in); /* 10: in, or whole canvas */
    CanvasBitmap* (KALVOS_CALL* DuplicateCanvas)(int copyPixels);  /* 11: same size as current */
    void (KALVOS_CALL* SelectRightEyeCanvas)(CanvasBitmap* canvas); /* 12: anaglyph partner */
    CanvasBitmap* (KALVOS_CALL* GetCanvas)(void);                  /* 13 */
    CanvasBitmap* (KALVOS_CALL* GetRightEyeCanvas)(void);          /* 14 */
    /* Drawing-object table */
    int (KALVOS_CALL* CreateObjectTable)(int size);                /* 15: empty table, old one deleted */
    int (KALVOS_CALL* GetObjectTableSize)(void);                   /* 16 */
    HGDIOBJ (KALVOS_CALL* GetTableObject)(int index);              /* 17: lends the object */
    int (KALVOS_CALL* DeleteTableObject)(int index);               /* 18 */
    HGDIOBJ (KALVOS_CALL* StoreObject1)(int index, HGDIOBJ object); /* 19: table owns it now */
    HGDIOBJ (KALVOS_CALL* StoreObject2)(int index, HGDIOBJ object); /* 20: same as 19 */
    HGDIOBJ (KALVOS_CALL* StoreObject3)(int index, HGDIOBJ object); /* 21: same as 19 */
    int (KALVOS_CALL* SelectChannel1)(int index);                  /* 22: select into canvas */
    int (KALVOS_CALL* SelectChannel2)(int index);                  /* 23 */
    int (KALVOS_CALL* SelectChannel3)(int index);                  /* 24 */
    int (KALVOS_CALL* FillCanvasRect)(const RECT* rect, int index); /* 25: table object as brush */
    int (KALVOS_CALL* FrameCanvasRect)(const RECT* rect, int index); /* 26: one-pixel frame */
    int (KALVOS_CALL* FillCanvasBox)(int x, int y, int width, int height, int index); /* 27 */
    int (KALVOS_CALL* RefreshCanvasRect)(const RECT* rect, int index); /* 28: fill, then redraw */
    /* Stereo rectangles */
    void (KALVOS_CALL* InitStereoRect)(StereoRect* s, int shift, int left, int top, int right, int bottom); /* 29 */
    void (KALVOS_CALL* MoveStereoRect)(StereoRect* s, int shift, int dx, int dy); /* 30 */
    int (KALVOS_CALL* FlattenStereoRect)(StereoRect* s);           /* 31: horizontal move applied */
    void (KALVOS_CALL* RefreshStereoRect)(StereoRect* s, int index); /* 32: copy to right eye, redraw */
    StereoRect* (KALVOS_CALL* CopyStereoRect)(StereoRect* dst, const StereoRect* src); /* 33 */
    int (KALVOS_CALL* CreateRectStack)(int capacity);              /* 34 */
    int (KALVOS_CALL* PushStereoRect)(const StereoRect* s);        /* 35: null pushes whole canvas */
    int (KALVOS_CALL* PopStereoRect)(StereoRect* out);             /* 36 */
    /* OpenGL views */
    void (KALVOS_CALL* SetViewProjection)(ViewSpec* view, int orthographic, double width,
                                          double height, double zNear, double zFar); /* 37 */
    int (KALVOS_CALL* BeginView)(ViewSpec* view, int stereo, double depthFactor); /* 38 */
    void (KALVOS_CALL* EndView)(void);                             /* 39: finish and show */
    ViewSpec* (KALVOS_CALL* GetCurrentView)(void);                 /* 40: null outside a view */
    /* Pause box */
    void (KALVOS_CALL* SetPauseBox)(const char* match, const char* caption, const char* text); /* 41 */
    void (KALVOS_CALL* ClearPauseBox)(void);                       /* 42 */
    int (KALVOS_CALL* IsPauseBoxSet)(void);                        /* 43 */
    const char* (KALVOS_CALL* GetPauseBoxMatch)(void);             /* 44 */
    const char* (KALVOS_CALL* GetPauseBoxCaption)(void);           /* 45 */
    const char* (KALVOS_CALL* GetPauseBoxText)(void);              /* 46 */
    /* File helpers on msvcrt streams */
    int (KALVOS_CALL* WriteFileText)(FILE* stream, const char* text); /* 47: bytes written */
    int (KALVOS_CALL* WriteFileFormatted)(FILE* stream, const char* format, ...); /* 48 */
    double* (KALVOS_CALL* ReadFileNumber)(double* out, FILE* stream); /* 49: null at end */
    /* Text console */
    void (KALVOS_CALL* ShowCanvasOrConsole)(int showCanvas);       /* 50: 0 shows the console */
    int (KALVOS_CALL* WriteConsole)(int mode, const char* text);   /* 51: 1 appends a line, 0 replaces */
    int (KALVOS_CALL* WriteConsoleFormatted)(int mode, const char* format, ...); /* 52 */
    HWND (KALVOS_CALL* GetConsoleControl)(void);                   /* 53: the console's window */
} HostServiceTable;

/* ---- GraphicsFunctionGroup: 13 slots for the older interface ----------- */

typedef struct GraphicsFunctionGroup {
    HandleRecord* (KALVOS_CALL* DeleteHandle)(HandleRecord* record); /* 0: delete, clear handle */
    HBRUSH (KALVOS_CALL* MakeBrush)(BrushSpec* brush);             /* 1: solid brush of color */
    HFONT (KALVOS_CALL* MakeFont)(FontSpec* font);                 /* 2: font from the fields */
    void (KALVOS_CALL* FillBox)(HDC dc, int x, int y, int width, int height, HBRUSH brush); /* 3 */
    void (KALVOS_CALL* DestroySurface)(MemorySurface* surface);    /* 4 */
    HWND (KALVOS_CALL* GetOutputWindow)(void);                     /* 5: as HostServiceTable slot 3 */
    void (KALVOS_CALL* CreateSurface)(MemorySurface* surface);     /* 6: (re)create dc and bitmap */
    void (KALVOS_CALL* ShowSurface)(MemorySurface* surface);       /* 7: shown when no canvas is */
    void (KALVOS_CALL* ClearSurface)(MemorySurface* surface, HBRUSH brush); /* 8: fill and redraw */
    void (KALVOS_CALL* HideSurface)(void);                         /* 9 */
    void (KALVOS_CALL* ScrollForLine)(TextArea* area);             /* 10: make the line fit */
    void (KALVOS_CALL* AdvanceLine)(TextArea* area);               /* 11: redraw line, move down */
    void (KALVOS_CALL* DrawTextLine)(TextArea* area, const char* text); /* 12: draw, scrolling */
} GraphicsFunctionGroup;

/* ---- Entry points a plug-in may export --------------------------------- */

/* Current generation. */
typedef const char* (KALVOS_CALL* KalvosH_LoadProc)(int reserved, PluginBlock* block,
                                                    HostServiceTable* services);
typedef const char* (KALVOS_CALL* KalvosH_UnloadProc)(void); /* non-null refuses */
/* Both generations. */
typedef const char* (KALVOS_CALL* KalvosH_CommandProc)(int count, char** words);
/* Older generation. */
typedef void (KALVOS_CALL* KalvosH_FunctionGroup_GraphicsProc)(GraphicsFunctionGroup* group);
typedef const char* (KALVOS_CALL* KalvosH_StartProc)(int reserved, PluginBlock* block);
typedef int (KALVOS_CALL* KalvosH_EndProc)(void); /* 0 refuses */

#ifdef __cplusplus
}
#endif

/* ---- Layout checks ----------------------------------------------------- */

#if defined(__cplusplus)
#define KALVOS_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define KALVOS_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
#include <stddef.h>

#if !defined(_WIN64)
KALVOS_STATIC_ASSERT(sizeof(void*) == 4, "plug-ins are 32-bit");
KALVOS_STATIC_ASSERT(sizeof(PluginBlock) == 12, "PluginBlock size");
KALVOS_STATIC_ASSERT(offsetof(PluginBlock, reserved1) == 4, "PluginBlock.reserved1");
KALVOS_STATIC_ASSERT(offsetof(PluginBlock, reserved2) == 8, "PluginBlock.reserved2");

KALVOS_STATIC_ASSERT(sizeof(CanvasBitmap) == 20, "CanvasBitmap size");
KALVOS_STATIC_ASSERT(offsetof(CanvasBitmap, bitmap) == 4, "CanvasBitmap.bitmap");
KALVOS_STATIC_ASSERT(offsetof(CanvasBitmap, previous) == 8, "CanvasBitmap.previous");
KALVOS_STATIC_ASSERT(offsetof(CanvasBitmap, width) == 12, "CanvasBitmap.width");
KALVOS_STATIC_ASSERT(offsetof(CanvasBitmap, height) == 16, "CanvasBitmap.height");

KALVOS_STATIC_ASSERT(sizeof(StereoRect) == 20, "StereoRect size");
KALVOS_STATIC_ASSERT(offsetof(StereoRect, rect) == 4, "StereoRect.rect");

KALVOS_STATIC_ASSERT(sizeof(ViewSpec) == 56, "ViewSpec size");
KALVOS_STATIC_ASSERT(offsetof(ViewSpec, rect) == 4, "ViewSpec.rect");
KALVOS_STATIC_ASSERT(offsetof(ViewSpec, orthographic) == 20, "ViewSpec.orthographic");
KALVOS_STATIC_ASSERT(offsetof(ViewSpec, width) == 24, "ViewSpec.width");
KALVOS_STATIC_ASSERT(offsetof(ViewSpec, height) == 32, "ViewSpec.height");
KALVOS_STATIC_ASSERT(offsetof(ViewSpec, zNear) == 40, "ViewSpec.zNear");
KALVOS_STATIC_ASSERT(offsetof(ViewSpec, zFar) == 48, "ViewSpec.zFar");

KALVOS_STATIC_ASSERT(sizeof(HandleRecord) == 4, "HandleRecord size");
KALVOS_STATIC_ASSERT(sizeof(BrushSpec) == 8, "BrushSpec size");
KALVOS_STATIC_ASSERT(offsetof(BrushSpec, color) == 4, "BrushSpec.color");

KALVOS_STATIC_ASSERT(sizeof(FontSpec) == 51, "FontSpec size");
KALVOS_STATIC_ASSERT(offsetof(FontSpec, width) == 4, "FontSpec.width");
KALVOS_STATIC_ASSERT(offsetof(FontSpec, height) == 8, "FontSpec.height");
KALVOS_STATIC_ASSERT(offsetof(FontSpec, weight) == 12, "FontSpec.weight");
KALVOS_STATIC_ASSERT(offsetof(FontSpec, italic) == 16, "FontSpec.italic");
KALVOS_STATIC_ASSERT(offsetof(FontSpec, underline) == 17, "FontSpec.underline");
KALVOS_STATIC_ASSERT(offsetof(FontSpec, strikeOut) == 18, "FontSpec.strikeOut");
KALVOS_STATIC_ASSERT(offsetof(FontSpec, faceName) == 19, "FontSpec.faceName");

KALVOS_STATIC_ASSERT(sizeof(MemorySurface) == 20, "MemorySurface size");
KALVOS_STATIC_ASSERT(offsetof(MemorySurface, dc) == 4, "MemorySurface.dc");
KALVOS_STATIC_ASSERT(offsetof(MemorySurface, bitmap) == 8, "MemorySurface.bitmap");
KALVOS_STATIC_ASSERT(offsetof(MemorySurface, width) == 12, "MemorySurface.width");
KALVOS_STATIC_ASSERT(offsetof(MemorySurface, height) == 16, "MemorySurface.height");

KALVOS_STATIC_ASSERT(sizeof(TextArea) == 44, "TextArea size");
KALVOS_STATIC_ASSERT(offsetof(TextArea, background) == 20, "TextArea.background");
KALVOS_STATIC_ASSERT(offsetof(TextArea, line) == 24, "TextArea.line");
KALVOS_STATIC_ASSERT(offsetof(TextArea, format) == 40, "TextArea.format");

KALVOS_STATIC_ASSERT(sizeof(HostServiceTable) == 54 * 4, "HostServiceTable has 54 slots");
KALVOS_STATIC_ASSERT(offsetof(HostServiceTable, SelectRightEyeCanvas) == 12 * 4, "slot 12");
KALVOS_STATIC_ASSERT(offsetof(HostServiceTable, CreateObjectTable) == 15 * 4, "slot 15");
KALVOS_STATIC_ASSERT(offsetof(HostServiceTable, RefreshCanvasRect) == 28 * 4, "slot 28");
KALVOS_STATIC_ASSERT(offsetof(HostServiceTable, InitStereoRect) == 29 * 4, "slot 29");
KALVOS_STATIC_ASSERT(offsetof(HostServiceTable, SetViewProjection) == 37 * 4, "slot 37");
KALVOS_STATIC_ASSERT(offsetof(HostServiceTable, SetPauseBox) == 41 * 4, "slot 41");
KALVOS_STATIC_ASSERT(offsetof(HostServiceTable, WriteFileText) == 47 * 4, "slot 47");
KALVOS_STATIC_ASSERT(offsetof(HostServiceTable, ShowCanvasOrConsole) == 50 * 4, "slot 50");
KALVOS_STATIC_ASSERT(offsetof(HostServiceTable, GetConsoleControl) == 53 * 4, "slot 53");

KALVOS_STATIC_ASSERT(sizeof(GraphicsFunctionGroup) == 13 * 4, "GraphicsFunctionGroup has 13 slots");
KALVOS_STATIC_ASSERT(offsetof(GraphicsFunctionGroup, GetOutputWindow) == 5 * 4, "group slot 5");
KALVOS_STATIC_ASSERT(offsetof(GraphicsFunctionGroup, DrawTextLine) == 12 * 4, "group slot 12");
#endif

#endif /* KALVOS_PLUGIN_H */
