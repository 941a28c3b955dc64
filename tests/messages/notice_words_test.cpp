// The words of the core's notices: every kind and caption worded in every
// language, each language free of the other's script, the values a notice
// carries said in both.
#include "messages/notice_words.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace talvoro {
namespace {

constexpr Language languages[] = {Language::japanese, Language::simplifiedChinese};

// Code points of a UTF-8 text.
std::u32string codePoints(const std::string& text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    points.push_back(point);
    i += static_cast<std::size_t>(length);
  }
  return points;
}

bool hasKana(const std::string& text) {
  for (const char32_t c : codePoints(text)) {
    if (c >= 0x3041 && c <= 0x30FF && c != 0x30FB) return true;
  }
  return false;
}

// Characters Simplified Chinese writes and Japanese writes otherwise.
bool hasSimplifiedOnly(const std::string& text) {
  const std::u32string simplified =
      U"无找读损开创帧错误请选择删录设对应这个们时长为样频网缓间标签谱类于结试";
  for (const char32_t c : codePoints(text)) {
    if (simplified.find(c) != std::u32string::npos) return true;
  }
  return false;
}

// Every kind with values no text holds by itself.
Notice sampleNotice(int kind) {
  Notice notice;
  notice.kind = static_cast<MessageKind>(kind);
  notice.values = {"/tmp/songs/take.wav", EACCES, "unknown chunk", {31, 42, 53, 64}};
  return notice;
}

TEST(NoticeWords, EveryKindIsWordedInEveryLanguageWithItsValues) {
  for (int kind = 0; kind < messageKindCount; ++kind) {
    SCOPED_TRACE(kind);
    const Notice notice = sampleNotice(kind);
    const std::string japanese = noticeWords(notice, Language::japanese).text;
    const std::string chinese = noticeWords(notice, Language::simplifiedChinese).text;
    ASSERT_FALSE(japanese.empty());
    ASSERT_FALSE(chinese.empty());
    EXPECT_FALSE(hasSimplifiedOnly(japanese)) << japanese;
    EXPECT_FALSE(hasKana(chinese)) << chinese;
    // A table that fell back to the other language's words.
    if (hasKana(japanese)) {
      EXPECT_NE(japanese, chinese);
    }
    // Whatever value the Japanese words show, the Chinese show too.
    for (const std::string& value :
         {std::string("/tmp/songs/take.wav"), std::string("unknown chunk"),
          std::string(std::strerror(EACCES)), std::string("31"), std::string("42"),
          std::string("53"), std::string("64")}) {
      if (japanese.find(value) != std::string::npos) {
        EXPECT_NE(chinese.find(value), std::string::npos) << value << " in " << chinese;
      }
    }
  }
}

TEST(NoticeWords, EveryCaptionIsWordedInEveryLanguage) {
  for (int caption = 0; caption < captionKindCount; ++caption) {
    SCOPED_TRACE(caption);
    const auto kind = static_cast<CaptionKind>(caption);
    for (const Language language : languages) {
      EXPECT_EQ(captionWords(kind, language).empty(), kind == CaptionKind::none);
    }
    EXPECT_FALSE(hasSimplifiedOnly(captionWords(kind, Language::japanese)));
    EXPECT_FALSE(hasKana(captionWords(kind, Language::simplifiedChinese)));
  }
}

// The values are printed alike in both languages: whole numbers, decimals
// with a point, "nan" for a value no number, the shares rounded down.
TEST(NoticeWords, ValuesArePrintedAsTheCommandLinePrintsThem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    MessageKind kind;
    NoticeValues values;
    Language language;
    const char* text;
  };
  const Case cases[] = {
      {MessageKind::recordingEndsEarly,
       {"a.wav", 0, {}, {2.0, 3.0}},
       Language::japanese,
       "ファイルが途中で終わっています\n読めた2.0秒分(全3.0秒の66%)を開きます\n\na.wav"},
      {MessageKind::recordingEndsEarly,
       {"a.wav", 0, {}, {2.0, 3.0}},
       Language::simplifiedChinese,
       "文件在中途结束\n将打开已读取的2.0秒(共3.0秒中的66%)\n\na.wav"},
      {MessageKind::recordingEndsEarly,
       {"a.wav", 0, {}, {0.0, 0.0}},
       Language::simplifiedChinese,
       "文件在中途结束\n将打开已读取的0.0秒(共0.0秒中的0%)\n\na.wav"},
      {MessageKind::projectBadF0Ceiling,
       {"p.tlo", 0, {}, {nan, 80.0}},
       Language::simplifiedChinese,
       "tlo文件已损坏\n\np.tlo\nF0上限(nan)不正确: 需要大于下限(80.000)的数"},
      {MessageKind::projectSyllablePastTrack,
       {"p.tlo", 0, {}, {2, 30, 500, 499}},
       Language::simplifiedChinese,
       "tlo文件已损坏\n\np.tlo\n音节2(第30至500帧): 结束于最后一帧(499)之后"},
      {MessageKind::musicXmlSyllablesMerged,
       {"s.musicxml", 0, {}, {1.234, 5.0}},
       Language::japanese,
       "s.musicxml: グリッドより短い音節2個を隣の音符の歌詞にまとめました (1.23, 5.00 秒)"},
      {MessageKind::musicXmlSyllablesMerged,
       {"s.musicxml", 0, {}, {1.234, 5.0}},
       Language::simplifiedChinese,
       "s.musicxml: 已将2个短于网格的音节并入相邻音符的歌词 (1.23, 5.00 秒)"},
      {MessageKind::vsqNotWritten,
       {"t.vsq", EISDIR, {}, {}},
       Language::japanese,
       "vsqファイルを作成できません: t.vsq (通常のファイルではありません)"},
      {MessageKind::vsqNotWritten,
       {"t.vsq", EISDIR, {}, {}},
       Language::simplifiedChinese,
       "无法创建vsq文件: t.vsq (不是普通文件)"},
      {MessageKind::recordingNotOpenedLookFor,
       {"t.wav", ENOENT, {}, {}},
       Language::simplifiedChinese,
       "找不到WAVE文件\n\nt.wav\n\n要查找该文件吗？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Notice notice;
    notice.kind = c.kind;
    notice.values = c.values;
    EXPECT_EQ(noticeWords(notice, c.language).text, c.text);
  }
}

}  // namespace
}  // namespace talvoro
