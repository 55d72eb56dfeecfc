#pragma once

#include <QFileInfo>
#include <QStringList>
#include <QTextEdit>

#include <memory>

#include "chat/spellchecker.h"

class QAction;

// The chat panel's message input: Return or Enter and Tab become signals
// (Ctrl+Return starts a new line), one dropped local file shows as an
// attachment (file-type icon and name) that blocks typing until Backspace,
// Delete or the menu's "Delete" removes it, the height follows the text
// between 31 and 60 pixels, and the context menu offers spelling
// suggestions for a misspelt word under the caret. The panel installs it as
// its own event filter. GUI thread.
class CustomTextEdit : public QTextEdit {
  Q_OBJECT
 public:
  static constexpr int kMinimumHeight = 31;
  static constexpr int kMaximumHeight = 60;

  explicit CustomTextEdit(QWidget *parent = nullptr);
  ~CustomTextEdit() override;

  bool hasAttachment() const { return m_hasAttachment; }
  // Shows the file as the attachment.
  void showAttachment(const QString &filePath);
  // The height for a document height: rounded, then kept in 31..60.
  static int heightFor(qreal documentHeight);
  // The context menu as showContextMenu builds it (the caller deletes it).
  QMenu *buildContextMenu();

  bool eventFilter(QObject *watched, QEvent *event) override;

 signals:
  // Old height minus new height, in pixels.
  void textEditHeightChanged(float heightChange);
  void sig_FileDropped(QFileInfo file);
  void sig_EnterKeyPress();
  void sig_TabKeyPress();
  void sig_selectedFileRemoved();
  // Emitted before the height is adjusted.
  void sig_textChanged();

 public slots:
  void on_textChanged();
  void showContextMenu(const QPoint &point);
  void onCorrectSpelling(QAction *action);
  void deleteFileFromTextEdit();

 protected:
  void dropEvent(QDropEvent *event) override;

 private:
  void removeAttachment();

  std::unique_ptr<SpellChecker> m_spellChecker;
  QStringList m_suggestions;
  bool m_hasAttachment = false;
};
