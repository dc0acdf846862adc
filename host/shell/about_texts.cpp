/*
 * Stores the product texts scrambled at compile time and restores them into static buffers on
 * request. The getters do no descrambling themselves: each returns "" until the function that
 * fills its buffer has run.
 */
#include "host/shell/about_texts.h"

#include "host/base/scrambled_text.h"
#include "host/base/text_helpers.h"

// The product lines and the web address are settings of the build.
static constexpr auto storedBaseTitle = Scramble<kBaseTitleSize>("Kalvos");
static constexpr auto storedVersionLine = Scramble<kVersionLineSize>(KALVOS_PRODUCT_LINE);
static constexpr auto storedProductNote = Scramble<kProductNoteSize>(KALVOS_PRODUCT_NOTE);
static constexpr auto storedWebAddress = Scramble<kWebAddressSize>(KALVOS_WEB_ADDRESS);

static char baseTitle[kBaseTitleSize];
static char versionLine[kVersionLineSize];
static char productNote[kProductNoteSize];
static char webAddress[kWebAddressSize];

void DescrambleBaseTitle() { Descramble(storedBaseTitle.bytes, baseTitle, kBaseTitleSize); }

void DescrambleVersionLine() { Descramble(storedVersionLine.bytes, versionLine, kVersionLineSize); }

// The note and the address are filled together, and the About box reads both.
void DescrambleAboutLines()
{
    Descramble(storedProductNote.bytes, productNote, kProductNoteSize);
    Descramble(storedWebAddress.bytes, webAddress, kWebAddressSize);
}

// The pointer refers to a static buffer, so it stays valid for the whole run and is not the
// caller's to free.
const char* BaseTitle() { return baseTitle; }

const char* VersionLine() { return versionLine; }

const char* ProductNote() { return productNote; }

const char* WebAddress() { return webAddress; }
