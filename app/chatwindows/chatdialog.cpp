#include "chatwindows/chatdialog.h"

ChatDialog::ChatDialog(QWidget *parent) : PendingWindow(parent, "ChatDialog") {}
