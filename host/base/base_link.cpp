/*
 * Keeps the single BaseLibrary object whose address every caller receives and shares.
 */
#include "host/base/base_link.h"

static BaseLibrary baseLibrary;

BaseLibrary* HostBaseLibrary() { return &baseLibrary; }
