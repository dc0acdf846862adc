/*
 * Turns plain text into a table of numbers and works out round axis ranges, tick positions and
 * tick labels. The reader stores the values row after row in one heap block, which passes to the
 * caller only when the whole text is good. Linear ranges and ticks share one step rule, so with
 * the same count wanted they tend to fall on the same multiples. Small tolerances of 1e-9
 * throughout keep rounding errors from losing or adding a tick.
 */
#include "plugins/plot/plot_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A step of 1, 2 or 5 times a power of ten near span / wanted.
double NiceStep(double span, int wanted)
{
    // A span of 94 with 5 wanted gives rough 18.8, power 10 and fraction 1.88, so the step is 20.
    // The span must be above zero for the logarithm.
    const double rough = span / (wanted > 0 ? wanted : 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    const double nice = fraction < 1.5 ? 1 : fraction < 3 ? 2 : fraction < 7 ? 5 : 10;
    return nice * power;
}

// ReadNumberWord for a word inside a longer text; most words fit the buffer
// on the stack, a longer one is copied to the heap.
bool ReadNumberText(const char* start, std::size_t length, double* value)
{
    char shortWord[64];
    // The word must be copied because strtod needs a NUL, which a word inside the text does not
    // have.
    char* word = length < sizeof shortWord ? shortWord : static_cast<char*>(std::malloc(length + 1));
    if (word == nullptr)
        return false;
    std::memcpy(word, start, length);
    word[length] = '\0';
    const bool number = ReadNumberWord(word, value);
    if (word != shortWord)
        std::free(word);
    return number;
}

}  // namespace

bool ReadNumberWord(const char* word, double* value)
{
    if (word == nullptr || *word == '\0')
        return false;
    char* end = nullptr;
    const double read = std::strtod(word, &end);
    // The whole word must be used up, so "12x" fails; "nan", "inf" and numbers too large for a
    // double fail as not finite.
    if (end == word || *end != '\0' || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

void FreePlotTable(PlotTable* table)
{
    // Clearing the record after the free makes a second call harmless, as free accepts null.
    std::free(table->values);
    *table = PlotTable{};
}

// On failure the caller's table is left as it was and error holds the reason. On success the
// caller owns the values and releases them with FreePlotTable; whatever the table held before is
// overwritten, not freed.
bool ReadPlotTable(const char* text, std::size_t size, PlotTable* table, char* error, std::size_t errorSize)
{
    PlotTable read;
    std::size_t count = 0;     // values read so far
    std::size_t capacity = 0;  // values that read.values has room for
    int firstRowLine = 0;
    std::size_t at = 0;
    for (int line = 1; at < size; ++line) {
        std::size_t end = at;
        while (end < size && text[end] != '\n')
            ++end;
        // The row's values go straight after the rows before it.
        const std::size_t rowStart = count;
        std::size_t word = at;
        while (word < end) {
            while (word < end && IsBlank(text[word]))
                ++word;
            // A # starts a comment only before the row's first number; after one it is read as a
            // word and fails as not a number.
            if (word >= end || (count == rowStart && text[word] == '#'))
                break;
            std::size_t wordEnd = word;
            while (wordEnd < end && !IsBlank(text[wordEnd]))
                ++wordEnd;
            const std::size_t length = wordEnd - word;
            double value = 0;
            if (!ReadNumberText(text + word, length, &value)) {
                const int shown = static_cast<int>(length < 60 ? length : 60);
                std::snprintf(error, errorSize, "line %d: not a number: %.*s", line, shown, text + word);
                FreePlotTable(&read);
                return false;
            }
            if (count == capacity) {
                const std::size_t larger = capacity == 0 ? 256 : capacity * 2;
                // The result is held apart because a failed realloc leaves the old block
                // allocated, and FreePlotTable still has to free it.
                void* grown = std::realloc(read.values, larger * sizeof(double));
                if (grown == nullptr) {
                    std::snprintf(error, errorSize, "line %d: not enough memory", line);
                    FreePlotTable(&read);
                    return false;
                }
                read.values = static_cast<double*>(grown);
                capacity = larger;
            }
            read.values[count++] = value;
            word = wordEnd;
        }
        // Blank and comment lines add no values, so they are not rows, yet they count in the line
        // numbers of messages.
        const int rowLength = static_cast<int>(count - rowStart);
        if (rowLength > 0) {
            if (read.columns == 0) {
                read.columns = rowLength;
                firstRowLine = line;
            } else if (rowLength != read.columns) {
                std::snprintf(error, errorSize, "line %d has %d numbers, line %d has %d", line, rowLength, firstRowLine,
                              read.columns);
                FreePlotTable(&read);
                return false;
            }
            ++read.rows;
        }
        // Steps over the line feed; if the last line has none, this passes size and ends the loop.
        at = end + 1;
    }
    if (read.columns == 0) {
        std::snprintf(error, errorSize, "no numbers");
        FreePlotTable(&read);
        return false;
    }
    *table = read;
    return true;
}

// Returns how many ticks were written, at most kMaxPlotTicks, so ticks needs that much room.
int NiceTicks(double low, double high, int wanted, bool log, double* ticks)
{
    int count = 0;
    // Written as a negated comparison so that a NaN limit gives no ticks either.
    if (!(low < high) || (log && low <= 0))
        return count;
    if (log) {
        // The decades are widened outwards and the ticks filtered below: 3 to 40 covers decades 0
        // to 2 and yields 5, 10 and 20.
        const int first = static_cast<int>(std::floor(std::log10(low) + 1e-9));
        const int last = static_cast<int>(std::ceil(std::log10(high) - 1e-9));
        // Few decades: the 2 and 5 within them are marked too.
        const bool fine = last - first < 3;
        for (int decade = first; decade <= last && count < kMaxPlotTicks; ++decade) {
            const double base = std::pow(10.0, decade);
            const double mantissas[] = {1, 2, 5};
            for (double mantissa : mantissas) {
                if ((mantissa != 1.0 && !fine) || count == kMaxPlotTicks)
                    continue;
                const double tick = mantissa * base;
                if (tick >= low * (1 - 1e-9) && tick <= high * (1 + 1e-9))
                    ticks[count++] = tick;
            }
        }
        return count;
    }
    const double step = NiceStep(high - low, wanted);
    // Counts in whole steps and multiplies, so rounding errors do not add up. From 3 to 97 with
    // step 20, k runs from 1 to 4: 20, 40, 60, 80.
    const double first = std::ceil(low / step - 1e-9);
    for (double k = first; k * step <= high + step * 1e-9 && count < kMaxPlotTicks; k += 1) {
        double tick = k * step;
        if (std::fabs(tick) < step * 1e-9)
            tick = 0;  // no "-0" or 1e-17 at the origin
        ticks[count++] = tick;
    }
    return count;
}

void NiceRange(double* low, double* high, int wanted, bool log)
{
    if (log) {
        if (*low <= 0)
            return;
        // A single value has no width, so it gets a decade on either side: 10 becomes 1 to 100.
        if (*low == *high) {
            *low /= 10;
            *high *= 10;
        }
        *low = std::pow(10.0, std::floor(std::log10(*low) + 1e-9));
        *high = std::pow(10.0, std::ceil(std::log10(*high) - 1e-9));
        return;
    }
    if (*low == *high) {
        // A tenth each way opens a single value: 50 becomes 45 to 55, which step 2 then widens to
        // 44 to 56.
        const double spread = *low == 0 ? 1 : std::fabs(*low) / 10;
        *low -= spread;
        *high += spread;
    }
    // Both ends move outwards to multiples of the step: 3 to 97 with 5 wanted becomes 0 to 100.
    const double step = NiceStep(*high - *low, wanted);
    *low = std::floor(*low / step + 1e-9) * step;
    *high = std::ceil(*high / step - 1e-9) * step;
}

void TickLabel(double value, double step, char* label, std::size_t labelSize)
{
    // The step counts too, so the tick at zero is formatted by the scale of its axis.
    const double magnitude = std::fabs(value) > std::fabs(step) ? std::fabs(value) : std::fabs(step);
    if (magnitude != 0 && (magnitude >= 1e6 || magnitude < 1e-4)) {
        std::snprintf(label, labelSize, "%.3g", value);
        return;
    }
    int decimals = 0;
    // Just enough decimals to tell neighbours apart: step 0.2 gives 1, step 0.05 gives 2, and
    // steps from 1 up give none.
    if (step > 0 && step < 1)
        decimals = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    std::snprintf(label, labelSize, "%.*f", decimals, value);
}
