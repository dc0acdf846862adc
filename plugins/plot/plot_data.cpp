#include "plugins/plot/plot_data.h"

#include <cmath>
#include <cstdarg>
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

bool IsGapWord(const char* word, std::size_t length)
{
    std::size_t at = 0;
    if (at < length && (word[at] == '-' || word[at] == '+'))
        ++at;
    const std::size_t rest = length - at;
    if (rest == 3 && (word[at] | 0x20) == 'n' && (word[at + 1] | 0x20) == 'a' && (word[at + 2] | 0x20) == 'n')
        return true;
    // The runtime's own printf writes a NaN as 1.#QNAN0 or -1.#IND00.
    return (rest >= 7 && std::strncmp(word + at, "1.#QNAN", 7) == 0)
           || (rest >= 6 && std::strncmp(word + at, "1.#IND", 6) == 0);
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

// A field of a line: [start, start + length).
struct Field {
    const char* start;
    std::size_t length;
};

// Splits a line into fields into room for `room` of them; the count of
// fields, which may be more than room. CSV fields lose the blanks around
// them and one pair of double quotes; a whitespace line has no empty field.
std::size_t SplitFields(const char* line, std::size_t length, bool csv, Field* fields, std::size_t room)
{
    std::size_t count = 0;
    std::size_t at = 0;
    if (!csv) {
        while (at < length) {
            while (at < length && IsBlank(line[at]))
                ++at;
            if (at >= length)
                break;
            const std::size_t start = at;
            while (at < length && !IsBlank(line[at]))
                ++at;
            if (count < room)
                fields[count] = {line + start, at - start};
            ++count;
        }
        return count;
    }
    for (;;) {
        std::size_t end = at;
        while (end < length && line[end] != ',')
            ++end;
        std::size_t first = at;
        std::size_t last = end;
        while (first < last && IsBlank(line[first]))
            ++first;
        while (last > first && IsBlank(line[last - 1]))
            --last;
        if (last - first >= 2 && line[first] == '"' && line[last - 1] == '"') {
            ++first;
            --last;
        }
        if (count < room)
            fields[count] = {line + first, last - first};
        ++count;
        if (end >= length)
            return count;
        at = end + 1;
    }
}

// What a field holds: a number, a gap, or a word.
enum class FieldKind { number, gap, word };

FieldKind ReadField(const Field& field, bool csv, double* value)
{
    if ((csv && field.length == 0) || IsGapWord(field.start, field.length)) {
        *value = std::nan("");
        return FieldKind::gap;
    }
    return ReadNumberText(field.start, field.length, value) ? FieldKind::number : FieldKind::word;
}

// Room for the fields of one line, grown as lines need it.
struct FieldRoom {
    Field* fields = nullptr;
    std::size_t room = 0;
};

// The fields of a line, all of them in room; false when memory is short.
bool LineFields(const char* line, std::size_t length, bool csv, FieldRoom* room, std::size_t* count)
{
    *count = SplitFields(line, length, csv, room->fields, room->room);
    if (*count <= room->room)
        return true;
    Field* grown = static_cast<Field*>(std::realloc(room->fields, *count * sizeof(Field)));
    if (grown == nullptr)
        return false;
    room->fields = grown;
    room->room = *count;
    SplitFields(line, length, csv, room->fields, room->room);
    return true;
}

// The names as one block: each field's text and a NUL; null when memory is short.
char* JoinNames(const Field* fields, std::size_t count)
{
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i)
        size += fields[i].length + 1;
    char* names = static_cast<char*>(std::malloc(size > 0 ? size : 1));
    if (names == nullptr)
        return nullptr;
    char* at = names;
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(at, fields[i].start, fields[i].length);
        at += fields[i].length;
        *at++ = '\0';
    }
    return names;
}

// The state of one read.
struct TableRead {
    PlotTable table;
    std::size_t capacity = 0;  // values that table.values has room for
    int firstRowLine = 0;
    bool csv = false;
    bool decided = false;           // csv is known: the first row was seen
    const char* comment = nullptr;  // after the '#' of the last comment line before the first row
    std::size_t commentLength = 0;
    FieldRoom room;
};

#if defined(__GNUC__)
__attribute__((format(printf, 4, 5)))
#endif
void Fail(TableRead* read, char* error, std::size_t errorSize, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(error, errorSize, format, arguments);
    va_end(arguments);
    FreePlotTable(&read->table);
    std::free(read->room.fields);
    read->room = FieldRoom{};
}

// Names from the comment line when it has a word for every column: split as
// the rows are, or by blanks.
void NamesFromComment(TableRead* read)
{
    if (read->comment == nullptr || read->table.names != nullptr)
        return;
    const bool ways[] = {read->csv, false};
    for (bool csv : ways) {
        std::size_t count = 0;
        if (!LineFields(read->comment, read->commentLength, csv, &read->room, &count))
            return;
        if (count == static_cast<std::size_t>(read->table.columns)) {
            read->table.names = JoinNames(read->room.fields, count);
            return;
        }
    }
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
    std::free(table->values);
    std::free(table->names);
    *table = PlotTable{};
}

const char* PlotColumnName(const PlotTable& table, int column)
{
    if (table.names == nullptr || column < 0 || column >= table.columns)
        return nullptr;
    const char* name = table.names;
    for (int i = 0; i < column; ++i)
        name += std::strlen(name) + 1;
    return name;
}

bool ReadPlotTable(const char* text, std::size_t size, PlotTable* table, char* error, std::size_t errorSize)
{
    TableRead read;
    std::size_t at = 0;
    for (int line = 1; at < size; ++line) {
        std::size_t end = at;
        while (end < size && text[end] != '\n')
            ++end;
        const char* start = text + at;
        std::size_t length = end - at;
        at = end + 1;
        std::size_t first = 0;
        while (first < length && IsBlank(start[first]))
            ++first;
        if (first == length)
            continue;
        if (start[first] == '#') {
            if (read.table.rows == 0 && read.table.names == nullptr) {
                read.comment = start + first + 1;
                read.commentLength = length - first - 1;
            }
            continue;
        }
        if (!read.decided) {
            read.csv = std::memchr(start, ',', length) != nullptr;
            read.decided = true;
        }
        std::size_t count = 0;
        if (!LineFields(start, length, read.csv, &read.room, &count)) {
            Fail(&read, error, errorSize, "line %d: not enough memory", line);
            return false;
        }
        const Field* fields = read.room.fields;
        // A first row without a number names the columns.
        if (read.table.columns == 0 && read.table.names == nullptr) {
            bool anyValue = false;
            for (std::size_t i = 0; i < count && !anyValue; ++i) {
                double value = 0;
                anyValue = ReadField(fields[i], read.csv, &value) != FieldKind::word;
            }
            if (!anyValue) {
                read.table.names = JoinNames(fields, count);
                if (read.table.names == nullptr) {
                    Fail(&read, error, errorSize, "line %d: not enough memory", line);
                    return false;
                }
                read.table.columns = static_cast<int>(count);
                read.firstRowLine = line;
                continue;
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            double value = 0;
            if (ReadField(fields[i], read.csv, &value) == FieldKind::word) {
                const int shown = static_cast<int>(fields[i].length < 60 ? fields[i].length : 60);
                Fail(&read, error, errorSize, "line %d: not a number: %.*s", line, shown, fields[i].start);
                return false;
            }
        }
        if (read.table.columns == 0) {
            read.table.columns = static_cast<int>(count);
            read.firstRowLine = line;
        } else if (count != static_cast<std::size_t>(read.table.columns)) {
            if (read.table.rows == 0)
                Fail(&read, error, errorSize, "line %d has %d numbers, the header on line %d names %d columns", line,
                     static_cast<int>(count), read.firstRowLine, read.table.columns);
            else
                Fail(&read, error, errorSize, "line %d has %d numbers, line %d has %d", line, static_cast<int>(count),
                     read.firstRowLine, read.table.columns);
            return false;
        }
        const std::size_t used = read.table.rows * count;
        if (used + count > read.capacity) {
            std::size_t larger = read.capacity == 0 ? 256 : read.capacity * 2;
            while (larger < used + count)
                larger *= 2;
            void* grown = std::realloc(read.table.values, larger * sizeof(double));
            if (grown == nullptr) {
                Fail(&read, error, errorSize, "line %d: not enough memory", line);
                return false;
            }
            read.table.values = static_cast<double*>(grown);
            read.capacity = larger;
        }
        for (std::size_t i = 0; i < count; ++i)
            ReadField(fields[i], read.csv, &read.table.values[used + i]);
        ++read.table.rows;
    }
    if (read.table.rows == 0) {
        Fail(&read, error, errorSize, "no numbers");
        return false;
    }
    NamesFromComment(&read);
    std::free(read.room.fields);
    *table = read.table;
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
