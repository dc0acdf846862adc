// The built-in texts of the About box and the title, kept scrambled until used.
#pragma once

constexpr int kBaseTitleSize = 7;
constexpr int kVersionLineSize = 12;
constexpr int kProductNoteSize = 23;
constexpr int kWebAddressSize = 27;

void DescrambleBaseTitle(char* out);  // out holds kBaseTitleSize bytes
void DescrambleVersionLine();
void DescrambleAboutLines();

const char* VersionLine();
const char* ProductNote();
const char* WebAddress();
