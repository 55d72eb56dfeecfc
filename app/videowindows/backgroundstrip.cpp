#include "videowindows/backgroundstrip.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHash>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QtConcurrent>

#include "shell/apppaths.h"
#include "shell/backgroundpicture.h"
#include "shell/writelog.h"
#include "videowindows/clickableviews.h"

namespace {

// The strip's entries in their order; each tile keeps its entry.
const QStringList &backgroundImageNames() {
  static const QStringList names = {"none.png",      "blur.png",     "confetti-bg.png",
                                    "office-bg.png", "stars-bg.png", "abstract-bg.png",
                                    "wall-bg.png",   "custom-bg.png", "custom.png"};
  return names;
}

constexpr int kOwnPictureEntry = 7;
constexpr int kNewPictureEntry = 8;
constexpr int kEntryRole = Qt::UserRole;

QString assetsFolder() { return AppPaths::programFolder() + "/resource/bgrp/assets/"; }

QString pictureOfEntry(int entry) {
  return entry == kOwnPictureEntry ? customBackgroundFile()
                                                  : assetsFolder() + backgroundImageNames().at(entry);
}

// The picture a tile shows: its file, or, for the choices that need no
// picture of their own (no replacement, blur, taking an own picture), the
// program's built-in tile when the file is missing; empty when the tile has
// nothing to show.
QString tilePictureOfEntry(int entry) {
  const QString file = pictureOfEntry(entry);
  if (QFile::exists(file)) return file;
  switch (entry) {
    case 0: return ":/Images/images/background_none.png";
    case 1: return ":/Images/images/background_blur.png";
    case kNewPictureEntry: return ":/Images/images/background_own_picture.png";
    default: return QString();
  }
}

// The value stored as BackgroundReplacementImage for an entry.
QString settingOfEntry(int entry) {
  return entry == kOwnPictureEntry ? customBackgroundFile() : backgroundImageNames().at(entry);
}

// The tile pictures made so far, by file: a file that has not changed (the
// same size and time of its last change) is not decoded again, neither for
// another strip nor for the next one. GUI thread.
struct Thumbnail {
  qint64 fileSize = -1;
  QDateTime modified;
  QSize size;
  Qt::TransformationMode mode = Qt::FastTransformation;
  QImage picture;
};

QHash<QString, Thumbnail> &thumbnails() {
  static QHash<QString, Thumbnail> made;
  return made;
}

// The file as it stands now, for a picture to be made of it at size.
Thumbnail thumbnailKey(const QString &file, QSize size, Qt::TransformationMode mode) {
  const QFileInfo info(file);
  Thumbnail key;
  key.fileSize = info.exists() ? info.size() : -1;
  key.modified = info.lastModified();
  key.size = size;
  key.mode = mode;
  return key;
}

bool sameFile(const Thumbnail &a, const Thumbnail &b) {
  return a.fileSize >= 0 && a.fileSize == b.fileSize && a.modified == b.modified && a.size == b.size &&
         a.mode == b.mode;
}

// The picture made of the file as it stands; null when none is made.
QImage madeThumbnail(const QString &file, QSize size, Qt::TransformationMode mode) {
  const auto it = thumbnails().constFind(file);
  if (it == thumbnails().constEnd() || !sameFile(*it, thumbnailKey(file, size, mode))) return QImage();
  return it->picture;
}

// The picture made of the file on a pool thread, with the file's state
// before the decode (a change meanwhile makes it stale).
QFuture<Thumbnail> makeThumbnailOf(const QString &file, QSize size, Qt::TransformationMode mode) {
  return QtConcurrent::run([file, size, mode] {
    Thumbnail made = thumbnailKey(file, size, mode);
    made.picture = BackgroundPicture::thumbnail(file, size, mode);
    return made;
  });
}

void keepThumbnail(const QString &file, Thumbnail made) {
  if (made.picture.isNull() || made.fileSize < 0) return;
  thumbnails().insert(file, std::move(made));
}

QPushButton *arrowButton(QWidget *parent, const char *name, QSize size, const QString &style) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setFixedSize(size);
  button->setFlat(true);
  button->setStyleSheet(style);
  return button;
}

// Copies source over target only once the copy is whole.
bool replaceFile(const QString &source, const QString &target) {
  const QString partial = target + ".part";
  QFile::remove(partial);
  if (!QFile::copy(source, partial)) {
    QFile::remove(partial);
    return false;
  }
  QFile::remove(target);
  return QFile::rename(partial, target);
}

}  // namespace

QString customBackgroundFile() { return AppPaths::userDataFolder() + "/custom-bg.png"; }
QString customBackgroundBackupFile() { return AppPaths::userDataFolder() + "/custom-bg-bk.png"; }

void keepCustomBackgroundCopy() {
  if (!QFile::exists(customBackgroundFile())) return;
  QFile::remove(customBackgroundBackupFile());
  QFile::copy(customBackgroundFile(), customBackgroundBackupFile());
}

void restoreCustomBackground() {
  if (!QFile::exists(customBackgroundFile()) || !QFile::exists(customBackgroundBackupFile())) return;
  QFile::remove(customBackgroundFile());
  QFile::copy(customBackgroundBackupFile(), customBackgroundFile());
}

BackgroundStrip::BackgroundStrip(QFrame *frame, QWidget *tileParent, const Look &look, QObject *parent)
    : QObject(parent), m_look(look) {
  auto *layout = new QHBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  m_list = new QListWidget(tileParent);
  m_list->setObjectName("backgroundList");
  m_list->setFlow(QListView::LeftToRight);
  m_list->setWrapping(false);
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setFixedSize(look.listSize);
  m_leftArrow = arrowButton(frame, "leftArrowButton", look.leftSize, look.arrowStyle.arg(look.leftImage));
  m_leftArrow->setEnabled(false);
  m_rightArrow = arrowButton(frame, "rightArrowButton", look.rightSize, look.arrowStyle.arg(look.rightImage));
  // The strip is for the pointer: none of it takes the keyboard.
  for (QWidget *part : std::initializer_list<QWidget *>{m_list, m_leftArrow, m_rightArrow})
    part->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(m_leftArrow);
  layout->addWidget(m_list);
  layout->addWidget(m_rightArrow);
  connect(m_leftArrow, &QPushButton::clicked, this, &BackgroundStrip::on_leftArrowBtnClicked);
  connect(m_rightArrow, &QPushButton::clicked, this, &BackgroundStrip::on_rightArrowBtnClicked);
}

// The program's pictures are drawn at once; the own picture, which can take
// seconds to decode, from the picture made of it earlier, else once its
// picture is made off this thread (the tile stays empty meanwhile).
void BackgroundStrip::addTile(int row, int entry) {
  auto *view = new CustomGraphicsView(m_list);
  view->setFixedSize(m_look.tileSize);
  view->setStyleSheet("border: none;");
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *scene = new QGraphicsScene(view);
  scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(m_look.tileSize)));
  view->setScene(scene);
  const QString file = tilePictureOfEntry(entry);
  if (entry != kOwnPictureEntry) {
    showTilePicture(view, QImage(file).scaled(m_look.tileSize, Qt::IgnoreAspectRatio, m_look.scaling));
  } else {
    const QImage made = madeThumbnail(file, m_look.tileSize, m_look.scaling);
    if (!made.isNull())
      showTilePicture(view, made);
    else
      makeThumbnail(file, view);
  }
  auto *item = new QListWidgetItem();
  item->setData(kEntryRole, entry);
  item->setSizeHint(m_look.itemSize);
  m_list->insertItem(row, item);
  m_list->setItemWidget(item, view);
  connect(view, &CustomGraphicsView::sig_mousePressEvent, this, &BackgroundStrip::on_graphicsViewMousePress);
}

void BackgroundStrip::showTilePicture(CustomGraphicsView *view, const QImage &picture) {
  view->scene()->addPixmap(QPixmap::fromImage(picture))->setPos(0, 0);
}

void BackgroundStrip::makeThumbnail(const QString &file, CustomGraphicsView *view) {
  auto *watcher = new QFutureWatcher<Thumbnail>(this);
  QPointer<CustomGraphicsView> tile = view;
  connect(watcher, &QFutureWatcherBase::finished, this, [file, tile, watcher] {
    Thumbnail made = watcher->result();
    watcher->deleteLater();
    if (made.picture.isNull()) {
      TRACE_LOG(LOG_SEVERITY_WARNING, "Background picture cannot be read: %s", qUtf8Printable(file));
      return;
    }
    if (tile) showTilePicture(tile, made.picture);
    keepThumbnail(file, std::move(made));
  });
  watcher->setFuture(makeThumbnailOf(file, m_look.tileSize, m_look.scaling));
}

CustomGraphicsView *BackgroundStrip::tileOf(int row) const {
  return qobject_cast<CustomGraphicsView *>(m_list->itemWidget(m_list->item(row)));
}

int BackgroundStrip::entryOfRow(int row) const {
  const QListWidgetItem *item = m_list->item(row);
  return item ? item->data(kEntryRole).toInt() : -1;
}

int BackgroundStrip::rowOfEntry(int entry) const {
  for (int row = 0; row < m_list->count(); ++row)
    if (entryOfRow(row) == entry) return row;
  return -1;
}

BackgroundStrip::Choice BackgroundStrip::load(const QString &savedType, const QString &savedImage) {
  Choice chosen;
  for (int entry = 0; entry < backgroundImageNames().size(); ++entry) {
    if (tilePictureOfEntry(entry).isEmpty()) continue;
    const int row = m_list->count();
    addTile(row, entry);
    QString kind;
    if (entry == 0 && (savedType == "None" || savedType.isEmpty())) kind = "None";
    if (entry == 1 && savedType == "Blur") kind = "Blur";
    if (entry > 1 && savedType == "Image" && savedImage == settingOfEntry(entry)) kind = "Image";
    if (kind.isEmpty()) continue;
    select(row);
    chosen = {kind, settingOfEntry(entry)};
  }
  return chosen;
}

bool BackgroundStrip::isNewPictureTile(int row) const { return entryOfRow(row) == kNewPictureEntry; }

int BackgroundStrip::ownPictureRow() const { return rowOfEntry(kOwnPictureEntry); }

BackgroundStrip::Choice BackgroundStrip::choiceOfRow(int row) const {
  const int entry = entryOfRow(row);
  if (entry < 0 || entry == kNewPictureEntry) return {};
  if (entry == 0) return {"None", "none.png"};
  if (entry == 1) return {"Blur", "blur.png"};
  return {"Image", settingOfEntry(entry)};
}

bool BackgroundStrip::takeOwnPicture(QWidget *dialogParent, bool *tooLarge, bool *tooManyPixels,
                                     bool *notAPicture) {
  if (m_takingPicture) return false;  // a picture is being decoded
  // Qt's own dialog, the same on every desktop. It opens on the desktop
  // folder, or the home folder where there is none (a missing folder
  // would be offered as the file name).
  const QString desktop = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0);
  QPointer<QFileDialog> dialog = new QFileDialog(dialogParent, "Open Image",
                                                 QDir(desktop).exists() ? desktop : QDir::homePath(),
                                                 "Image Files (*.png *.jpg *.jpeg)");
  dialog->setObjectName("ownPictureDialog");
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (!dialog) return false;  // the parent went away meanwhile
  const QString file = accepted ? dialog->selectedFiles().value(0) : QString();
  delete dialog;
  if (file.isEmpty()) return false;
  // The header tells the size; the one decode, which also shows that the
  // picture is whole, makes its tile's picture off this thread, which keeps
  // answering meanwhile.
  using BackgroundPicture::Check;
  const bool fileTooLarge = QFileInfo(file).size() > kPictureSizeLimit;
  const Check header = fileTooLarge ? Check::NotAPicture : BackgroundPicture::inspect(file);
  Thumbnail made;
  if (!fileTooLarge && header == Check::Picture) {
    QPointer<BackgroundStrip> self = this;
    m_takingPicture = true;
    QFutureWatcher<Thumbnail> decode;
    QEventLoop waiting;
    connect(&decode, &QFutureWatcherBase::finished, &waiting, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &waiting, &QEventLoop::quit);
    decode.setFuture(makeThumbnailOf(file, m_look.tileSize, m_look.scaling));
    if (!decode.isFinished()) waiting.exec();
    if (!self) return false;  // the window went away meanwhile
    m_takingPicture = false;
    made = decode.result();
  }
  *tooLarge = fileTooLarge;
  *tooManyPixels = !*tooLarge && header == Check::TooManyPixels;
  *notAPicture = !*tooLarge && !*tooManyPixels &&
                 (made.picture.isNull() || !replaceFile(file, customBackgroundFile()));
  if (*tooLarge || *tooManyPixels || *notAPicture) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "Background picture refused: %s", qUtf8Printable(file));
    return false;
  }
  // The copy is the picture decoded.
  const Thumbnail copied = thumbnailKey(customBackgroundFile(), m_look.tileSize, m_look.scaling);
  made.fileSize = copied.fileSize;
  made.modified = copied.modified;
  keepThumbnail(customBackgroundFile(), std::move(made));
  // The new picture's tile takes the place of the earlier one, just before
  // the tile that takes pictures.
  const int earlier = ownPictureRow();
  if (earlier >= 0) {
    if (m_selectedRow > earlier) --m_selectedRow;
    else if (m_selectedRow == earlier) m_selectedRow = -1;
    delete m_list->takeItem(earlier);
  }
  const int row = rowOfEntry(kNewPictureEntry) >= 0 ? rowOfEntry(kNewPictureEntry) : m_list->count();
  if (m_selectedRow >= row) ++m_selectedRow;
  addTile(row, kOwnPictureEntry);
  m_rightArrow->setEnabled(true);
  return true;
}

void BackgroundStrip::select(int row) {
  if (m_selectedRow >= 0 && m_selectedRow < m_list->count() && m_selectedRow != row)
    setGraphicsViewSelected(tileOf(m_selectedRow), false);
  m_list->setCurrentRow(row);
  setGraphicsViewSelected(tileOf(row), true);
  m_selectedRow = row;
}

void BackgroundStrip::on_graphicsViewMousePress(CustomGraphicsView *view) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_graphicsViewMousePress");
  for (int row = 0; row < m_list->count(); ++row) {
    if (tileOf(row) != view) continue;
    emit sig_tilePressed(m_list->item(row));
    return;
  }
}

void BackgroundStrip::on_leftArrowBtnClicked(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_leftArrowBtnClicked");
  const int row = m_list->indexAt(QPoint(30, 30)).row();
  if (row < 1) return;
  m_list->setCurrentRow(row - 1);
  m_list->scrollToItem(m_list->item(row - 1), QAbstractItemView::PositionAtTop);
  m_rightArrow->setEnabled(true);
  if (row == 1) m_leftArrow->setEnabled(false);
}

void BackgroundStrip::on_rightArrowBtnClicked(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_rightArrowBtnClicked");
  const int row = m_list->indexAt(QPoint(m_list->width() - 30, m_list->height() - 30)).row();
  if (row < 0 || row >= m_list->count() - 1) return;
  m_list->setCurrentRow(row + 1);
  m_list->scrollToItem(m_list->item(row + 1), QAbstractItemView::PositionAtBottom);
  m_leftArrow->setEnabled(true);
  if (row + 2 == m_list->count()) m_rightArrow->setEnabled(false);
}
