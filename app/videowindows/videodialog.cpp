#include "videowindows/videodialog.h"

VideoDialog::VideoDialog(QWidget *parent, QString) : PendingWindow(parent, "VideoDialog") {}

QRect VideoDialog::getContentRect() const { return frameGeometry(); }

QRect VideoDialog::getTopBarRect() const { return QRect(frameGeometry().topLeft(), QSize(width(), 0)); }

QPoint VideoDialog::getTopBarGlobalPos() const { return frameGeometry().topLeft(); }
