/*
 * Checks the conversions between wide text and UTF-8, UTF-16, the ANSI code page and character
 * sets named as iconv knows them. Most cases go both ways against fixed bytes; broken input must
 * give replacement characters instead of failing, while an unknown character set gives no value at
 * all.
 */
#include "platform/core/TextCodec.h"

#include <gtest/gtest.h>

namespace {

using namespace plat;

const std::wstring kMixed =
    L"Zahn \u7259\u79D1 \u00E9 \U0001F9B7 \U00020BB7";  // tooth emoji, CJK ext. B

TEST(TextCodec, Utf16RoundTripWithSurrogatePairs) {
  const std::u16string units = WideToUtf16(kMixed);
  EXPECT_EQ(units.size(), kMixed.size() + 2) << "two characters beyond U+FFFF take a pair each";
  EXPECT_EQ(Utf16ToWide(units), kMixed);

  const std::string bytes = EncodeUtf16LE(L"A\U0001F9B7");
  // U+1F9B7 less 0x10000 is 0xF9B7; its upper ten bits give D83E and its lower ten DDB7, each
  // stored low byte first. The length 6 is spelled out because the text holds a zero byte.
  EXPECT_EQ(bytes, std::string("A\0\x3E\xD8\xB7\xDD", 6));
  EXPECT_EQ(DecodeUtf16LE(bytes), L"A\U0001F9B7");
  EXPECT_EQ(DecodeUtf16LE(bytes + "X"), L"A\U0001F9B7") << "odd trailing byte ignored";
}

TEST(TextCodec, BrokenInputBecomesReplacementCharacters) {
  EXPECT_EQ(Utf16ToWide(std::u16string{u'a', 0xD800, u'b'}), L"a\uFFFDb");
  EXPECT_EQ(Utf16ToWide(std::u16string{0xDC00}), L"\uFFFD");
  EXPECT_EQ(Utf8ToWide("a\xC3"), L"a\uFFFD");
  // Each byte of a malformed sequence is replaced on its own, hence three marks for three bytes.
  EXPECT_EQ(Utf8ToWide("\xE0\x80\xAF"), L"\uFFFD\uFFFD\uFFFD") << "overlong form";
  EXPECT_EQ(Utf8ToWide("\xED\xA0\x80x"), L"\uFFFD\uFFFD\uFFFDx") << "encoded surrogate";
  EXPECT_FALSE(IsValidUtf8("\xD5\xC5"));  // GBK bytes of a surname
  // These bytes are U+FFFD itself, properly encoded: a replacement character in the text does not
  // make it invalid.
  EXPECT_TRUE(IsValidUtf8("plain \xEF\xBF\xBD"));
}

TEST(TextCodec, Utf8RoundTrip) {
  EXPECT_EQ(Utf8ToWide(WideToUtf8(kMixed)), kMixed);
  EXPECT_EQ(WideToUtf8(L"\u7259"), "\xE7\x89\x99");
}

TEST(TextCodec, GbkIsTheDefaultAnsiCodePage) {
  EXPECT_EQ(AnsiCodePage(), 936u);
  const std::wstring name = L"\u5F20\u4E09 Li";  // Zhang San
  EXPECT_EQ(WideToAnsi(name), "\xD5\xC5\xC8\xFD Li");
  EXPECT_EQ(AnsiToWide("\xD5\xC5\xC8\xFD Li"), name);
  EXPECT_EQ(WideToAnsi(L"a\U0001F9B7b"), "a?b") << "characters GBK lacks become '?'";
  EXPECT_EQ(AnsiToWide("x\xFF"), L"x\uFFFD");
}

TEST(TextCodec, AnsiCodePageCanBeChangedOnlyToAKnownOne) {
  EXPECT_FALSE(SetAnsiCodePage(99999));
  EXPECT_EQ(AnsiCodePage(), 936u);
  ASSERT_TRUE(SetAnsiCodePage(1252));
  EXPECT_EQ(WideToAnsi(L"\u00E9\u20AC"), "\xE9\x80");
  // The code page is shared by the whole process, and other tests count on 936.
  ASSERT_TRUE(SetAnsiCodePage(936));
}

TEST(TextCodec, DicomCharacterSetsByIconvName) {
  struct {
    const char* iconvName;
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"ISO-8859-1", "M\xFCller", L"M\u00FCller"},
      {"GB18030", "\xD1\xC0", L"\u7259"},
      {"ISO-2022-JP", "\x1B$B;3ED\x1B(B", L"\u5C71\u7530"},
      {"EUC-KR", "\xB1\xE8", L"\uAE40"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertFromCodePage(c.bytes, c.iconvName), c.text) << c.iconvName;
    EXPECT_EQ(ConvertToCodePage(c.text, c.iconvName), c.bytes) << c.iconvName;
  }
  EXPECT_FALSE(ConvertFromCodePage("x", "NO-SUCH-CHARSET").has_value());
  EXPECT_FALSE(ConvertToCodePage(L"x", "NO-SUCH-CHARSET").has_value());
}

}  // namespace
