// The pause box's state as the plug-in sets and reads it.
#include <gtest/gtest.h>

#include "host/services/pause_box.h"
#include "tests/win/services/service_session.h"

using ServicePauseBox = ServiceSession;

// EXPECT_EQ on char pointers compares addresses, not text: the host must return the very pointers
// it was given, and callers must keep the strings alive.
TEST_F(ServicePauseBox, ArmsWithBorrowedPointersThatOutliveDisarming)
{
    static const char match[] = "stop";
    static const char caption[] = "Halt";
    static const char text[] = "Go on?";
    EXPECT_EQ(host.IsPauseBoxSet(), 0);
    host.SetPauseBox(match, caption, text);
    EXPECT_EQ(host.IsPauseBoxSet(), 1);
    EXPECT_EQ(host.GetPauseBoxMatch(), match);
    EXPECT_EQ(host.GetPauseBoxCaption(), caption);
    EXPECT_EQ(host.GetPauseBoxText(), text);

    host.ClearPauseBox();
    EXPECT_EQ(host.IsPauseBoxSet(), 0);
    EXPECT_EQ(host.GetPauseBoxCaption(), caption);
    EXPECT_EQ(host.GetPauseBoxMatch(), match);

    // Null strings arm the box too, so whether it is set cannot be told from the pointers. The
    // last call leaves it disarmed.
    host.SetPauseBox(nullptr, nullptr, nullptr);
    EXPECT_EQ(host.IsPauseBoxSet(), 1);
    EXPECT_EQ(host.GetPauseBoxMatch(), nullptr);
    host.ClearPauseBox();
}
