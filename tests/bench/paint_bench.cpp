// Paints of the real host's output area beside a bare window that blits the
// same pixels, in-process under Wine with debug.dll loaded:
//   - an 800 x 600 plain canvas, and the anaglyph of two such canvases, each
//     repainted (InvalidateRect + UpdateWindow) beside a bare window of the
//     same size whose WM_PAINT blits a memory bitmap;
//   - a two-eye OpenGL frame of 2048 x 2048 canvases (BeginView, the scene,
//     EndView, the paint) beside the same scene rendered into two memory
//     bitmaps of that size by a bare context, plus one blit.
// Each round times the host and its floor one after the other and takes the
// ratio within the round; the figures are the medians, with their spread.
//   paint_bench [ROUNDS]
#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/plugin/plugin_host.h"
#include "host/services/canvas.h"
#include "host/services/opengl_view.h"
#include "host/services/output_area.h"
#include "host/services/service_tables.h"
#include "host/shell/app.h"
#include "host/shell/main_window.h"
#include "tests/bench/bench_timing.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kRepaints = 200;
constexpr int kTurns = 10;  // host and floor take turns within a round
constexpr int kGlSize = 2048;
constexpr int kGlFrames = 8;

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Varied pixels, so that no stage can take a shortcut over flat colour.
void FillPattern(HDC dc, int width, int height, std::uint32_t seed)
{
    std::vector<std::uint32_t> bgrx(static_cast<size_t>(width) * height);
    for (std::uint32_t& pixel : bgrx) {
        seed = seed * 1664525u + 1013904223u;
        pixel = (seed >> 8) & 0x00FFFFFF;
    }
    BITMAPINFO image = {};
    image.bmiHeader.biSize = sizeof image.bmiHeader;
    image.bmiHeader.biWidth = width;
    image.bmiHeader.biHeight = -height;
    image.bmiHeader.biPlanes = 1;
    image.bmiHeader.biBitCount = 32;
    SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, bgrx.data(), &image, DIB_RGB_COLORS);
}

// The floor's window: its paint blits one memory bitmap, nothing else.
HDC bareSource;

LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        BitBlt(dc, 0, 0, kWidth, kHeight, bareSource, 0, 0, SRCCOPY);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

// A bare window laid exactly over the output area, hidden while the host is timed.
HWND MakeBareWindow(HWND output)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = BareWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KalvosPaintBenchBare";
    RegisterClassA(&windowClass);
    RECT place = {};
    GetWindowRect(output, &place);
    return CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, windowClass.lpszClassName, "", WS_POPUP, place.left,
                           place.top, kWidth, kHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
}

double Repaint(HWND window, int times)
{
    const double start = Seconds();
    for (int i = 0; i < times; ++i) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
    GdiFlush();
    return Seconds() - start;
}

void Show(HWND bare, bool shown)
{
    SetWindowPos(bare, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    UpdateWindow(mainWindow);
    Pump();
}

// The scene of both OpenGL figures: a cleared frame and a fan of coloured
// triangles across it.
void DrawScene()
{
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 64; ++i) {
        const float a = static_cast<float>(i) / 64.0f * 6.283f;
        glColor3f(0.5f + 0.5f * (i % 3 == 0), 0.5f + 0.5f * (i % 3 == 1), 0.5f + 0.5f * (i % 3 == 2));
        glVertex3f(0.0f, 0.0f, -2.0f);
        glVertex3f(3.0f * static_cast<float>(__builtin_cos(a)), 3.0f * static_cast<float>(__builtin_sin(a)), -2.0f);
        glVertex3f(3.0f * static_cast<float>(__builtin_cos(a + 0.1f)),
                   3.0f * static_cast<float>(__builtin_sin(a + 0.1f)), -2.0f);
    }
    glEnd();
}

struct BareGl {
    HDC dc[2];
    HBITMAP bitmap[2];
    HGDIOBJ previous[2];
    HGLRC context;
};

bool MakeBareGl(BareGl& bare)
{
    HDC screen = GetDC(nullptr);
    for (int eye = 0; eye < 2; ++eye) {
        bare.dc[eye] = CreateCompatibleDC(screen);
        bare.bitmap[eye] = CreateCompatibleBitmap(screen, kGlSize, kGlSize);
        bare.previous[eye] = SelectObject(bare.dc[eye], bare.bitmap[eye]);
        SetHostPixelFormat(bare.dc[eye]);
    }
    ReleaseDC(nullptr, screen);
    bare.context = wglCreateContext(bare.dc[0]);
    return bare.context != nullptr;
}

void FreeBareGl(BareGl& bare)
{
    wglMakeCurrent(nullptr, nullptr);
    if (bare.context != nullptr)
        wglDeleteContext(bare.context);
    for (int eye = 0; eye < 2; ++eye) {
        SelectObject(bare.dc[eye], bare.previous[eye]);
        DeleteDC(bare.dc[eye]);
        DeleteObject(bare.bitmap[eye]);
    }
}

// Both eyes rendered as the host's views do, then what the screen shows blitted.
double BareFrames(BareGl& bare, HWND window, int frames)
{
    const double start = Seconds();
    for (int frame = 0; frame < frames; ++frame) {
        for (int eye = 0; eye < 2; ++eye) {
            wglMakeCurrent(bare.dc[eye], bare.context);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glFrustum(-1, 1, -1, 1, 1, 10);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glViewport(eye * 8, 0, kGlSize, kGlSize);
            DrawScene();
            glFlush();
        }
        wglMakeCurrent(nullptr, nullptr);
        HDC dc = GetDC(window);
        BitBlt(dc, 0, 0, kWidth, kHeight, bare.dc[0], 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
    }
    GdiFlush();
    return Seconds() - start;
}

double HostFrames(ViewSpec& view, HWND output, int frames)
{
    const double start = Seconds();
    for (int frame = 0; frame < frames; ++frame) {
        if (!hostServiceTable.BeginView(&view, 1, 1.0))
            return -1;
        DrawScene();
        hostServiceTable.EndView();
        UpdateWindow(output);
    }
    GdiFlush();
    return Seconds() - start;
}

void Report(const char* name, const std::vector<double>& host, const std::vector<double>& floor,
            const std::vector<double>& ratios, const char* goal)
{
    const Spread ratio = SpreadOf(ratios);
    std::printf("  %-34s %7.2f ms  floor %7.2f ms  ratio %5.2f [%.2f, %.2f]  (goal %s)\n", name,
                SpreadOf(host).median * 1e3, SpreadOf(floor).median * 1e3, ratio.median, ratio.low, ratio.high, goal);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    if (StartHost(GetModuleHandleA(nullptr), "Z:\\no\\such\\start.kvs") == nullptr) {
        std::fprintf(stderr, "the main window failed to open\n");
        return 1;
    }
    Pump();
    if (LoadPlugin(ProgramPath("debug.dll").c_str(), 0) != 1) {
        std::fprintf(stderr, "debug.dll did not load\n");
        return 1;
    }
    HostServiceTable& host = hostServiceTable;
    HWND output = host.GetOutputWindow();
    if (!host.SetOutputSize(kWidth, kHeight)) {
        std::fprintf(stderr, "the output area could not take %d x %d\n", kWidth, kHeight);
        return 1;
    }
    SetWindowPos(mainWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Pump();

    CanvasBitmap* left = host.CreateCanvasBitmap(kWidth, kHeight);
    CanvasBitmap* right = host.CreateCanvasBitmap(kWidth, kHeight);
    if (left == nullptr || right == nullptr)
        return 1;
    FillPattern(left->dc, kWidth, kHeight, 1);
    FillPattern(right->dc, kWidth, kHeight, 2);
    // The bare window's own compatible bitmap with the left eye's pixels,
    // whatever kind of bitmap a canvas is.
    HDC screen = GetDC(nullptr);
    bareSource = CreateCompatibleDC(screen);
    HBITMAP bareBitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    HGDIOBJ barePrevious = SelectObject(bareSource, bareBitmap);
    FillPattern(bareSource, kWidth, kHeight, 1);
    HWND bare = MakeBareWindow(output);

    std::printf("paint, %d x %d, %d repaints a figure; medians of %d side-by-side rounds [lowest, highest]\n", kWidth,
                kHeight, kRepaints, rounds);
    std::vector<double> plain, anaglyph, floorPlain, floorAnaglyph, plainRatios, anaglyphRatios;
    host.SelectCanvas(left, 0);
    for (int round = 0; round < rounds; ++round) {
        for (int mode = 0; mode < 2; ++mode) {
            host.SelectRightEyeCanvas(mode == 0 ? nullptr : right);
            // Short turns, so that a change in the machine's load meets both alike.
            double hostSeconds = 0, bareSeconds = 0;
            for (int turn = 0; turn < kTurns; ++turn) {
                Show(bare, false);
                hostSeconds += Repaint(output, kRepaints / kTurns);
                Show(bare, true);
                bareSeconds += Repaint(bare, kRepaints / kTurns);
            }
            (mode == 0 ? plain : anaglyph).push_back(hostSeconds / kRepaints);
            (mode == 0 ? floorPlain : floorAnaglyph).push_back(bareSeconds / kRepaints);
            (mode == 0 ? plainRatios : anaglyphRatios).push_back(hostSeconds / bareSeconds);
        }
    }
    Report("plain paint / bare blit", plain, floorPlain, plainRatios, "<= 1.3");
    Report("anaglyph paint / bare blit", anaglyph, floorAnaglyph, anaglyphRatios, "<= 3.0");
    Show(bare, false);
    host.SelectRightEyeCanvas(nullptr);
    host.SelectCanvas(nullptr, 0);

    // OpenGL: the host's two-eye views against a bare context on two bitmaps.
    CanvasBitmap* glLeft = host.CreateCanvasBitmap(kGlSize, kGlSize);
    CanvasBitmap* glRight = host.CreateCanvasBitmap(kGlSize, kGlSize);
    if (glLeft == nullptr || glRight == nullptr)
        return 1;
    host.SelectCanvas(glLeft, 1);
    host.SelectRightEyeCanvas(glRight);
    BareGl bareGl = {};
    if (!HasOpenGLContext() || !MakeBareGl(bareGl)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    ViewSpec view = {};
    host.InitStereoRect(reinterpret_cast<StereoRect*>(&view), 4, 0, 0, kGlSize, kGlSize);
    host.SetViewProjection(&view, 0, 2.0, 2.0, 1.0, 10.0);
    std::vector<double> frames, floorFrames, frameRatios;
    for (int round = 0; round < rounds; ++round) {
        double hostSeconds = 0, bareSeconds = 0;
        for (int turn = 0; turn < kGlFrames; ++turn) {
            Show(bare, false);
            const double seconds = HostFrames(view, output, 1);
            if (seconds < 0) {
                std::fprintf(stderr, "the view did not begin\n");
                return 1;
            }
            hostSeconds += seconds;
            Show(bare, true);
            bareSeconds += BareFrames(bareGl, bare, 1);
        }
        frames.push_back(hostSeconds / kGlFrames);
        floorFrames.push_back(bareSeconds / kGlFrames);
        frameRatios.push_back(hostSeconds / bareSeconds);
    }
    std::printf("OpenGL, two eyes of %d x %d, %d frames a figure; medians of %d side-by-side rounds\n", kGlSize,
                kGlSize, kGlFrames, rounds);
    Report("two-eye frame / bare render + blit", frames, floorFrames, frameRatios, "<= 1.2");

    FreeBareGl(bareGl);
    DestroyWindow(bare);
    SelectObject(bareSource, barePrevious);
    DeleteDC(bareSource);
    DeleteObject(bareBitmap);
    host.SelectRightEyeCanvas(nullptr);
    host.SelectCanvas(nullptr, 0);
    for (CanvasBitmap* canvas : {left, right, glLeft, glRight})
        host.DeleteCanvasBitmap(canvas);
    UnloadPlugin();
    DestroyWindow(mainWindow);
    StopHost();
    return 0;
}
