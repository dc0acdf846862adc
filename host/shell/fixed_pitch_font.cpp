#include "host/shell/fixed_pitch_font.h"

HFONT FixedPitchFont()
{
    static HFONT font = nullptr;
    if (font != nullptr)
        return font;
    LOGFONTA look = {};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof look, &look);
    look.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(look.lfFaceName, "Courier New", LF_FACESIZE);
    font = CreateFontIndirectA(&look);
    return font;
}
