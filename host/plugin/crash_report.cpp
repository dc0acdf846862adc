/*
 * Picks the crash report's path, builds its dated first line and writes the file. The chosen path
 * sits in a static buffer that later calls read, so it must be set before the report is written.
 */
#include "host/plugin/crash_report.h"

#include <windows.h>

#include <cstdio>

#include "host/base/file_replace.h"
#include "host/base/program_files.h"
#include "host/base/resource_text.h"
#include "host/base/text_helpers.h"
#include "host/plugin/fault_text.h"
#include "host/resources/resource.h"

static char reportPath[kTextSize];

// lstrcpynA cuts a longer path to 259 characters; an empty buffer means the default path.
void SetCrashReportPath(const char* path) { lstrcpynA(reportPath, path != nullptr ? path : "", kTextSize); }

std::string CrashReportPath()
{
    if (reportPath[0] != '\0')
        return reportPath;
    char path[kTextSize];
    ProgramFilePath(path, "crash.txt");
    return path;
}

std::string CrashReportHeading()
{
    char format[kTextSize] = "";
    LoadResText(AppInstance(), IDS_REPORT_HEAD, format, kTextSize);
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[32];
    // The zero-padded fields make 19 characters, which date holds with its NUL.
    snprintf(date, sizeof date, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return FormatText(format, date);
#pragma GCC diagnostic pop
}

bool WriteCrashReport(const std::string& text)
{
    std::string path = CrashReportPath();
    return !path.empty() && ReplaceWholeFile(path.c_str(), static_cast<int>(text.size()), text.data()) != 0;
}
