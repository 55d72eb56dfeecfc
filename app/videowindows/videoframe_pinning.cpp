// Changes of the carousel one participant at a time: pinning, the maximised
// participant in the main view, the presenter view and participant states.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "session/plixconference.h"
#include "shell/writelog.h"
#include "videowindows/customgraphicsvideoview.h"
#include "videowindows/videoalerts.h"
#include "videowindows/videoframe.h"

namespace {

// The limit alert in completePin() spells this number out in its text, so change both together.
constexpr int kMaximumPinned = 4;

}  // namespace

// --- Confirmations ----------------------------------------------------------------------

void VideoFrame::showConfirmation(const QString &title, const QString &description, void (VideoFrame::*accepted)(),
                                  void (VideoFrame::*rejected)()) {
  if (!confirmDialog) {
    LaunchAlert *alert = VideoAlerts::create(this, title, AlertImageType::Information, description, false);
    confirmDialog = alert->launchDialog();
    confirmDialog->setObjectName("pinConfirmation");
  }
  // Drops the handlers of an earlier request, so a reused dialog calls only the latest pair.
  // show() does not wait for the answer, which is why the participant in question is kept in a
  // pending member until one of the handlers runs.
  confirmDialog->disconnect(this);
  connect(confirmDialog, &QDialog::accepted, this, accepted);
  connect(confirmDialog, &QDialog::rejected, this, rejected);
  confirmDialog->setModal(true);
  confirmDialog->show();
}

// Called from the dialog's own accepted and rejected handlers, so the dialog is deleted later and
// not at once. It is disconnected first so that nothing it still emits reaches this object.
void VideoFrame::closeConfirmation() {
  if (!confirmDialog) return;
  confirmDialog->disconnect(this);
  confirmDialog->hide();
  confirmDialog->deleteLater();
  confirmDialog = nullptr;
}

// --- Pinning ----------------------------------------------------------------------------

void VideoFrame::pinParticipant(Conf_Meeting_Participant participant) {
  TRACE_LOG(LOG_SEVERITY_INFO, "pinParticipant");
  // A pendingPinRow of -1 means no request is waiting, and only then is the user asked. With four
  // already pinned there is no question either: completePin() is called straight away and shows
  // the limit alert.
  if (pendingPinRow == -1 && pinnedList && pinnedList->count() < kMaximumPinned) {
    pendingPinRow = carouselRowOf(participant);
    pendingPinParticipant = participant;
    TRACE_LOG(LOG_SEVERITY_INFO, "showPinVideoConfirmationDialog");
    showConfirmation("Pin Participant", "You are about to pin the participant.",
                     &VideoFrame::on_AcceptPinParticipantButtonClicked,
                     &VideoFrame::on_RejectPinParticipantButtonClicked);
    return;
  }
  completePin(participant);
}

// Moves a participant from the strip to the pinned list by building a new tile, not by moving the
// old widget. It ends without a change when the participant has no tile or is pinned already. When
// the list is full it only shows an alert.
void VideoFrame::completePin(const Conf_Meeting_Participant &participant) {
  const int key = participantKey(participant);
  CustomGraphicsVideoView *tile = tileFor(key);
  if (!tile) return;
  if (pinnedList && pinnedList->count() < kMaximumPinned) {
    if (tile->getPinState() == 1) return;
    tile->setPinState(true);
    const int row = carouselRowOf(participant);
    if (carouselList && row >= 0) {
      // The old tile leaves both the list and the map before a new one is made for the same key,
      // so the two never stand under one key. Any pointer to the old tile must not be used after
      // this.
      removeListRow(carouselList, row);
      tiles.remove(key);
      CustomGraphicsVideoView *pinned = insertNewParticipantInView(participant);
      pinned->setPinState(true);
      pinned->setFixedSize(tileWidth, tileHeight);
      pinned->show();
      int at = sortedInsertRow(pinnedList, participant);
      // The local participant keeps row 0 of the pinned list. If sorting would put the newcomer at
      // 0 while the local tile is there, it goes to row 1 instead. A localKey of 0 means there is
      // no local participant, so it must not count as a match.
      if (at == 0 && tileAt(pinnedList, 0) && participantKey(tileAt(pinnedList, 0)->getParticipant()) == localKey &&
          localKey != 0)
        at = 1;
      insertIntoList(pinnedList, at, pinned);
      setCarouselBoxMinMaxWidth(width(), false);
      // The strip has lost a row and others may have moved into view, so the streams are matched
      // again after the widths are set.
      subscribeVisibleVideo();
    }
    pendingPinRow = -1;
  } else if (tile->getPinState() != 1 && pinnedList && pinnedList->count() == kMaximumPinned) {
    LaunchAlert *limit = VideoAlerts::create(this, "Pin Participant", AlertImageType::Information,
                                             "Maximum 4 participants can be pinned.\nPlease unpin existing participant.",
                                             false);
    QDialog *dialog = limit->launchDialog();
    dialog->setObjectName("pinLimitAlert");
    // No member keeps this alert, so it has to delete itself once it ends.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->show();
  }
}

void VideoFrame::on_AcceptPinParticipantButtonClicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_AcceptPinParticipantButtonClicked");
  closeConfirmation();
  if (carouselList && carouselList->count() > 0) {
    // The strip goes back to its start before the tile is moved, and the arrows are set to match:
    // nothing to the left, scrolling to the right allowed.
    carouselList->scrollToItem(carouselList->item(0));
    leftArrowButton->setEnabled(false);
    rightArrowButton->setEnabled(true);
  }
  // The answer ends the request, also when there was nothing to move (the
  // participant was not in the strip, or pinned already): asking again
  // would ask after every OK.
  completePin(pendingPinParticipant);
  pendingPinRow = -1;
}

// The tile was not touched while the question was open, so ending the request is all there is to
// undo.
void VideoFrame::on_RejectPinParticipantButtonClicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RejectPinParticipantButtonClicked");
  pendingPinRow = -1;
  closeConfirmation();
}

void VideoFrame::unPinParticipant(Conf_Meeting_Participant participant) {
  TRACE_LOG(LOG_SEVERITY_INFO, "unPinParticipant");
  // A pendingUnpinRow that is already set skips the question and unpins at once. updateCarousel()
  // relies on this: it sets the row itself before calling when it has to make room without asking.
  if (pendingUnpinRow == -1 && carouselList) {
    pendingUnpinRow = pinnedRowOf(participant);
    pendingUnpinParticipant = participant;
    TRACE_LOG(LOG_SEVERITY_INFO, "showUnpinVideoConfirmationDialog");
    showConfirmation("Unpin Participant", "You are about to unpin the participant.",
                     &VideoFrame::on_AcceptUnpinParticipantButtonClicked,
                     &VideoFrame::on_RejectUnpinParticipantButtonClicked);
    return;
  }
  completeUnpin(participant);
}

// Reverse of completePin(): the pinned tile is dropped and a new one is put into the strip at its
// sorted place. A participant without a tile, or one that is not pinned, is left alone.
void VideoFrame::completeUnpin(const Conf_Meeting_Participant &participant) {
  const int key = participantKey(participant);
  CustomGraphicsVideoView *tile = tileFor(key);
  if (!tile || tile->getPinState() != 1) return;
  tile->setPinState(false);
  const int row = pinnedRowOf(participant);
  if (!carouselList || row < 0) return;
  removeListRow(pinnedList, row);
  tiles.remove(key);
  CustomGraphicsVideoView *unpinned = insertNewParticipantInView(participant);
  unpinned->setPinState(false);
  unpinned->setFixedSize(tileWidth, tileHeight);
  unpinned->show();
  insertIntoList(carouselList, sortedInsertRow(carouselList, participant), unpinned);
  setCarouselBoxMinMaxWidth(width(), false);
  // Needed for the path that skips the question, where no answer handler runs to reset it. Left
  // set, it would make the next unpin go through without asking.
  pendingUnpinRow = -1;
  subscribeVisibleVideo();
}

void VideoFrame::on_AcceptUnpinParticipantButtonClicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_AcceptUnpinParticipantButtonClicked");
  closeConfirmation();
  completeUnpin(pendingUnpinParticipant);
  // Repeated here because completeUnpin() can return before its own reset, for instance when the
  // participant left while the question was open.
  pendingUnpinRow = -1;
}

void VideoFrame::on_RejectUnpinParticipantButtonClicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RejectUnpinParticipantButtonClicked");
  pendingUnpinRow = -1;
  closeConfirmation();
}

// --- Main view ---------------------------------------------------------------------------

void VideoFrame::showMaximizedParticipantView(Conf_Meeting_Participant participant) {
  // The main view cannot be taken over while remote control is being sent or a presenter holds it.
  // The call is then dropped without notice, so callers that end a presentation must clear
  // presenterTilePresent first.
  if (controller->isRemoteControlSending() || presenterTilePresent || !mainView) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "showMaximizedParticipantView");
  // Has to run before the main view gets its new participant, because restoreMaximized() reads
  // from that view whom to put back into the strip.
  if (maximizedKey != 0) restoreMaximized();
  maximizedKey = participantKey(participant);
  mainView->clearView();
  // The last painted image is handed over so that there is a picture before the next frame.
  // maximizedKey must already be the new key here, as it selects that image.
  mainView->setParticipant(participant, subscriptions.value(participant.meetingParticipantID, false),
                           lastFrames.value(maximizedKey),
                           videoParticipantCount);
  mainView->setTileMode(CustomGraphicsVideoView::ParticipantTile);
  mainView->setShowsParticipantVideo(true);
  mainView->setPinState(false);
  mainView->setMaximized(true);
  mainView->refreshOverlay();
  // Takes the tile out of the strip but does not stop the stream, whose frames now go to the main
  // view.
  updateCarousel(participant, RemoveMaximized);
}

// Puts the main view's participant back into the strip.
void VideoFrame::restoreMaximized() {
  if (mainView) restoreMaximizedParticipantView(mainView->getParticipant());
}

// The participant is a copy, so it outlasts the clearView() of the main view it was read from.
void VideoFrame::restoreMaximizedParticipantView(Conf_Meeting_Participant participant) {
  TRACE_LOG(LOG_SEVERITY_INFO, "restoreMaximizedParticipantView");
  // Cleared first, so that from here on frames for this participant go to the tile again and not
  // to the main view.
  maximizedKey = 0;
  if (mainView) mainView->clearView();
  // InsertCarousel and not Insert: the participant never left the conference, so
  // videoParticipantCount must not rise again.
  updateCarousel(participant, InsertCarousel);
  if (CustomGraphicsVideoView *tile = tileFor(participantKey(participant))) {
    tile->setShowsParticipantVideo(false);
    tile->setTileMode(CustomGraphicsVideoView::ParticipantTile);
    tile->setMaximized(false);
    tile->showVideoPlaceholder();
    tile->refreshOverlay();
  }
}

// Takes the first tile in sorted order that is neither local nor leaving. With local key 1,
// leaving key 4 and tiles 1, 4, 7, it shows 7. A leavingKey of 0 means nobody is leaving. If no
// tile qualifies, the main view stays as it is.
void VideoFrame::maximizeFirstRemoteParticipant(int leavingKey) {
  for (const auto &[key, tile] : sortedTiles()) {
    if (key == localKey || (key == leavingKey && leavingKey != 0)) continue;
    showMaximizedParticipantView(tile->getParticipant());
    return;
  }
}

// --- Carousel updates ------------------------------------------------------------------------

void VideoFrame::updateCarousel(Conf_Meeting_Participant participant, int action) {
  switch (action) {
    case Insert:
    case InsertCarousel: {
      if (!carouselList) {
        TRACE_LOG(LOG_SEVERITY_INFO, action == Insert ? "updateCarousel Insert failed"
                                                      : "updateCarousel insert carousel failed");
        return;
      }
      TRACE_LOG(LOG_SEVERITY_INFO, action == Insert ? "updateCarousel Insert" : "updateCarousel insert carousel");
      // Only a newcomer is counted and may bring the strip into view; InsertCarousel returns
      // someone who has been counted already.
      if (action == Insert) {
        ++videoParticipantCount;
        revealCarousel();
      }
      CustomGraphicsVideoView *tile = insertNewParticipantInView(participant);
      tile->setTileMode(CustomGraphicsVideoView::ParticipantTile);
      tile->setFixedSize(tileWidth, tileHeight);
      if (participant.participantType != 1) tile->setPinState(false);
      tile->show();
      // The local participant goes to the front of the pinned list instead of the strip.
      if (action == Insert && participantKey(participant) == localKey && localKey != 0) {
        if (pinnedList->count() >= kMaximumPinned) {
          // Setting the row before the call makes unPinParticipant() act without a question. With
          // four pinned, row 3 moves back to the strip, which leaves three, and the local tile
          // then becomes the fourth.
          pendingUnpinRow = pinnedList->count() - 1;
          unPinParticipant(tileAt(pinnedList, pendingUnpinRow)->getParticipant());
        }
        insertIntoList(pinnedList, 0, tile);
        setCarouselBoxMinMaxWidth(width(), false);
        subscribeVisibleVideo();
        return;
      }
      insertIntoList(carouselList, sortedInsertRow(carouselList, participant), tile);
      const int last = lastVisibleRow();
      // The right arrow is needed only when rows lie beyond the last visible one. With 6 rows and
      // last visible row 3, 3 < 5 enables it. A negative last row leaves the arrow as it was.
      if (last >= 0 && last < carouselList->count() - 1) rightArrowButton->setEnabled(true);
      if (action == Insert) subscribeVisibleVideo();
      return;
    }
    case StateChange: {
      // Only participants in the strip are handled here; the main view and pinned tiles get their
      // changes through updateParticipantState().
      const int row = carouselRowOf(participant);
      if (row < 0) return;
      CustomGraphicsVideoView *tile = tileAt(carouselList, row);
      // Copied before the tile is updated below, since the comparisons need the earlier state.
      const Conf_Meeting_Participant old = tile->getParticipant();
      // The count follows changes of videoCapable only, so repeated updates with the same value
      // leave it alone. When the last video goes, from 1 to 0, a shown carousel is hidden.
      if (!old.videoCapable && participant.videoCapable) {
        ++videoParticipantCount;
        revealCarousel();
      } else if (old.videoCapable && !participant.videoCapable) {
        if (--videoParticipantCount == 0 && carouselBoxShown) hideEmptyCarousel();
      }
      if (participant.participantType == 1 && old.participantType != 1 && tile->getPinState() == 1) {
        pendingUnpinRow = row;
        unPinParticipant(participant);
      }
      // A pin question may be open for this row. Its stored participant is refreshed so that an OK
      // works with the present state and not the one from when the question was asked.
      if (row == pendingPinRow) pendingPinParticipant = participant;
      if (row == pendingUnpinRow) pendingUnpinParticipant = participant;
      // The tile keeps its picture: only a change of kind (phone, video)
      // shows a placeholder again.
      tile->updateParticipant(participant, videoParticipantCount);
      return;
    }
    case RemoveMaximized:
    case Remove: {
      TRACE_LOG(LOG_SEVERITY_INFO, "updateCarousel remove/remove carousel");
      const int key = participantKey(participant);
      if (action == Remove && key == maximizedKey && maximizedKey != 0 && mainView) {
        // The main view goes to someone who stays, also when the leaving
        // participant comes first in tile order.
        restoreMaximized();
        // The key is passed because restoreMaximized() has just put the leaving participant back
        // into the strip, where it could be chosen again.
        maximizeFirstRemoteParticipant(key);
      }
      // Looked up only now, because the steps above add and remove strip rows and an earlier row
      // number could point at another tile.
      const int row = carouselRowOf(participant);
      if (row >= 0) {
        // Checked before the removal, while count and visible rows still belong together. With 6
        // rows and last visible row 4, 6 == 4 + 2 means exactly one row is hidden; once one is
        // removed, the remaining five fit and there is nothing to scroll to.
        if (carouselList->count() == lastVisibleRow() + 2) rightArrowButton->setEnabled(false);
        tiles.remove(key);
        removeListRow(carouselList, row);
      }
      const int pinnedRow = pinnedRowOf(participant);
      CustomGraphicsVideoView *pinned = tileAt(pinnedList, pinnedRow);
      // The key is compared as well, so that only this participant's own tile is taken from the
      // pinned list.
      if (pinned && participantKey(pinned->getParticipant()) == key) {
        tiles.remove(key);
        removeListRow(pinnedList, pinnedRow);
      }
      if (carouselList) {
        // Also done when a tile is only maximised, since the strip is shorter then and other rows
        // can come into view.
        setCarouselBoxMinMaxWidth(width(), false);
        subscribeVisibleVideo();
      }
      if (action == Remove) {
        // Gone from the carousel, the participant's stream has no tile.
        stopParticipantVideoFeed(participant);
        // With the host gone there is no local participant. Zero stands for that, which is why
        // comparisons with localKey also test it against 0.
        if (ParticipantRole::isHost(participant)) localKey = 0;
      }
      return;
    }
    default:
      return;
  }
}

// --- Participant states ---------------------------------------------------------------------

void VideoFrame::updateParticipantState(Conf_Meeting_Participant participant) {
  const int pin = participantKey(participant);
  if (pin == localKey && localKey != 0) {
    if (CustomGraphicsVideoView *tile = tileFor(localKey)) {
      // A copy takes the name "You", so the real name stays in participant for the speaker text
      // below.
      Conf_Meeting_Participant you = participant;
      you.participantName = "You";
      tile->updateParticipant(you, videoParticipantCount);
    }
  }
  const int key = participantKey(participant);
  if (participant.isAudioDetected) {
    if (pin == maximizedKey && mainView) mainView->setBorderType(2);
    if (CustomGraphicsVideoView *tile = tileFor(key)) tile->setBorderType(2);
    speakerName = participant.participantName;
  } else {
    if (key == maximizedKey && mainView) mainView->setBorderType(0);
    if (CustomGraphicsVideoView *tile = tileFor(key)) {
      Conf_Meeting_Participant shown = participant;
      if (ParticipantRole::isHost(shown)) shown.participantName = "You";
      tile->updateParticipant(shown, videoParticipantCount);
      // Ends the speaking border: the local tile returns to border 1, other tiles to 0.
      tile->setBorderType(key == localKey && localKey != 0 ? 1 : 0);
    }
    speakerName.clear();
  }
  if (statusLabel) updateStatusLabel();
  // The local participant is left out because its tile was updated above with the name "You",
  // which this would overwrite with the real name.
  if (pin != localKey || localKey == 0) {
    if (pin == maximizedKey && mainView) mainView->updateParticipant(participant, videoParticipantCount);
    if (CustomGraphicsVideoView *tile = tileFor(pin)) tile->updateParticipant(participant, videoParticipantCount);
  }
  // recordPresenter() stands first so that it runs on every update, also when the pages already
  // exist and nothing needs building.
  if (recordPresenter(participant) && !mainPageLayout) {
    createPages();
    setCarouselLayout(mainPageLayout, false);
    installPages();
  }
  // When the local participant takes the remote controller role, the main view is given up and its
  // participant returns to the strip.
  if (maximizedKey != 0 && pin == localKey && participant.participantRoleId == ParticipantRole::kRemoteController)
    restoreMaximized();
}

// --- Presenter -------------------------------------------------------------------------------

void VideoFrame::setPresenterName(QString name) {
  // Sets both names. setSharingParticipantName() can later change the one in the status line
  // alone, while presenterName stays for the mouse canvas.
  presenterName = name;
  sharingName = name;
}

void VideoFrame::setSharingParticipantName(QString name) { sharingName = name; }

void VideoFrame::setPresenterTilePresent(bool present) {
  presenterTilePresent = present;
  if (CustomGraphicsVideoView *tile = tileFor(localKey)) tile->refreshOverlay();
}

void VideoFrame::setMainViewActualSize(bool actualSize) {
  if (mainView) mainView->setActualSize(actualSize);
}

// The main view waits for the presenter's screen.
void VideoFrame::setupPresenterMainView() {
  if (!mainView) return;
  // The maximised participant goes back to the strip first, because restoring reads it from the
  // main view and clears that view.
  if (maximizedKey != 0) restoreMaximized();
  mainView->showWaitingForPresenter(0, 0, width() - 1, height() - 1);
  mainView->setTileMode(CustomGraphicsVideoView::MainView);
  mainView->setPinState(false);
  mainView->setMaximized(false);
  // Uses the stored presenterName, so setPresenterName() has to be called before this.
  mainView->attachMouseCanvas(presenterName);
}

void VideoFrame::showPresenterCaption(const QString &text) {
  if (!presenterCaption) return;
  presenterCaption->setText(text);
  presenterCaption->show();
  presenterCaption->raise();
}

void VideoFrame::updatePresenterView(bool sharing, QString name) {
  // Without a presenter the main view goes back to the participants: whoever is maximised is
  // restored, then the first remote participant is shown. setPresenterTilePresent(false) must come
  // first, as showMaximizedParticipantView() refuses while the flag is set.
  if (!presenterTilePresent) {
    if (presenterCaption) presenterCaption->hide();
    if (maximizedKey == 0) {
      if (mainView) mainView->clearView();
    } else {
      restoreMaximized();
    }
    maximizeFirstRemoteParticipant();
    return;
  }
  // The name may take the caption's width less 100 pixels, the rest being left to the words around
  // it. A 500 pixel caption gives 400, and one of 60 gives 0 instead of a negative width. Without
  // a caption the name is not shortened.
  const int width = presenterCaption ? std::max(0, presenterCaption->width() - 100) : 0;
  const QString elided = presenterCaption ? presenterCaption->fontMetrics().elidedText(name, Qt::ElideRight, width)
                                          : name;
  if (sharing) {
    setupPresenterMainView();
    showPresenterCaption("You are viewing " + elided + "'s screen");
  } else {
    if (mainView) mainView->showScreenSharePaused(true);
    showPresenterCaption("Your Presenter " + elided + " is not actively sharing screen");
  }
  if (statusLabel) updateStatusLabel();
}

void VideoFrame::clearPresenterState() {
  presenterTilePresent = false;
  presenterKey = 0;
  // In the carousel the caption is only hidden, so it can be shown again. In other modes it is
  // deleted, and the null pointer makes showPresenterCaption() do nothing.
  if (layoutMode == Carousel) {
    if (presenterCaption) presenterCaption->hide();
  } else if (presenterCaption) {
    presenterCaption->deleteLater();
    presenterCaption = nullptr;
  }
  if (maximizedKey != 0) {
    if (CustomGraphicsVideoView *tile = tileFor(maximizedKey)) {
      tile->setTileMode(CustomGraphicsVideoView::ParticipantTile);
      tile->showVideoPlaceholder();
    }
  }
}

void VideoFrame::updateStatusLabel() {
  if (!statusLabel) return;
  // Each name may use half the label less 100 pixels, so both texts can stand side by side. A 1000
  // pixel label gives 400 for each; at 150 the result would be -25 and is raised to 0.
  const int width = std::max(0, statusLabel->width() / 2 - 100);
  const QFontMetrics metrics = statusLabel->fontMetrics();
  const QString sharing =
      sharingName.isEmpty() ? QString() : metrics.elidedText(sharingName, Qt::ElideRight, width) + " sharing a screen";
  const QString speaking =
      speakerName.isEmpty() ? QString() : metrics.elidedText(speakerName, Qt::ElideRight, width) + " speaking...";
  // The separator is set only between two texts. Otherwise at least one of them is empty, so
  // joining them gives the other alone, or clears the label when nobody shares or speaks.
  if (!sharing.isEmpty() && !speaking.isEmpty())
    statusLabel->setText(sharing + "    |    " + speaking);
  else
    statusLabel->setText(sharing + speaking);
}
