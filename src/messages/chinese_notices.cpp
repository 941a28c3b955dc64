// The Simplified Chinese words of the core's notices, for the window in its
// Chinese menu. The names of the tracker's routines, of the formats and of
// the system's own reasons stay as they are.

#include <cerrno>

#include "messages/notice_tables.h"
#include "platform/file_error.h"

namespace talvoro::notice_tables {
namespace {

std::string aboutFile(const char* text, const NoticeValues& v) {
  return std::string(text) + "\n\n" + v.file;
}

// What the recording is ("WAVE", "FLAC", ...), WAVE before one has opened.
std::string recordingKind(const NoticeValues& v) {
  return v.recordingKind.empty() ? std::string("WAVE") : v.recordingKind;
}

// The system's reason; a path that is not a regular file said in Chinese.
std::string fileError(int error) {
  if (error == EISDIR || error == EINVAL) return "不是普通文件";
  return fileErrorText(error);
}

std::string notOpened(const NoticeValues& v) {
  if (v.error == ENOENT || v.error == ENOTDIR) return aboutFile("找不到WAVE文件", v);
  return aboutFile("无法打开WAVE文件", v) + "\n" + fileError(v.error);
}

std::string damaged(const NoticeValues& v, const std::string& detail) {
  return "tlo文件已损坏\n\n" + v.file + "\n" + detail;
}

std::string syllable(const NoticeValues& v) {
  return "音节" + wholeNumber(v, 0) + "(第" + wholeNumber(v, 1) + "至" + wholeNumber(v, 2) + "帧)";
}

std::string numberedFileError(const char* text, const NoticeValues& v) {
  return std::string(text) + std::to_string(v.error) + " " + v.file + " (" + fileError(v.error) +
         ")";
}

std::string notWritten(const char* format, const NoticeValues& v) {
  return std::string("无法创建") + format + "文件: " + v.file + " (" + fileError(v.error) + ")";
}

}  // namespace

std::string chineseText(const Notice& notice) {
  const NoticeValues& v = notice.values;
  switch (notice.kind) {
    case MessageKind::recordingPathTooLong:
      return aboutFile("WAVE文件的路径太长\n\n(最多255字节)", v);
    case MessageKind::recordingNotOpened:
      return notOpened(v);
    case MessageKind::recordingNotOpenedLookFor:
      return notOpened(v) + "\n\n要查找该文件吗？";
    case MessageKind::recordingNotAudio:
      return aboutFile("不是WAVE(PCM)文件", v);
    case MessageKind::recordingUnreadable:
      return "无法读取音频文件\n\n" + v.file + "\n" + v.reason;
    case MessageKind::recordingChannelCount:
      return "不支持此文件的声道数(" + wholeNumber(v, 0) + ")\n只能读取单声道或立体声\n\n" + v.file;
    case MessageKind::recordingSampleRate:
      return "不支持此文件的采样频率(" + wholeNumber(v, 0) + " Hz)\n\n" + v.file;
    case MessageKind::recordingTooLong:
      return "录音太长，无法打开\n此格式最多可打开" + decimals(v, 0, 1) + "小时(2 GiB)，此文件长" +
             decimals(v, 1, 1) + "小时\n\n" + v.file;
    case MessageKind::recordingNonFiniteSamples:
      return "有" + wholeNumber(v, 0) + "个非数值样本(NaN或无穷大)\n已按静音读取\n\n" + v.file;
    case MessageKind::recordingEndsEarly:
      return "文件在中途结束\n将打开已读取的" + decimals(v, 0, 1) + "秒(共" + decimals(v, 1, 1) +
             "秒中的" + wholePercent(v) + "%)\n\n" + v.file;
    case MessageKind::recordingTooShort:
      return recordingKind(v) + aboutFile("文件的数据太短", v);
    case MessageKind::recordingNoMemory:
      return "内存不足，无法读取" + recordingKind(v) + aboutFile("文件", v);
    case MessageKind::recordingDiffersFromProject:
      return aboutFile("WAVE文件与tlo文件中的.wav不同", v);

    case MessageKind::projectNotOurs:
      return aboutFile("不是Talvoro的文件", v);
    case MessageKind::projectWrongVersion:
      return aboutFile("tlo文件的版本不同", v);
    case MessageKind::projectTruncated:
      return damaged(v, "文件在中途被截断");
    case MessageKind::projectBadFrameCount:
      return damaged(v, "帧数不正确");
    case MessageKind::projectBadSyllableCount:
      return damaged(v, "音节数不正确");
    case MessageKind::projectTrailingBytes:
      return damaged(v, "最后一个音节之后有多余的数据");
    case MessageKind::projectUnterminatedPath:
      return damaged(v, "WAVE文件的路径没有结束符");
    case MessageKind::projectBadFrameInterval:
      return damaged(v, "帧间隔(" + fileValue(v, 0) + ")不正确: 需要大于0的数");
    case MessageKind::projectBadF0Floor:
      return damaged(v, "F0下限(" + fileValue(v, 0) + ")不正确: 需要大于0的数");
    case MessageKind::projectBadF0Ceiling:
      return damaged(
          v, "F0上限(" + fileValue(v, 0) + ")不正确: 需要大于下限(" + fileValue(v, 1) + ")的数");
    case MessageKind::projectBadF0:
      return damaged(v, "第" + wholeNumber(v, 0) + "帧的F0(" + fileValue(v, 1) +
                            ")不正确: 需要大于或等于0的数");
    case MessageKind::projectSyllableEndsBeforeStart:
      return damaged(v, syllable(v) + ": 结束位置不在开始位置之后");
    case MessageKind::projectSyllablePastTrack:
      return damaged(v, syllable(v) + ": 结束于最后一帧(" + wholeNumber(v, 3) + ")之后");
    case MessageKind::projectSyllableLyricUnreadable:
      return damaged(v, syllable(v) + ": 歌词无法按Shift_JIS(CP932)读取");
    case MessageKind::projectTooManySyllables:
      return "无法保存文件: " + v.file + " (tlo文件最多只能保存" + wholeNumber(v, 0) +
             "个音节，现有" + wholeNumber(v, 1) + "个音节)";
    case MessageKind::projectNotSaved:
      return numberedFileError("无法保存文件:", v);
    case MessageKind::projectNotRead:
      return numberedFileError("无法读取文件:", v);

    case MessageKind::lyricNotShiftJis:
      return "歌词中有无法用Shift-JIS表示的字符";
    case MessageKind::lyricTooLong:
      return "歌词太长\n\n歌词最多为Shift-JIS的9个字节(4个全角字符)";
    case MessageKind::syllableOverlaps:
      return "与已有的音节重叠";
    case MessageKind::syllableTableFull:
      return "音节数超过了1000\n\n无法再添加音节";

    case MessageKind::vsqNotWritten:
      return notWritten("vsq", v);
    case MessageKind::smfNotWritten:
      return notWritten("mid", v);
    case MessageKind::ustxNotWritten:
      return notWritten("USTX", v);
    case MessageKind::musicXmlNotWritten:
      return notWritten("MusicXML", v);
    case MessageKind::labelsNotWritten:
      return notWritten("标签", v);
    case MessageKind::vsqTextTooLong:
      return "乐谱太长，无法创建vsq文件(文本事件超过10000个)";
    case MessageKind::smfBufferFull:
      return "MIDI缓冲区已满，只写入了能容纳的部分";
    case MessageKind::musicXmlSyllablesMerged:
      return v.file + ": 已将" + std::to_string(v.numbers.size()) +
             "个短于网格的音节并入相邻音符的歌词 (" + secondsList(v) + " 秒)";

    case MessageKind::trackerInitOutParams:
      return "错误: init_out_params()";
    case MessageKind::trackerGetF0:
      return "错误: get_f0()";
    case MessageKind::trackerCrossfMemory:
      return "crossf()中内存分配失败";
    case MessageKind::trackerCrossfiMemory:
      return "crossfi()中内存分配失败";
    case MessageKind::trackerDoFirMemory:
      return "do_fir()中内存分配出错";
    case MessageKind::trackerDownsampleParameters:
      return "传给downsample()的参数有误";
    case MessageKind::trackerDownsampProblems:
      return "downsample()中的downsamp()出错";
    case MessageKind::trackerInterpolationFilter:
      return "\n计算插值滤波器时出错";
    case MessageKind::trackerNoDownsampledData:
      return "无法得到降采样后的数据。";
    case MessageKind::trackerNoStationarity:
      return "无法求得平稳度";
    case MessageKind::trackerLpcMemory:
      return "lpc()中无法分配临时内存";
    case MessageKind::trackerWindowType:
      return "window()中请求了未知的窗类型(" + wholeNumber(v, 0) + ")";
    case MessageKind::trackerXgetWindowMemory:
      return "xget_window()中内存分配出错";
    case MessageKind::trackerWindEnergyMemory:
      return "wind_energy()中无法分配临时内存";
    case MessageKind::trackerOrderTooHigh:
      return "最佳阶数(" + wholeNumber(v, 0) + ")超过了允许的最大值(" + wholeNumber(v, 1) +
             ")；请降低采样频率";
    case MessageKind::trackerTooManyRequests:
      return "动态分配空间的请求过多(" + wholeNumber(v, 0) + "次)。\n   寻找收敛路径时可能有问题。";

    case MessageKind::soundDeviceMissing:
      return "无法创建DirectSound\n无法使用DirectSound";
    case MessageKind::soundDeviceRefused:
      return "DirectSound协作设置失败";
  }
  return {};
}

std::string chineseCaption(CaptionKind caption) {
  switch (caption) {
    case CaptionKind::none:
      return {};
    case CaptionKind::program:
      return "Talvoro";
    case CaptionKind::recording:
      return "WAVE";
    case CaptionKind::recordingOpen:
      return "读取WAVE";
    case CaptionKind::scoreSave:
      return "保存smf";
    case CaptionKind::projectSave:
      return "保存文件";
    case CaptionKind::projectOpen:
      return "读取文件";
    case CaptionKind::tryAgain:
      return "请重试";
    case CaptionKind::trackerDriver:
      return "Get_F0";
    case CaptionKind::trackerRoutine:
      return "get_f0";
  }
  return {};
}

}  // namespace talvoro::notice_tables
