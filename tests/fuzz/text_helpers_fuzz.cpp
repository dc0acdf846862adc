// Path and text helpers on arbitrary texts, each against the rule it keeps:
// file-name part, split and join, extension, sets and cursors, text search,
// descrambling, and a whole file written and read back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/base/scrambled_text.h"
#include "host/base/text_helpers.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// SplitPath and SkipToSet take writable text, so they get a terminated copy and the original stays
// intact for comparison.
std::vector<char> Writable(const std::string& text)
{
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    return copy;
}

// For "a\b/c.txt" the name starts at 4, the folder is "a\b/" with its separator, and the file is
// "c.txt". A path ending in a separator has an empty name.
void CheckPath(const std::string& path)
{
    std::vector<char> writable = Writable(path);
    const char* name = FileNamePart(path.c_str());
    const std::size_t nameAt = static_cast<std::size_t>(name - path.c_str());
    // Checked first because the next two checks index the path with it. Together those place the
    // name directly after the last separator, or at 0 if there is none.
    FUZZ_CHECK(nameAt <= path.size());
    FUZZ_CHECK(nameAt == 0 || IsSeparator(path[nameAt - 1]));
    FUZZ_CHECK(path.find_first_of("\\/", nameAt) == std::string::npos);
    FUZZ_CHECK(FileNamePart(writable.data()) == writable.data() + nameAt);

    // Outputs exactly as long as the caller must give them.
    std::vector<char> folder(path.size() + 1, 'x'), file(path.size() + 1, 'x');
    // Either part can be the whole path, so each output needs the full length plus a NUL. The
    // split also cuts the source text at the name, so anything that needs the whole writable path
    // must come before it.
    SplitPath(folder.data(), file.data(), writable.data());
    FUZZ_CHECK(path.substr(0, nameAt) == folder.data());
    FUZZ_CHECK(path.substr(nameAt) == file.data());
    FUZZ_CHECK(std::strlen(writable.data()) == nameAt);

    const char* extension = "untouched";
    const char* const before = extension;
    const std::size_t dot = path.rfind('.');
    // A dot in the folder does not count: "a.b/c" has no extension. A final dot does, so "c."
    // succeeds with an empty extension.
    if (dot != std::string::npos && dot >= nameAt) {
        FUZZ_CHECK(GetExtension(path.c_str(), &extension) == 1);
        FUZZ_CHECK(extension == path.c_str() + dot + 1);
    } else {
        FUZZ_CHECK(GetExtension(path.c_str(), &extension) == 0);
        FUZZ_CHECK(extension == before);
    }
}

void CheckJoin(const std::string& folder, const std::string& name, std::size_t size)
{
    std::vector<char> out(size + 1, 'x');  // one guard byte past the size given
    const int joined = JoinPath(out.data(), size, folder.c_str(), name.c_str());
    FUZZ_CHECK(out[size] == 'x');
    // The strict comparison leaves room for the NUL: 3 and 4 characters need a size of 8, and 7 is
    // refused. No separator is added between the parts.
    if (folder.size() + name.size() < size) {
        FUZZ_CHECK(joined == 1);
        FUZZ_CHECK(folder + name == out.data());
    } else {
        FUZZ_CHECK(joined == 0);
        // A refused join leaves an empty text, except at size 0, where there is no byte to write.
        FUZZ_CHECK(size == 0 || out[0] == '\0');
    }
}

void CheckSets(const std::string& text, const std::string& set)
{
    for (unsigned c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        // NUL is never a member, although a plain strchr on the set would find its terminator.
        const bool member = ch != '\0' && set.find(ch) != std::string::npos;
        FUZZ_CHECK(IsInSet(set.c_str(), ch) == (member ? 1 : 0));
    }
    const char* cursor = text.c_str();
    // The cursor stops at the first character outside the set or at the NUL: "  ab" with a set of
    // one space stops at 2.
    SkipSet(&cursor, set.c_str());
    const std::size_t skipped = static_cast<std::size_t>(cursor - text.c_str());
    const std::size_t firstOther = text.find_first_not_of(set);
    FUZZ_CHECK(skipped == (firstOther == std::string::npos ? text.size() : firstOther));

    std::vector<char> writable = Writable(text);
    char* writableCursor = writable.data();
    SkipToSet(&writableCursor, set.c_str());
    const std::size_t reached = static_cast<std::size_t>(writableCursor - writable.data());
    // An empty set has no member to stop at, so the cursor must run to the end of the text.
    const std::size_t firstMember = set.empty() ? std::string::npos : text.find_first_of(set);
    FUZZ_CHECK(reached == (firstMember == std::string::npos ? text.size() : firstMember));
}

void CheckContains(const std::string& text, const std::string& pattern)
{
    // An empty text contains nothing, not even an empty pattern, which std::string::find would
    // report at 0. In any other text the empty pattern is found.
    const int expected = text.empty() ? 0 : (text.find(pattern) != std::string::npos ? 1 : 0);
    FUZZ_CHECK(ContainsText(text.c_str(), pattern.c_str()) == expected);
}

void CheckDescramble(const std::string& plain)
{
    // Each byte uses the key byte at its own index, so the length may not exceed the key.
    const std::size_t n = plain.size() < scrambleKeyLength ? plain.size() : scrambleKeyLength;
    std::vector<unsigned char> stored(n);
    // The sum wraps at 256, and Descramble must undo that: 200 plus a key byte of 100 is stored as
    // 44 and has to come back as 200.
    for (std::size_t i = 0; i < n; ++i)
        stored[i] = static_cast<unsigned char>(static_cast<unsigned char>(plain[i]) + scrambleKey[i]);
    std::vector<char> out(n + 1, 'x');
    FUZZ_CHECK(Descramble(stored.data(), out.data(), static_cast<int>(n)) == out.data());
    FUZZ_CHECK(std::memcmp(out.data(), plain.data(), n) == 0);
    // Descramble writes exactly n bytes and adds no NUL.
    FUZZ_CHECK(out[n] == 'x');
}

void CheckWholeFile(const std::vector<std::uint8_t>& bytes, bool terminate)
{
    // Fixed once per process, with the process id keeping parallel runs apart. Later inputs reuse
    // the file, so a write must also replace longer earlier contents.
    static const std::string path = "/tmp/kalvos-fuzz-whole-file-" + std::to_string(getpid());
    FUZZ_CHECK(WriteWholeFile(path.c_str(), static_cast<int>(bytes.size()), bytes.data()) == 1);
    char* buffer = nullptr;
    int size = -1;
    FUZZ_CHECK(ReadWholeFile(&buffer, path.c_str(), &size, terminate ? 1 : 0) == readWholeFileDone);
    // The reported size counts the added NUL: 5 bytes read with terminate give 6.
    FUZZ_CHECK(static_cast<std::size_t>(size) == bytes.size() + (terminate ? 1 : 0));
    FUZZ_CHECK(bytes.empty() || std::memcmp(buffer, bytes.data(), bytes.size()) == 0);
    FUZZ_CHECK(!terminate || buffer[bytes.size()] == '\0');
    // The buffer from ReadWholeFile belongs to the caller and is released with free.
    std::free(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string first = input.ConsumeRandomLengthString(600);
    const std::string second = input.ConsumeRandomLengthString(600);
    // The two texts can total 1200 characters, so this range gives joins that fit as well as joins
    // that are refused.
    const std::size_t joinSize = input.ConsumeIntegralInRange<std::size_t>(0, 1200);
    const bool terminate = input.ConsumeBool();
    const std::vector<std::uint8_t> rest = input.ConsumeRemainingBytes<std::uint8_t>();

    // The helpers stop at the first NUL, so their std::string models must be cut there too.
    // CheckDescramble works by length and gets the uncut text.
    const std::string path = first.substr(0, first.find('\0'));
    const std::string other = second.substr(0, second.find('\0'));
    CheckPath(path);
    CheckJoin(path, other, joinSize);
    CheckSets(path, other);
    CheckContains(path, other);
    CheckDescramble(first);
    CheckWholeFile(rest, terminate);
    return 0;
}
