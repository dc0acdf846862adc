// Tooltips for the Enter button, the output area and the input box.
#pragma once
#include <windows.h>

void CreateTooltips(HWND window);
void DestroyTooltips();

// Hands the tooltip a mouse message of the main window, for the output area's tool.
void RelayMouseToTooltip(const MSG* message);

// Keeps the output area's tool rectangle in step with the layout.
void GrowOutputTool(int dw, int dh);

// Short text in the tip, long text in the status bar while the tip shows.
void HandleTooltipNotify(HWND window, NMHDR* header);
