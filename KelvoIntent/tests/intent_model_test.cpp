#include <gtest/gtest.h>

#include "KelvoIntent/intent.h"

TEST(IntentModel, Builds) { EXPECT_EQ(kelvo::intent::Intent{}.label(), "Ask Sidekick"); }
