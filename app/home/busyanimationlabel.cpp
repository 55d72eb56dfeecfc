/*
 * Ties a QMovie to the label's show and hide events, so frames advance just while the label is
 * visible.
 */
#include "home/busyanimationlabel.h"

#include <QMovie>

#include "home/programlook.h"

BusyAnimationLabel::BusyAnimationLabel(QWidget *parent) : QLabel(parent) {
  ProgramLook::loadImages();
  movie = new QMovie(ProgramLook::imagePath("preloader_white_big.gif"), QByteArray(), this);
  // Keeps the decoded frames, so later rounds need no decoding.
  movie->setCacheMode(QMovie::CacheAll);
  setMovie(movie);
}

void BusyAnimationLabel::showEvent(QShowEvent *event) {
  QLabel::showEvent(event);
  movie->start();
}

void BusyAnimationLabel::hideEvent(QHideEvent *event) {
  movie->stop();
  QLabel::hideEvent(event);
}
