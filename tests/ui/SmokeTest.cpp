// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ui/PictureView.h"

TEST(PictureViewSmoke, StartsWithTheInstructionPicture) {
    ui::PictureView view;
    EXPECT_TRUE(view.shown_path().empty());
    // A blank view would have no picture at all.
    EXPECT_EQ(view.picture_size(), (ui::Size{1680, 1260}));
    EXPECT_TRUE(view.proportional());
    EXPECT_TRUE(view.stretch());
}
