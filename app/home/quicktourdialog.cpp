#include "home/quicktourdialog.h"

QuickTourDialog::QuickTourDialog(QWidget *parent) : PendingWindow(parent, "QuickTourDialog") {}
