#include "host/services/stereo.h"

RectStack rectStack = {};

void FreeRectStack()
{
    delete[] rectStack.entries;
    rectStack = RectStack{};
}

void KALVOS_CALL InitStereoRect(StereoRect*, int, int, int, int, int) {}

void KALVOS_CALL MoveStereoRect(StereoRect*, int, int, int) {}

int KALVOS_CALL FlattenStereoRect(StereoRect*) { return 0; }

void KALVOS_CALL RefreshStereoRect(StereoRect*, int) {}

StereoRect* KALVOS_CALL CopyStereoRect(StereoRect*, const StereoRect*) { return nullptr; }

int KALVOS_CALL CreateRectStack(int) { return 0; }

int KALVOS_CALL PushStereoRect(const StereoRect*) { return 0; }

int KALVOS_CALL PopStereoRect(StereoRect*) { return 0; }
