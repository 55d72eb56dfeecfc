/*
 * Turns key presses, drops and edits in the message input into signals, and keeps one central
 * piece of state: whether the text stands for an attachment. The key filter and the context menu
 * branch on that flag. Edits run through on_textChanged, which clears the flag and fits the
 * height, so code that fills the field with an attachment has to set the flag after its last edit.
 * Misspelt words travel from buildContextMenu to onCorrectSpelling through the stored suggestion
 * list.
 */
#include "chatwindows/customtextedit.h"

#include <QActionGroup>
#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

#include "shell/utilities.h"

namespace {

constexpr char kMenuStyle[] =
    "QMenu{background-color: white; border: 1px solid black;}"
    "QMenu::item{color: black; background-color: white;}"
    "QMenu::item:selected{background-color: rgb(128, 128, 128);}"
    "QMenu::item:disabled{color: rgb(128, 128, 128);}";

bool containsAny(const QString &text, std::initializer_list<const char *> parts) {
  for (const char *part : parts)
    if (text.contains(part, Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

CustomTextEdit::CustomTextEdit(QWidget *parent)
    : QTextEdit(parent), m_spellChecker(std::make_unique<SpellChecker>(SpellChecker::shippedDictionaryPath(), QString())) {
  // With this policy a right click emits customContextMenuRequested instead of opening the
  // standard menu, which lets showContextMenu supply its own.
  setContextMenuPolicy(Qt::CustomContextMenu);
  // Neither a click nor Tab moves the keyboard focus here.
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QWidget::customContextMenuRequested, this, &CustomTextEdit::showContextMenu);
  connect(this, &QTextEdit::textChanged, this, &CustomTextEdit::on_textChanged);
}

CustomTextEdit::~CustomTextEdit() = default;

bool CustomTextEdit::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress) return QTextEdit::eventFilter(watched, event);
  auto *key = static_cast<QKeyEvent *>(event);
  // The mask drops the keypad modifier. Enter on the numeric keypad carries it and would otherwise
  // not count as a plain Enter.
  const Qt::KeyboardModifiers modifiers =
      key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier) {
    emit sig_TabKeyPress();
    return true;
  }
  if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
    emit sig_EnterKeyPress();
    return true;
  }
  // Without an attachment the key goes on to normal handling; Ctrl+Return only gets its line break
  // inserted first.
  if (!m_hasAttachment) {
    if (QKeySequence(int(modifiers) | key->key()).toString() == "Ctrl+Return") insertPlainText("\r");
    return QTextEdit::eventFilter(watched, event);
  }
  if ((key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) && modifiers == Qt::NoModifier)
    removeAttachment();
  else if (key->key() == Qt::Key_A)
    selectAll();
  // Other keys are swallowed here, so typing cannot mix with the attachment's icon and name.
  return true;
}

// The field is emptied before the signal, so a receiver already finds no attachment and no text.
void CustomTextEdit::removeAttachment() {
  m_hasAttachment = false;
  clear();
  emit sig_selectedFileRemoved();
}

void CustomTextEdit::dropEvent(QDropEvent *event) {
  QStringList paths;
  if (event->mimeData()->hasUrls())
    for (const QUrl &url : event->mimeData()->urls())
      if (url.isLocalFile()) paths << url.toLocalFile();
  if (paths.isEmpty()) return;
  // Only the first local file counts, and it is shown before the signal so that hasAttachment() is
  // already true for receivers.
  showAttachment(paths.first());
  emit sig_FileDropped(QFileInfo(paths.first()));
  event->acceptProposedAction();
}

void CustomTextEdit::showAttachment(const QString &filePath) {
  // Takes what follows the last slash: "/docs/plan.pdf" gives "plan.pdf".
  const QString fileName = filePath.section('/', -1);
  setPlainText(fileName);
  QTextCursor cursor = textCursor();
  cursor.movePosition(QTextCursor::Start);
  cursor.insertImage("qrc:" + Utilities::getInstance()->getIconStyleFromExtension(fileName, false));
  cursor.movePosition(QTextCursor::End);
  setTextCursor(cursor);
  // Must stay last: setPlainText and insertImage both fire textChanged, whose slot resets the
  // flag.
  m_hasAttachment = true;
}

// For example 30.4 rounds to 30 and gives 31, 45.6 gives 46, and 60 or more gives 60.
int CustomTextEdit::heightFor(qreal documentHeight) {
  const int rounded = int(std::lround(documentHeight));
  if (rounded <= 30) return kMinimumHeight;
  return rounded >= kMaximumHeight ? kMaximumHeight : rounded;
}

void CustomTextEdit::on_textChanged() {
  emit sig_textChanged();
  m_hasAttachment = false;
  const int newHeight = heightFor(document()->size().height());
  if (newHeight == height()) return;
  // Growing gives a negative value: from 31 to 46 pixels emits -15. The signal goes out before the
  // resize, and the position is read after it, so a move made by a directly connected receiver is
  // kept.
  emit textEditHeightChanged(float(height() - newHeight));
  const QPoint position = pos();
  resize(width(), newHeight);
  move(position);
  updateGeometry();
}

QMenu *CustomTextEdit::buildContextMenu() {
  // textCursor() returns a copy, so selecting the word here leaves the visible selection alone.
  QTextCursor caret = textCursor();
  caret.select(QTextCursor::WordUnderCursor);
  const QString word = caret.selectedText();
  QMenu *menu = createStandardContextMenu();
  if (m_hasAttachment) {
    for (QAction *action : menu->actions()) {
      // The entries are found by their English texts, mnemonic included, as in "Cu&t".
      if (containsAny(action->text(), {"Paste", "Copy", "Cu&t", "Undo"})) action->setEnabled(false);
      if (action->text().contains("Delete", Qt::CaseInsensitive))
        connect(action, &QAction::triggered, this, &CustomTextEdit::deleteFileFromTextEdit);
    }
  } else if (!word.isEmpty() && !m_spellChecker->spell(word)) {
    m_suggestions = m_spellChecker->suggest(word);
    menu->addSeparator();
    auto *group = new QActionGroup(menu);
    group->setExclusive(false);
    for (int i = 0; i < m_suggestions.size(); ++i) {
      QAction *action = menu->addAction(m_suggestions.at(i));
      // The index into m_suggestions is what onCorrectSpelling reads back, so the list must stay
      // unchanged while this menu is open.
      action->setData(i);
      group->addAction(action);
    }
    connect(group, &QActionGroup::triggered, this, &CustomTextEdit::onCorrectSpelling);
  }
  menu->setStyleSheet(kMenuStyle);
  return menu;
}

void CustomTextEdit::showContextMenu(const QPoint &point) {
  QMenu *menu = buildContextMenu();
  // exec() returns once the menu has closed; deleting it then also removes the suggestion actions
  // and their group, which are its children.
  menu->exec(mapToGlobal(point));
  delete menu;
}

// The word under the caret is replaced up to the start of the next word;
// the separator that followed it is kept.
void CustomTextEdit::onCorrectSpelling(QAction *action) {
  const int index = action->data().toInt();
  if (index < 0 || index >= m_suggestions.size()) return;
  QTextCursor cursor = textCursor();
  cursor.select(QTextCursor::WordUnderCursor);
  cursor.insertText(m_suggestions.at(index));
  setTextCursor(cursor);
}

void CustomTextEdit::deleteFileFromTextEdit() {
  // On a direct call sender() is null, and just the removal takes place.
  if (auto *action = qobject_cast<QAction *>(sender()))
    disconnect(action, &QAction::triggered, this, &CustomTextEdit::deleteFileFromTextEdit);
  removeAttachment();
}
