// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/kit/PictureViewProbe.h"
#include "ui/PictureView.h"

TEST(PictureViewSmoke, StartsWithTheInstructionPicture) {
    ui::PictureView view;
    const kit::PictureViewProbe probe(view);
    EXPECT_TRUE(probe.shown_path().empty());
    // A blank view would have no picture at all.
    EXPECT_EQ(probe.picture_size(), (picture::Size{1680, 1260}));
    EXPECT_TRUE(probe.proportional());
    EXPECT_TRUE(probe.stretch());
}
