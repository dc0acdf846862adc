#pragma once

#include <cstddef>

// The editor's command-line template: the text before its first %m reaches the
// editor with each %% turned into % and any other %x pair dropped; %m stands for
// the current file's full path; the rest follows unchanged.

// Writes the expanded text before the first %m (or of the whole template when it
// has none) to out, cut to fit outSize. Returns the position just after the first
// %m, or editorTemplate itself when there is none.
const char* ExpandEditorTemplate(const char* editorTemplate, char* out, std::size_t outSize);

// The editor's whole parameter text: the expanded prefix, then folder, fileName
// and the template's rest when the template has a %m. Returns 1, or 0 with out
// empty when the text and its NUL would not fit outSize.
int BuildEditorParameters(const char* editorTemplate, const char* folder, const char* fileName, char* out,
                          std::size_t outSize);
