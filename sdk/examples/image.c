/* image: a picture computed in C and shown with kalvos_show_field: the
 * Mandelbrot set's escape times, one value per pixel.
 *   mandelbrot [MAP]   computes the picture and shows it (MAP: viridis,
 *                      gray or coolwarm) with its colour bar
 *   blur N             smooths the picture N times with a 3 x 3 box filter
 * values[y * WIDTH + x] is column x of row y, row 0 at the top. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kalvos_field.h"

#define WIDTH 320
#define HEIGHT 240
#define MAX_ITERATIONS 64

static HostServiceTable* host;
static double values[WIDTH * HEIGHT];
static char map[16] = "viridis";
static char reply[KALVOS_TEXT_SIZE];

static void ComputeMandelbrot(void)
{
    int x, y;
    for (y = 0; y < HEIGHT; ++y) {
        for (x = 0; x < WIDTH; ++x) {
            double cr = -2.2 + 3.2 * x / WIDTH, ci = -1.2 + 2.4 * y / HEIGHT;
            double zr = 0.0, zi = 0.0;
            int n = 0;
            while (n < MAX_ITERATIONS && zr * zr + zi * zi <= 4.0) {
                double t = zr * zr - zi * zi + cr;
                zi = 2.0 * zr * zi + ci;
                zr = t;
                ++n;
            }
            values[y * WIDTH + x] = n;
        }
    }
}

/* One 3 x 3 box blur; the edge rows and columns stay. */
static int Blur(void)
{
    double* copy = (double*)malloc(sizeof values);
    int x, y;
    if (copy == NULL)
        return 0;
    memcpy(copy, values, sizeof values);
    for (y = 1; y < HEIGHT - 1; ++y) {
        for (x = 1; x < WIDTH - 1; ++x) {
            const double* p = copy + (y - 1) * WIDTH + x - 1;
            values[y * WIDTH + x] = (p[0] + p[1] + p[2] + p[WIDTH] + p[WIDTH + 1] + p[WIDTH + 2] + p[2 * WIDTH]
                                     + p[2 * WIDTH + 1] + p[2 * WIDTH + 2])
                                    / 9.0;
        }
    }
    free(copy);
    return 1;
}

static const char* Show(const char* done)
{
    int code = kalvos_show_field(host, values, WIDTH, HEIGHT, 0.0, MAX_ITERATIONS, map,
                                 KALVOS_FIELD_FIT | KALVOS_FIELD_COLORBAR);
    if (code != KALVOS_FIELD_OK)
        sprintf(reply, "image: %s", kalvos_field_error(code));
    else
        sprintf(reply, "image: %s, %s", done, map);
    return reply;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    (void)reserved;
    host = services;
    block->title = "Image example";
    return NULL;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (strcmp(words[0], "mandelbrot") == 0 && count <= 2) {
        if (count == 2) {
            if (strcmp(words[1], "viridis") != 0 && strcmp(words[1], "gray") != 0 && strcmp(words[1], "coolwarm") != 0)
                return "mandelbrot: MAP is viridis, gray or coolwarm";
            strcpy(map, words[1]);
        }
        ComputeMandelbrot();
        return Show("escape times");
    }
    if (strcmp(words[0], "blur") == 0 && count == 2) {
        int times = atoi(words[1]), i;
        if (times < 1 || times > 100)
            return "blur: N is a whole number from 1 to 100";
        for (i = 0; i < times; ++i) {
            if (!Blur())
                return "blur: out of memory";
        }
        return Show("blurred");
    }
    return "Unknown command: try mandelbrot [MAP] or blur N";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    kalvos_field_release(host); /* the helper's canvas */
    return NULL;
}
