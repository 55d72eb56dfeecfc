#pragma once

#include <QObject>
#include <QSize>
#include <QString>

class CustomGraphicsView;
class QFrame;
class QImage;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

// The user's own background picture, and the copy of it that the
// preferences dialog puts back when it is left without saving: per-user
// files, never in the program's folder. The settings name the picture by
// its path.
QString customBackgroundFile();
QString customBackgroundBackupFile();

// Copies the own picture, when there is one, to the backup file: a window
// that lets the user try pictures calls it when it opens...
void keepCustomBackgroundCopy();
// ...and this when it is left without keeping the choice: the picture goes
// back to that copy (the copy stays).
void restoreCustomBackground();

// The strip of background choices under a camera preview, laid out on a
// frame between two scroll arrows: no replacement, blur, the stock pictures
// of the program's "resource/bgrp/assets" folder, the user's own picture
// once one was taken, and the tile that takes a new own picture (last).
// The stock pictures and the own picture show when their file exists (row 7
// holds the own picture when all exist); no replacement, blur and the tile
// that takes a picture always show, with a built-in picture when their file
// is missing. The strip shows,
// scrolls and selects; what a choice means for the settings is its owner's.
// GUI thread.
class BackgroundStrip : public QObject {
  Q_OBJECT
 public:
  // Sizes and looks, which differ between the windows that show a strip.
  struct Look {
    QSize listSize;
    QSize tileSize;   // the picture of a tile
    QSize itemSize;   // the room a tile takes in the list
    Qt::TransformationMode scaling;
    QString arrowStyle;  // style sheet; %1 stands for the arrow's image
    QString leftImage, rightImage;
    QSize leftSize, rightSize;
  };

  // What a tile stands for: the kind ("None", "Blur" or "Image") and the
  // value stored as BackgroundReplacementImage. Empty for the tile that
  // takes a new own picture.
  struct Choice {
    QString type;
    QString image;
  };

  static constexpr qint64 kPictureSizeLimit = 10485760;  // 10 MB; exactly 10 MB is accepted

  // The list is a child of tileParent, laid out on frame with the arrows.
  BackgroundStrip(QFrame *frame, QWidget *tileParent, const Look &look, QObject *parent);

  // Builds the tiles and selects the saved choice (row 0 when the saved
  // kind is "None" or empty); returns the choice selected, empty when the
  // saved one has no tile.
  Choice load(const QString &savedType, const QString &savedImage);

  QListWidget *list() const { return m_list; }
  QPushButton *leftArrow() const { return m_leftArrow; }
  QPushButton *rightArrow() const { return m_rightArrow; }
  // The row that carries the selection frame; -1 before a choice.
  int selectedRow() const { return m_selectedRow; }
  bool isNewPictureTile(int row) const;
  // The row of the own picture's tile; -1 while there is none.
  int ownPictureRow() const;
  Choice choiceOfRow(int row) const;

  // Asks for a picture file and, when it is a whole PNG or JPEG picture of at
  // most 10 MB and BackgroundPicture::kSideLimit pixels each way, makes it
  // the own picture: the file replaces the earlier own picture only once it
  // is copied whole, and its tile takes the earlier one's place, just before
  // the last tile. Returns whether a picture was taken; a refused file sets
  // tooLarge, tooManyPixels or notAPicture. Any end but a picture taken
  // leaves the strip and the earlier picture as they were. The picture is
  // decoded once, on a pool thread, while this thread goes on with its
  // events; a second call meanwhile takes nothing.
  bool takeOwnPicture(QWidget *dialogParent, bool *tooLarge, bool *tooManyPixels, bool *notAPicture);

  // Moves the selection frame to the row and makes it current.
  void select(int row);

 signals:
  // A tile was pressed.
  void sig_tilePressed(QListWidgetItem *item);

 public slots:
  void on_graphicsViewMousePress(CustomGraphicsView *view);
  void on_leftArrowBtnClicked(bool checked);
  void on_rightArrowBtnClicked(bool checked);

 private:
  void addTile(int row, int entry);
  static void showTilePicture(CustomGraphicsView *view, const QImage &picture);
  // Makes the tile picture of the file off this thread and shows it on the
  // view (when it is still there).
  void makeThumbnail(const QString &file, CustomGraphicsView *view);
  CustomGraphicsView *tileOf(int row) const;
  int entryOfRow(int row) const;
  int rowOfEntry(int entry) const;

  Look m_look;
  QListWidget *m_list = nullptr;
  QPushButton *m_leftArrow = nullptr;
  QPushButton *m_rightArrow = nullptr;
  int m_selectedRow = -1;
  bool m_takingPicture = false;
};
