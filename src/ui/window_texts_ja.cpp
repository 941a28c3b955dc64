// The window's own texts in its Japanese menu.
#include "ui/window_texts.h"

namespace talvoro::ui {

const char* japaneseWindowText(WindowText text) {
  switch (text) {
    case WindowText::openProjectTitle:
      return "ファイルを開く";
    case WindowText::openRecordingTitle:
      return "WAVE読込";
    case WindowText::movedRecordingTitle:
      return "WAVEファイルを開く";
    case WindowText::saveProjectTitle:
      return "ファイルを保存する";
    case WindowText::exportVsqTitle:
      return "VSQファイル出力";
    case WindowText::exportSmfTitle:
      return "SMFファイル出力";
    case WindowText::exportUstxTitle:
      return "USTXファイル出力";
    case WindowText::exportMusicXmlTitle:
      return "MusicXMLファイル出力";
    case WindowText::exportLabelsTitle:
      return "ラベルファイル出力";
    case WindowText::recordingFilesFilter:
      return "音声ファイル";
    case WindowText::tempoTitle:
      return "テンポ";
    case WindowText::tempoLabel:
      return "テンポ:";
    case WindowText::tempoAutomatic:
      return "自動で求める";
    case WindowText::tempoFound:
      return "見つかったテンポ: %1 BPM（%2 個の音の始まりのうち %3 個が16分音符の格子上）";
    case WindowText::tempoNotFound:
      return "一定のテンポが見つかりません（音の始まり %1 個）。%2 BPMで書き出します";
    case WindowText::undoVerb:
      return "元に戻す";
    case WindowText::redoVerb:
      return "やり直し";
    case WindowText::unsungLyric:
      return "次の文字は歌えません（かなではありません）: "
             "%1\n\n歌詞はひらがなかカタカナで入力して下さい";
    case WindowText::trackingPitch:
      return "基本周波数計算中…";
    case WindowText::count:
      break;
  }
  return "";
}

}  // namespace talvoro::ui
