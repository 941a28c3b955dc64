#include "ui/tempo_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

#include "export/tempo.h"
#include "ui/window_texts.h"

namespace talvoro::ui {
namespace {

constexpr auto settingsKey = "export/tempo";
// loadTempoSetting() passes this word to parseTempoChoice(), so the two have to agree on it.
constexpr auto automaticText = "auto";

// The program's settings (ui/program_settings.h).
QSettings userSettings() { return QSettings(); }

}  // namespace

TempoChoice loadTempoSetting() {
  const QString text = userSettings().value(QString::fromLatin1(settingsKey)).toString();
  return parseTempoChoice(text.toStdString()).value_or(TempoChoice{});
}

void saveTempoSetting(const TempoChoice& choice) {
  // An automatic choice is saved as the word alone, so its bpm value is not kept.
  const std::string text = choice.automatic ? std::string(automaticText) : tempoText(choice.bpm);
  userSettings().setValue(QString::fromLatin1(settingsKey), QString::fromStdString(text));
}

QString tempoSearchText(const ResolvedTempo& tempo, UiLanguage language) {
  if (!tempo.search) return {};
  const TempoSearchResult& search = *tempo.search;
  const QString bpm = QString::fromStdString(tempoText(search.bpm));
  const QString fallback = QString::fromStdString(tempoText(scoreQuartersPerMinute));
  const QString onGrid = QString::number(search.onGrid);
  const QString onsets = QString::number(search.onsets);
  if (search.found) return windowText(WindowText::tempoFound, language).arg(bpm, onsets, onGrid);
  return windowText(WindowText::tempoNotFound, language).arg(onsets, fallback);
}

TempoDialog::TempoDialog(QWidget* parent, UiLanguage language, const TempoChoice& current,
                         VoiceProject* project)
    : QDialog(parent), language_(language), project_(project) {
  setWindowTitle(windowText(WindowText::tempoTitle, language));
  bpm_ = new QDoubleSpinBox(this);
  bpm_->setRange(slowestTempoBpm, fastestTempoBpm);
  bpm_->setDecimals(2);
  bpm_->setSuffix(QStringLiteral(" BPM"));
  bpm_->setValue(current.automatic ? scoreQuartersPerMinute : current.bpm);
  automatic_ = new QCheckBox(windowText(WindowText::tempoAutomatic, language), this);
  automatic_->setChecked(current.automatic);
  found_ = new QLabel(this);
  found_->setWordWrap(true);

  auto* form = new QFormLayout;
  form->addRow(windowText(WindowText::tempoLabel, language), bpm_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  // The dialog takes the size its contents ask for, so that it grows with the
  // explanation of the automatic tempo and shrinks when it goes.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(form);
  layout->addWidget(automatic_);
  layout->addWidget(found_);
  layout->addWidget(buttons);
  connect(automatic_, &QCheckBox::toggled, this, &TempoDialog::showAutomatic);
  showAutomatic(current.automatic);
}

// In automatic mode the number left in the disabled box is ignored and the default tempo is
// returned with the flag.
TempoChoice TempoDialog::choice() const {
  return {automatic_->isChecked(),
          automatic_->isChecked() ? scoreQuartersPerMinute : bpm_->value()};
}

void TempoDialog::showAutomatic(bool automatic) {
  bpm_->setEnabled(!automatic);
  found_->setVisible(automatic && project_ != nullptr);
  // The search runs right here each time the box is ticked, so the dialog waits until it is done.
  // Without a project there is nothing to search and the label stays hidden.
  if (automatic && project_ != nullptr) {
    found_->setText(
        tempoSearchText(resolveTempo(*project_, {true, scoreQuartersPerMinute}), language_));
  }
}

}  // namespace talvoro::ui
