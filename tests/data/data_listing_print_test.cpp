/*
 * Pins the printed listing byte for byte: two empty lines, the column header, then the rows.
 * Without a fit the rows come from the DataSet; with one, the ready-made lines of FitLines are
 * printed instead, followed by the coefficient block and a form feed.
 */
#include "data/data_listing_print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "support/data_file_samples.h"

namespace data {
namespace {

using ::testing::HasSubstr;

using scenario::TwoPoints;

const char kHeaderLine[] = "  I          X               F(X)             F(X) CALC    ERROR (%)\r\n";

TEST(FormatDataListingTest, WithoutFitNoFormFeed) {
  EXPECT_EQ(FormatDataListing(TwoPoints(), nullptr), std::string("\r\n\r\n") + kHeaderLine +
                                                         "  1  1.00000000E+0000  2.00000000E+0000\r\n"
                                                         "  2  3.00000000E+0000 -4.00000000E+0000\r\n");
}

TEST(FormatDataListingTest, WithFitTheBlockAndAFormFeed) {
  // The first list stands in for the point rows and the second is the coefficient block. Its empty
  // string must come out as an empty line.
  const FitLines fit{{"fit line 1", "fit line 2"}, {"       Coefficient              Errors", " A0 = x", "", "last"}};
  EXPECT_EQ(FormatDataListing(TwoPoints(), &fit), std::string("\r\n\r\n") + kHeaderLine +
                                                      "fit line 1\r\nfit line 2\r\n\r\n"
                                                      "       Coefficient              Errors\r\n A0 = x\r\n\r\nlast\r\n"
                                                      "\f\r\n");
}

TEST(FormatDataListingTest, FiveHundredTwelvePointsAreOneTable) {
  DataSet data;
  data.count = kMaxPoints;
  const std::string listing = FormatDataListing(data, nullptr);
  // Two empty lines, one header and 512 rows make 515 line ends, so a header repeated within the
  // table would break the count.
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 3 + kMaxPoints);
  EXPECT_EQ(listing.find('\f'), std::string::npos);
  EXPECT_THAT(listing, HasSubstr("512  0.00000000E+0000  0.00000000E+0000\r\n"));
}

}  // namespace
}  // namespace data
