// Files that live beside the program: the start-up script, "conf", the manual.
#pragma once

// The program's folder, ending with its separator, followed by name; "" when
// it does not fit kTextSize.
void ProgramFilePath(char* out, const char* name);
