// stereo: a red/cyan picture with depth. A lit cube over a floor grid, drawn
// with OpenGL once per eye, and flat panels placed in depth with stereo
// rectangles. Look at it through red/cyan glasses (red over the left eye).
#include "sdk/kalvos_plugin.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HostServiceTable* services = nullptr;
CanvasBitmap* leftEye = nullptr;
CanvasBitmap* rightEye = nullptr;

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// Indexes into the host's object table, which owns the objects.
enum { kPanelBrush, kFrameBrush, kMarkBrush, kFont, kObjectCount };

struct Settings {
    double angle = 35;    // turn of the cube about the vertical, degrees
    double tilt = 20;     // tilt towards the viewer, degrees
    int parallax = 12;    // pixels between the eyes' images of far things
    double screenAt = 7;  // distance that shows at the depth of the screen
};

Settings settings;

void Face(float nx, float ny, float nz, const float (&corners)[4][3])
{
    glNormal3f(nx, ny, nz);
    for (const auto& c : corners)
        glVertex3fv(c);
}

// A cube of edge 2 about the origin; faces wind counter-clockwise seen from
// outside, so culling the back faces hides what is behind (no depth buffer).
void Cube()
{
    glBegin(GL_QUADS);
    Face(0, 0, 1, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}});
    Face(0, 0, -1, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}});
    Face(1, 0, 0, {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}});
    Face(-1, 0, 0, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}});
    Face(0, 1, 0, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}});
    Face(0, -1, 0, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}});
    glEnd();
}

void FloorGrid()
{
    glColor3f(0.35f, 0.45f, 0.55f);
    glBegin(GL_LINES);
    for (int x = -12; x <= 12; x += 2) {
        glVertex3f(x, -1.9f, -4);
        glVertex3f(x, -1.9f, -30);
    }
    for (int z = -4; z >= -30; z -= 2) {
        glVertex3f(-12, -1.9f, z);
        glVertex3f(12, -1.9f, z);
    }
    glEnd();
}

void LitCube()
{
    const float light[] = {-0.5f, 0.8f, 1.0f, 0.0f};  // from the upper left, behind the viewer
    const float ambient[] = {0.25f, 0.25f, 0.25f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_CULL_FACE);
    glPushMatrix();
    glTranslatef(0, 0.2f, -6);
    glRotated(settings.tilt, 1, 0, 0);
    glRotated(settings.angle, 0, 1, 0);
    glColor3f(0.95f, 0.9f, 0.8f);
    Cube();
    glPopMatrix();
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
}

// The whole canvas as one perspective view. The eyes stand apart so that
// things at settings.screenAt show at the screen's depth: nearer ones in
// front of it, farther ones behind. Far away the eyes' images lie the
// parallax apart; a distance d has parallax * (1 - screenAt / d).
void DrawScene()
{
    ViewSpec view;
    services->CopyStereoRect(reinterpret_cast<StereoRect*>(&view), nullptr);
    view.parallax = settings.parallax;
    services->SetViewProjection(&view, 0, 1.0, 0.75, 1.0, 40.0);
    double depthFactor = settings.screenAt * view.width / kWidth;
    if (!services->BeginView(&view, 1, depthFactor))
        return;
    glClearColor(0.04f, 0.05f, 0.08f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    FloorGrid();
    LitCube();
    services->EndView();
}

// A filled panel with a line of text, floating shift pixels out of the
// screen (negative: behind it).
void Panel(int shift, int left, int top, int right, int bottom, const char* text)
{
    StereoRect panel;
    services->InitStereoRect(&panel, -shift, left, top, right, bottom);
    services->FillCanvasRect(&panel.rect, kPanelBrush);
    services->FrameCanvasRect(&panel.rect, kFrameBrush);
    SetBkMode(leftEye->dc, TRANSPARENT);
    SetTextColor(leftEye->dc, RGB(255, 255, 255));
    TextOutA(leftEye->dc, panel.rect.left + 10, panel.rect.top + 6, text, static_cast<int>(std::strlen(text)));
    services->RefreshStereoRect(&panel, -1);  // copies the left eye's panel into the right eye
}

// Five marks from 12 pixels of parallax behind the screen to 12 in front.
void DepthScale()
{
    StereoRect mark;
    services->InitStereoRect(&mark, 6, 440, 80, 460, 100);
    for (int i = 0; i < 5; ++i) {
        services->RefreshStereoRect(&mark, kMarkBrush);
        services->MoveStereoRect(&mark, -3, 0, 50);  // 50 pixels down, 6 pixels nearer
    }
}

// A frame round the picture at the screen's depth, one bar per edge: a
// stereo rectangle copies all it covers into the right eye, so a whole-canvas
// rectangle would cover the right eye's view.
void Frame()
{
    const RECT bars[] = {{4, 4, kWidth - 4, 6},
                         {4, kHeight - 6, kWidth - 4, kHeight - 4},
                         {4, 6, 6, kHeight - 6},
                         {kWidth - 6, 6, kWidth - 4, kHeight - 6}};
    for (const RECT& bar : bars) {
        StereoRect edge;
        services->InitStereoRect(&edge, 0, bar.left, bar.top, bar.right, bar.bottom);
        services->RefreshStereoRect(&edge, kFrameBrush);
    }
}

void DrawPicture()
{
    DrawScene();  // OpenGL first: a view may redraw its whole canvas
    Frame();
    Panel(3, 16, 16, 196, 46, "Kalvos in stereo");
    DepthScale();
}

void MakeObjects()
{
    services->CreateObjectTable(kObjectCount);
    services->StoreObject1(kPanelBrush, CreateSolidBrush(RGB(70, 80, 110)));
    services->StoreObject1(kFrameBrush, CreateSolidBrush(RGB(200, 200, 200)));
    services->StoreObject1(kMarkBrush, CreateSolidBrush(RGB(230, 230, 230)));
    HFONT font = CreateFontA(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    services->StoreObject3(kFont, font);
    services->SelectChannel3(kFont);  // the font goes into the canvas when it is selected
}

// "ff0000" as red, green, blue.
COLORREF ParseColor(const char* text)
{
    unsigned long rgb = std::strtoul(text, nullptr, 16);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

const char* DescribeSettings()
{
    static char reply[KALVOS_TEXT_SIZE];
    std::snprintf(reply, sizeof reply, "angle %g, tilt %g, parallax %d, screen at %g", settings.angle, settings.tilt,
                  settings.parallax, settings.screenAt);
    return reply;
}

}  // namespace

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* table)
{
    services = table;
    block->title = "Stereo";
    leftEye = services->CreateCanvasBitmap(kWidth, kHeight);
    rightEye = services->CreateCanvasBitmap(kWidth, kHeight);
    if (leftEye == nullptr || rightEye == nullptr)
        return "No canvas could be made.";
    MakeObjects();
    services->SelectCanvas(leftEye, 1);
    services->SelectRightEyeCanvas(rightEye);
    services->FitOutputToCanvas();
    DrawPicture();
    return "Red/cyan glasses on. Commands: a angle, t tilt, p parallax, z screen depth, c left right, fit.";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    const char* command = words[0];
    if (std::strcmp(command, "fit") == 0) {
        services->FitOutputToCanvas();
        return nullptr;
    }
    if (std::strcmp(command, "c") == 0 && count == 3) {
        services->SetAnaglyphColors(ParseColor(words[1]), ParseColor(words[2]));
        services->RefreshCanvasRect(nullptr, -1);
        return nullptr;
    }
    if (count != 2 || std::strlen(command) != 1)
        return "Commands: a angle, t tilt, p parallax, z screen depth, c ff0000 00ffff, fit.";
    double value = std::atof(words[1]);
    switch (command[0]) {
    case 'a':
        settings.angle = value;
        break;
    case 't':
        settings.tilt = value;
        break;
    case 'p':
        settings.parallax = static_cast<int>(value);
        break;
    case 'z':
        if (value <= 0)
            return "The screen depth must be above 0.";
        settings.screenAt = value;
        break;
    default:
        return "Unknown command.";
    }
    DrawPicture();
    return DescribeSettings();
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    // The canvases are ours to release; the host forgets them and frees the rest.
    services->SelectRightEyeCanvas(nullptr);
    services->SelectCanvas(nullptr, 0);
    services->DeleteCanvasBitmap(leftEye);
    services->DeleteCanvasBitmap(rightEye);
    leftEye = rightEye = nullptr;
    settings = Settings{};
    return nullptr;
}
