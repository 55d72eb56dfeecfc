// The chat input and its spell checking: the dictionary's encoding, red
// underlines for misspelt words but not for web addresses, the keys that
// send, the input's height, the dropped file, and the spelling suggestions
// of the context menu.

#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "chat/highlighter.h"
#include "chat/spellchecker.h"
#include "chatwindows/customtextedit.h"
#include "shell/apppaths.h"
#include "testsupport.h"

namespace {

// The words of the document underlined in red.
QStringList underlined(QTextDocument *document) {
  // Syntax highlighters put their formats in each block's layout, not in the document's character
  // formats, so the search reads layout()->formats(). A range's start counts from the beginning of
  // its own block, which is why the word is cut from block.text() and not from the whole text.
  QStringList words;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
      if (range.format.underlineStyle() == QTextCharFormat::SingleUnderline &&
          range.format.underlineColor() == QColor("red"))
        words << block.text().mid(range.start, range.length);
  return words;
}

// The bytes are flushed when the local QFile is destroyed on return, so a caller may open the path
// straight afterwards.
void writeFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads the columns with QFETCH.
class ChatInputTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before the other slots, and a failure here keeps them from running. The
  // folder must be set first because the shipped dictionary's path is looked up on the next line
  // and again in later tests.
  void initTestCase() {
    // The dictionary the build places beside the program.
    AppPaths::setProgramFolder(TestSupport::binDir());
    QVERIFY(QFile::exists(SpellChecker::shippedDictionaryPath() + ".dic"));
  }

  void dictionaryEncoding_data() {
    QTest::addColumn<QByteArray>("affix");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("UTF-8 on the third line") << QByteArray("# words\nTRY abc\nSET UTF-8\n") << "UTF-8";
    // The name comes back as the affix file spells it, "utf-8" and not "UTF-8", so the spelling
    // check in the test compares without regard to case.
    QTest::newRow("lower case") << QByteArray("set utf-8\n") << "utf-8";
    // Without a SET line the encoding falls back to ISO8859-1.
    QTest::newRow("none") << QByteArray("TRY abc\n") << "ISO8859-1";
  }

  void dictionaryEncoding() {
    QFETCH(QByteArray, affix);
    QFETCH(QString, encoding);
    QTemporaryDir dir;
    writeFile(dir.filePath("d.aff"), affix);
    // The word list is UTF-8 in every row, whatever the affix file declares. Its é is the two
    // bytes C3 A9; under ISO8859-1 the checker asks with the single byte E9, so "café" is found
    // only in the two UTF-8 rows. The leading 1 is the word count that opens a .dic file.
    writeFile(dir.filePath("d.dic"), QString("1\ncafé\n").toUtf8());
    SpellChecker checker(dir.filePath("d"), QString());
    QCOMPARE(checker.dictionaryEncoding(), encoding);
    // Words cross in the dictionary's encoding.
    QCOMPARE(checker.spell(QString("café")), encoding.compare("UTF-8", Qt::CaseInsensitive) == 0);
  }

  void userDictionary() {
    QTemporaryDir dir;
    writeFile(dir.filePath("words.txt"), "plixish\n");
    SpellChecker withWords(SpellChecker::shippedDictionaryPath(), dir.filePath("words.txt"));
    QVERIFY(withWords.spell("plixish"));
    // The expectation has to be set before the constructor runs, since the warning is raised
    // there. The test also fails if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("User dictionary in .*missing.txt.* could not be opened"));
    SpellChecker missing(SpellChecker::shippedDictionaryPath(), dir.filePath("missing.txt"));
    // This also shows that the shipped dictionary does not know "plixish", so the acceptance above
    // came from words.txt. A missing user list still leaves the shipped dictionary working, as the
    // suggestion below shows.
    QVERIFY(!missing.spell("plixish"));
    QVERIFY(missing.suggest("speling").contains("spelling"));
  }

  void underlines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("misspelt word") << "the meeting starts tomorow" << QStringList{"tomorow"};
    QTest::newRow("address with scheme") << "see https://www.example.com/agenda?x=1 now" << QStringList();
    QTest::newRow("address without scheme") << "see example.org and www.plix.example.com" << QStringList();
    // The second line is a block of its own, so "teh" must be marked from position 0 of that
    // block. A run of underscores is not a word to check.
    QTest::newRow("underscores only, then a line") << "____\nteh plan" << QStringList{"teh"};
    QTest::newRow("apostrophe") << "don't wory" << QStringList{"wory"};
  }

  void underlines() {
    QFETCH(QString, text);
    QFETCH(QStringList, marked);
    QTextDocument document;
    Highlighter highlighter(&document);
    document.setPlainText(text);
    // Highlights at once, so the formats can be read without waiting for the event loop.
    highlighter.rehighlight();
    QCOMPARE(underlined(&document), marked);
  }

  // The height is kept within 31 to 60. Between those bounds a fraction goes up to a whole pixel,
  // as 45.5 gives 46.
  void heights_data() {
    QTest::addColumn<qreal>("documentHeight");
    QTest::addColumn<int>("height");
    QTest::newRow("12.4") << 12.4 << 31;
    QTest::newRow("30") << 30.0 << 31;
    QTest::newRow("31") << 31.0 << 31;
    QTest::newRow("45.5") << 45.5 << 46;
    QTest::newRow("60") << 60.0 << 60;
    QTest::newRow("200") << 200.0 << 60;
  }

  void heights() {
    QFETCH(qreal, documentHeight);
    QFETCH(int, height);
    QCOMPARE(CustomTextEdit::heightFor(documentHeight), height);
  }

  // Growing and shrinking back report the change; the same height nothing.
  void heightFollowsText() {
    CustomTextEdit edit;
    // Starting at the minimum height of 31 means that a single line changes nothing and the first
    // count stays 0.
    edit.setGeometry(0, 0, 220, 31);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QSignalSpy changed(&edit, &CustomTextEdit::textEditHeightChanged);
    edit.setPlainText("one");
    QCOMPARE(changed.count(), 0);
    edit.setPlainText("one\ntwo\nthree");
    QCOMPARE(changed.count(), 1);
    // The signal carries the old height minus the new one, so growth is negative. Growing from 31
    // to 60 would report -29, and 31 - (-29) gives 60 again; shrinking back reports the same
    // amount as a positive number.
    const float grew = changed.at(0).at(0).toFloat();
    QVERIFY(grew < 0);
    QCOMPARE(edit.height(), 31 - int(grew));
    edit.setPlainText("one");
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toFloat(), -grew);
    QCOMPARE(edit.height(), 31);
  }

  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("enters");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("text");
    QTest::newRow("Return sends") << int(Qt::Key_Return) << 0 << 1 << 0 << "hi";
    // Keypad keys arrive with KeypadModifier set, so sending must not depend on there being no
    // modifiers at all.
    QTest::newRow("keypad Enter sends") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << 0 << "hi";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << 0 << 1 << "hi";
    // The filter inserts this line break itself yet reports the key as not consumed, since neither
    // signal is emitted.
    QTest::newRow("Ctrl+Return: new line") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0 << 0 << "hi\n";
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 0 << 0 << "hi";
    QTest::newRow("Ctrl+keypad Enter") << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << 0
                                       << 0 << "hi";
  }

  void keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, enters);
    QFETCH(int, tabs);
    QFETCH(QString, text);
    CustomTextEdit edit;
    edit.installEventFilter(&edit);
    edit.setPlainText("hi");
    // setPlainText leaves the caret at the start; without this move the line break of Ctrl+Return
    // would give "\nhi".
    edit.moveCursor(QTextCursor::End);
    QSignalSpy enter(&edit, &CustomTextEdit::sig_EnterKeyPress);
    QSignalSpy tab(&edit, &CustomTextEdit::sig_TabKeyPress);
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    // The filter is called directly to get at its return value. An unconsumed key therefore goes
    // no further to the widget's own key handling, which is why Shift+Return leaves "hi" unchanged
    // here.
    const bool consumed = edit.eventFilter(&edit, &press);
    QCOMPARE(enter.count(), enters);
    QCOMPARE(tab.count(), tabs);
    QCOMPARE(consumed, enters + tabs > 0);
    QCOMPARE(edit.toPlainText(), text);
  }

  // Only the first of several dropped files is shown; it blocks typing
  // until Delete removes it.
  void droppedFile() {
    QTemporaryDir dir;
    QStringList paths;
    for (const char *name : {"agenda.pdf", "notes.txt", "plan.xlsx"}) {
      paths << dir.filePath(name);
      writeFile(paths.last(), "x");
    }
    // dropEvent is protected in the base class; the using declaration makes it public so that the
    // test can deliver a drop by hand.
    struct DropTarget : CustomTextEdit {
      using CustomTextEdit::dropEvent;
    } edit;
    edit.installEventFilter(&edit);
    QSignalSpy dropped(&edit, &CustomTextEdit::sig_FileDropped);
    QSignalSpy removed(&edit, &CustomTextEdit::sig_selectedFileRemoved);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1]), QUrl::fromLocalFile(paths[2])});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    edit.dropEvent(&drop);
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).value<QFileInfo>().fileName(), QString("agenda.pdf"));
    QVERIFY(edit.hasAttachment());
    // Only the end is compared, because the file's picture can take up a character of the plain
    // text too.
    QVERIFY(edit.toPlainText().endsWith("agenda.pdf"));
    QVERIFY(edit.toHtml().contains("qrc:/Images/images/fileImagesWin/"));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    // True means the filter swallowed the letter, so it never reaches the text.
    QVERIFY(edit.eventFilter(&edit, &letter));
    QVERIFY(edit.toPlainText().endsWith("agenda.pdf"));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QVERIFY(edit.eventFilter(&edit, &del));
    QCOMPARE(removed.count(), 1);
    QVERIFY(!edit.hasAttachment());
    QCOMPARE(edit.toPlainText(), QString());
  }

  // Suggestions for the misspelt word under the caret, never with an
  // attachment; choosing one replaces the word.
  void spellingSuggestions() {
    CustomTextEdit edit;
    edit.setPlainText("plesae join");
    QTextCursor caret = edit.textCursor();
    // Position 2 lies inside "plesae", which covers 0 to 6. The word is found from the caret
    // alone, with nothing selected.
    caret.setPosition(2);
    edit.setTextCursor(caret);
    // The caller owns the menu. This one stays alive to the end of the test, as its entries are
    // counted again below.
    std::unique_ptr<QMenu> menu(edit.buildContextMenu());
    QAction *choice = nullptr;
    for (QAction *action : menu->actions())
      if (action->text() == "please") choice = action;
    QVERIFY(choice);
    choice->trigger();
    QCOMPARE(edit.toPlainText(), QString("please join"));
    // The replacement is as long as the misspelt word, so "join" still starts at 7 and position 8
    // falls inside it.
    caret.setPosition(8);
    edit.setTextCursor(caret);
    // A word spelt right gets the standard entries only.
    QVERIFY(std::unique_ptr<QMenu>(edit.buildContextMenu())->actions().size() < menu->actions().size());
    edit.showAttachment("/tmp/report.pdf");
    std::unique_ptr<QMenu> attachmentMenu(edit.buildContextMenu());
    for (QAction *action : attachmentMenu->actions()) {
      QVERIFY(action->text() != "please");
      // Menu labels may carry mnemonics and shortcuts, hence contains() and not equality. With an
      // attachment shown, copying and pasting must be disabled.
      if (action->text().contains("Paste") || action->text().contains("Copy")) QVERIFY(!action->isEnabled());
    }
  }
};

// Creates the application object that the widgets need before any of them is built, then runs the
// slots.
QTEST_MAIN(ChatInputTest)
#include "tst_chatinput.moc"
