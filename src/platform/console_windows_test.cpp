// Tests that prepare_console leaves standard output in binary mode on Windows.
#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>

namespace lastschrift {
namespace {

TEST(PrepareConsole, PutsStandardOutputInBinaryMode) {
  std::fflush(stdout);
  ::_setmode(::_fileno(stdout), _O_TEXT);
  prepare_console();
  EXPECT_EQ(::_setmode(::_fileno(stdout), _O_BINARY), _O_BINARY);
}

}  // namespace
}  // namespace lastschrift
