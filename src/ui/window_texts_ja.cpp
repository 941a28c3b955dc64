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
    case WindowText::exportWritten:
      return "%1 を書き出しました";
    case WindowText::exportNotWritten:
      return "%1 を書き出せませんでした";
    case WindowText::missingRecentFile:
      return "ファイルが見つかりません。最近使ったファイルから削除しました:\n";
    case WindowText::pathTooLong:
      return "ファイル名が長すぎます\n(255バイトまでのパスを選んでください)";
    case WindowText::saveChangesQuestion:
      return "変更を保存しますか？";
    case WindowText::saveButton:
      return "保存";
    case WindowText::discardButton:
      return "保存しない";
    case WindowText::cancelButton:
      return "キャンセル";
    case WindowText::recoverQuestion:
      return "前回保存されなかった変更があります。復元しますか？";
    case WindowText::recoveryNotWritten:
      return "復元用ファイルを書けません: ";
    case WindowText::floorNotNumber:
      return "最小の「%1」は数値ではありません";
    case WindowText::ceilingNotNumber:
      return "最大の「%1」は数値ではありません";
    case WindowText::floorTooLow:
      return "最小は%1以上にしてください（サンプリング周波数%2の1/10000）";
    case WindowText::ceilingTooHigh:
      return "最大は%1未満にしてください（サンプリング周波数%2の半分）";
    case WindowText::floorNotBelowCeiling:
      return "最小(%1)は最大(%2)より小さくしてください";
    case WindowText::zoomInButton:
      return "＋";
    case WindowText::zoomOutButton:
      return "－";
    case WindowText::playBeforeButton:
      return "直 前";
    case WindowText::playSelectionButton:
      return "再 生";
    case WindowText::playAfterButton:
      return "直 後";
    case WindowText::stopButton:
      return "停 止";
    case WindowText::registerButton:
      return "登 録";
    case WindowText::deleteButton:
      return "削 除";
    case WindowText::retrackButton:
      return "再計算";
    case WindowText::followCheck:
      return "追 尾";
    case WindowText::clearF0Question:
      return "選択範囲のＦ０の値を0にします\n\nよろしいですか？";
    case WindowText::clearVolumeQuestion:
      return "選択範囲の音量の値を0にします\n\nよろしいですか？";
    case WindowText::doubleF0Question:
      return "選択範囲のＦ０の値を倍にします\n(オクターブを上げる)\n\nよろしいですか？";
    case WindowText::halveF0Question:
      return "選択範囲のＦ０の値を半分にします\n(オクターブを下げる)\n\nよろしいですか？";
    case WindowText::recomputeVolumeQuestion:
      return "音量を再計算しなおします\n\nよろしいですか？";
    case WindowText::octaveCheckQuestion:
      return "選択範囲のＦ０のオクターブ誤りを補正します\n(選択がなければ全体)\n\nよろしいですか？";
    case WindowText::noOctaveErrors:
      return "オクターブ誤りは見つかりませんでした";
    case WindowText::octaveErrorsMended:
      return "%1 区間の %2 フレームを補正しました";
    case WindowText::notARecording:
      return "このプログラムが読める録音ファイルではありません (WAV, FLAC, AIFF, Ogg, Opus, "
             "MP3):\n%1";
    case WindowText::aboutText:
      return "Talvoro %1\n\n歌声の録音から歌声合成用の楽譜を作ります。\n\nTalvoro 開発者";
    case WindowText::aboutTitle:
      return "Talvoro について";
    case WindowText::registerSyllableEdit:
      return "音節の登録";
    case WindowText::deleteSyllableEdit:
      return "音節の削除";
    case WindowText::changeLyricEdit:
      return "歌詞の変更";
    case WindowText::moveSyllableEdgeEdit:
      return "音節の境界の移動";
    case WindowText::proposeSyllablesEdit:
      return "音節を自動検出";
    case WindowText::flowLyricsEdit:
      return "歌詞を流し込む";
    case WindowText::clearF0Edit:
      return "Ｆ0→0";
    case WindowText::doubleF0Edit:
      return "Ｆ0→*2";
    case WindowText::halveF0Edit:
      return "Ｆ0→/2";
    case WindowText::fixOctavesEdit:
      return "オクターブ誤りを補正";
    case WindowText::clearVolumeEdit:
      return "音量→0";
    case WindowText::recalcVolumeEdit:
      return "音量再計算";
    case WindowText::retrackEdit:
      return "Ｆ0の再計算";
    case WindowText::syllablesProposed:
      return "音節を%1個登録しました（短縮%2・省略%3）";
    case WindowText::noSyllablesFound:
      return "音節が見つかりませんでした";
    case WindowText::syllableTableFull:
      return "音節数が1000に達したため一部を登録できませんでした";
    case WindowText::selectionPosition:
      return "選択";
    case WindowText::secondsUnit:
      return "秒";
    case WindowText::pointerTime:
      return "時刻";
    case WindowText::unvoicedPosition:
      return "無声";
    case WindowText::flowDialogTitle:
      return "歌詞を流し込む";
    case WindowText::flowDialogLabel:
      return "歌詞（ひらがな・カタカナ）:";
    case WindowText::flowToTheLast:
      return "%1 秒の音節から最後まで（%2音節）";
    case WindowText::flowToSelectionEnd:
      return "%1 秒の音節から選択範囲の終わりまで（%2音節）";
    case WindowText::noSyllablesInSelection:
      return "選択範囲に音節がありません";
    case WindowText::unsungMoraeQuestion:
      return "次の歌詞は歌えません（かなではありません）: %1\n\nこれらを飛ばして流し込みますか？";
    case WindowText::lyricsFlowed:
      return "歌詞を%1音節に入れました（入らなかった歌詞%2・歌詞のない音節%3）";
    case WindowText::noSyllables:
      return "音節がありません";
    case WindowText::startupPathTooLong:
      return "コマンドラインのパスが長すぎます (255バイトまで)。\nファイルを開かずに起動します。";
    case WindowText::fileMenu:
      return "ファイル(&F)";
    case WindowText::editMenu:
      return "編集(&E)";
    case WindowText::helpMenu:
      return "ヘルプ(&H)";
    case WindowText::openProjectItem:
      return "開く(&O)";
    case WindowText::saveProjectItem:
      return "保存(&S)";
    case WindowText::saveProjectAsItem:
      return "名前を付けて保存(&N)";
    case WindowText::openWaveItem:
      return "waveを開く(&W)";
    case WindowText::exportVsqItem:
      return "vsq出力…(&V)";
    case WindowText::exportSmfItem:
      return "smf出力…(&M)";
    case WindowText::smfLyricsItem:
      return "SMFに歌詞を含める";
    case WindowText::exportUstxItem:
      return "USTXに書き出す…";
    case WindowText::exportMusicXmlItem:
      return "MusicXMLに書き出す…";
    case WindowText::exportLabelsItem:
      return "ラベルを書き出す…";
    case WindowText::chooseTempoItem:
      return "テンポ…";
    case WindowText::recentFilesItem:
      return "最近使ったファイル(&R)";
    case WindowText::exitProgramItem:
      return "終了(&X)";
    case WindowText::undoItem:
      return "元に戻す(&U)";
    case WindowText::redoItem:
      return "やり直し(&Y)";
    case WindowText::clearF0Item:
      return "Ｆ0→0 (&F)";
    case WindowText::doubleF0Item:
      return "Ｆ0→*2(&B)";
    case WindowText::halveF0Item:
      return "Ｆ0→/2(&D)";
    case WindowText::fixOctavesItem:
      return "オクターブ誤りを補正(&O)";
    case WindowText::clearVolumeItem:
      return "音量→0(&P)";
    case WindowText::recalcVolumeItem:
      return "音量再計算(&R)";
    case WindowText::autoSyllablesItem:
      return "音節を自動検出";
    case WindowText::flowLyricsItem:
      return "歌詞を流し込む…";
    case WindowText::showNotesItem:
      return "音符を表示";
    case WindowText::aboutItem:
      return "バージョン情報(&A)";
    case WindowText::waveViewLabel:
      return "音波";
    case WindowText::syllableViewLabel:
      return "音節";
    case WindowText::f0ViewLabel:
      return "F0(Hz)";
    case WindowText::volumeViewLabelFirst:
      return "音";
    case WindowText::volumeViewLabelSecond:
      return "量";
    case WindowText::lyricBoxLabel:
      return "発音";
    case WindowText::f0MinimumLabel:
      return "最小";
    case WindowText::f0MaximumLabel:
      return "最大";
    case WindowText::count:
      break;
  }
  return "";
}

}  // namespace talvoro::ui
