#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>

class Monitor;
class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

// One tile's data: a monitor ("Monitor", its index in the monitor list) or
// an application window ("Application", its window id), with its picture.
struct ShareItem {
  QString windowID;
  QString windowTitle;
  QString windowType;
  QPixmap windowScreenShot;
  QSize windowSize{-1, -1};
  QPixmap icon;
};

// One tile of the picker. GUI thread.
class ScreenShareForm : public QWidget {
  Q_OBJECT
 public:
  explicit ScreenShareForm(QWidget *parent = nullptr);

  // Shows the picture scaled into the tile, the icon at its lower right and
  // the title (cut to 20 characters and "...").
  void setItemView(const QPixmap &thumbnail, const QPixmap &icon, const QString &title);
  void setSelectedStyle();
  void setNormalStyle();

  int row = 0;
  int column = 0;
  ShareItem item;

 signals:
  void sig_itemIsSelected(int row, int column);

 private slots:
  void on_shareOptionButton_clicked();

 private:
  QPushButton *m_button;
  QLabel *m_image;
  QLabel *m_title;
  QLabel *m_icon;
};

// The "Share Your Screen" chooser: one tile per monitor ("Screen N"), then
// one per shareable application window, refreshed every 10 seconds while
// open; reports the pick with sig_shareScreenOrApp and a cancel with
// sig_closeSharingOptionsDialog, and stays open until its owner deletes it.
// GUI thread.
class SharingOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // recordOption: the share-and-record button instead of the share button;
  // centreOnScreen: centred on the primary screen, else placed by the
  // shared placement service.
  SharingOptionsDialog(QWidget *parent, bool recordOption, bool centreOnScreen = false);
  ~SharingOptionsDialog() override;

  // Names who will see the share, under the description (plain text).
  void setAudience(const QString &viewerName);

  const QList<ShareItem> &items() const { return m_items; }
  int selectedId() const { return m_selectedId; }
  QString selectedType() const { return m_selectedType; }

 signals:
  void sig_shareScreenOrApp(int id, QString type);
  void sig_closeSharingOptionsDialog();

 public slots:
  void on_shareButton_clicked();
  void on_shareAndRecordButton_clicked();
  void on_cancelButton_clicked();
  void on_closeButton_clicked();
  void on_tableWidget_currentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
  void on_tableWidget_cellDoubleClicked(int row, int column);
  void on_itemIsSelected(int row, int column);
  void on_hotKeyEvent();
  void on_refreshIcons();

 protected:
  // Keys typed on the dialog itself; those of the tile table go through
  // its filter.
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void showScreenAndApplicationItems();
  void populateTable();
  void confirm();
  // Space and Return confirm, Escape cancels; never consumes the key.
  void handleKey(int key);
  ScreenShareForm *tileAt(int row, int column) const;
  void select(ScreenShareForm *tile);

  QFrame *m_background;
  QLabel *m_audience;
  QTableWidget *m_table;
  QList<ShareItem> m_items;
  int m_selectedId = 0;
  QString m_selectedType = "Monitor";
  QTimer *m_refreshTimer;
  // The monitor list of the tiles; its notices refresh the tiles.
  std::unique_ptr<Monitor> m_monitors;
};
