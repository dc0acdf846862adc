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

constexpr const char* kHelp =
    "a ANGLE turns, t ANGLE tilts, p PIXELS parallax (0 flat), z DEPTH at the screen, c RRGGBB RRGGBB eye "
    "colours, fit, help.";

struct NumberCommand {
    const char* name;
    const char* usage;
};

constexpr NumberCommand kNumberCommands[] = {
    {"a", "a needs one number: the cube's turn in degrees."},
    {"t", "t needs one number: the cube's tilt in degrees."},
    {"p", "p needs one number: the parallax in pixels."},
    {"z", "z needs one number: the distance that shows at the screen."},
};

const NumberCommand* FindNumberCommand(const char* name)
{
    for (const NumberCommand& command : kNumberCommands)
        if (std::strcmp(command.name, name) == 0)
            return &command;
    return nullptr;
}

char reply[KALVOS_TEXT_SIZE];

// The word itself is named, so a typo shows where it is.
const char* NotA(const char* what, const char* word)
{
    std::snprintf(reply, sizeof reply, "Not a %s: %.200s", what, word);
    return reply;
}

const char* Unknown(const char* word)
{
    std::snprintf(reply, sizeof reply, "Unknown command: %.200s. Type help for the commands.", word);
    return reply;
}

// The whole word must be the number: "12x" is no number.
bool ReadNumber(const char* word, double* value)
{
    char* end = nullptr;
    *value = std::strtod(word, &end);
    return end != word && *end == '\0';
}

// "ff0000" as red, green, blue: exactly six hex digits.
bool ReadColor(const char* word, COLORREF* color)
{
    if (std::strlen(word) != 6 || std::strspn(word, "0123456789abcdefABCDEF") != 6)
        return false;
    unsigned long rgb = std::strtoul(word, nullptr, 16);
    *color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return true;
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
    // A plug-in before may have left the console in front of the picture.
    services->ShowCanvasOrConsole(1);
    services->FitOutputToCanvas();
    DrawPicture();
    return "Red/cyan glasses on. Type help for the commands.";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (count == 0)
        return nullptr;
    const char* command = words[0];
    if (std::strcmp(command, "help") == 0)
        return kHelp;
    if (std::strcmp(command, "fit") == 0) {
        if (count != 1)
            return "fit takes no number.";
        services->FitOutputToCanvas();
        return nullptr;
    }
    if (std::strcmp(command, "c") == 0) {
        COLORREF left = 0;
        COLORREF right = 0;
        if (count != 3)
            return "c needs two colours as six hex digits: c ff0000 00ffff.";
        if (!ReadColor(words[1], &left))
            return NotA("colour", words[1]);
        if (!ReadColor(words[2], &right))
            return NotA("colour", words[2]);
        services->SetAnaglyphColors(left, right);
        services->RefreshCanvasRect(nullptr, -1);
        return nullptr;
    }
    const NumberCommand* known = FindNumberCommand(command);
    if (known == nullptr)
        return Unknown(command);
    if (count != 2)
        return known->usage;
    double value = 0;
    if (!ReadNumber(words[1], &value))
        return NotA("number", words[1]);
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
