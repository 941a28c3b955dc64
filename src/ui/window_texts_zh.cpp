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
    case WindowText::count:
      break;
  }
  return "";
}

}  // namespace talvoro::ui
