/*
 * Builds the SVG in one growing buffer: WritePlotSvg hands PaintPlot a table of callbacks, and the
 * drawing ones turn each call into markup at the buffer's end. Format makes the pieces with
 * numbers in them, AppendEscaped takes the plot's texts, and both end in Append, the one place
 * that allocates. A failed allocation sets a flag that turns later appends into no-ops, so only
 * WritePlotSvg has to look at it, once, at the end.
 */
#include "plugins/plot/plot_svg.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Append(SvgText* svg, const char* text, std::size_t length)
{
    if (svg->failed)
        return;
    // The extra byte is for the NUL, which length leaves out. With 4090 of 4096 bytes used, 10
    // more need 4101, so the capacity doubles to 8192.
    if (svg->length + length + 1 > svg->capacity) {
        std::size_t larger = svg->capacity == 0 ? 4096 : svg->capacity * 2;
        while (larger < svg->length + length + 1)
            larger *= 2;
        char* grown = static_cast<char*>(std::realloc(svg->text, larger));
        if (grown == nullptr) {
            svg->failed = true;
            return;
        }
        svg->text = grown;
        svg->capacity = larger;
    }
    std::memcpy(svg->text + svg->length, text, length);
    svg->length += length;
    svg->text[svg->length] = '\0';
}

#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void Format(SvgText* svg, const char* format, ...)
{
    // A piece longer than 255 characters is cut, so only markup of bounded length goes through
    // here; texts of any length go to AppendEscaped.
    char piece[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(piece, sizeof piece, format, arguments);
    va_end(arguments);
    if (length > 0)
        Append(svg, piece, static_cast<std::size_t>(length) < sizeof piece ? length : sizeof piece - 1);
}

// Text content with the five XML characters escaped; control characters,
// which XML does not allow, become '?'.
void AppendEscaped(SvgText* svg, const char* text)
{
    for (const char* at = text; *at != '\0'; ++at) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and come out
        // as '?'.
        const unsigned char c = static_cast<unsigned char>(*at);
        switch (c) {
        case '&': Append(svg, "&amp;", 5); break;
        case '<': Append(svg, "&lt;", 4); break;
        case '>': Append(svg, "&gt;", 4); break;
        case '"': Append(svg, "&quot;", 6); break;
        case '\'': Append(svg, "&apos;", 6); break;
        default: Append(svg, c < 0x20 ? "?" : at, 1); break;
        }
    }
}

SvgText* Svg(void* context) { return static_cast<SvgText*>(context); }

int Width(void*, const char* text) { return SvgTextWidth(text); }

void Line(void* context, PlotPoint from, PlotPoint to, unsigned colour, int width)
{
    // The .5 puts the line on pixel centres, so a level or upright line of width 1 fills one row
    // or column instead of half of two.
    Format(Svg(context), "<line x1=\"%d.5\" y1=\"%d.5\" x2=\"%d.5\" y2=\"%d.5\" stroke=\"#%06X\" stroke-width=\"%d\"/>\n",
           from.x, from.y, to.x, to.y, colour, width);
}

void Polyline(void* context, const PlotPoint* points, int count, unsigned colour)
{
    SvgText* svg = Svg(context);
    Format(svg, "<polyline fill=\"none\" stroke=\"#%06X\" stroke-width=\"2\" stroke-linejoin=\"round\" points=\"",
           colour);
    // One Format per point keeps each piece short however many points come. Every eighth point
    // ends in a newline, which separates as a space does.
    for (int i = 0; i < count; ++i)
        Format(svg, i % 8 == 7 ? "%d,%d\n" : "%d,%d ", points[i].x, points[i].y);
    Append(svg, "\"/>\n", 4);
}

void Marker(void* context, PlotPoint at, unsigned colour)
{
    Format(Svg(context), "<circle cx=\"%d\" cy=\"%d\" r=\"2.5\" fill=\"#%06X\"/>\n", at.x, at.y, colour);
}

// A vertical text reads upwards: the turn about at carries its baseline from 4 pixels below that
// point to 4 pixels right of it.
void Text(void* context, PlotPoint at, const char* text, PlotAlign align, bool vertical, unsigned colour)
{
    SvgText* svg = Svg(context);
    const char* anchor = align == PlotAlign::left ? "start" : align == PlotAlign::centre ? "middle" : "end";
    // The baseline of a 12-pixel font lies about 11 pixels below its top.
    if (vertical)
        Format(svg, "<text x=\"%d\" y=\"%d\" transform=\"rotate(-90 %d %d)\" text-anchor=\"%s\" fill=\"#%06X\">",
               at.x, at.y + 4, at.x, at.y, anchor, colour);
    else
        Format(svg, "<text x=\"%d\" y=\"%d\" text-anchor=\"%s\" fill=\"#%06X\">", at.x, at.y + 11, anchor, colour);
    AppendEscaped(svg, text);
    Append(svg, "</text>\n", 8);
}

// A box opens a clipped group and null closes it, so a call with a box needs a later one with
// null, or the document is not well-formed.
void Clip(void* context, const PlotBox* box)
{
    SvgText* svg = Svg(context);
    if (box == nullptr) {
        Append(svg, "</g>\n", 5);
        return;
    }
    Format(svg, "<clipPath id=\"frame\"><rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/></clipPath>\n", box->left,
           box->top, box->right - box->left, box->bottom - box->top);
    Append(svg, "<g clip-path=\"url(#frame)\">\n", 28);
}

}  // namespace

void FreeSvgText(SvgText* svg)
{
    std::free(svg->text);
    *svg = SvgText{};
}

int SvgTextWidth(const char* text)
{
    // 7 pixels a character is wider than any usual sans-serif's average at 12 pixels.
    return static_cast<int>(std::strlen(text)) * 7;
}

bool WritePlotSvg(const PlotSpec& spec, int width, int height, SvgText* svg, char* problem, std::size_t problemSize)
{
    // The host's texts are in the system's ANSI code page, Western as a rule.
    Append(svg, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n", 46);
    Format(svg,
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
           "font-family=\"Tahoma, Verdana, Arial, sans-serif\" font-size=\"12\">\n",
           width, height, width, height);
    Format(svg, "<rect width=\"%d\" height=\"%d\" fill=\"#FFFFFF\"/>\n", width, height);
    // The initialisers go by position, so their order must follow PlotPainter's members; svg comes
    // back to the callbacks as context.
    const PlotPainter painter = {svg, Width, Line, Polyline, Marker, Text, Clip};
    PaintPlot(spec, width, height, painter, problem, problemSize);
    Append(svg, "</svg>\n", 7);
    if (svg->failed) {
        FreeSvgText(svg);
        return false;
    }
    return true;
}
