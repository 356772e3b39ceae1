/*
 * Parameterized test of compareNaturally. Each case is checked in both orders, so the comparison
 * must also give opposite signs when its arguments are swapped.
 */
#include "naturalcompare.h"

#include <gtest/gtest.h>

namespace {

// Reduces any int to -1, 0 or 1, since only the sign of compareNaturally is checked.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

struct OrderCase
{
    const char *a;
    const char *b;
    int expected; // sign of compareNaturally(a, b)
};

class CompareNaturallyTest : public testing::TestWithParam<OrderCase>
{
};

TEST_P(CompareNaturallyTest, OrdersAsAFileManagerLists)
{
    const OrderCase &c = GetParam();
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    EXPECT_EQ(sign(compareNaturally(a, b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(compareNaturally(b, a)), -c.expected) << c.b << " vs " << c.a;
}

// Digit runs compare by value even past 64 bits, and img007 sorts before both img7 and img8.
// Letters compare without regard to case first, but names that differ only in case do not compare
// equal. A shorter prefix comes first, and digits sort before letters.
INSTANTIATE_TEST_SUITE_P(
    Names, CompareNaturallyTest,
    testing::Values(OrderCase{"img2.png", "img10.png", -1}, OrderCase{"img10.png", "img10.png", 0},
                    OrderCase{"Beach.jpg", "apple.jpg", 1}, OrderCase{"apple.JPG", "Apple.jpg", 1},
                    OrderCase{"img007.png", "img8.png", -1}, OrderCase{"img007.png", "img7.png", -1},
                    OrderCase{"img", "img1", -1}, OrderCase{"a1b2", "a1b10", -1},
                    OrderCase{"99999999999999999999", "100000000000000000000", -1},
                    OrderCase{"2 photos", "photos", -1}, OrderCase{"", "a", -1}));

} // namespace
