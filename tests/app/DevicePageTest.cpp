#include "PageFixture.h"

namespace trimvane::test {
namespace {

using sim::Frame;

class DevicePageTest : public PageFixture {};

TEST_F(DevicePageTest, EachModelGetsItsPageConnected) {
  auto* kelm = openKelm();
  ASSERT_NE(kelm, nullptr);
  EXPECT_EQ(Shared::CurrentDevice->connectionState(), ConnectionState::connected);
  EXPECT_TRUE(kelm->OverlayCon->isHidden());
}

}  // namespace
}  // namespace trimvane::test
