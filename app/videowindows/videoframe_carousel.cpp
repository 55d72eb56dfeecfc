// The carousel page (main view, bar, pinned list and strip) with its sizes
// and controls, and the grid page's bar and view.

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "shell/writelog.h"
#include "videowindows/customgraphicsvideoview.h"
#include "videowindows/videoframe.h"
#include "videowindows/videowindowlook.h"

namespace {

// A picture button (the picture's name without ".png") without the menu's
// arrow.
QString layoutButtonStyle(const QString &picture) {
  return VideoWindowLook::stillPictureButton(picture) + "QPushButton::menu-indicator { image: none; width: 0px; }";
}

// Sized in pixels rather than points, so the text keeps its height on any screen DPI, like the
// bars and buttons here, whose sizes are given in pixels too.
QFont arialMT(int pixels) {
  QFont font("ArialMT");
  font.setPixelSize(pixels);
  return font;
}

// Shared by the pinned list and the strip: one row of tiles, left to right, that the user can't
// select. The scroll bars are hidden but still hold the scroll position; the strip is moved by the
// arrow buttons and read back in carouselRowAt.
QListWidget *newTileList(QWidget *parent, const char *name) {
  auto *list = new QListWidget(parent);
  list->setObjectName(name);
  list->setMouseTracking(true);
  list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  list->setFrameShape(QFrame::NoFrame);
  list->setViewMode(QListView::ListMode);
  list->setFlow(QListView::LeftToRight);
  list->setBatchSize(1);
  list->setSpacing(0);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Makes the horizontal bar's value a pixel offset. carouselRowAt adds a pixel x to that value
  // and divides by itemWidth; with per-item scrolling the value would count items and the row
  // would come out wrong.
  list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setUniformItemSizes(true);
  list->setCursor(Qt::ArrowCursor);
  list->setStyleSheet("QListWidget { background: transparent; }");
  return list;
}

}  // namespace

// Used when a menu is built and again by updateMcuGridInfo when the grid is offered later. The
// menu owns the action.
QAction *VideoFrame::addGridAction(QMenu *menu) {
  QAction *grid = menu->addAction(QIcon(":/Images/images/layout-toggle-grid-icon.png"), "Grid");
  grid->setFont(arialMT(11));
  connect(grid, &QAction::triggered, this, &VideoFrame::on_layoutCarouselGridClicked);
  return grid;
}

// Hands the menu and the grid action back through the reference parameters, so that the carousel
// can keep them in its fields while the grid page keeps only its menu. The menu is a child of the
// button and is destroyed with it.
QPushButton *VideoFrame::newLayoutButton(QWidget *parent, QMenu *&menu, bool offerGrid, QAction *&grid) {
  auto *button = new QPushButton(parent);
  button->setFlat(true);
  button->setFixedWidth(29);
  button->setToolTip("Change Layout");
  button->setStyleSheet(layoutButtonStyle("layout-toggle-icon"));
  menu = new QMenu(button);
  menu->setStyleSheet("QMenu { background-color: #564f82; } QMenu::item { color: #ffffff; }");
  QAction *top = menu->addAction(QIcon(":/Images/images/layout-toggle-top-icon.png"), "Top");
  QAction *bottom = menu->addAction(QIcon(":/Images/images/layout-toggle-bottom-icon.png"), "Bottom");
  for (QAction *action : {top, bottom}) action->setFont(arialMT(11));
  connect(top, &QAction::triggered, this, &VideoFrame::on_layoutCarouselTopClicked);
  connect(bottom, &QAction::triggered, this, &VideoFrame::on_layoutCarouselBottomClicked);
  // Null means that this menu has no "Grid" entry. updateMcuGridInfo tests gridAction for null to
  // decide whether to add one.
  grid = offerGrid ? addGridAction(menu) : nullptr;
  menu->setFixedWidth(75);
  button->setMenu(menu);
  return button;
}

// Fills pageLayout from top to bottom with caption, main view, bar and box, then deals the tiles
// out: the local user's to the pinned list, the others to the strip in sorted order. moveCarousel
// inserts by index and counts on the caption and the main view being the first two entries.
void VideoFrame::setCarouselLayout(QVBoxLayout *pageLayout, bool offerGrid) {
  TRACE_LOG(LOG_SEVERITY_INFO, "setCarouselLayout");
  gridActive = false;
  const TileList sorted = sortedTiles();
  carouselBox = new QFrame();
  carouselBoxShown = true;
  carouselBox->setObjectName("carouselBox");
  carouselBox->setMouseTracking(true);
  auto *boxLayout = new QHBoxLayout(carouselBox);

  captionFrame = new QFrame(mainPage);
  captionFrame->setFixedSize(width(), 15);
  if (!presenterCaption) {
    presenterCaption = new QLabel(captionFrame);
    presenterCaption->setObjectName("presenterCaption");
    presenterCaption->setTextFormat(Qt::PlainText);
    presenterCaption->setGeometry(20, 0, width(), 15);
    presenterCaption->setFixedHeight(15);
    presenterCaption->setStyleSheet("background: transparent; font-family: ArialMT; font-size: 11px;"
                                    "font-weight: normal;font-style: normal;color: rgb(255,255,255);");
  }
  // Only the name is shortened, so the words after it stay whole: 100 pixels are kept back for
  // them. A caption 836 pixels wide leaves 736 for the name, and one narrower than 100 leaves 0
  // instead of a negative width.
  presenterCaption->setText(presenterCaption->fontMetrics().elidedText(
                                presenterName, Qt::ElideRight, std::max(0, presenterCaption->width() - 100)) +
                            " sharing a screen");
  presenterCaption->setVisible(presenterTilePresent);
  presenterCaption->raise();
  pageLayout->addWidget(captionFrame);

  // An existing main view is kept and only joins the new layout, so its aspect and geometry are
  // set just once, on creation.
  if (!mainView) {
    mainView = new CustomGraphicsVideoView(this);
    mainView->setObjectName("mainView");
    mainView->setAspectSize(videoWidth, videoHeight);
    mainView->setGeometry(rect());
  }
  pageLayout->addWidget(mainView);

  carouselBar = new QFrame(mainPage);
  carouselBar->setObjectName("carouselBar");
  carouselBar->setFixedHeight(12);
  carouselBar->setFixedWidth(width());
  auto *barLayout = new QHBoxLayout(carouselBar);
  barLayout->setSpacing(10);
  barLayout->addStretch();
  changeLayoutButton = newLayoutButton(carouselBar, layoutMenu, offerGrid, gridAction);
  changeLayoutButton->setObjectName("changeLayoutButton");
  changeLayoutButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  barLayout->addWidget(changeLayoutButton, 0, Qt::AlignBottom | Qt::AlignRight);
  hideCarouselButton = new QPushButton(carouselBar);
  hideCarouselButton->setObjectName("hideCarouselButton");
  hideCarouselButton->setFlat(true);
  hideCarouselButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  hideCarouselButton->setMinimumWidth(45);
  hideCarouselButton->setToolTip("Hide");
  connect(hideCarouselButton, &QPushButton::clicked, this, &VideoFrame::on_minimizeCarouselBtnClicked);
  barLayout->addWidget(hideCarouselButton, 0, Qt::AlignBottom | Qt::AlignRight);
  statusLabel = new QLabel(carouselBar);
  statusLabel->setObjectName("statusLabel");
  statusLabel->setTextFormat(Qt::PlainText);
  statusLabel->setFont(arialMT(10));
  statusLabel->setStyleSheet("QLabel { background-color:#251f4a; color:#a7a3b6; margin-bottom:2px }");
  statusLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  statusLabel->setMinimumWidth(400);
  // The stretch is entry 0, so index 1 puts the label before the two buttons although it is made
  // last. The bar then reads stretch, status, layout button, hide button.
  barLayout->insertWidget(1, statusLabel, 0, Qt::AlignBottom);
  updateStatusLabel();
  // Hidden explicitly, so that showing the bar does not bring it up. revealCarousel also reads
  // this state: a label that is not hidden means the user closed the box.
  statusLabel->hide();
  barLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(carouselBar, 0, Qt::AlignTop | Qt::AlignLeft);
  updateHideButtonIcon();

  leftArrowButton = new QPushButton(carouselBox);
  rightArrowButton = new QPushButton(carouselBox);
  const QList<QPair<QPushButton *, QString>> arrows = {{leftArrowButton, "ic_arrow_left_list"},
                                                       {rightArrowButton, "ic_arrow_right_list"}};
  for (const auto &[arrow, image] : arrows) {
    arrow->setFixedSize(36, 45);
    // Both arrows start disabled. setCarouselBoxMinMaxWidth enables the right one when rows lie
    // beyond the visible part, and a step to the right enables the left one.
    arrow->setEnabled(false);
    arrow->setFlat(true);
    arrow->setStyleSheet(layoutButtonStyle(image));
  }
  leftArrowButton->setObjectName("leftArrowButton");
  rightArrowButton->setObjectName("rightArrowButton");
  connect(leftArrowButton, &QPushButton::clicked, this, &VideoFrame::on_leftArrowBtnClicked);
  connect(rightArrowButton, &QPushButton::clicked, this, &VideoFrame::on_rightArrowBtnClicked);

  // The pinned list is reused when it exists. A new one starts at 0 by 0, so that it takes up no
  // width of its own until a tile is pinned.
  if (!pinnedList) {
    pinnedList = newTileList(this, "pinnedList");
    pinnedList->setFixedSize(0, 0);
  }
  carouselList = newTileList(this, "carouselList");
  carouselList->setFixedSize(carouselListWidth, carouselListHeight);
  boxLayout->addWidget(leftArrowButton);
  boxLayout->addWidget(pinnedList);
  boxLayout->addWidget(carouselList);
  boxLayout->addWidget(rightArrowButton);
  boxLayout->setSpacing(9);
  boxLayout->setContentsMargins(0, 0, 0, 0);

  for (const auto &[key, tile] : sorted) {
    tile->setFixedSize(tileWidth, tileHeight);
    tile->show();
    // A localKey of 0 means there is no local user to place, so the second test keeps a tile from
    // matching by accident. The presenter test below follows the same rule.
    if (key == localKey && localKey != 0) {
      insertIntoList(pinnedList, 0, tile);
      pinnedList->setFixedSize(itemWidth, itemHeight);
    } else {
      tile->setPinState(false);
      insertIntoList(carouselList, carouselList->count(), tile);
    }
    if (key == presenterKey && presenterKey != 0) setupPresenterMainView();
  }

  // The box needs its size before the next call, which compares carouselBox->width() with the
  // large width to learn which size set is in force.
  carouselBox->setFixedSize(carouselBoxWidth, carouselBoxHeight);
  setCarouselBoxMinMaxWidth(width(), false);
  pageLayout->setSpacing(0);
  pageLayout->addWidget(carouselBox, 0, Qt::AlignBottom | Qt::AlignHCenter);
  if (videoParticipantCount == 0) hideEmptyCarousel();
  pageLayout->setContentsMargins(0, 10, 0, 12);
}

// The item is itemWidth wide and the tile tileWidth, 169 and 160 in the small set, which leaves
// the 9 pixel gap between neighbours. The item must be in the list before setItemWidget, which
// then gives the list ownership of the tile.
void VideoFrame::insertIntoList(QListWidget *list, int row, CustomGraphicsVideoView *tile) {
  auto *item = new QListWidgetItem();
  item->setSizeHint(QSize(itemWidth, itemHeight));
  list->insertItem(row, item);
  list->setItemWidget(item, tile);
}

// Null for a missing list, for a row out of range and for a row without a tile, so callers can
// pass a search result of -1 unchecked.
CustomGraphicsVideoView *VideoFrame::tileAt(QListWidget *list, int row) {
  if (!list || row < 0 || row >= list->count()) return nullptr;
  return qobject_cast<CustomGraphicsVideoView *>(list->itemWidget(list->item(row)));
}

// Deletes the row's item; the tile goes with it.
void VideoFrame::removeListRow(QListWidget *list, int row) {
  // The tile is deleted through the event loop, so a call still running inside it can return
  // first.
  if (CustomGraphicsVideoView *tile = tileAt(list, row)) {
    list->removeItemWidget(list->item(row));
    tile->deleteLater();
  }
  // takeItem hands ownership of the item to the caller, hence the delete. For a row out of range
  // it returns null, and nothing happens.
  delete list->takeItem(row);
}

// Can be called repeatedly: the bar and the view are each built only while missing. gridPending is
// cleared in any case, even without a layout, so a caller that needs its value must read it
// beforehand.
void VideoFrame::setGridLayout(QVBoxLayout *pageLayout) {
  TRACE_LOG(LOG_SEVERITY_INFO, "setGridLayout");
  gridPending = false;
  if (!pageLayout) return;
  if (!gridBar) {
    gridBar = new QFrame(gridPage);
    gridBar->setObjectName("gridBar");
    gridBar->setFixedHeight(12);
    gridBar->setFixedWidth(width());
    auto *barLayout = new QHBoxLayout(gridBar);
    barLayout->setSpacing(10);
    // The grid page's own menu; gridAction stays the carousel menu's.
    QAction *grid = nullptr;
    gridChangeLayoutButton = newLayoutButton(gridBar, gridLayoutMenu, true, grid);
    gridChangeLayoutButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    barLayout->addWidget(gridChangeLayoutButton, 0, Qt::AlignBottom | Qt::AlignRight);
    barLayout->setContentsMargins(0, 0, 20, 0);
    pageLayout->addWidget(gridBar, 0, Qt::AlignTop | Qt::AlignLeft);
  }
  if (!gridView) {
    gridView = new CustomGraphicsVideoView(this);
    gridView->setObjectName("gridView");
    gridView->setGeometry(rect());
    gridView->showLoader();
    gridView->setTileMode(CustomGraphicsVideoView::GridView);
    gridView->setPinState(false);
    gridView->setMaximized(false);
    pageLayout->addWidget(gridView);
  }
}

// gridAction doubles as the record that the carousel menu shows the offer. An update that leaves
// the offer as it was therefore only replaces mcuInfo, without a second "Grid" entry. If the grid
// page was being waited for, the offer also opens it at page 1.
void VideoFrame::updateMcuGridInfo(McuGridInfo info) {
  mcuInfo = info;
  if (mcuInfo.offered() && gridPageLayout && layoutMenu && !gridAction) {
    gridAction = addGridAction(layoutMenu);
    const bool enter = gridPending;  // building the grid page clears it
    setGridLayout(gridPageLayout);
    if (enter) {
      layoutMode = GridPage;
      displayGridLayout(true, 1);
    }
  } else if (!mcuInfo.offered() && layoutMenu && gridAction) {
    // Withdrawn: "Grid" leaves the carousel menu until it is offered again.
    layoutMenu->removeAction(gridAction);
    // removeAction only detaches the action from the menu, which remains its parent, so it is
    // deleted here. The null pointer lets the next offer add a new one.
    gridAction->deleteLater();
    gridAction = nullptr;
  }
}

// --- Sizes ------------------------------------------------------------------------

void VideoFrame::applySizeSet(bool large) {
  // Tests for exactly 16:9 in whole numbers, without rounding: 1280x720 gives 11520 on both sides,
  // while 640x480 gives 5760 against 7680. Every other ratio gets the 4:3 sizes.
  const bool wide = videoWidth * 9 == videoHeight * 16;
  const int pinned = pinnedList ? pinnedList->count() : 0;
  if (!large) {
    itemWidth = 169;
    tileWidth = 160;
    // Five tiles fill the full width: 5 * 169 - 9 = 836. Each pinned tile takes one item's width
    // from the strip. With one pin, the pinned list (160), the strip (667), two arrows of 36 and
    // three gaps of 9 add up to the box width, 926. The two large sets add up in the same way, to
    // 1126 and 1326.
    carouselListWidth = 836 - 169 * pinned;
    carouselBoxWidth = 926;
    itemHeight = tileHeight = carouselListHeight = carouselBoxHeight = wide ? 90 : 120;
  } else if (!wide) {
    itemWidth = 209;
    tileWidth = 200;
    carouselListWidth = 1036 - 209 * pinned;
    carouselBoxWidth = 1126;
    itemHeight = tileHeight = carouselListHeight = carouselBoxHeight = 150;
  } else {
    itemWidth = 249;
    tileWidth = 240;
    carouselListWidth = 1236 - 249 * pinned;
    carouselBoxWidth = 1326;
    itemHeight = tileHeight = carouselListHeight = carouselBoxHeight = 135;
  }
}

// Chooses the size set for the given frame width, then applies it to the rows, lists, box and bar.
// The parameter hides QWidget::width() in here. With 4:3 video, a width of 1200 turns the small
// set into the large one, and a later 1100 turns it back.
void VideoFrame::setCarouselBoxMinMaxWidth(int width, bool force) {
  TRACE_LOG(LOG_SEVERITY_INFO, "setCarouselBoxMinMaxWidth");
  const int large = videoWidth * 9 == videoHeight * 16 ? 1326 : 1126;
  // The set in force is read from the box's actual width, not from a flag, so the box must always
  // be given one of the set widths.
  const bool isLarge = carouselBox && carouselBox->width() == large;
  const int pinned = pinnedList ? pinnedList->count() : 0;
  bool changed = false;
  if (width < large && isLarge) {
    TRACE_LOG(LOG_SEVERITY_INFO,
              "Switch from 200x150/240x135 - 5 participant to  160x120/160x90 - 5 participant");
    applySizeSet(false);
    changed = true;
  } else if (width >= large && !isLarge) {
    TRACE_LOG(LOG_SEVERITY_INFO,
              "Switch from 160x120/160x90 - 5 participant to  200x150/240x135 - 5 participant");
    applySizeSet(true);
    changed = true;
  } else if (width > 925 && width < large) {
    applySizeSet(false);
    changed = true;
  } else if (pinned != lastPinnedCount) {
    // Reached when the set stays as it is: at 925 or less with the small set, or wide enough with
    // the large one. Only the change in pins counts then: one more pin takes a small strip from
    // 836 to 667, and an unpin gives the 169 back.
    carouselListWidth -= (pinned - lastPinnedCount) * itemWidth;
    changed = true;
  }
  // Stored in every case, because applySizeSet has already subtracted all pins. With the old count
  // kept, the next call would subtract them a second time.
  lastPinnedCount = pinned;
  // force applies the current sizes even when none of the numbers changed. The block also uses
  // pinnedList, carouselBox and carouselBar, which setCarouselLayout creates before carouselList.
  if (carouselList && (changed || force)) {
    for (QListWidget *list : {pinnedList, carouselList}) {
      for (int row = 0; row < list->count(); ++row) {
        list->item(row)->setSizeHint(QSize(itemWidth, itemHeight));
        if (CustomGraphicsVideoView *tile = tileAt(list, row)) tile->setFixedSize(tileWidth, tileHeight);
      }
    }
    carouselList->setFixedSize(carouselListWidth, carouselListHeight);
    // Each item's width includes a 9 pixel gap. The last one is cut off because the box layout
    // adds its own spacing there: two small pins take 2 * 169 - 9 = 329.
    if (pinnedList->count() > 0)
      pinnedList->setFixedSize(pinnedList->count() * itemWidth - 9, itemHeight);
    else
      pinnedList->setFixedSize(0, 0);
    carouselBox->setFixedSize(carouselBoxWidth, carouselBoxHeight);
    carouselBar->setFixedWidth(width);
  }
  // With one pin and the small set the strip is 667 wide, so unscrolled the last visible row is
  // 617 / 169 = 3, and six rows enable the right arrow. A result of -1, as when the rows end
  // before that point, leaves the arrow as it was.
  const int far = lastVisibleRow();
  if (far >= 0) rightArrowButton->setEnabled(far < carouselList->count() - 1);
  if (gridBar) gridBar->setFixedWidth(width);
}

// Changes only the numbers; the widgets get them when setCarouselBoxMinMaxWidth next applies
// sizes. The item height tells which 4:3 set is in force: 120 the small one, 150 the large one. A
// switch to 1280x720 thus turns 120 into 90, or 150 into 135 with wider tiles.
void VideoFrame::setVideoResolution(int width, int height) {
  videoWidth = width;
  videoHeight = height;
  const bool wide = width * 9 == height * 16;
  if (itemHeight == 120) {
    const int heightValue = wide ? 90 : 120;
    itemHeight = tileHeight = carouselListHeight = carouselBoxHeight = heightValue;
  } else if (itemHeight == 150) {
    const int pinnedBefore = pinnedList ? pinnedList->count() : 0;
    applySizeSet(true);
    // With one pin and 16:9 video, applySizeSet leaves 987, and adding 249 makes it 1236 again.
    carouselListWidth += pinnedBefore * itemWidth;  // this change keeps the full list width
  }
}

// --- Controls ------------------------------------------------------------------------

// The strip row under the x position of the list (-1: none), from the
// scroll position and the item width, so that it holds before the list is
// first shown and laid out.
int VideoFrame::carouselRowAt(int x) const {
  // A zero item width would divide by zero below.
  if (!carouselList || itemWidth <= 0) return -1;
  // Scrolled by 338 pixels, x = 50 gives 388 / 169 = row 2. A position to the right of the last
  // row gives -1.
  const int row = (carouselList->horizontalScrollBar()->value() + x) / itemWidth;
  return row < carouselList->count() ? row : -1;
}

// Measured 50 pixels inside the right edge, so a tile of which only a sliver shows does not count
// as visible. An unscrolled strip of 836 gives 786 / 169 = row 4; with only three tiles the result
// is -1.
int VideoFrame::lastVisibleRow() const { return carouselList ? carouselRowAt(carouselList->width() - 50) : -1; }

void VideoFrame::on_leftArrowBtnClicked(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_leftArrowBtnClicked");
  if (!carouselList) return;
  // Taken 50 pixels inside the left edge, so a first tile that is almost scrolled out counts as
  // gone and the step goes to the one before the next.
  const int row = carouselRowAt(50);
  if (row > 0) {
    carouselList->setCurrentRow(row - 1);
    carouselList->scrollToItem(carouselList->item(row - 1), QAbstractItemView::PositionAtTop);
    rightArrowButton->setEnabled(true);
    // Row 0 has just been brought into view, so there is nothing further to the left.
    if (row == 1) leftArrowButton->setEnabled(false);
  }
  // Comes after the scrolling, because the tiles in view decide which participants hold a viewer.
  subscribeVisibleVideo();
}

void VideoFrame::on_rightArrowBtnClicked(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_rightArrowBtnClicked");
  if (!carouselList) return;
  const int row = lastVisibleRow();
  if (row >= 0 && row < carouselList->count() - 1) {
    carouselList->setCurrentRow(row + 1);
    carouselList->scrollToItem(carouselList->item(row + 1), QAbstractItemView::PositionAtBottom);
    leftArrowButton->setEnabled(true);
    // Row + 1 was just shown, and it is the last one when the count is row + 2: with six rows, a
    // step from row 4 to row 5 disables the arrow.
    if (carouselList->count() == row + 2) rightArrowButton->setEnabled(false);
  }
  subscribeVisibleVideo();
}

// Toggles on carouselBoxShown. Only the box goes; the bar stays, since it holds the button that
// brings the box back, and it grows from 12 to 24 pixels meanwhile. The status line appears only
// while the carousel is at the bottom.
void VideoFrame::on_minimizeCarouselBtnClicked(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_minimizeCarouselBtnClicked");
  if (!carouselBox) return;
  if (carouselBoxShown) {
    hideCarouselButton->setToolTip("Show");
    setCarouselBoxShown(false);
    if (carouselAtBottom) statusLabel->show();
    carouselBar->setFixedHeight(24);
  } else {
    hideCarouselButton->setToolTip("Hide");
    setCarouselBoxShown(true);
    statusLabel->hide();
    carouselBar->setFixedHeight(12);
  }
  updateHideButtonIcon();
}

// Keeps the flag and the widget in step. The flag is what other methods read, since isVisible() is
// also false whenever a parent is hidden.
void VideoFrame::setCarouselBoxShown(bool shown) {
  carouselBoxShown = shown;
  carouselBox->setVisible(shown);
}

// The bar and the box go while the carousel shows nobody...
void VideoFrame::hideEmptyCarousel() {
  // Unlike the user's hide button, this takes the bar away too and leaves the status label hidden,
  // which is how revealCarousel tells the two cases apart.
  carouselBar->hide();
  setCarouselBoxShown(false);
}

// ...and come back with the first participant, unless the user hid the box
// (the bar then shows the status line).
void VideoFrame::revealCarousel() {
  // isHidden() asks for the label's own state, so the test also holds while the bar or the page is
  // not on screen.
  if (carouselBoxShown || !statusLabel->isHidden()) return;
  carouselBar->show();
  setCarouselBoxShown(true);
}

// The picture follows the box's state, not the widget's visibility: the box
// is built before the page is shown.
void VideoFrame::updateHideButtonIcon() {
  if (!hideCarouselButton || !carouselBox) return;
  const char *image = carouselBoxShown ? (carouselAtBottom ? "hide_bt_default" : "hide_bt_default_top")
                                       : (carouselAtBottom ? "show_bt_default" : "show_bt_default_top");
  hideCarouselButton->setStyleSheet(layoutButtonStyle(image));
}

// Choosing a position from the grid page's menu also leads back to the carousel, even if the
// carousel is already there. The widgets are only moved when the side changes; the picture is
// refreshed either way.
void VideoFrame::moveCarousel(bool toBottom) {
  if (layoutMode == GridPage) leaveGridPage(false);
  if (carouselAtBottom != toBottom && mainPageLayout && carouselBar && carouselBox) {
    carouselAtBottom = toBottom;
    if (presenterTilePresent && presenterCaption) presenterCaption->show();
    mainPageLayout->removeWidget(carouselBar);
    mainPageLayout->removeWidget(carouselBox);
    if (toBottom) {
      // With the bar and the box taken out, the caption is entry 0 and the main view entry 1.
      // Indices 2 and 3 restore the order caption, main view, bar, box; the other branch gives
      // box, bar, caption, main view. removeWidget only takes a widget out of the layout, so both
      // can be inserted again.
      mainPageLayout->insertWidget(2, carouselBar, 0, Qt::AlignTop | Qt::AlignLeft);
      mainPageLayout->insertWidget(3, carouselBox, 0, Qt::AlignBottom | Qt::AlignHCenter);
    } else {
      mainPageLayout->insertWidget(0, carouselBox, 0, Qt::AlignTop | Qt::AlignHCenter);
      mainPageLayout->insertWidget(1, carouselBar, 0, Qt::AlignTop | Qt::AlignLeft);
    }
  }
  updateHideButtonIcon();
}

void VideoFrame::on_layoutCarouselTopClicked(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_layoutCarouselTopClicked");
  moveCarousel(false);
}

void VideoFrame::on_layoutCarouselBottomClicked(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_layoutCarouselBottomClicked");
  moveCarousel(true);
}

// Only reports the wish; the layout does not change here.
void VideoFrame::on_layoutCarouselGridClicked(bool) { emit sig_gridViewClicked(true); }

// --- Row search --------------------------------------------------------------------

int VideoFrame::rowOf(QListWidget *list, const Conf_Meeting_Participant &participant) {
  if (!list) return -1;
  for (int row = 0; row < list->count(); ++row) {
    const CustomGraphicsVideoView *tile = tileAt(list, row);
    if (!tile) continue;
    const Conf_Meeting_Participant &shown = tile->getParticipant();
    // The key is compared first. It is the conference id while a participant has no pin, so it can
    // differ from the key of a tile made earlier; the two tests below then still find the row by
    // the id that fits the participant's type. The first matching row wins.
    if (participantKey(shown) == participantKey(participant)) return row;
    if (participant.participantType == 1 && shown.confParticipantID == participant.confParticipantID) return row;
    if (participant.participantType == 0 && shown.meetingParticipantID == participant.meetingParticipantID)
      return row;
  }
  return -1;
}

// Also -1 while there is no strip; the same holds for the pinned list below.
int VideoFrame::carouselRowOf(const Conf_Meeting_Participant &participant) const {
  return rowOf(carouselList, participant);
}

int VideoFrame::pinnedRowOf(const Conf_Meeting_Participant &participant) const {
  return rowOf(pinnedList, participant);
}

// Counts the tiles whose meeting id is not greater than the new one. In a list sorted by id this
// is the row after any equal ids: for 10, 20, 20, 30, a new 20 goes to row 3. An empty list gives
// 0; the list itself must not be null.
int VideoFrame::sortedInsertRow(QListWidget *list, const Conf_Meeting_Participant &participant) const {
  int row = 0;
  for (int i = 0; i < list->count(); ++i) {
    const CustomGraphicsVideoView *tile = tileAt(list, i);
    if (tile && tile->getParticipant().meetingParticipantID <= participant.meetingParticipantID) ++row;
  }
  return row;
}
