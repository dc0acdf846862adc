// Line ends as a multi-line edit control shows them.
#pragma once

#include <string>

// The text with every line end written as CR LF: a lone LF or a lone CR
// becomes CR LF, an existing CR LF stays one line end. Null gives "".
std::string WithEditLineEnds(const char* text);
