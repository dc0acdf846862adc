/*
 * Logs the calls a plug-in makes to the host by putting a wrapper into each listed slot of the
 * service table and the graphics group. The slot lists expand to one Traced type a slot, which
 * keeps the original entry, calls it and passes a line with arguments and result to Emit.
 * StartServiceTrace saves both tables before it changes them, and StopServiceTrace copies them
 * back. All state is global to the process, so there is one trace at a time.
 */
#include "checker/run_trace.h"

#include <windows.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "checker/run_replies.h"
#include "host/base/text_helpers.h"
#include "host/services/service_slots.h"
#include "host/services/service_tables.h"

namespace {

RunOutput traceOutput;
// Needed for more than the restoring: the formatting wrappers call through this copy, which
// reaches the host's entries without a second trace line.
HostServiceTable savedServices;
GraphicsFunctionGroup savedGroup;
bool started;
// Silences the lines only; the wrappers stay in place and still call the host.
bool muted;

void Emit(const std::string& line)
{
    if (traceOutput != nullptr && !muted)
        traceOutput(TraceLine(line));
}

void AppendArg(std::string& line, int value) { line += std::to_string(value); }
void AppendArg(std::string& line, unsigned long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06lX", value);
    line += text;
}
void AppendArg(std::string& line, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    line += text;
}
void AppendArg(std::string& line, const void* pointer)
{
    if (pointer == nullptr) {
        line += "null";
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(pointer)));
    line += text;
}
void AppendArg(std::string& line, const char* text)
{
    // The text is read only if it ends within the limit in readable memory; otherwise its address
    // is printed, so a bad argument does not bring the trace down.
    if (text != nullptr && TextLength(text, kReplyLimit) >= 0)
        line += QuoteText(text, 80);
    else
        AppendArg(line, static_cast<const void*>(text));
}
void AppendArg(std::string& line, const RECT* rect)
{
    AppendArg(line, static_cast<const void*>(rect));
    if (rect != nullptr && !IsBadReadPtr(rect, sizeof *rect)) {
        line += " {" + std::to_string(rect->left) + ", " + std::to_string(rect->top) + ", "
                + std::to_string(rect->right) + ", " + std::to_string(rect->bottom) + "}";
    }
}
// Takes the remaining pointer types. A writable char* or RECT* lands here too, being a closer
// match than the const overloads, so a buffer that the call is yet to fill is shown by address and
// not read.
template <typename T> void AppendArg(std::string& line, T* pointer)
{
    AppendArg(line, static_cast<const void*>(pointer));
}

template <typename... A> void AppendArgs(std::string& line, A... args)
{
    bool first = true;
    ((line += first ? "" : ", ", first = false, AppendArg(line, args)), ...);
}

// One wrapper per slot: the table's field type and its offset make it unique.
template <typename Table, std::size_t Offset, typename Field> struct Traced;

template <typename Table, std::size_t Offset, typename R, typename... A>
struct Traced<Table, Offset, R(KALVOS_CALL*)(A...)> {
    using Entry = R(KALVOS_CALL*)(A...);
    // A slot holds a bare function pointer with no room for context, so the entry and its name are
    // statics. The offset in the type keeps two slots of one signature from sharing them.
    static inline Entry original;
    static inline const char* name;

    static R KALVOS_CALL Call(A... args)
    {
        // The arguments are written out before the call, which may change or free what they point
        // to. The line is emitted afterwards, so a call that does not return leaves none.
        std::string line = std::string(name) + "(";
        AppendArgs(line, args...);
        line += ")";
        if constexpr (std::is_void_v<R>) {
            original(args...);
            Emit(line);
        } else {
            R result = original(args...);
            line += " -> ";
            AppendArg(line, result);
            Emit(line);
            return result;
        }
    }

    static void Install(Entry& slot, const char* slotName)
    {
        // Must not run twice on one slot: original would become Call itself, and the wrapper would
        // call itself without end. The started flag prevents that.
        original = slot;
        name = slotName;
        slot = Call;
    }
};

// The two formatting slots are traced with their formatted text and handed
// on to the plain writers, which write the same bytes.
int KALVOS_CALL TracedWriteFileFormatted(FILE* stream, const char* format, ...)
{
    if (format == nullptr)
        return savedServices.WriteFileFormatted(stream, format);
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatTextV(format, arguments);
    va_end(arguments);
    const int written = savedServices.WriteFileText(stream, text.c_str());
    std::string line = "WriteFileFormatted(";
    AppendArgs(line, static_cast<const void*>(stream), format, text.c_str());
    Emit(line + ") -> " + std::to_string(written));
    return written;
}

int KALVOS_CALL TracedWriteConsoleFormatted(int mode, const char* format, ...)
{
    if (format == nullptr)
        return savedServices.WriteConsoleFormatted(mode, format);
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatTextV(format, arguments);
    va_end(arguments);
    // Cut before the writer sees it, so output and trace agree: 300 characters lose their last 41
    // in both.
    if (text.size() > 259)
        text.resize(259);
    const int written = savedServices.WriteConsoleText(mode, text.c_str());
    std::string line = "WriteConsoleFormatted(";
    AppendArgs(line, mode, format, text.c_str());
    Emit(line + ") -> " + std::to_string(written));
    return written;
}

// The formatting slots, known by their signatures, take the wrappers above.
template <std::size_t Offset> struct Traced<HostServiceTable, Offset, int(KALVOS_CALL*)(FILE*, const char*, ...)> {
    using Entry = int(KALVOS_CALL*)(FILE*, const char*, ...);
    // A signature with an ellipsis does not fit the general wrapper's pattern, hence these two
    // specializations. They store no original, as their wrappers use savedServices.
    static void Install(Entry& slot, const char*) { slot = TracedWriteFileFormatted; }
};

template <std::size_t Offset> struct Traced<HostServiceTable, Offset, int(KALVOS_CALL*)(int, const char*, ...)> {
    using Entry = int(KALVOS_CALL*)(int, const char*, ...);
    static void Install(Entry& slot, const char*) { slot = TracedWriteConsoleFormatted; }
};

#define KALVOS_TRACE(Table, table, field)                                                                              \
    Traced<Table, offsetof(Table, field), decltype(Table::field)>::Install(table.field, #field);
#define KALVOS_TRACE_SERVICE(number, field, function) KALVOS_TRACE(HostServiceTable, hostServiceTable, field)
#define KALVOS_TRACE_GRAPHICS(number, field, function) KALVOS_TRACE(GraphicsFunctionGroup, graphicsFunctionGroup, field)

}  // namespace

void StartServiceTrace(RunOutput output)
{
    // Set ahead of the check, so a second start just redirects the running trace.
    traceOutput = output;
    if (started)
        return;
    started = true;
    savedServices = hostServiceTable;
    savedGroup = graphicsFunctionGroup;
    KALVOS_SERVICE_SLOTS(KALVOS_TRACE_SERVICE)
    KALVOS_GRAPHICS_SLOTS(KALVOS_TRACE_GRAPHICS)
}

void StopServiceTrace()
{
    if (!started)
        return;
    hostServiceTable = savedServices;
    graphicsFunctionGroup = savedGroup;
    started = false;
    // A wrapper whose address is still held elsewhere keeps working, as its statics remain;
    // without an output it is silent.
    traceOutput = nullptr;
}

void MuteServiceTrace(bool mute) { muted = mute; }
