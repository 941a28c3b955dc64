#pragma once
// A single-line edit box that, like an edit control without horizontal
// scrolling, refuses typed or pasted text that would not fit its width. The
// undo and redo keys are left to the window: they take back document edits
// even while the box has the focus.

#include <QLineEdit>
#include <QValidator>

namespace talvoro::ui {

class FittingLineEdit;

class FitsWidthValidator : public QValidator {
 public:
  explicit FitsWidthValidator(const FittingLineEdit& edit) : edit_(edit) {}
  State validate(QString& input, int& position) const override;

 private:
  const FittingLineEdit& edit_;
};

class FittingLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit FittingLineEdit(QWidget* parent);

  // Whether `text` fits the visible text area at the current font.
  bool fits(const QString& text) const;

 protected:
  bool event(QEvent* event) override;

 private:
  FitsWidthValidator validator_{*this};
};

}  // namespace talvoro::ui
