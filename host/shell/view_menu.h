// The View drop-down and the right-click menus of the output area and the
// console: which of picture and console shows, the clipboard copy of the
// picture, saving, and the console's font.
#pragma once
#include <windows.h>

// The commands of the View drop-down, the picture and console saves and the
// right-click menus; FALSE for any other command.
BOOL HandleResultsCommand(HWND window, int commandId);

// Before a drop-down opens: checks and greyed items as things are now.
void UpdateResultsMenu(HMENU menuBar, HMENU dropDown);

// The radio check follows whichever of the two shows, however it came to.
void CheckShownView(int pictureShown);

// Right click (or the menu key) at screen point, lParam as WM_CONTEXTMENU
// gives it: over the shown output area, Copy Picture and Save Picture As.
// TRUE when the menu was for the output area.
BOOL ShowPictureMenu(HWND window, LPARAM point);
void ShowConsoleMenu(HWND console, LPARAM point);

// The console's font as the setting says: fixed-pitch or the window's own.
void ApplyConsoleFont(HWND window);
