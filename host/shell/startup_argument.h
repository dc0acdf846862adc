// What the host's command line says before the base library reads the path
// out of it.
#pragma once

// False when the command line names no file: it is empty, blanks, or a first
// argument of quotes alone ("" names nothing, so the start-up script opens).
bool CommandLineNamesFile(const char* commandLine);
