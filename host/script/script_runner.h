// Opening the current file: loaded as the plug-in library, or run as a script.
#pragma once

void OpenCurrentFile(int reserved);
