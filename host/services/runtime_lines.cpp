#include "host/services/runtime_lines.h"

#include <cstring>

namespace {

void KeepLine(RuntimeLines* lines, int stream, std::string text)
{
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    lines->kept.push_back(text.substr(0, kKeptRuntimeLineSize));
    if (lines->kept.size() > kKeptRuntimeLines)
        lines->kept.pop_front();
    if (!lines->passing)
        lines->queued.push_back({stream, std::move(text)});
}

void TakeText(RuntimeLines* lines, int stream, const char* text, std::size_t size)
{
    if (size == 0)
        return;
    lines->written = true;
    if (lines->passing)
        lines->passed.append(text, size);
    std::string& partial = lines->streams[stream].partial;
    for (const char* end; (end = static_cast<const char*>(memchr(text, '\n', size))) != nullptr;) {
        partial.append(text, end);
        KeepLine(lines, stream, std::move(partial));
        partial.clear();
        size -= static_cast<std::size_t>(end + 1 - text);
        text = end + 1;
    }
    partial.append(text, size);
}

// Length of the longest end of text that begins the marker.
std::size_t MarkerStartAtEnd(const std::string& text)
{
    std::size_t longest = text.size() < kSettleMarkerSize - 1 ? text.size() : kSettleMarkerSize - 1;
    for (std::size_t length = longest; length > 0; --length) {
        if (text.compare(text.size() - length, length, kSettleMarker, length) == 0)
            return length;
    }
    return 0;
}

}  // namespace

void FeedRuntimeBytes(RuntimeLines* lines, int stream, const char* bytes, std::size_t size)
{
    RuntimeStream& from = lines->streams[stream];
    std::string piece = std::move(from.carry);
    piece.append(bytes, size);
    from.carry.clear();
    std::size_t at = 0;
    for (std::size_t marker; (marker = piece.find(kSettleMarker, at, kSettleMarkerSize)) != std::string::npos;) {
        TakeText(lines, stream, piece.data() + at, marker - at);
        ++from.markers;
        at = marker + kSettleMarkerSize;
    }
    const std::size_t held = MarkerStartAtEnd(piece.substr(at));
    TakeText(lines, stream, piece.data() + at, piece.size() - at - held);
    from.carry = piece.substr(piece.size() - held);
}

void EndPartialLines(RuntimeLines* lines)
{
    for (int stream = 0; stream < 2; ++stream) {
        std::string carry = std::move(lines->streams[stream].carry);
        lines->streams[stream].carry.clear();
        TakeText(lines, stream, carry.data(), carry.size());
        std::string& partial = lines->streams[stream].partial;
        if (!partial.empty())
            KeepLine(lines, stream, std::move(partial));
        partial.clear();
    }
}

std::vector<std::string> KeptRuntimeLines(const RuntimeLines& lines)
{
    return std::vector<std::string>(lines.kept.begin(), lines.kept.end());
}
