// The window library's tests all work on one text screen fixture.
#pragma once

#include "support/text_screen.h"

namespace win1_test {

using Key = uint16_t;  // scan code << 8 | ASCII
using pc::test::Cell;
using pc::test::TextScreenTest;
using pc::test::typed;
namespace key = pc::test::key;

}  // namespace win1_test
