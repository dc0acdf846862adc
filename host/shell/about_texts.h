// The built-in texts of the About box and the title, kept scrambled until used.
#pragma once

constexpr int kBaseTitleSize = 7;
constexpr int kVersionLineSize = 12;
constexpr int kProductNoteSize = 23;
constexpr int kWebAddressSize = 27;

void DescrambleBaseTitle();
void DescrambleVersionLine();
void DescrambleAboutLines();

// The plain title text, once descrambled.
const char* BaseTitle();
const char* VersionLine();
const char* ProductNote();
const char* WebAddress();
