/*
 * Checks the readers that turn wide text into numbers, which differ in strictness. Single values
 * are read from the front of the text and may have a tail, list parsers cut at separators and
 * refuse the whole list when a token does not start with a number, and word parsers cut at blanks,
 * tabs and line ends and need every word to be a number to its end. A failed list or word parse
 * leaves its output empty, while a failed single parse leaves the old value in place.
 */
#include "core/number_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace number_parse_test {

namespace {

WString W(std::u16string_view s) { return wstring_from_utf16(s); }
// Cuts each UTF-16 unit to one char, which is enough for the ASCII texts shown in failure
// messages.
std::string narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(ParseToken, SingleNumbersAndEmptyTokens) {
  double d = -1;
  EXPECT_TRUE(parse_double(W(u"2.5e3xyz"), d));
  EXPECT_EQ(d, 2500);
  // -1 marks the value as untouched; the check after the failing calls proves that none of them
  // wrote to it.
  d = -1;
  EXPECT_FALSE(parse_double(W(u"abc"), d));
  EXPECT_FALSE(parse_double(W(u""), d));
  EXPECT_FALSE(parse_double(W(u"-"), d));
  EXPECT_FALSE(parse_double(wstring_from_narrow(""), d));  // count 1, a lone NUL
  EXPECT_FALSE(parse_double(WString(), d));                 // no data at all
  EXPECT_EQ(d, -1);

  int64_t i = 0;
  EXPECT_TRUE(parse_int64(W(u"2.7"), i));
  // The fraction is dropped, not rounded: 2.7 gives 2.
  EXPECT_EQ(i, 2);
  uint64_t u = 0;
  EXPECT_TRUE(parse_uint64(W(u"-1"), u));
  // The minus sign negates modulo 2^64, so -1 is accepted and gives the largest value.
  EXPECT_EQ(u, 18446744073709551615ull);
  EXPECT_FALSE(parse_uint64(WString(), u));

  WString text;
  EXPECT_TRUE(parse_wstring_token(W(u" any text "), text));
  EXPECT_EQ(text.view(), u" any text ");
}

TEST(ParseList, SeparatorsAndFailures) {
  struct Case {
    std::u16string text;
    bool ok;
    std::vector<double> values;
  };
  // The letter x separates, but T and F do not and make the list fail. A token needs only a number
  // at its front: "2,5" gives 2 and "1e" gives 1. In "3 - 4" the lone minus has no digits, so the
  // 3 already read is dropped too.
  const Case cases[] = {
      {u"1;2,5 x3", true, {1, 2, 3}},  // ';' and 'x' separate, "2,5" is one token
      {u"", true, {}},
      {u" \t\r\n;;", true, {}},
      {u"1\t-2.5e1\r\n", true, {1, -25}},
      {u"1 T 2", false, {}},
      {u"1 F", false, {}},
      {u"inf", false, {}},
      {u"(1.5)[2]", true, {1.5, 2}},
      {u"1e", true, {1}},
      {u"3 - 4", false, {}},
  };
  for (const auto& c : cases) {
    DoubleArray values;
    push_double(values, 99, 2);  // output is emptied first
    EXPECT_EQ(parse_double_list(W(c.text), values), c.ok) << narrow(c.text);
    // Must stop the test on a mismatch, as the loop below indexes by the expected count.
    ASSERT_EQ(values.count, c.values.size()) << narrow(c.text);
    for (size_t k = 0; k < c.values.size(); ++k) EXPECT_EQ(values.data[k], c.values[k]);
  }
}

TEST(ParseList, IntegerKinds) {
  Int64Array values;
  EXPECT_FALSE(parse_int_list(W(u"1 T 2"), values));
  EXPECT_EQ(values.count, 0u);
  EXPECT_TRUE(parse_int_list(W(u""), values));
  EXPECT_EQ(values.count, 0u);
  ASSERT_TRUE(parse_int_list(W(u"1 x 2;-1"), values));
  ASSERT_EQ(values.count, 3u);
  EXPECT_EQ(values.data[0], 1);
  EXPECT_EQ(values.data[1], 2);
  // Values are kept as signed 64-bit integers; the cast shows the unsigned value that "-1" stands
  // for.
  EXPECT_EQ(static_cast<uint64_t>(values.data[2]), UINT64_MAX);

  // The comma stays inside the token "2,", which converts as 2.
  ASSERT_TRUE(parse_int64_tokens(W(u"1;2,x 3"), values));
  ASSERT_EQ(values.count, 3u);
  EXPECT_EQ(values.data[0], 1);
  EXPECT_EQ(values.data[1], 2);
  EXPECT_EQ(values.data[2], 3);
  ASSERT_TRUE(parse_int64_tokens(W(u"-5 7.9"), values));
  EXPECT_EQ(values.data[0], -5);
  EXPECT_EQ(values.data[1], 7);
  // An integer token needs a digit before the point: "7.9" gives 7, but ".5" fails and takes the 1
  // before it along.
  EXPECT_FALSE(parse_int64_tokens(W(u"1 .5"), values));
  EXPECT_EQ(values.count, 0u);
}

// Words are cut at blanks, tabs and line ends only, and each must be one
// number from its first character to its last.
TEST(ParseWords, EveryWordMustReadWholeAsANumber) {
  struct Case {
    std::u16string text;
    bool real_ok;
    std::vector<double> reals;
    bool integer_ok;
    std::vector<int64_t> integers;
  };
  // Real and integer results are given apart because "1e3 -2.5 .5 +4" is good as reals only. "1e"
  // and "12abc" fail here, although the list parser takes 1 from "1e". A text without words
  // succeeds with an empty output.
  const Case cases[] = {
      {u"1\t2  3\r\n", true, {1, 2, 3}, true, {1, 2, 3}},
      {u"", true, {}, true, {}},
      {u" \t ", true, {}, true, {}},
      {u"1e3 -2.5 .5 +4", true, {1000, -2.5, 0.5, 4}, false, {}},
      {u"-1 +7", true, {-1, 7}, true, {-1, 7}},  // '-' negates modulo 2^64, as parse_int_list
      {u"L1 1 0 0 0", false, {}, false, {}},
      {u"A1;2;3;4", false, {}, false, {}},
      {u"1;2", false, {}, false, {}},
      {u"1,5 2", false, {}, false, {}},
      {u"0x10 1", false, {}, false, {}},
      {u"12abc", false, {}, false, {}},
      {u"1e", false, {}, false, {}},
      {u"inf nan", false, {}, false, {}},
      {u"- 1", false, {}, false, {}},
  };
  for (const auto& c : cases) {
    DoubleArray reals;
    push_double(reals, 99, 2);  // outputs are emptied first
    EXPECT_EQ(parse_double_words(W(c.text), reals), c.real_ok) << narrow(c.text);
    ASSERT_EQ(reals.count, c.reals.size()) << narrow(c.text);
    for (size_t k = 0; k < c.reals.size(); ++k) EXPECT_EQ(reals.data[k], c.reals[k]) << narrow(c.text);
    Int64Array integers;
    integers.push_back(99);
    EXPECT_EQ(parse_uint64_words(W(c.text), integers), c.integer_ok) << narrow(c.text);
    ASSERT_EQ(integers.count, c.integers.size()) << narrow(c.text);
    for (size_t k = 0; k < c.integers.size(); ++k) EXPECT_EQ(integers.data[k], c.integers[k]) << narrow(c.text);
  }
}

TEST(SplitWhitespace, WordsBetweenBlanksTabsAndLineEnds) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> words;
  };
  // A run of separators counts as one cut, so "\r\n\n" gives no empty words between b and c.
  const Case cases[] = {
      {u"  a\tb\r\n\nc  ", {u"a", u"b", u"c"}},
      {u"", {}},
      {u" \t ", {}},
      {u"x\vy z", {u"x\vy", u"z"}},  // other control characters belong to the word
      {u"one", {u"one"}},
  };
  for (const auto& c : cases) {
    WStringArray words;
    EXPECT_TRUE(split_whitespace(W(c.text), words)) << narrow(c.text);
    ASSERT_EQ(words.count, c.words.size()) << narrow(c.text);
    for (size_t k = 0; k < c.words.size(); ++k) EXPECT_EQ(words.data[k].view(), c.words[k]);
  }
}

TEST(ParseValues, ElementByElement) {
  WStringArray strings;
  ASSERT_TRUE(strings.resize(3));
  strings.data[0] = W(u"1.5");
  // A blank in front and a letter behind are both accepted, as for a single value.
  strings.data[1] = W(u" 2x");
  strings.data[2] = W(u"-3");
  DoubleArray d;
  ASSERT_TRUE(parse_double_values(std::move(strings), d));
  ASSERT_EQ(d.count, 3u);
  EXPECT_EQ(d.data[0], 1.5);
  EXPECT_EQ(d.data[1], 2);
  EXPECT_EQ(d.data[2], -3);

  WStringArray bad;
  ASSERT_TRUE(bad.resize(2));
  bad.data[0] = W(u"4");
  // One bad element fails the whole call, even after a good one.
  bad.data[1] = W(u"four");
  Int64Array u;
  EXPECT_FALSE(parse_uint64_values(std::move(bad), u));

  WStringArray with_empty;
  // The single element is left without data, which counts as a failure and not as zero.
  ASSERT_TRUE(with_empty.resize(1));
  EXPECT_FALSE(parse_double_values(std::move(with_empty), d));
}

TEST(ParseList, AllocationFailureLeavesTheListEmpty) {
  DoubleArray values;
  // Built before the failure is armed, since making the text allocates too and would use it up. It
  // is moved in for the same reason: a copy could shift which allocation fails.
  WString numbers = W(u"1 2 3");
  alloc_fail_next(1);
  EXPECT_FALSE(parse_double_list(std::move(numbers), values));
  // Disarms the failure, so the allocations that follow work again.
  alloc_fail_next(0);
  EXPECT_EQ(values.count, 0u);
  WStringArray words;
  WString text = W(u"a b c");
  alloc_fail_nth(3);  // the array, the first word, then the second word
  EXPECT_FALSE(split_whitespace(std::move(text), words));
  alloc_fail_nth(0);
  // The first word was already made when the second failed; it must not stay behind in the output.
  EXPECT_EQ(words.count, 0u);
}

}  // namespace

}  // namespace number_parse_test
