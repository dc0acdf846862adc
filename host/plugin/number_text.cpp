/*
 * Puts one number into a printf format, by hand when the sole conversion is a plain %d and through
 * snprintf otherwise. Both ways return the full length, so a result of size or more means the text
 * was cut.
 */
#include "host/plugin/number_text.h"

#include <cstdio>
#include <cstring>

namespace {

// The digits of number, sign first, at the end of a 12-byte buffer.
const char* DecimalText(int number, char (&buffer)[12])
{
    // Negating as unsigned keeps the lowest int defined: -2147483648 gives 2147483648, and sign,
    // ten digits and NUL fill the 12 bytes exactly.
    unsigned magnitude = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    char* cursor = buffer + sizeof buffer - 1;
    *cursor = '\0';
    // Runs at least once, so 0 gives one digit.
    do {
        *--cursor = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        *--cursor = '-';
    return cursor;
}

// Appends length bytes as far as out has room, keeping one for the NUL.
void Append(char* out, size_t size, size_t* written, const char* text, size_t length)
{
    // Adding on the left keeps a size of 0 from wrapping round.
    if (*written + 1 < size) {
        size_t room = size - 1 - *written;
        memcpy(out + *written, text, length < room ? length : room);
    }
    *written += length;
}

}  // namespace

int FormatNumberText(char* out, size_t size, const char* format, int number)
{
    const char* conversion = strchr(format, '%');
    if (conversion == nullptr || conversion[1] != 'd' || strchr(conversion + 2, '%') != nullptr)
        return snprintf(out, size, format, number);
    char buffer[12];
    const char* digits = DecimalText(number, buffer);
    size_t written = 0;
    Append(out, size, &written, format, conversion - format);
    Append(out, size, &written, digits, strlen(digits));
    Append(out, size, &written, conversion + 2, strlen(conversion + 2));
    if (size > 0)
        out[written < size ? written : size - 1] = '\0';
    return static_cast<int>(written);
}
