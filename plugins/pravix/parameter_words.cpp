/*
 * Reads number words in two steps: a scan of the characters settles the shape, then the C library
 * converts the word and the range is checked. The Skip functions move a pointer along the word,
 * which passes only if that pointer reaches its end. The value is stored last, so a refused word
 * changes nothing.
 */
#include "plugins/pravix/parameter_words.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits; the count of them.
int SkipDigits(const char** at)
{
    int count = 0;
    while (IsDigit(**at)) {
        ++*at;
        ++count;
    }
    return count;
}

void SkipSign(const char** at)
{
    if (**at == '+' || **at == '-')
        ++*at;
}

// The shape alone, checked first: strtod would also take "inf", "nan" and,
// in some runtimes, hexadecimal.
bool IsDecimalNumber(const char* word)
{
    const char* at = word;
    SkipSign(&at);
    int digits = SkipDigits(&at);
    if (*at == '.') {
        ++at;
        digits += SkipDigits(&at);
    }
    if (digits == 0)
        return false;
    if (*at == 'e' || *at == 'E') {
        ++at;
        SkipSign(&at);
        if (SkipDigits(&at) == 0)
            return false;
    }
    return *at == '\0';
}

}  // namespace

bool ReadCountWord(const char* word, int* value)
{
    const char* at = word;
    SkipSign(&at);
    if (SkipDigits(&at) == 0 || *at != '\0')
        return false;
    // strtoll sets errno on overflow but does not clear it on success. "3000000000" fits long long
    // and is refused by INT_MAX.
    errno = 0;
    const long long read = std::strtoll(word, nullptr, 10);
    if (errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return false;
    *value = static_cast<int>(read);
    return true;
}

bool ReadRealWord(const char* word, double* value)
{
    if (!IsDecimalNumber(word))
        return false;
    const double read = std::strtod(word, nullptr);
    // "1e999" has the right shape but converts to infinity.
    if (!std::isfinite(read))
        return false;
    *value = read;
    return true;
}
