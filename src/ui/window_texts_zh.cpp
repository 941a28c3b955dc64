// The window's own texts in its Simplified Chinese menu.
#include "ui/window_texts.h"

namespace talvoro::ui {

const char* chineseWindowText(WindowText text) {
  switch (text) {
    case WindowText::openProjectTitle:
      return "打开文件";
    case WindowText::openRecordingTitle:
      return "读入WAVE";
    case WindowText::movedRecordingTitle:
      return "打开WAVE文件";
    case WindowText::saveProjectTitle:
      return "保存文件";
    case WindowText::exportVsqTitle:
      return "输出VSQ文件";
    case WindowText::exportSmfTitle:
      return "输出SMF文件";
    case WindowText::exportUstxTitle:
      return "输出USTX文件";
    case WindowText::exportMusicXmlTitle:
      return "输出MusicXML文件";
    case WindowText::exportLabelsTitle:
      return "输出标签文件";
    case WindowText::recordingFilesFilter:
      return "音频文件";
    case WindowText::tempoTitle:
      return "速度";
    case WindowText::tempoLabel:
      return "速度:";
    case WindowText::tempoAutomatic:
      return "自动求出";
    case WindowText::tempoFound:
      return "找到的速度: %1 BPM（%2 个音符起点中有 %3 个在十六分音符网格上）";
    case WindowText::tempoNotFound:
      return "找不到稳定的速度（%1 个音符起点），将使用 %2 BPM";
    case WindowText::undoVerb:
      return "撤销";
    case WindowText::redoVerb:
      return "重做";
    case WindowText::unsungLyric:
      return "以下字符无法演唱（不是假名）: %1\n\n请用平假名或片假名输入歌词";
    case WindowText::trackingPitch:
      return "正在计算基本周期…";
    case WindowText::exportWritten:
      return "已写出 %1";
    case WindowText::exportNotWritten:
      return "无法写出 %1";
    case WindowText::missingRecentFile:
      return "找不到文件，已从最近的文件中删除:\n";
    case WindowText::pathTooLong:
      return "文件名太长\n(请选择255字节以内的路径)";
    case WindowText::saveChangesQuestion:
      return "是否保存更改？";
    case WindowText::saveButton:
      return "保存";
    case WindowText::discardButton:
      return "不保存";
    case WindowText::cancelButton:
      return "取消";
    case WindowText::recoverQuestion:
      return "上次有未保存的更改。要恢复吗？";
    case WindowText::recoveryNotWritten:
      return "无法写入恢复文件: ";
    case WindowText::floorNotNumber:
      return "最小值「%1」不是数字";
    case WindowText::ceilingNotNumber:
      return "最大值「%1」不是数字";
    case WindowText::floorTooLow:
      return "最小值须不低于%1（采样率%2的1/10000）";
    case WindowText::ceilingTooHigh:
      return "最大值须低于%1（采样率%2的一半）";
    case WindowText::floorNotBelowCeiling:
      return "最小值(%1)须小于最大值(%2)";
    case WindowText::zoomInButton:
      return "＋";
    case WindowText::zoomOutButton:
      return "－";
    case WindowText::playBeforeButton:
      return "之前";
    case WindowText::playSelectionButton:
      return "播放";
    case WindowText::playAfterButton:
      return "之后";
    case WindowText::stopButton:
      return "停止";
    case WindowText::registerButton:
      return "登记";
    case WindowText::deleteButton:
      return "删除";
    case WindowText::retrackButton:
      return "重算";
    case WindowText::followCheck:
      return "跟随";
    case WindowText::clearF0Question:
      return "将所选范围的F0值设为0\n\n确定吗？";
    case WindowText::clearVolumeQuestion:
      return "将所选范围的音量值设为0\n\n确定吗？";
    case WindowText::doubleF0Question:
      return "将所选范围的F0值加倍\n(升高八度)\n\n确定吗？";
    case WindowText::halveF0Question:
      return "将所选范围的F0值减半\n(降低八度)\n\n确定吗？";
    case WindowText::recomputeVolumeQuestion:
      return "重新计算音量\n\n确定吗？";
    case WindowText::octaveCheckQuestion:
      return "修正所选范围内F0的八度错误\n(未选择时为全部)\n\n确定吗？";
    case WindowText::noOctaveErrors:
      return "未发现八度错误";
    case WindowText::octaveErrorsMended:
      return "已修正 %1 段中的 %2 帧";
    case WindowText::notARecording:
      return "不是本程序能读取的录音文件 (WAV, FLAC, AIFF, Ogg, Opus, MP3):\n%1";
    case WindowText::aboutText:
      return "Talvoro %1\n\n从歌声录音制作歌声合成用的乐谱。\n\nTalvoro 开发者";
    case WindowText::aboutTitle:
      return "关于 Talvoro";
    case WindowText::registerSyllableEdit:
      return "登记音节";
    case WindowText::deleteSyllableEdit:
      return "删除音节";
    case WindowText::changeLyricEdit:
      return "修改歌词";
    case WindowText::moveSyllableEdgeEdit:
      return "移动音节边界";
    case WindowText::proposeSyllablesEdit:
      return "自动检测音节";
    case WindowText::flowLyricsEdit:
      return "填入歌词";
    case WindowText::clearF0Edit:
      return "F0→0";
    case WindowText::doubleF0Edit:
      return "F0→*2";
    case WindowText::halveF0Edit:
      return "F0→/2";
    case WindowText::fixOctavesEdit:
      return "修正八度错误";
    case WindowText::clearVolumeEdit:
      return "音量→0";
    case WindowText::recalcVolumeEdit:
      return "重新计算音量";
    case WindowText::retrackEdit:
      return "重新计算F0";
    case WindowText::syllablesProposed:
      return "已登记%1个音节（缩短%2・省略%3）";
    case WindowText::noSyllablesFound:
      return "未找到音节";
    case WindowText::syllableTableFull:
      return "音节数已达1000，部分音节未能登记";
    case WindowText::selectionPosition:
      return "选择";
    case WindowText::secondsUnit:
      return "秒";
    case WindowText::pointerTime:
      return "时间";
    case WindowText::unvoicedPosition:
      return "清音";
    case WindowText::flowDialogTitle:
      return "填入歌词";
    case WindowText::flowDialogLabel:
      return "歌词（平假名・片假名）:";
    case WindowText::flowToTheLast:
      return "从 %1 秒的音节到最后（%2个音节）";
    case WindowText::flowToSelectionEnd:
      return "从 %1 秒的音节到选择范围的结尾（%2个音节）";
    case WindowText::noSyllablesInSelection:
      return "选择范围内没有音节";
    case WindowText::unsungMoraeQuestion:
      return "以下歌词无法演唱（不是假名）: %1\n\n跳过这些歌词并填入吗？";
    case WindowText::lyricsFlowed:
      return "已将歌词填入%1个音节（未填入的歌词%2・没有歌词的音节%3）";
    case WindowText::noSyllables:
      return "没有音节";
    case WindowText::startupPathTooLong:
      return "命令行中的路径太长 (最多255字节)。\n将不打开文件启动。";
    case WindowText::fileMenu:
      return "文件(&F)";
    case WindowText::editMenu:
      return "编辑(&E)";
    case WindowText::helpMenu:
      return "帮助(&H)";
    case WindowText::openProjectItem:
      return "打开(&O)...";
    case WindowText::saveProjectItem:
      return "保存(&S)";
    case WindowText::saveProjectAsItem:
      return "另存为(&A)";
    case WindowText::openWaveItem:
      return "打开波形声音(&W)";
    case WindowText::exportVsqItem:
      return "vsq输出…(&V)";
    case WindowText::exportSmfItem:
      return "smf输出…(&M)";
    case WindowText::smfLyricsItem:
      return "SMF中包含歌词";
    case WindowText::exportUstxItem:
      return "导出为USTX…";
    case WindowText::exportMusicXmlItem:
      return "导出为MusicXML…";
    case WindowText::exportLabelsItem:
      return "导出标签…";
    case WindowText::chooseTempoItem:
      return "速度…";
    case WindowText::recentFilesItem:
      return "最近的文件(&R)";
    case WindowText::exitProgramItem:
      return "退出(&X)";
    case WindowText::undoItem:
      return "撤销(&U)";
    case WindowText::redoItem:
      return "重做(&Y)";
    case WindowText::clearF0Item:
      return "F0→0 (&F)";
    case WindowText::doubleF0Item:
      return "F0→*2(&B)";
    case WindowText::halveF0Item:
      return "F0→/2(&D)";
    case WindowText::fixOctavesItem:
      return "修正八度错误(&O)";
    case WindowText::clearVolumeItem:
      return "音量→0(&P)";
    case WindowText::recalcVolumeItem:
      return "重新计算音量(&R)";
    case WindowText::autoSyllablesItem:
      return "自动检测音节";
    case WindowText::flowLyricsItem:
      return "填入歌词…";
    case WindowText::showNotesItem:
      return "显示音符";
    case WindowText::aboutItem:
      return "关于(&A)";
    case WindowText::waveViewLabel:
      return "声波";
    case WindowText::syllableViewLabel:
      return "音节";
    case WindowText::f0ViewLabel:
      return "F0(Hz)";
    case WindowText::volumeViewLabelFirst:
      return "音";
    case WindowText::volumeViewLabelSecond:
      return "量";
    case WindowText::lyricBoxLabel:
      return "发音";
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
