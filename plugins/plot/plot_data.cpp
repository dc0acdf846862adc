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
    const double rough = span / (wanted > 0 ? wanted : 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    const double nice = fraction < 1.5 ? 1 : fraction < 3 ? 2 : fraction < 7 ? 5 : 10;
    return nice * power;
}

}  // namespace

bool ReadNumberWord(const char* word, double* value)
{
    if (word == nullptr || *word == '\0')
        return false;
    char* end = nullptr;
    const double read = std::strtod(word, &end);
    if (end == word || *end != '\0' || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

bool ReadPlotTable(const char* text, std::size_t size, PlotTable* table, std::string* error)
{
    PlotTable read;
    int firstRowLine = 0;
    std::size_t at = 0;
    char message[160];
    for (int line = 1; at < size; ++line) {
        std::size_t end = at;
        while (end < size && text[end] != '\n')
            ++end;
        std::vector<double> row;
        std::size_t word = at;
        while (word < end) {
            while (word < end && IsBlank(text[word]))
                ++word;
            if (word >= end || (row.empty() && text[word] == '#'))
                break;
            std::size_t wordEnd = word;
            while (wordEnd < end && !IsBlank(text[wordEnd]))
                ++wordEnd;
            const std::string item(text + word, wordEnd - word);
            double value = 0;
            if (!ReadNumberWord(item.c_str(), &value)) {
                std::snprintf(message, sizeof message, "line %d: not a number: %.60s", line, item.c_str());
                *error = message;
                return false;
            }
            row.push_back(value);
            word = wordEnd;
        }
        if (!row.empty()) {
            if (read.columns == 0) {
                read.columns = static_cast<int>(row.size());
                firstRowLine = line;
            } else if (static_cast<int>(row.size()) != read.columns) {
                std::snprintf(message, sizeof message, "line %d has %d numbers, line %d has %d", line,
                              static_cast<int>(row.size()), firstRowLine, read.columns);
                *error = message;
                return false;
            }
            read.values.insert(read.values.end(), row.begin(), row.end());
        }
        at = end + 1;
    }
    if (read.columns == 0) {
        *error = "no numbers";
        return false;
    }
    *table = std::move(read);
    return true;
}

std::vector<double> NiceTicks(double low, double high, int wanted, bool log)
{
    std::vector<double> ticks;
    if (!(low < high) || (log && low <= 0))
        return ticks;
    if (log) {
        const int first = static_cast<int>(std::floor(std::log10(low) + 1e-9));
        const int last = static_cast<int>(std::ceil(std::log10(high) - 1e-9));
        // Few decades: the 2 and 5 within them are marked too.
        const bool fine = last - first < 3;
        for (int decade = first; decade <= last && ticks.size() < 400; ++decade) {
            const double base = std::pow(10.0, decade);
            for (double mantissa : {1.0, 2.0, 5.0}) {
                if (mantissa != 1.0 && !fine)
                    continue;
                const double tick = mantissa * base;
                if (tick >= low * (1 - 1e-9) && tick <= high * (1 + 1e-9))
                    ticks.push_back(tick);
            }
        }
        return ticks;
    }
    const double step = NiceStep(high - low, wanted);
    const double first = std::ceil(low / step - 1e-9);
    for (double k = first; k * step <= high + step * 1e-9 && ticks.size() < 400; k += 1) {
        double tick = k * step;
        if (std::fabs(tick) < step * 1e-9)
            tick = 0;  // no "-0" or 1e-17 at the origin
        ticks.push_back(tick);
    }
    return ticks;
}

void NiceRange(double* low, double* high, int wanted, bool log)
{
    if (log) {
        if (*low <= 0)
            return;
        if (*low == *high) {
            *low /= 10;
            *high *= 10;
        }
        *low = std::pow(10.0, std::floor(std::log10(*low) + 1e-9));
        *high = std::pow(10.0, std::ceil(std::log10(*high) - 1e-9));
        return;
    }
    if (*low == *high) {
        const double spread = *low == 0 ? 1 : std::fabs(*low) / 10;
        *low -= spread;
        *high += spread;
    }
    const double step = NiceStep(*high - *low, wanted);
    *low = std::floor(*low / step + 1e-9) * step;
    *high = std::ceil(*high / step - 1e-9) * step;
}

std::string TickLabel(double value, double step)
{
    char text[48];
    const double magnitude = std::fabs(value) > std::fabs(step) ? std::fabs(value) : std::fabs(step);
    if (magnitude != 0 && (magnitude >= 1e6 || magnitude < 1e-4)) {
        std::snprintf(text, sizeof text, "%.3g", value);
        return text;
    }
    int decimals = 0;
    if (step > 0 && step < 1)
        decimals = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}
