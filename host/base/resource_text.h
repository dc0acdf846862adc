// Texts and boxes from the program's string table.
#pragma once
#include <windows.h>

#include <string>

#include "host/base/text_size.h"

// The module whose resources hold the host's strings, dialogs and icon.
HINSTANCE AppInstance();
void SetAppInstance(HINSTANCE instance);

// Reads string id into buffer; null when the table has no such string.
char* LoadResText(HINSTANCE instance, UINT id, char* buffer, int size);
// The program's string id; "" when the table has no such string.
std::string ResText(UINT id);
// The string, formatted with printf-style arguments; "" when it is missing.
std::string FormatResText(UINT id, ...);
int ResMessageBox(HWND owner, HINSTANCE instance, UINT captionId, UINT textId, UINT type);
// The string, a blank line, then detail: the first line stays the text that
// users and scripts know.
int ResMessageBoxWithDetail(HWND owner, HINSTANCE instance, UINT captionId, UINT textId, const char* detail, UINT type);
BOOL SetItemResText(HWND window, int controlId, HINSTANCE instance, UINT id);
// A box's detail for a file that could not be written or read: its path,
// then the system's words for code (none for 0).
std::string PathWithSystemReason(const char* path, DWORD code);
