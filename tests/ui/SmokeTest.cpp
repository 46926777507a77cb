#include <gtest/gtest.h>

#include "ui/PictureView.h"

TEST(PictureViewSmoke, StartsWithTheInstructionPicture) {
    ui::PictureView view;
    EXPECT_TRUE(view.shown_path().empty());
    EXPECT_TRUE(view.proportional());
    EXPECT_TRUE(view.stretch());
}
