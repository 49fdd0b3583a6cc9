// The arguments of krovane --thumbnail.
#include "platform/thumbnail_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krovane {
namespace {

TEST(ThumbnailArguments, TakesSizeInputOutput) {
  // The order is size, input, output; the space inside the input path survives because each path
  // arrives as one whole argument.
  const ThumbnailParse p = ParseThumbnailArguments({"256", "/tmp/a b.lwo", "/tmp/out.png"});
  ASSERT_TRUE(p.arguments.has_value()) << p.problem;
  EXPECT_EQ(p.arguments->size, 256);
  EXPECT_EQ(p.arguments->input, "/tmp/a b.lwo");
  EXPECT_EQ(p.arguments->output, "/tmp/out.png");
  // Paths are positional: one that looks like an option is still a path.
  const ThumbnailParse dashed = ParseThumbnailArguments({"1", "-x.lwo", "--out.png"});
  ASSERT_TRUE(dashed.arguments.has_value()) << dashed.problem;
  EXPECT_EQ(dashed.arguments->input, "-x.lwo");
  // 4096 is accepted here while 4097 is refused below, so the upper bound on the size is
  // inclusive.
  EXPECT_EQ(ParseThumbnailArguments({"4096", "i", "o"}).arguments->size, 4096);
}

TEST(ThumbnailArguments, RefusesWithAReason) {
  // The cases cover too few and too many arguments, sizes 0 and 4097 just outside the accepted
  // range, a sign, a suffix, a fraction, empty text, a number too large for any integer type, and
  // empty paths.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"128", "in.lwo"},
      {"128", "in.lwo", "out.png", "extra"},
      {"0", "in.lwo", "out.png"},
      {"4097", "in.lwo", "out.png"},
      {"-128", "in.lwo", "out.png"},
      {"+128", "in.lwo", "out.png"},
      {"128px", "in.lwo", "out.png"},
      {"12.5", "in.lwo", "out.png"},
      {"", "in.lwo", "out.png"},
      {"99999999999999999999", "in.lwo", "out.png"},
      {"128", "", "out.png"},
      {"128", "in.lwo", ""},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(testing::PrintToString(args));
    const ThumbnailParse p = ParseThumbnailArguments(args);
    EXPECT_FALSE(p.arguments.has_value());
    // Every refusal must carry a message that names --thumbnail; an empty problem string fails
    // this check as well.
    EXPECT_NE(p.problem.find("--thumbnail"), std::string::npos) << p.problem;
  }
}

}  // namespace
}  // namespace krovane
