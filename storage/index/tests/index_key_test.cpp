// Key encodings and their order: the numeric form's exact bytes and the order
// of numbers across signs, exponents and digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "storage/index/index_key.h"

namespace shelvix::storage {
namespace {

// Gives a key of the full kNumericKeyLength from the listed leading bytes with the rest zero, so
// each case writes only the bytes that lead the key.
std::string bytes(std::initializer_list<int> b) {
  std::string s(kNumericKeyLength, '\0');
  std::size_t i = 0;
  for (int v : b) s[i++] = static_cast<char>(v);
  return s;
}

TEST(NumericKey, ExactBytes) {
  struct Case {
    double value;
    int decimals;
    std::string key;
  };
  const Case cases[] = {
      {100, 0, bytes({0x37, 0x29, 0x10})},
      {1.5, 1, bytes({0x35, 0x09, 0x15})},
      {0, 0, bytes({0x34, 0x01})},
      {-0.0, 2, bytes({0x34, 0x01})},
      {-100, 0, bytes({0x37, 0xA9, 0x10})},
      {0.05, 2, bytes({0x33, 0x05, 0x50})},        // one zero after the point
      {1.50, 2, bytes({0x35, 0x0D, 0x15, 0x00})},  // trailing zero counted: 3 digits
      {123456, 0, bytes({0x3A, 0x29, 0x12, 0x34, 0x56})},
      {12345678901.0, 0, bytes({0x3F, 0x2D, 0x12, 0x34, 0x56, 0x78, 0x90, 0x10})},
  };
  // Checks every byte of the encoding, trailing zeros included, as unsigned values so that bytes
  // above 0x7F compare as written.
  for (const auto& c : cases) {
    std::string k = encodeNumericKey(c.value, c.decimals);
    for (std::size_t i = 0; i < k.size(); ++i)
      EXPECT_EQ(static_cast<unsigned char>(k[i]), static_cast<unsigned char>(c.key[i])) << c.value << " byte " << i;
  }
}

TEST(NumericKey, OrderFollowsTheNumbers) {
  // The values are in ascending order, so their positions give the expected result for any pair.
  const std::vector<double> values = {-5000, -12.5, -12,  -1, -0.5, -0.01, 0,   0.001, 0.01, 0.5,
                                      1,     1.25,  9.99, 10, 12,   99,    100, 101,   1e6,  123456789};
  // Every ordered pair is compared, each value with itself as well, so both directions and
  // equality are checked.
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = 0; j < values.size(); ++j) {
      int c = compareKeys(KeyType::Numeric, encodeNumericKey(values[i], 3), encodeNumericKey(values[j], 3));
      // For example, i = 0 (-5000) and j = 6 (0) want -1, and i = j wants 0.
      int want = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(c, want) << values[i] << " vs " << values[j];
    }
  }
}

TEST(NumericKey, RandomValuesSortLikeDoubles) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> dist(-1e6, 1e6);
  std::vector<double> v(500);
  // Rounding to hundredths keeps each value within the two decimals that the keys below are
  // encoded with.
  for (auto& x : v) x = std::round(dist(rng) * 100) / 100;
  std::vector<double> byKey = v;
  // Sorting by key comparison has to give the same sequence as sorting the doubles themselves.
  std::sort(byKey.begin(), byKey.end(), [](double a, double b) {
    return compareKeys(KeyType::Numeric, encodeNumericKey(a, 2), encodeNumericKey(b, 2)) < 0;
  });
  std::sort(v.begin(), v.end());
  EXPECT_EQ(byKey, v);
}

TEST(DateKey, RoundTripsAndOrders) {
  EXPECT_EQ(decodeDateKey(encodeDateKey(2451545)), 2451545);
  EXPECT_LT(compareKeys(KeyType::Date, encodeDateKey(2451545), encodeDateKey(2451546)), 0);
  EXPECT_GT(compareKeys(KeyType::Date, encodeDateKey(1e100), encodeDateKey(5373484)), 0) << "empty dates last";
}

TEST(CharacterKey, ComparesBytes) {
  EXPECT_LT(compareKeys(KeyType::Character, "ABC", "ABD"), 0);
  EXPECT_LT(compareKeys(KeyType::Character, "Zed", "abc"), 0) << "case-sensitive byte order";
  // "\x82" is a single byte above 0x7F; taken as unsigned it comes after 'z' (0x7A).
  EXPECT_GT(compareKeys(KeyType::Character, "\x82", "z"), 0) << "bytes above 0x7F are unsigned";
  EXPECT_EQ(compareKeys(KeyType::Character, "same", "same"), 0);
}

}  // namespace
}  // namespace shelvix::storage
