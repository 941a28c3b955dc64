// The Japanese words of the core's notices: the command line's and the
// window's in its Japanese menu. The tracker's routines name themselves in
// English, as they always have.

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

std::string notOpened(const NoticeValues& v) {
  if (v.error == ENOENT || v.error == ENOTDIR) return aboutFile("WAVEファイルが見つかりません", v);
  return aboutFile("WAVEファイルを開けません", v) + "\n" + fileErrorText(v.error);
}

std::string damaged(const NoticeValues& v, const std::string& detail) {
  return "tloファイルが壊れています\n\n" + v.file + "\n" + detail;
}

std::string syllable(const NoticeValues& v) {
  return "音節" + wholeNumber(v, 0) + "(フレーム" + wholeNumber(v, 1) + "〜" + wholeNumber(v, 2) +
         ")";
}

// "ファイルが保存できません:5 /path (reason)": the number first, as it always was.
std::string numberedFileError(const char* text, const NoticeValues& v) {
  return std::string(text) + std::to_string(v.error) + " " + v.file + " (" +
         fileErrorText(v.error) + ")";
}

std::string notWritten(const char* format, const NoticeValues& v) {
  return std::string(format) + "ファイルを作成できません: " + v.file + " (" +
         fileErrorText(v.error) + ")";
}

}  // namespace

std::string japaneseText(const Notice& notice) {
  const NoticeValues& v = notice.values;
  switch (notice.kind) {
    case MessageKind::recordingPathTooLong:
      return aboutFile("WAVEファイルのパスが長すぎます\n\n(255バイトまで)", v);
    case MessageKind::recordingNotOpened:
      return notOpened(v);
    case MessageKind::recordingNotOpenedLookFor:
      return notOpened(v) + "\n\n探しますか？";
    case MessageKind::recordingNotAudio:
      return aboutFile("WAVE(PCM)ファイルではありません", v);
    case MessageKind::recordingUnreadable:
      return "音声ファイルを読み込めません\n\n" + v.file + "\n" + v.reason;
    case MessageKind::recordingChannelCount:
      return "このファイルのチャンネル数(" + wholeNumber(v, 0) +
             ")には対応していません\n読めるのはモノラルかステレオです\n\n" + v.file;
    case MessageKind::recordingSampleRate:
      return "このファイルのサンプリング周波数(" + wholeNumber(v, 0) +
             " Hz)には対応していません\n\n" + v.file;
    case MessageKind::recordingTooLong:
      return "録音が長すぎるため開けません\nこの形式で開けるのは" + decimals(v, 0, 1) +
             "時間(2 GiB)まで、このファイルは" + decimals(v, 1, 1) + "時間です\n\n" + v.file;
    case MessageKind::recordingNonFiniteSamples:
      return "数値でないサンプル(NaNまたは無限大)が" + wholeNumber(v, 0) +
             "個あります\n無音として読みました\n\n" + v.file;
    case MessageKind::recordingEndsEarly:
      return "ファイルが途中で終わっています\n読めた" + decimals(v, 0, 1) + "秒分(全" +
             decimals(v, 1, 1) + "秒の" + wholePercent(v) + "%)を開きます\n\n" + v.file;
    case MessageKind::recordingTooShort:
      return recordingKind(v) + aboutFile("ファイルのデータが短すぎます", v);
    case MessageKind::recordingNoMemory:
      return "メモリが足りないため" + recordingKind(v) + aboutFile("ファイルを読み込めません", v);
    case MessageKind::recordingDiffersFromProject:
      return aboutFile("Waveファイルがtloファイルの.wavと異なります", v);

    case MessageKind::projectNotOurs:
      return aboutFile("Talvoro用ファイルではありません", v);
    case MessageKind::projectWrongVersion:
      return aboutFile("tloファイルのバージョンが違います", v);
    case MessageKind::projectTruncated:
      return damaged(v, "ファイルが途中で切れています");
    case MessageKind::projectBadFrameCount:
      return damaged(v, "フレーム数が正しくありません");
    case MessageKind::projectBadSyllableCount:
      return damaged(v, "音節数が正しくありません");
    case MessageKind::projectTrailingBytes:
      return damaged(v, "最後の音節の後に余分なデータがあります");
    case MessageKind::projectUnterminatedPath:
      return damaged(v, "WAVEファイルのパスが終端されていません");
    case MessageKind::projectBadFrameInterval:
      return damaged(
          v, "フレーム間隔(" + fileValue(v, 0) + ")が正しくありません: 0より大きい数が必要です");
    case MessageKind::projectBadF0Floor:
      return damaged(
          v, "F0の下限(" + fileValue(v, 0) + ")が正しくありません: 0より大きい数が必要です");
    case MessageKind::projectBadF0Ceiling:
      return damaged(v, "F0の上限(" + fileValue(v, 0) + ")が正しくありません: 下限(" +
                            fileValue(v, 1) + ")より大きい数が必要です");
    case MessageKind::projectBadF0:
      return damaged(v, "フレーム" + wholeNumber(v, 0) + "のF0(" + fileValue(v, 1) +
                            ")が正しくありません: 0以上の数が必要です");
    case MessageKind::projectSyllableEndsBeforeStart:
      return damaged(v, syllable(v) + ": 終わりが始まりより後にありません");
    case MessageKind::projectSyllablePastTrack:
      return damaged(
          v, syllable(v) + ": 最後のフレーム(" + wholeNumber(v, 3) + ")より後で終わっています");
    case MessageKind::projectSyllableLyricUnreadable:
      return damaged(v, syllable(v) + ": 歌詞がShift_JIS(CP932)として読めません");
    case MessageKind::projectTooManySyllables:
      return "ファイルが保存できません: " + v.file + " (tloファイルの音節は" + wholeNumber(v, 0) +
             "個までです。音節が" + wholeNumber(v, 1) + "個あります)";
    case MessageKind::projectNotSaved:
      return numberedFileError("ファイルが保存できません:", v);
    case MessageKind::projectNotRead:
      return numberedFileError("ファイルが読み込めません:", v);

    case MessageKind::lyricNotShiftJis:
      return "歌詞にShift-JISで書けない文字があります";
    case MessageKind::lyricTooLong:
      return "歌詞が長すぎます\n\n歌詞はShift-JISで9バイト（全角4文字）までです";
    case MessageKind::syllableOverlaps:
      return "すでにある音節と重なります";
    case MessageKind::syllableTableFull:
      return "音節数が1000を越えました\n\nこれ以上の音節追加は出来ません";

    case MessageKind::vsqNotWritten:
      return notWritten("vsq", v);
    case MessageKind::smfNotWritten:
      return notWritten("mid", v);
    case MessageKind::ustxNotWritten:
      return notWritten("USTX", v);
    case MessageKind::musicXmlNotWritten:
      return notWritten("MusicXML", v);
    case MessageKind::labelsNotWritten:
      return notWritten("ラベル", v);
    case MessageKind::vsqTextTooLong:
      return "スコアが長すぎるため、vsqファイルを作成できません"
             "（テキストイベントが10000個を超えます）";
    case MessageKind::smfBufferFull:
      return "smfbuf wroted over smfsize!";
    case MessageKind::musicXmlSyllablesMerged:
      return v.file + ": グリッドより短い音節" + std::to_string(v.numbers.size()) +
             "個を隣の音符の歌詞にまとめました (" + secondsList(v) + " 秒)";

    case MessageKind::trackerInitOutParams:
      return "error: init_out_params()";
    case MessageKind::trackerGetF0:
      return "error: get_f0()";
    case MessageKind::trackerCrossfMemory:
      return "Allocation failure in crossf()";
    case MessageKind::trackerCrossfiMemory:
      return "Allocation failure in crossfi()";
    case MessageKind::trackerDoFirMemory:
      return "allocation problems in do_fir()";
    case MessageKind::trackerDownsampleParameters:
      return "Bad parameters passed to downsample()";
    case MessageKind::trackerDownsampProblems:
      return "Problems in downsamp() in downsample()";
    case MessageKind::trackerInterpolationFilter:
      return "\nProblems computing interpolation filter";
    case MessageKind::trackerNoDownsampledData:
      return "can't get downsampled data.";
    case MessageKind::trackerNoStationarity:
      return "can't get stationarity";
    case MessageKind::trackerLpcMemory:
      return "Can't allocate scratch memory in lpc()";
    case MessageKind::trackerWindowType:
      return "Unknown window type (" + wholeNumber(v, 0) + ") requested in window()";
    case MessageKind::trackerXgetWindowMemory:
      return "Allocation problems in xget_window()";
    case MessageKind::trackerWindEnergyMemory:
      return "Can't allocate scratch memory in wind_energy()";
    case MessageKind::trackerOrderTooHigh:
      return "Optimim order (" + wholeNumber(v, 0) + ") exceeds that allowable (" +
             wholeNumber(v, 1) + "); reduce Fs";
    case MessageKind::trackerTooManyRequests:
      return "too many requests (" + wholeNumber(v, 0) +
             ") for dynamically allocating space.\n   There may be a problem in "
             "finding converged path.";

    case MessageKind::soundDeviceMissing:
      return "DirectSoundが生成できません\nDirectSoundの使用が不可能です";
    case MessageKind::soundDeviceRefused:
      return "DirectSoundの協調に失敗しました";
  }
  return {};
}

std::string japaneseCaption(CaptionKind caption) {
  switch (caption) {
    case CaptionKind::none:
      return {};
    case CaptionKind::program:
      return "Talvoro";
    case CaptionKind::recording:
      return "WAVE";
    case CaptionKind::recordingOpen:
      return "WAVE読込";
    case CaptionKind::scoreSave:
      return "smf保存";
    case CaptionKind::projectSave:
      return "ファイル保存";
    case CaptionKind::projectOpen:
      return "ファイル読込";
    case CaptionKind::tryAgain:
      return "やり直して下さい";
    case CaptionKind::trackerDriver:
      return "Get_F0";
    case CaptionKind::trackerRoutine:
      return "get_f0";
  }
  return {};
}

}  // namespace talvoro::notice_tables
