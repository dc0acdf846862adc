// The Reload hot key, the Reload key, and the Reload commands they give.
#pragma once
#include <windows.h>

// Brings the main window forward and posts its Reload. Presses that come
// while that Reload is still queued are the same Reload.
void HandleReloadHotKey(HWND window);
// The same Reload, posted without bringing the window forward: a rebuild
// must not take the focus from the author's editor.
void PostReload();

// A Reload command has reached the main window: false when it is dropped,
// because a close request waits in the queue behind it.
bool TakeReloadCommand(HWND window);

// Posted to the main window as a Reload begins: the Reload choices queued
// before it are that Reload's.
inline constexpr UINT WM_RELOAD_BEGAN = WM_APP + 3;

// Called as a Reload begins.
void NoteReloadBegins();
// The main window has taken WM_RELOAD_BEGAN.
void NoteReloadBeganMark();
// A Reload chosen from the menu (or posted as one): false while the choice
// came before the latest Reload began. Posted messages keep their order, so
// the mark that Reload posted tells them apart exactly.
bool TakeReloadChoice();
// A Reload chosen with its key (F5): false when the key was pressed before
// the last Reload began. It waited in the queue while that Reload or another
// command ran, and that Reload was the one it asked for.
bool TakeReloadKey();
