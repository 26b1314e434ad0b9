#include "PageFixture.h"

namespace trimvane::test {
namespace {}  // namespace
}  // namespace trimvane::test
