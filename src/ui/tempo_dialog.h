#pragma once
// The "テンポ…" dialog and where the window keeps its answer: the tempo of
// every score export, a number of BPM or "自動で求める" (found from the note
// onsets). The choice belongs to the user, not to a project: it is remembered
// between runs with QSettings and never written to the .tlo file.

#include <QDialog>
#include <optional>

#include "export/tempo_choice.h"
#include "ui/ui_language.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;

namespace talvoro {
class VoiceProject;
}

namespace talvoro::ui {

// The last choice saved, 150 BPM when there is none (or it cannot be read).
TempoChoice loadTempoSetting();
void saveTempoSetting(const TempoChoice& choice);

class TempoDialog : public QDialog {
  Q_OBJECT
 public:
  // `project` (may be null) shows what the automatic search finds in it.
  TempoDialog(QWidget* parent, UiLanguage language, const TempoChoice& current,
              VoiceProject* project);

  TempoChoice choice() const;
  QDoubleSpinBox& bpmBox() const { return *bpm_; }
  QCheckBox& automaticBox() const { return *automatic_; }
  QLabel& foundLabel() const { return *found_; }

 private:
  void showAutomatic(bool automatic);

  UiLanguage language_;
  VoiceProject* project_;
  QDoubleSpinBox* bpm_;
  QCheckBox* automatic_;
  QLabel* found_;
};

// What the window says about an automatic tempo: the tempo found and how many
// onsets lie on its grid, or that 150 BPM is used because none was found.
QString tempoSearchText(const ResolvedTempo& tempo, UiLanguage language);

}  // namespace talvoro::ui
