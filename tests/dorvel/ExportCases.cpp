// The companion library's exports, on every system: the application binds it by name, and
// nothing else of it may leak out to clash with the application's own symbols.

#include "tests/dorvel/LibraryExports.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportTest, LibraryExportsExactlyItsEntryPoints) {
    EXPECT_EQ(LibraryExports(), std::set<std::string>(kEntryPoints.begin(), kEntryPoints.end()));
}

} // namespace
