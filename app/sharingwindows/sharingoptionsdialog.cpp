/*
 * Lets the user pick a monitor or an application window from a grid of live thumbnails and reports
 * the pick by a signal. on_refreshIcons() gathers the candidates into m_items and then rebuilds
 * the tiles from them, on a timer and whenever the monitors change. A click on a tile only moves
 * the table's current cell; the cell change then leads to select(), which stores the id and type,
 * so mouse and keyboard share one path. The share buttons, Space and Return end in confirm(). The
 * picker does not close itself: its owner acts on the signals.
 */
#include "sharingwindows/sharingoptionsdialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

#include "platform/toplevelwindows.h"
#include "session/plixconference.h"
#include "shell/buttonstates.h"
#include "sharing/monitorwin.h"
#include "shell/monitorinfoworker.h"
#include "shell/platformbridge.h"
#include "shell/screenlookup.h"
#include "shell/utilities.h"
#include "shell/windowmanagerclose.h"
#include "shell/writelog.h"

namespace {

constexpr int kRefreshMs = 10000;
// How long a window taken into a picture of its own is given to repaint
// there before the tiles are made again.
constexpr int kRepaintMs = 500;
// Three tiles of 156 pixels take 468 of the table's 483, which leaves 15 for the vertical scroll
// bar.
constexpr int kColumns = 3;
constexpr int kTileWidth = 156;
constexpr int kTileHeight = 125;
constexpr int kTitleLength = 20;

// The disabled picture may be null, and the style then has no rule for that state. Mind the order
// of the arguments: this function takes pressed before hover, while pictureRules() takes hover
// before pressed.
QString imageButtonStyle(const char *normal, const char *pressed, const char *hover, const char *disabled) {
  QString style = QString("QPushButton{border:none;background-image:url(:/Images/images/%1);}").arg(normal) +
                  ButtonStates::pictureRules(hover, pressed) + "QPushButton:focus{outline: 1px solid #A296B7;}";
  if (disabled) style += QString("QPushButton:disabled{background-image:url(:/Images/images/%1);}").arg(disabled);
  return style + "QToolTip{background:white;color:black;}";
}

QPushButton *pickerButton(QWidget *parent, const char *name, const QRect &geometry, const QString &toolTip,
                          const QString &style) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setToolTip(toolTip);
  button->setStyleSheet(style);
  return button;
}

QLabel *whiteLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text, int pixels) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  QFont font("Arial");
  font.setPixelSize(pixels);
  label->setFont(font);
  label->setStyleSheet("color:white;background:transparent;");
  return label;
}

// The desktop's pixels of a monitor of the list, its rectangle found by the
// monitor's corner in desktop pixels.
QPixmap grabMonitor(const MonitorDetails &monitor) {
  // The second corner passed on is one past the last pixel: an area of 1920 x 1080 at (0, 0) gives
  // (1920, 1080), where QRect::right() and bottom() would give 1919 and 1079.
  const QRect area = monitor.desktopArea;
  return ScreenLookup::grabDesktop(
      MonitorInfoWorker::monitorRect(area.x(), area.y(), area.x() + area.width(), area.y() + area.height()));
}

// Drops windows flagged as skipped, windows without a title and those titled exactly
// PlixConference. The title is compared with its case, the window class without.
bool isListed(const Platform::TopLevelWindow &window) {
  return !window.skipped && !window.title.isEmpty() && window.title != QLatin1String("PlixConference") &&
         window.windowClass.compare("Sticky_Notes_Top_Window", Qt::CaseInsensitive) != 0;
}

}  // namespace

// --- One tile ---------------------------------------------------------------

ScreenShareForm::ScreenShareForm(QWidget *parent) : QWidget(parent) {
  setObjectName("ScreenShareForm");
  setFixedSize(kTileWidth, kTileHeight);
  auto *background = new QFrame(this);
  background->setGeometry(rect());
  background->setStyleSheet(".QFrame{background-color:#564f82;border-radius:3px;}");
  m_button = new QPushButton(this);
  m_button->setObjectName("shareOptionButton");
  m_button->setGeometry(0, 2, 156, 120);
  m_button->setFlat(true);
  // A click picks the tile and leaves the keyboard with the tile table,
  // where Space and Return confirm the pick.
  m_button->setFocusPolicy(Qt::NoFocus);
  m_image = new QLabel(this);
  m_image->setObjectName("screenImage");
  m_image->setGeometry(0, 11, 156, 80);
  m_image->setAlignment(Qt::AlignCenter);
  m_title = whiteLabel(this, "titleLabel", QRect(3, 98, 151, 20), QString(), 12);
  m_title->setAlignment(Qt::AlignCenter);
  m_icon = new QLabel(this);
  m_icon->setObjectName("appIcon");
  m_icon->setGeometry(119, 73, 30, 30);
  // The labels are made after the button and lie over it. Letting the mouse through them makes a
  // click on the picture, title or icon reach the button.
  for (QLabel *label : {m_image, m_title, m_icon}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  setNormalStyle();
  connect(m_button, &QPushButton::clicked, this, &ScreenShareForm::on_shareOptionButton_clicked);
}

// Fits the thumbnail into the picture label and puts the icon at the lower right of the scaled
// picture, not of the label, so that it stays on a narrow thumbnail too. A 1920 x 1080 thumbnail
// becomes 142 x 80, and the icon's x is then (156 - 142) / 2 + 142 - 30 = 119.
void ScreenShareForm::setItemView(const QPixmap &thumbnail, const QPixmap &icon, const QString &title) {
  const QPixmap scaled =
      thumbnail.isNull() ? QPixmap() : thumbnail.scaled(m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  m_image->setPixmap(scaled);
  // Monitor tiles come without an icon, and their icon label stays empty.
  if (!icon.isNull()) {
    m_icon->move((width() - scaled.width()) / 2 + scaled.width() - m_icon->width(), m_icon->y());
    m_icon->setPixmap(icon.scaled(m_icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  m_title->setText(title.size() > kTitleLength ? title.left(kTitleLength) + "..." : title);
}

void ScreenShareForm::setSelectedStyle() {
  m_button->setStyleSheet("QPushButton{border:none;background-image:url(:/Images/images/bg_share_selected.png);}");
}

void ScreenShareForm::setNormalStyle() {
  m_button->setStyleSheet(
      "QPushButton{border:none;background:transparent;}"
      "QPushButton:hover{background-image:url(:/Images/images/bg_share_hover.png);}");
}

// The tile reports its cell and leaves its own look alone; the selected style comes back through
// the table's cell change.
void ScreenShareForm::on_shareOptionButton_clicked() { emit sig_itemIsSelected(row, column); }

// --- The picker ------------------------------------------------------------

SharingOptionsDialog::SharingOptionsDialog(QWidget *parent, bool recordOption, bool centreOnScreen)
    : QDialog(parent), m_monitors(MonitorWin::create()) {
  setObjectName("SharingOptionsDialog");
  setWindowTitle("Dialog");
  resize(500, 442);
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowModality(Qt::ApplicationModal);
  setAttribute(Qt::WA_TranslucentBackground);
  m_background = new QFrame(this);
  m_background->setGeometry(rect());
  m_background->setStyleSheet(
      ".QFrame{background-color:#564f82;border:2px solid rgb(86,79,130);border-radius:10px;}");

  auto *close = pickerButton(this, "closeButton", QRect(468, 10, 20, 20), "Close",
                             imageButtonStyle("close.png", "close.png", "close_hover.png", nullptr));
  whiteLabel(this, "titleLabel", QRect(23, 24, 352, 30), "Share Your Screen", 26);
  whiteLabel(this, "descriptionLabel", QRect(23, 62, 352, 17), "Choose the screen or application to present.", 15);
  m_audience = whiteLabel(this, "audienceLabel", QRect(23, 78, 454, 16), QString(), 13);
  // The viewer's name is put into this label later, and plain text keeps markup in it from being
  // interpreted.
  m_audience->setTextFormat(Qt::PlainText);
  // Stays hidden until setAudience() names a viewer.
  m_audience->hide();
  for (auto divider : {std::make_pair("top_divider", 95), std::make_pair("bottom_divider", 368)}) {
    auto *line = new QFrame(this);
    line->setObjectName(divider.first);
    line->setGeometry(0, divider.second, 500, 1);
    line->setStyleSheet("background-color:#8475a1;");
  }
  auto *frame = new QFrame(this);
  frame->setObjectName("frame");
  frame->setGeometry(0, 96, 500, 271);
  m_table = new QTableWidget(frame);
  m_table->setObjectName("tableWidget");
  m_table->setGeometry(16, 0, 483, 273);
  m_table->horizontalHeader()->hide();
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setDefaultSectionSize(kTileWidth);
  m_table->verticalHeader()->setDefaultSectionSize(kTileHeight);
  m_table->setShowGrid(false);
  m_table->setFrameShape(QFrame::NoFrame);
  m_table->setStyleSheet(
      "QTableWidget{background-color:#564f82;border:none;}QTableWidget::item{background-color:#564f82;}"
      "QTableWidget::item:selected{background-color:#564f82;}"
      "QScrollBar:vertical{width:6px;background:transparent;}"
      "QScrollBar::handle:vertical{background:rgb(179,170,196);border-radius:3px;}");
  auto *share = pickerButton(this, "shareButton", QRect(142, 386, 155, 40), "Share",
                             imageButtonStyle("share.png", "share_pressed.png", "share_hover.png", "share_disabled.png"));
  auto *shareAndRecord = pickerButton(
      this, "shareAndRecordButton", QRect(97, 386, 200, 40), "share and record",
      imageButtonStyle("share_record.png", "share_record_pressed.png", "share_record_hover.png",
                       "share_record_disabled.png"));
  auto *cancel = pickerButton(this, "cancelButton", QRect(321, 386, 154, 40), "Cancel",
                              imageButtonStyle("cancel_default.png", "cancel_default.png", "cancel_hover1.png", nullptr));
  // Exactly one of the two share buttons is shown, and both end in confirm().
  share->setVisible(!recordOption);
  shareAndRecord->setVisible(recordOption);

  connect(close, &QPushButton::clicked, this, &SharingOptionsDialog::on_closeButton_clicked);
  WindowManagerClose::route(this, &SharingOptionsDialog::on_closeButton_clicked);
  connect(share, &QPushButton::clicked, this, &SharingOptionsDialog::on_shareButton_clicked);
  connect(shareAndRecord, &QPushButton::clicked, this, &SharingOptionsDialog::on_shareAndRecordButton_clicked);
  connect(cancel, &QPushButton::clicked, this, &SharingOptionsDialog::on_cancelButton_clicked);
  connect(m_table, &QTableWidget::currentCellChanged, this, &SharingOptionsDialog::on_tableWidget_currentCellChanged);
  connect(m_table, &QTableWidget::cellDoubleClicked, this, &SharingOptionsDialog::on_tableWidget_cellDoubleClicked);
  connect(PlixConference::getInstance(), &PlixConference::sig_escapeKeyPressed, this,
          &SharingOptionsDialog::on_hotKeyEvent);
  // The filter sees a key before the table handles it. The table has its own use for Space, so
  // waiting for keys it leaves over would not be enough.
  m_table->installEventFilter(this);
  // The keyboard picks in the tile table from the opening on, also when
  // the owner gives the picker itself the keyboard.
  setFocusProxy(m_table);
  m_table->setFocus();

  // On a 1920 x 1080 primary screen at (0, 0) the centre is (959, 539) and the picker's own is
  // (249, 220), which puts its corner at (710, 319). Without a primary screen the placement falls
  // to placeDialog().
  if (centreOnScreen && QGuiApplication::primaryScreen())
    move(QGuiApplication::primaryScreen()->geometry().center() - rect().center());
  else
    Utilities::getInstance()->placeDialog(this);

  // The timer must exist before the first on_refreshIcons() call below, which stops and starts it.
  m_refreshTimer = new QTimer(this);
  connect(m_refreshTimer, &QTimer::timeout, this, &SharingOptionsDialog::on_refreshIcons);
  // A monitor that comes, goes or changes shows at once, not at the next
  // period.
  connect(m_monitors.get(), &Monitor::screenCountChanged, this, &SharingOptionsDialog::on_refreshIcons);
  connect(m_monitors.get(), &Monitor::resized, this, &SharingOptionsDialog::on_refreshIcons);
  on_refreshIcons();
}

SharingOptionsDialog::~SharingOptionsDialog() {
  m_refreshTimer->stop();
  // Counterpart of the windowPicture() calls made while the tiles were filled: the pictures are
  // held across refreshes and given back only when the picker goes.
  PlatformBridge::windowSystem()->releaseWindowPictures();
}

void SharingOptionsDialog::on_refreshIcons() {
  // The timer is stopped during the rebuild and started at its end, so a full period passes after
  // each rebuild, whatever set it off.
  m_refreshTimer->stop();
  m_items.clear();
  showScreenAndApplicationItems();
  // The old tiles are collected while the table still has its old size; populateTable() may shrink
  // it, and cells beyond the new size could no longer be asked for their tile.
  for (int row = 0; row < m_table->rowCount(); ++row)
    for (int column = 0; column < m_table->columnCount(); ++column)
      if (QWidget *tile = m_table->cellWidget(row, column)) tile->deleteLater();
  populateTable();
  m_refreshTimer->start(kRefreshMs);
}

// Fills m_items with the monitors first and the windows after them, so the first tile is a monitor
// whenever one is usable. The caller has emptied the list before.
void SharingOptionsDialog::showScreenAndApplicationItems() {
  const QList<MonitorDetails> list = m_monitors->getMonitorList();
  for (int i = 0; i < list.size(); ++i) {
    // A skipped monitor does not renumber the others: the id is the index in the monitor list, and
    // the title counts from one. Index 1 has the id "1" and the title "Screen 2", even when index
    // 0 was left out.
    if (!ScreenLookup::screenOfMonitor(list, i)) continue;
    const QPixmap picture = grabMonitor(list.at(i));
    m_items.append({QString::number(i), "Screen " + QString::number(i + 1), "Monitor", picture, picture.size(), {}});
  }
  const QList<Platform::TopLevelWindow> windows = Platform::topLevelWindows();
  // A pop-up of a window on the desktop is shared as that window, as the
  // window switchers show it; one whose owner is not on the desktop (the
  // application's hidden group leader) stands for itself.
  QSet<Platform::WindowId> onTheDesktop;
  // The ids are collected in a pass of their own because a pop-up may be listed before its owner.
  // Windows with an empty frame do not count as being on the desktop.
  for (const Platform::TopLevelWindow &window : windows)
    if (!window.frame.isEmpty()) onTheDesktop.insert(window.id);
  bool repainting = false;
  for (const Platform::TopLevelWindow &window : windows) {
    if (!isListed(window) || onTheDesktop.contains(window.owner)) continue;
    // A window's own picture, whatever covers it; a minimised window shows
    // none: its icon stands in.
    const QPixmap icon = QPixmap::fromImage(window.icon);
    // Stays false for a minimised window, for which windowPicture() is not called at all.
    bool fresh = false;
    const QPixmap picture = window.minimized ? icon
                                             : QPixmap::fromImage(PlatformBridge::windowSystem()->windowPicture(
                                                   window.id, &fresh));
    // One fresh window is enough to ask for a second rebuild. If that one reports no fresh window,
    // no further early rebuild follows and the normal period applies.
    repainting = repainting || fresh;
    m_items.append({QString::number(window.id), window.title, "Application", picture, picture.size(), icon});
  }
  // A window just taken into a picture of its own shows there what was
  // covered only once it has repainted: the tiles are made again a moment
  // later, not only at the next period.
  if (repainting) QTimer::singleShot(kRepaintMs, this, &SharingOptionsDialog::on_refreshIcons);
}

// Builds one tile for each entry of m_items, row by row, and then makes one of them current. The
// tile whose id equals m_selectedId is taken, the first match winning, or the first tile when
// there is none.
void SharingOptionsDialog::populateTable() {
  m_table->clearContents();
  m_table->setColumnCount(kColumns);
  // Rounds up to whole rows: 7 items give (7 + 2) / 3 = 3 rows, the last with a single tile, and
  // an empty list gives none.
  m_table->setRowCount((m_items.size() + kColumns - 1) / kColumns);
  ScreenShareForm *selected = nullptr;
  for (int i = 0; i < m_items.size(); ++i) {
    auto *tile = new ScreenShareForm();
    // Item 4 lands in row 1, column 1, both counted from zero.
    tile->row = i / kColumns;
    tile->column = i % kColumns;
    tile->item = m_items.at(i);
    m_table->setRowHeight(tile->row, kTileHeight);
    tile->setItemView(tile->item.windowScreenShot, tile->item.icon, tile->item.windowTitle);
    connect(tile, &ScreenShareForm::sig_itemIsSelected, this, &SharingOptionsDialog::on_itemIsSelected);
    // The table takes ownership of the tile here, so the tile is made without a parent above.
    m_table->setCellWidget(tile->row, tile->column, tile);
    if (!selected && ((m_selectedId == 0 && i == 0) || tile->item.windowID == QString::number(m_selectedId)))
      selected = tile;
  }
  // The remembered pick is no longer offered, or there are no tiles. The choice goes back to id 0
  // of type Monitor, and select() then overwrites it with the first tile's data if there is one.
  if (!selected) {
    m_selectedId = 0;
    m_selectedType = "Monitor";
    selected = tileAt(0, 0);
  }
  if (selected) {
    // Moving the current cell normally runs select() through the cell change signal. The direct
    // call after it covers the case in which the cell was current already and no signal comes.
    m_table->setCurrentCell(selected->row, selected->column);
    select(selected);
  }
}

// Gives null for a cell without a tile, such as the unused ones of the last row, and for row or
// column -1, which the table reports when there is no current or previous cell.
ScreenShareForm *SharingOptionsDialog::tileAt(int row, int column) const {
  return qobject_cast<ScreenShareForm *>(m_table->cellWidget(row, column));
}

// Marks the tile and remembers its id and type. It does not unmark another tile; the cell change
// slot does that for the previous one.
void SharingOptionsDialog::select(ScreenShareForm *tile) {
  tile->setSelectedStyle();
  m_selectedType = tile->item.windowType;
  // The same number holds a monitor's index or a window's id, so it means something only together
  // with m_selectedType.
  m_selectedId = tile->item.windowID.toInt();
  TRACE_LOG(LOG_SEVERITY_INFO, "Handle: 0x%X Title: %s", unsigned(m_selectedId),
            tile->item.windowTitle.toUtf8().constData());
}

void SharingOptionsDialog::on_tableWidget_currentCellChanged(int currentRow, int currentColumn, int previousRow,
                                                             int previousColumn) {
  // The arrow keys can reach an empty cell of the last row. The choice then goes to the first
  // tile, and moving the current cell there enters this slot a second time.
  if (ScreenShareForm *tile = tileAt(currentRow, currentColumn)) {
    select(tile);
  } else if (ScreenShareForm *first = tileAt(0, 0)) {
    select(first);
    m_table->setCurrentCell(0, 0);
  }
  // At the first selection there is no previous cell, and the lookup gives null.
  if (ScreenShareForm *previous = tileAt(previousRow, previousColumn);
      previous && (previousRow != currentRow || previousColumn != currentColumn))
    previous->setNormalStyle();
}

// A double click confirms nothing; sharing takes a button or a key.
void SharingOptionsDialog::on_tableWidget_cellDoubleClicked(int, int) {}

// When the cell is current already, the table sends no change and the choice stays as it is.
void SharingOptionsDialog::on_itemIsSelected(int row, int column) { m_table->setCurrentCell(row, column); }

// Reports the current choice to the owner. A minimised window is first brought to the front,
// before the signal goes out; for a monitor the id is an index and the window system is not asked.
void SharingOptionsDialog::confirm() {
  if (m_selectedType == QLatin1String("Application")) {
    Platform::WindowSystem *system = PlatformBridge::windowSystem();
    // Going through unsigned keeps a negative int from being sign-extended if WindowId is wider
    // than int.
    if (system->windowInfo(Platform::WindowId(unsigned(m_selectedId))).minimized)
      system->bringToFront(Platform::WindowId(unsigned(m_selectedId)));
  }
  emit sig_shareScreenOrApp(m_selectedId, m_selectedType);
}

void SharingOptionsDialog::setAudience(const QString &viewerName) {
  // Trimming serves only the test for a blank name, which gets a general wording instead; any
  // other name is shown untrimmed.
  const QString name = viewerName.trimmed().isEmpty() ? QStringLiteral("the viewer who asked for it") : viewerName;
  m_audience->setText(QStringLiteral("Seen by: ") + name);
  m_audience->show();
}

void SharingOptionsDialog::on_shareButton_clicked() { confirm(); }

void SharingOptionsDialog::on_shareAndRecordButton_clicked() { confirm(); }

void SharingOptionsDialog::on_cancelButton_clicked() { emit sig_closeSharingOptionsDialog(); }

void SharingOptionsDialog::on_closeButton_clicked() { emit sig_closeSharingOptionsDialog(); }

void SharingOptionsDialog::on_hotKeyEvent() { emit sig_closeSharingOptionsDialog(); }

// Shared by the picker's own key handler and the table's event filter, so that a key has the same
// effect in both places. Other keys do nothing here.
void SharingOptionsDialog::handleKey(int key) {
  if (key == Qt::Key_Space || key == Qt::Key_Return) confirm();
  if (key == Qt::Key_Escape) emit sig_closeSharingOptionsDialog();
}

void SharingOptionsDialog::keyPressEvent(QKeyEvent *event) {
  // A key typed in the tile table comes here when the table leaves it
  // (Return, Escape) after its filter has already acted on it.
  QWidget *focus = focusWidget();
  // Without this return, a Return typed in the table would confirm twice, once in the filter and
  // once here.
  if (focus && (focus == m_table || m_table->isAncestorOf(focus))) return;
  // QDialog's own handler is not called, so its built-in treatment of Escape and Enter does not
  // run beside handleKey().
  handleKey(event->key());
}

bool SharingOptionsDialog::eventFilter(QObject *watched, QEvent *event) {
  // The key is acted on but not swallowed: the base class decides the result, so the arrow keys
  // still reach the table and move the current cell.
  if (watched == m_table && event->type() == QEvent::KeyPress) handleKey(static_cast<QKeyEvent *>(event)->key());
  return QDialog::eventFilter(watched, event);
}
