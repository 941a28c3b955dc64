#include "ui/main_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace talvoro::ui {

namespace {

const std::vector<MenuPopup> japaneseMenu = {
    {"ファイル(&F)",
     {{menu::openProject, "開く(&O)"},
      {menu::saveProject, "保存(&S)"},
      {menu::saveProjectAs, "名前を付けて保存(&N)"},
      {},
      {menu::openWave, "waveを開く(&W)"},
      {},
      {menu::exportVsq, "vsq出力…(&V)"},
      {menu::exportSmf, "smf出力…(&M)"},
      {menu::smfLyrics, "SMFに歌詞を含める"},
      {menu::exportUstx, "USTXに書き出す…"},
      {menu::exportMusicXml, "MusicXMLに書き出す…"},
      {menu::exportLabels, "ラベルを書き出す…"},
      {menu::chooseTempo, "テンポ…"},
      {},
      {menu::recentFiles, "最近使ったファイル(&R)"},
      {},
      {menu::exitProgram, "終了(&X)"}}},
    {"編集(&E)",
     {{menu::undo, "元に戻す(&U)"},
      {menu::redo, "やり直し(&Y)"},
      {},
      {menu::clearF0, "Ｆ0→0 (&F)"},
      {menu::doubleF0, "Ｆ0→*2(&B)"},
      {menu::halveF0, "Ｆ0→/2(&D)"},
      {menu::fixOctaves, "オクターブ誤りを補正(&O)"},
      {},
      {menu::clearVolume, "音量→0(&P)"},
      {menu::recalcVolume, "音量再計算(&R)"},
      {},
      {menu::autoSyllables, "音節を自動検出"},
      {menu::flowLyrics, "歌詞を流し込む…"},
      {},
      {menu::showNotes, "音符を表示"}}},
    {"ヘルプ(&H)", {{menu::about, "バージョン情報(&A)"}}},
};

const std::vector<MenuPopup> chineseMenu = {
    {"文件(&F)",
     {{menu::openProject, "打开(&O)..."},
      {menu::saveProject, "保存(&S)"},
      {menu::saveProjectAs, "另存为(&A)"},
      {},
      {menu::openWave, "打开波形声音(&W)"},
      {},
      {menu::exportVsq, "vsq输出…(&V)"},
      {menu::exportSmf, "smf输出…(&M)"},
      {menu::smfLyrics, "SMF中包含歌词"},
      {menu::exportUstx, "导出为USTX…"},
      {menu::exportMusicXml, "导出为MusicXML…"},
      {menu::exportLabels, "导出标签…"},
      {menu::chooseTempo, "速度…"},
      {},
      {menu::recentFiles, "最近的文件(&R)"},
      {},
      {menu::exitProgram, "退出(&X)"}}},
    {"编辑(&E)",
     {{menu::undo, "撤销(&U)"},
      {menu::redo, "重做(&Y)"},
      {},
      {menu::clearF0, "F0→0 (&F)"},
      {menu::doubleF0, "F0→*2(&B)"},
      {menu::halveF0, "F0→/2(&D)"},
      {menu::fixOctaves, "修正八度错误(&O)"},
      {},
      {menu::clearVolume, "音量→0(&P)"},
      {menu::recalcVolume, "重新计算音量(&R)"},
      {},
      {menu::autoSyllables, "自动检测音节"},
      {menu::flowLyrics, "填入歌词…"},
      {},
      {menu::showNotes, "显示音符"}}},
    {"帮助(&H)", {{menu::about, "关于(&A)"}}},
};

}  // namespace

const std::vector<MenuPopup>& mainMenuPopups(UiLanguage language) {
  return language == UiLanguage::simplifiedChinese ? chineseMenu : japaneseMenu;
}

std::map<int, QAction*> buildMainMenu(QMenuBar& bar, UiLanguage language) {
  std::map<int, QAction*> actions;
  for (const MenuPopup& popup : mainMenuPopups(language)) {
    QMenu* menu = bar.addMenu(QString::fromUtf8(popup.caption));
    for (const MenuEntry& entry : popup.entries) {
      if (entry.id == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromUtf8(entry.caption));
      action->setData(entry.id);
      actions[entry.id] = action;
    }
  }
  return actions;
}

}  // namespace talvoro::ui
