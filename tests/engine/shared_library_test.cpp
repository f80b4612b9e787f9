/*
 * Opens the system maths library through a list of candidate names and checks that a failed open
 * or lookup gives null and an error naming what was missing.
 */
#include "platform/engine/SharedLibrary.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedLibrary, FindsAFunctionOfTheFirstLibraryThatOpens) {
  // The first name cannot be opened, so success proves that the second was tried.
  engine::SharedLibrary m{"libquince-no-such-library.so.1", "libm.so.6"};
  ASSERT_TRUE(m.ok()) << m.error();
  auto* cosine = m.Function<double(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(SharedLibrary, NamesWhatIsMissing) {
  engine::SharedLibrary none{"libquince-no-such-library.so.1"};
  EXPECT_FALSE(none.ok());
  EXPECT_NE(none.error().find("libquince-no-such-library.so.1"), std::string::npos) << none.error();
  EXPECT_EQ(none.Function<void()>("anything"), nullptr);

  engine::SharedLibrary m{"libm.so.6"};
  EXPECT_EQ(m.Function<void()>("quince_no_such_function"), nullptr);
  // A failed lookup also turns ok() false, although the library itself did open.
  EXPECT_FALSE(m.ok());
  EXPECT_NE(m.error().find("quince_no_such_function"), std::string::npos) << m.error();
}

}  // namespace
